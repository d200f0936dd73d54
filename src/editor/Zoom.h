#pragma once

#include "platform/Forms.h"

#include <QImage>
#include <QString>

// Shows one photo as large as the screen allows; a click on it, Escape or Return closes
// the window.
class TfrmZoom : public TDialogForm {
    Q_OBJECT
  public:
    TfrmZoom(QWidget* owner, QImage foto);

    QWidget* panContainer = nullptr;
    QWidget* imgFoto = nullptr;

    void imgFotoClick();
    void panContainerClick();

  protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void centre();
};

inline const QString kZoomChiusura = QStringLiteral("Fare clic sulla foto, o premere Invio o Esc, per chiudere");
