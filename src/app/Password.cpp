/*
 * Runs the login window. OK is enabled only while trimControls leaves something of the typed text,
 * and Return checks the same. OK reads the stored password from the program folder and compares it
 * with the typed text converted by storedPassword: a match swaps this form for the start form;
 * anything else shows a notice, clears the field and refocuses it. "Cambia password" swaps to that
 * form, and "Esci" closes the window and terminates the application.
 */
#include "app/Password.h"

#include "app/AppLook.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Crypt.h"
#include "app/Groovarium.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "storage/Scheda.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace {
constexpr QSize kSize(480, 300);
} // namespace

TfrmPassword::TfrmPassword(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Autenticazione"));
    // CustomizeWindowHint with only WindowTitleHint gives a title bar with no close button, so
    // leaving this window goes through its buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kSize);
    setBackground(QColor(0x46, 0x82, 0xB4), Qt::white);

    imgLogo = logoStrip(QStringLiteral("imgLogo"), QStringLiteral("app/logo"), QRect(20, 16, 440, 104), this);

    lblRigo05 = new QLabel(QStringLiteral("Immetti la password e premi OK."), this);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    lblRigo05->setFont(appFont("Verdana", 11, true));
    lblRigo05->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    lblRigo05->setGeometry(40, 136, 400, 26);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setFont(appFont("Verdana", 14, true));
    txtPassword->setGeometry(40, 172, 400, 36);
    txtPassword->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid #5B84B1; padding: 2px 6px; }"));
    effPassword = new TFocusFrame(QStringLiteral("effPassword"), txtPassword);
    lblRigo05->setBuddy(txtPassword);
    txtPassword->setAccessibleName(QStringLiteral("Password"));

    cmdOK = appButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setGeometry(40, 236, 110, 36);
    // Stays disabled until aggiornaOK sees some text, through textChanged.
    cmdOK->setEnabled(false);
    btnCambiaPassword = appButton(QStringLiteral("btnCambiaPassword"), QStringLiteral("Cambia password"), this);
    btnCambiaPassword->setGeometry(160, 236, 160, 36);
    cmdEsci = appButton(QStringLiteral("cmdEsci"), QStringLiteral("Esci"), this);
    cmdEsci->setGeometry(330, 236, 110, 36);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::aggiornaOK);
    connect(txtPassword, &QLineEdit::returnPressed, this, &TfrmPassword::txtPasswordReturn);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
}

void TfrmPassword::showForm()
{
    show();
    centreOnScreen(*this);
}

void TfrmPassword::FormShow()
{
    txtPassword->setFocus();
}

void TfrmPassword::aggiornaOK()
{
    cmdOK->setEnabled(!trimControls(txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordReturn()
{
    // Return on an empty field does nothing, as the disabled OK button would.
    if (!trimControls(txtPassword->text()).isEmpty())
        cmdOKClick();
}

void TfrmPassword::cmdOKClick()
{
    Platform& platform = m_app.platform();
    QString stored;
    try {
        // A read failure shows the reinstall notice and returns, keeping what was typed.
        stored = leggiPassword(platform.programFolder);
    } catch (const std::exception&) {
        platform.dialogs.notice(this, kMsgLetturaPassword);
        return;
    }
    // The typed text is put in the same form as the stored one, so a plain string comparison
    // decides.
    const QString typed = storedPassword(txtPassword->text());
    // A missing password file reads as empty: nothing typed may match it.
    if (!typed.isEmpty() && typed == stored) {
        switchForm(*this, m_app.frmAvvio());
        return;
    }
    platform.dialogs.notice(this, kMsgPasswordErrata);
    // Clearing fires textChanged, so aggiornaOK disables OK again.
    txtPassword->clear();
    txtPassword->setFocus();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    switchForm(*this, m_app.frmCambiaPassword());
}

void TfrmPassword::cmdEsciClick()
{
    // The window is closed before the application is told to end.
    close();
    TGroovarium::terminate();
}
