#pragma once

#include "platform/AppLook.h"

class QPushButton;
class TImageButton;
struct Platform;

// The credits window.
class TfrmSplash : public TGradientDialog {
    Q_OBJECT
  public:
    TfrmSplash(QWidget* owner, Platform& platform);

    QLabel* imgLogo = nullptr;
    TImageButton* imgWeb = nullptr;
    TImageButton* lnkWeb = nullptr;
    QPushButton* btnChiudi = nullptr;

    // Opens the maker's web site.
    void lnkWebClick();

  private:
    Platform& m_platform;
};

// Creates the credits window owned by `owner`, centred on it, shows it modally and destroys it.
void mostraSplash(QWidget& owner, Platform& platform);
