#pragma once

#include <QLabel>

// A clickable picture: shows the hand cursor and emits clicked() on a left click.
// Emits hovered() as the mouse moves over it, for the status-line hints.
class TImageButton : public QLabel {
    Q_OBJECT
public:
    explicit TImageButton(QWidget* parent = nullptr);
    TImageButton(const QString& objectName, const QPixmap& pixmap, QWidget* parent);

signals:
    void clicked();
    void hovered();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};
