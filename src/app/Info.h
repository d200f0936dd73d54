#pragma once

#include "platform/AppLook.h"

class QPushButton;
class TImageButton;
struct Platform;

// The maker of the program, as the about box, the credits window and the start screen show it.
inline const QString kProduttore = QStringLiteral("Officina del Solco");
inline const QString kSitoWeb = QStringLiteral("https://www.officinadelsolco.it");
inline const QString kEmail = QStringLiteral("info@officinadelsolco.it");

// The about box.
class TfrmInfo : public TGradientDialog {
    Q_OBJECT
  public:
    TfrmInfo(QWidget* owner, Platform& platform);

    QLabel* imgLogo = nullptr;
    QLabel* lblTitolo = nullptr;
    QLabel* imgUtente = nullptr;
    QLabel* imgWarning = nullptr;
    QPushButton* btnChiudi = nullptr;
    TImageButton* imgEmail = nullptr;
    TImageButton* lnkWeb = nullptr;

    // Opens the mail program on a new message to the maker.
    void lnkWebClick();

  private:
    Platform& m_platform;
};

// Creates the about box owned by `owner`, shows it modally and destroys it.
void mostraInfo(QWidget& owner, Platform& platform);
