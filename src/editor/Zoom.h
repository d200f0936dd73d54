#pragma once

#include "platform/Forms.h"

#include <QImage>

// Shows one photo as large as the screen allows; a click on it closes the window.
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
    // Escape does not close it: a click on the photo or the title bar does.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void centre();
};
