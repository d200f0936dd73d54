/*
 * Builds the credits dialog on a gradient background: a logo picture, an icon and a text link that
 * both open the maker's web site through the platform, and a button that accepts the dialog.
 * mostraSplash makes the window on the stack, places it over its opener or in the middle of the
 * screen, and runs it modally, so the window lives only for that call.
 */
#include "app/Splash.h"

#include "app/Info.h"
#include "app/OpenURL.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QPushButton>

TfrmSplash::TfrmSplash(QWidget* owner, Platform& platform)
    : TGradientDialog(owner, QSize(661, 467), Qt::white, QColor(0x35, 0x25, 0x25)), m_platform(platform)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - © %1").arg(kProduttore));

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    showPicture(*imgLogo, QStringLiteral("app/crediti"), QSize(625, 380));
    imgLogo->setGeometry(18, 14, 625, 380);

    imgWeb = new TImageButton(QStringLiteral("imgWeb"), picture(QStringLiteral("app/web"), QSize(36, 36)), this);
    imgWeb->move(18, 414);
    imgWeb->setHint(QStringLiteral("Visita il sito web del produttore"));
    lnkWeb = new TImageButton(this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->setText(kSitoWeb);
    makeLink(lnkWeb, imgWeb);
    // Readable on the dark end of the background.
    lnkWeb->setStyleSheet(
        QStringLiteral("background: rgba(255, 255, 255, 200); border-radius: 4px; padding: 2px 6px;"));
    lnkWeb->move(62, 418);
    lnkWeb->adjustSize();

    btnChiudi = appButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this);
    btnChiudi->setGeometry(533, 414, 110, 36);

    connect(imgWeb, &TImageButton::clicked, this, &TfrmSplash::lnkWebClick);
    connect(lnkWeb, &TImageButton::clicked, this, &TfrmSplash::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSplash::lnkWebClick()
{
    // Both the icon and the text link land here; the link is set back to its rest colour before
    // the site is opened.
    setLinkColour(lnkWeb, kLinkRest);
    TMisc::Open(m_platform, kSitoWeb);
}

void mostraSplash(QWidget& owner, Platform& platform)
{
    TfrmSplash window(&owner, platform);
    // Centred on its opener.
    const QPoint centre = owner.isVisible() ? owner.frameGeometry().center() : QPoint();
    if (owner.isVisible())
        window.move(centre - QPoint(window.width() / 2, window.height() / 2));
    else
        centreOnScreen(window);
    platform.dialogs.execModal(window);
}
