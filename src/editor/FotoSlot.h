#pragma once

#include "storage/FotoStore.h"

#include <QWidget>

// One of the editor's two photo slots: holds a whole photo at its own size and draws it
// scaled into the slot. The slot's blank picture stands for a missing photo.
class TFotoSlot : public QWidget {
    Q_OBJECT
public:
    TFotoSlot(const QImage& blank, QWidget* parent = nullptr);

    const TFoto& foto() const { return m_foto; }
    void setFoto(TFoto foto);
    // Shows the slot's blank picture.
    void showBlank();
    bool isBlank() const { return m_blank; }
    const QImage& blankImage() const { return m_blankImage; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFoto m_foto;
    QImage m_blankImage;
    QImage m_scaled; // cached picture at the slot's size
    bool m_blank = true;
};
