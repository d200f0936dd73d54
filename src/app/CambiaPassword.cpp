/*
 * Runs the window that changes the access password. It has three masked boxes, an OK button that
 * is enabled only while all three hold text, and Chiudi. On OK, cmdOKClick reads the stored
 * password with leggiPassword and checks the old entry against it. It then checks that the two new
 * entries agree and that every character fits the password file, and writes the new password with
 * scriviPassword. A failed check of the entries shows a notice, clears the boxes concerned and
 * focuses the first of them; a file error only shows the general notice.
 */
#include "app/CambiaPassword.h"

#include "app/AppLook.h"
#include "app/Crypt.h"
#include "app/Groovarium.h"
#include "app/Password.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "storage/Scheda.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace {
// Fixed client size; the rows and buttons below are placed at absolute coordinates inside it.
constexpr QSize kSize(480, 392);
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    setWindowTitle(QStringLiteral(" Cambia password"));
    // With CustomizeWindowHint and only the title hint, the title bar shows no minimise, maximise
    // or close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kSize);
    setBackground(QColor(0x46, 0x82, 0xB4), Qt::white);

    imgLogo = logoStrip(QStringLiteral("imgLogo"), QStringLiteral("app/logo"), QRect(20, 16, 440, 104), this);

    // Builds one row: a caption at y, a masked box 24 pixels below it, and the box's focus frame.
    // Rows sit 66 pixels apart (132, 198, 264), and each box's textChanged re-runs aggiornaOK.
    auto row = [this](const char* lblName, const char* label, const char* box, const char* frame, int y, QLabel*& lbl,
                      QLineEdit*& txt, TFocusFrame*& eff) {
        lbl = new QLabel(QString::fromUtf8(label), this);
        lbl->setObjectName(QString::fromLatin1(lblName));
        lbl->setFont(appFont("Verdana", 10, true));
        lbl->setStyleSheet(QStringLiteral("color: #1E3F66;"));
        lbl->setGeometry(40, y, 400, 20);
        txt = new QLineEdit(this);
        txt->setObjectName(QString::fromLatin1(box));
        txt->setEchoMode(QLineEdit::Password);
        txt->setFont(appFont("Verdana", 14, true));
        txt->setGeometry(40, y + 24, 400, 34);
        txt->setStyleSheet(
            QStringLiteral("QLineEdit { background: white; border: 1px solid #5B84B1; padding: 2px 6px; }"));
        eff = new TFocusFrame(QString::fromLatin1(frame), txt);
        captionFor(*lbl, *txt);
        connect(txt, &QLineEdit::textChanged, this, &TfrmCambiaPassword::aggiornaOK);
    };
    row("lblRigo05", "Vecchia password:", "txtPasswordOld", "effPasswordOld", 132, lblRigo05, txtPasswordOld,
        effPasswordOld);
    row("lblRigo06", "Nuova password:", "txtPasswordNew", "effPasswordNew", 198, lblRigo06, txtPasswordNew,
        effPasswordNew);
    row("lblRigo07", "Conferma nuova password:", "txtConferma", "effConferma", 264, lblRigo07, txtConferma,
        effConferma);

    // Enter moves round the three boxes and never runs the change.
    connect(txtPasswordOld, &QLineEdit::returnPressed, txtPasswordNew, [this] { txtPasswordNew->setFocus(); });
    connect(txtPasswordNew, &QLineEdit::returnPressed, txtConferma, [this] { txtConferma->setFocus(); });
    connect(txtConferma, &QLineEdit::returnPressed, txtPasswordOld, [this] { txtPasswordOld->setFocus(); });

    cmdOK = appButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setGeometry(210, 338, 110, 36);
    // Starts disabled; aggiornaOK enables it once all three boxes have text.
    cmdOK->setEnabled(false);
    cmdEsci = appButton(QStringLiteral("cmdEsci"), QStringLiteral("Chiudi"), this);
    cmdEsci->setGeometry(330, 338, 110, 36);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

void TfrmCambiaPassword::showForm()
{
    show();
    centreOnScreen(*this);
}

void TfrmCambiaPassword::FormShow()
{
    // Clearing a box that held text emits textChanged, so aggiornaOK disables OK again each time
    // the window is shown.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::aggiornaOK()
{
    // The emptiness test runs after trimControls, so a box holding only what trimControls removes
    // keeps OK disabled.
    cmdOK->setEnabled(!trimControls(txtPasswordOld->text()).isEmpty() &&
                      !trimControls(txtPasswordNew->text()).isEmpty() && !trimControls(txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::cmdOKClick()
{
    Platform& platform = m_app.platform();
    QString stored;
    try {
        // A file that cannot be read or deciphered stops the change here, and nothing is written.
        stored = leggiPassword(platform.programFolder);
    } catch (const std::exception&) {
        platform.dialogs.notice(this, kMsgModificaErrore);
        return;
    }
    // storedPassword upper-cases ASCII letters and trims, so typed "abc " becomes "ABC" and the
    // old password matches in either letter case. The empty test keeps a blank entry from matching
    // an empty stored value, which leggiPassword returns when the file or key is missing.
    const QString old = storedPassword(txtPasswordOld->text());
    if (old.isEmpty() || old != stored) {
        platform.dialogs.notice(this, kMsgVecchiaErrata);
        txtPasswordOld->clear();
        txtPasswordOld->setFocus();
        return;
    }
    // Compared as typed: a difference of case alone is a typing mistake too.
    const QString nuova = trimControls(txtPasswordNew->text());
    if (nuova.isEmpty() || nuova != trimControls(txtConferma->text())) {
        platform.dialogs.notice(this, kMsgNonConfermata);
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus();
        return;
    }
    // A character the password file cannot hold would lock the user out for good.
    if (const QString rifiutato = passwordCharacterRefused(nuova); !rifiutato.isEmpty()) {
        platform.dialogs.notice(this, msgCarattereNonAmmesso(rifiutato));
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus();
        return;
    }
    try {
        // scriviPassword stores the upper-cased form, so a later check in this window accepts the
        // new password in either ASCII letter case.
        scriviPassword(platform.programFolder, nuova);
    } catch (const std::exception&) {
        platform.dialogs.notice(this, kMsgModificaErrore);
        return;
    }
    platform.dialogs.notice(this, kMsgModificaOk);
    // The window is still visible at this point, so closeEvent brings back the login window.
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent* event)
{
    // When the window is already hidden, the close is only accepted and the login window is left
    // as it is.
    event->accept();
    if (!isVisible())
        return;
    // Back to the login window, which is shown before this one hides so that the
    // program never runs without a visible window.
    TfrmPassword& login = m_app.frmPassword();
    // The login box is emptied so the password is typed afresh, and it takes focus after the login
    // window is activated.
    login.txtPassword->clear();
    login.showForm();
    login.activateWindow();
    login.txtPassword->setFocus();
}
