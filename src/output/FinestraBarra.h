#pragma once

#include "platform/Forms.h"

#include <functional>
#include <initializer_list>

class QLabel;
class TImageButton;

// The frame that the export and statistics windows share: a fixed dialog with a panel
// centred in it; across the top of the panel a white bar with the logo and a row of
// picture buttons, at its foot the status strip. The status line tells what the button
// under the mouse does, and empties when the mouse moves over the background.
class TFinestraBarra : public TDialogForm {
    Q_OBJECT
  public:
    QWidget* panContainer = nullptr;
    QWidget* shpSfondo = nullptr;
    QLabel* imgLogo = nullptr;
    QWidget* shpInfo = nullptr;
    QLabel* panInfo = nullptr;

  protected:
    TFinestraBarra(QWidget* owner, const char* nome, const QString& titolo, QSize clientSize, QSize panelSize);

    // The bar with the logo, `larghezza` wide.
    void creaBarraLogo(int larghezza);
    // A picture button on the panel, over the bar, at `x`; its hint goes to the status line.
    struct Pulsante {
        TImageButton*& button;
        const char* name;
        const char* picture;
        int x;
        QString accessible;
        QString hint;
        std::function<void()> click;
    };
    void creaPulsantiBarra(std::initializer_list<Pulsante> pulsanti);
    // The status strip at `place` on the panel, showing `stato` at first.
    void creaInfo(QRect place, const QString& stato);
    // The controls over which the mouse empties the status line.
    void segnaSfondo(QWidget* w);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
