/*
 * Builds the about box: a gradient dialog with a card panel holding the logo strip, the licence
 * heading, the user and warnings pictures and the close button, and a mail icon and text link
 * placed below the card on the dialog itself. Both the icon and the link call lnkWebClick, which
 * hands a quoted "mailto:" address to the desktop through TMisc::Open. mostraInfo builds the
 * dialog on the stack, centres it and runs it modally, so it is destroyed as soon as it closes.
 */
#include "app/Info.h"

#include "app/OpenURL.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget* owner, Platform& platform)
    : TGradientDialog(owner, QSize(473, 579), QColor(0x46, 0x82, 0xB4), Qt::white), m_platform(platform)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral(" Informazioni su Groovarium Pro"));

    // The card spans y 12 to 522 of the 579-pixel dialog, which leaves room below it for the mail
    // row at y 532.
    QWidget* panel = appCard(QStringLiteral("panInfo"), QRect(14, 12, 445, 510), this);

    imgLogo = logoStrip(QStringLiteral("imgLogo"), QStringLiteral("app/logo"), QRect(12, 12, 421, 100), panel);

    lblTitolo = new QLabel(QStringLiteral("Questo software è concesso in licenza a:"), panel);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(appFont("Arial", 12, true));
    lblTitolo->setStyleSheet(QStringLiteral("color: #DC143C;"));
    lblTitolo->setGeometry(16, 124, 413, 24);

    imgUtente = new QLabel(panel);
    imgUtente->setObjectName(QStringLiteral("imgUtente"));
    showPicture(*imgUtente, QStringLiteral("app/utente"), QSize(413, 96));
    imgUtente->setGeometry(16, 154, 413, 96);

    imgWarning = new QLabel(panel);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    showPicture(*imgWarning, QStringLiteral("app/avvertenze"), QSize(413, 186));
    imgWarning->setGeometry(16, 262, 413, 186);

    btnChiudi = appButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), panel);
    btnChiudi->setGeometry(319, 460, 110, 36);

    imgEmail = new TImageButton(QStringLiteral("imgEmail"), picture(QStringLiteral("app/email"), QSize(36, 36)), this);
    imgEmail->move(16, 532);
    imgEmail->setHint(QStringLiteral("Scrivi un messaggio di posta elettronica a ") + kEmail);
    lnkWeb = new TImageButton(this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->setText(kEmail);
    makeLink(lnkWeb, imgEmail);
    lnkWeb->move(60, 539);
    // Sized after the text is set, so the clickable area is as wide as the address.
    lnkWeb->adjustSize();

    connect(imgEmail, &TImageButton::clicked, this, &TfrmInfo::lnkWebClick);
    connect(lnkWeb, &TImageButton::clicked, this, &TfrmInfo::lnkWebClick);
    // Closing accepts the dialog; nothing reads the result.
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmInfo::lnkWebClick()
{
    setLinkColour(lnkWeb, kLinkRest);
    TMisc::Open(m_platform, quoted(QStringLiteral("mailto:") + kEmail));
}

void mostraInfo(QWidget& owner, Platform& platform)
{
    TfrmInfo window(&owner, platform);
    centreOnScreen(window);
    platform.dialogs.execModal(window);
}
