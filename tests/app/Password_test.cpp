/*
 * Tests for the login window and the password-change window, driven through the application
 * fixture. Each test scripts the notices it expects with dialogs.expect before the action that
 * shows them, so a step meant to show no notice simply scripts none. The helpers build on one
 * another: login() opens the login window, logIn() types into it, openChange() goes from the login
 * window to the change window, and change() fills that window. Stored passwords are either written
 * with the program's own writer or planted as raw file bytes, which lets tests reach missing,
 * damaged and hand-written files.
 */
#include "AppFixture.h"
#include "app/AppLook.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Crypt.h"
#include "app/Groovarium.h"
#include "app/Password.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Kind = Dialogs::Kind;

class PasswordTest : public AppTest {
  protected:
    void setPassword(const QString& typed) { scriviPassword(platform.programFolder, typed); }
    // Writes the file directly, bypassing the program's writer, so tests can plant a missing key,
    // a non-hexadecimal value or a last line with no line break. The ASSERT_TRUE only ends this
    // helper, so the calling test keeps running.
    void writePasswordFile(const QByteArray& bytes)
    {
        QFile f(passwordFilePath(platform.programFolder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Starts the app only when the login window is hidden. Repeated calls in a loop reuse the open
    // window, and after a successful login, which hides it, the next call restarts the app.
    TfrmPassword& login()
    {
        TfrmPassword& w = app->frmPassword();
        if (!w.isVisible()) {
            app->start();
            activate(w);
        }
        return w;
    }
    // Key clicks reach only the active window, so every window is activated before typing. EXPECT
    // rather than ASSERT lets a slow activation be reported without ending the test.
    static void activate(QWidget& w)
    {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Types into the login box and presses Enter.
    void logIn(const QString& typed)
    {
        TfrmPassword& w = login();
        w.txtPassword->setText(typed);
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
    }
    // Opens the login window first if it is hidden, because the change window is reached only
    // through its button; the login window is hidden while the change window shows.
    TfrmCambiaPassword& openChange()
    {
        login().btnCambiaPassword->click();
        TfrmCambiaPassword& c = app->frmCambiaPassword();
        activate(c);
        return c;
    }
    // OK must be enabled, because clicking a disabled QPushButton emits nothing, and a refusal
    // test would then pass without the check ever running.
    void change(const QString& old, const QString& nuova, const QString& conferma)
    {
        TfrmCambiaPassword& c = app->frmCambiaPassword();
        c.txtPasswordOld->setText(old);
        c.txtPasswordNew->setText(nuova);
        c.txtConferma->setText(conferma);
        ASSERT_TRUE(c.cmdOK->isEnabled());
        c.cmdOK->click();
    }

};

} // namespace

TEST_F(PasswordTest, LoginShowsCentredWithTheFocusInTheBoxAndOkDisabled)
{
    TfrmPassword& w = login();
    EXPECT_TRUE(w.isVisible());
    // The expected title starts with a space, and the comparison is exact.
    EXPECT_EQ(w.windowTitle(), " Groovarium Pro - Autenticazione");
    EXPECT_EQ(w.focusWidget(), w.txtPassword);
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.effPassword->isVisible()) << "focus frame";
    EXPECT_FALSE(w.cmdOK->isEnabled());
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(PasswordTest, OkIsEnabledOnlyForAnEntryThatIsNotBlank)
{
    TfrmPassword& w = login();
    // OK follows the entry with its blanks ignored: "", "   " and a lone tab leave it disabled,
    // while " x " enables it.
    for (const auto& [text, enabled] : {std::pair{"", false}, {"   ", false}, {" x ", true}, {"\t", false}}) {
        SCOPED_TRACE(text);
        w.txtPassword->setText(QString::fromLatin1(text));
        EXPECT_EQ(w.cmdOK->isEnabled(), enabled);
    }
    // Enter on a blank entry does nothing: no notice is scripted.
    w.txtPassword->setText(QStringLiteral("  "));
    QTest::keyClick(w.txtPassword, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PasswordTest, TheStoredPasswordIsAcceptedInAnyCaseAndWithBlanksAround)
{
    // Every pass stores the password again and hides the start window. A success hides the login
    // window, so the next logIn goes through app->start() again.
    for (const char* typed : {"giradischi 33", "GIRADISCHI 33", "GiRaDiScHi 33", "  giradischi 33 \t"}) {
        SCOPED_TRACE(typed);
        setPassword(QStringLiteral("Giradischi 33"));
        logIn(QString::fromLatin1(typed));
        EXPECT_TRUE(app->frmAvvio().isVisible());
        EXPECT_FALSE(app->frmPassword().isVisible());
        app->frmAvvio().hide();
    }
}

// A password file written by hand or by another tool often ends its last line without a
// line break: the password on that line is the one asked for.
TEST_F(PasswordTest, APasswordOnTheLastLineWithoutALineBreakIsRead)
{
    // Builds the file by hand: the key Valore under [Accesso], holding the encrypted stored form
    // of "vinile", with no line break after it.
    writePasswordFile("[Accesso]\r\nValore=" + EncryptText(storedPassword(QStringLiteral("vinile"))).toLatin1());
    logIn(QStringLiteral("vinile"));
    EXPECT_TRUE(app->frmAvvio().isVisible());
    EXPECT_FALSE(app->frmPassword().isVisible());
}

TEST_F(PasswordTest, AWrongPasswordIsRefusedWithTheNoticeAndAnEmptyBox)
{
    setPassword(QStringLiteral("Giradischi 33"));
    // Inner blanks count; accented letters keep their case.
    for (const char* typed : {"giradischi33", "giradischi  33", "sbagliata"}) {
        SCOPED_TRACE(typed);
        // This is the full text of the notice; later tests use kMsgPasswordErrata.
        dialogs.expect(Kind::Notice, QStringLiteral("Attenzione: password errata."));
        logIn(QString::fromLatin1(typed));
        TfrmPassword& w = app->frmPassword();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(app->frmAvvio().isVisible());
        EXPECT_EQ(w.txtPassword->text(), "");
        EXPECT_EQ(w.focusWidget(), w.txtPassword);
        EXPECT_FALSE(w.cmdOK->isEnabled());
    }
    // Only one notice is scripted: "PERCHÉ" is refused because É keeps its case, then "perché" is
    // accepted.
    setPassword(QStringLiteral("Perché"));
    dialogs.expect(Kind::Notice, kMsgPasswordErrata);
    logIn(QStringLiteral("PERCHÉ"));
    logIn(QStringLiteral("perché"));
    EXPECT_TRUE(app->frmAvvio().isVisible());
}

TEST_F(PasswordTest, AMissingOrDamagedPasswordFile)
{
    // Missing: nothing typed can match the empty stored password.
    dialogs.expect(Kind::Notice, kMsgPasswordErrata);
    logIn(QStringLiteral("vinile"));
    // Present without the key: the same.
    writePasswordFile("[Accesso]\nAltro=1\n");
    dialogs.expect(Kind::Notice, kMsgPasswordErrata);
    logIn(QStringLiteral("vinile"));
    // A value that is not hexadecimal: the reading error, and the box keeps its text.
    writePasswordFile("[Accesso]\nValore=XYZ1\n");
    dialogs.expect(Kind::Notice, kMsgLetturaPassword);
    logIn(QStringLiteral("vinile"));
    // Unlike a wrong password, a reading error leaves the typed text in the box.
    EXPECT_EQ(app->frmPassword().txtPassword->text(), "vinile");
    EXPECT_TRUE(app->frmPassword().isVisible());
}

TEST_F(PasswordTest, ChangeWindowEmptiesItsBoxesAndMovesTheFocusWithEnter)
{
    TfrmCambiaPassword& c = openChange();
    EXPECT_TRUE(c.isVisible());
    EXPECT_FALSE(app->frmPassword().isVisible());
    EXPECT_EQ(c.windowTitle(), " Cambia password");
    EXPECT_EQ(c.focusWidget(), c.txtPasswordOld);
    EXPECT_TRUE(c.effPasswordOld->isVisible());
    EXPECT_FALSE(c.cmdOK->isEnabled());

    c.txtPasswordOld->setText(QStringLiteral("a"));
    QTest::keyClick(c.txtPasswordOld, Qt::Key_Return);
    EXPECT_EQ(c.focusWidget(), c.txtPasswordNew);
    EXPECT_TRUE(c.effPasswordNew->isVisible());
    EXPECT_FALSE(c.effPasswordOld->isVisible());
    c.txtPasswordNew->setText(QStringLiteral("b"));
    EXPECT_FALSE(c.cmdOK->isEnabled());
    QTest::keyClick(c.txtPasswordNew, Qt::Key_Return);
    EXPECT_EQ(c.focusWidget(), c.txtConferma);
    c.txtConferma->setText(QStringLiteral(" "));
    EXPECT_FALSE(c.cmdOK->isEnabled());
    c.txtConferma->setText(QStringLiteral("c"));
    EXPECT_TRUE(c.cmdOK->isEnabled());
    // Enter never runs the change: no notice is scripted.
    QTest::keyClick(c.txtConferma, Qt::Key_Return);
    // Enter on the last box sends the focus back around to the first one.
    EXPECT_EQ(c.focusWidget(), c.txtPasswordOld);

    c.cmdEsci->click();
    EXPECT_FALSE(c.isVisible());
    EXPECT_TRUE(app->frmPassword().isVisible());
    EXPECT_EQ(app->frmPassword().focusWidget(), app->frmPassword().txtPassword);

    // Shown again: empty boxes.
    TfrmCambiaPassword& again = openChange();
    EXPECT_EQ(again.txtPasswordOld->text(), "");
    EXPECT_EQ(again.txtPasswordNew->text(), "");
    EXPECT_EQ(again.txtConferma->text(), "");
}

TEST_F(PasswordTest, ASuccessfulChangeReturnsToAnEmptyLoginAndTheNewPasswordWorks)
{
    setPassword(QStringLiteral("vinile"));
    // Text typed before changing the password must be gone when the login window returns.
    login().txtPassword->setText(QStringLiteral("qualcosa"));
    TfrmCambiaPassword& c = openChange();
    dialogs.expect(Kind::Notice, QStringLiteral("Modifica della password completata con successo."));
    // " VINILE " matches the stored "vinile" once trimmed and case-folded. "  Microsolco 45 " and
    // "Microsolco 45" agree once trimmed, and the value is stored upper-cased, as checked just
    // below.
    change(QStringLiteral(" VINILE "), QStringLiteral("  Microsolco 45 "), QStringLiteral("Microsolco 45"));
    EXPECT_FALSE(c.isVisible());
    TfrmPassword& w = app->frmPassword();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtPassword->text(), "");
    EXPECT_EQ(w.focusWidget(), w.txtPassword);
    EXPECT_EQ(leggiPassword(platform.programFolder), "MICROSOLCO 45");

    dialogs.expect(Kind::Notice, kMsgPasswordErrata);
    logIn(QStringLiteral("vinile"));
    logIn(QStringLiteral("microsolco 45"));
    EXPECT_TRUE(app->frmAvvio().isVisible());
}

TEST_F(PasswordTest, ChangeRefusals)
{
    setPassword(QStringLiteral("vinile"));
    TfrmCambiaPassword& c = openChange();

    // A wrong old password empties only the old box and sends the focus there, while the new
    // password that was typed stays.
    dialogs.expect(Kind::Notice, QStringLiteral("Attenzione: vecchia password errata."));
    change(QStringLiteral("vinili"), QStringLiteral("nuova"), QStringLiteral("nuova"));
    EXPECT_EQ(c.txtPasswordOld->text(), "");
    EXPECT_EQ(c.txtPasswordNew->text(), "nuova");
    EXPECT_EQ(c.focusWidget(), c.txtPasswordOld);
    EXPECT_TRUE(c.isVisible());

    // Case alone makes a mismatch, though both would store the same.
    dialogs.expect(Kind::Notice, QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                                "E' necessario reinserire entrambi i valori."));
    change(QStringLiteral("vinile"), QStringLiteral("Nuova"), QStringLiteral("nuova"));
    // After a mismatch the old password stays, both new boxes are emptied, and the focus goes to
    // the new box; the stored value is untouched.
    EXPECT_EQ(c.txtPasswordOld->text(), "vinile");
    EXPECT_EQ(c.txtPasswordNew->text(), "");
    EXPECT_EQ(c.txtConferma->text(), "");
    EXPECT_EQ(c.focusWidget(), c.txtPasswordNew);
    EXPECT_EQ(leggiPassword(platform.programFolder), "VINILE");
}

// Characters outside Latin-1 that Windows-1252 holds (the euro sign above all) work
// both ways; one it cannot hold is refused before anything is written.
TEST_F(PasswordTest, APasswordOutsideLatin1IsStoredInWindows1252OrRefused)
{
    struct Caso {
        QString nuova;
        QString rifiutato; // empty: accepted
    };
    // €, Œ and ë exist in Windows-1252, but Ω does not, so its refusal notice names that
    // character.
    const Caso casi[] = {{QStringLiteral("Caff€"), {}},
                         {QStringLiteral("Œuvre"), {}},
                         {QStringLiteral("Zoë"), {}},
                         {QStringLiteral("Ωmega"), QStringLiteral("Ω")}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nuova.toStdString());
        // Each pass resets the password to "vinile", because accepted cases change it.
        setPassword(QStringLiteral("vinile"));
        TfrmCambiaPassword& c = openChange();
        if (caso.rifiutato.isEmpty()) {
            dialogs.expect(Kind::Notice, kMsgModificaOk);
            change(QStringLiteral("vinile"), caso.nuova, caso.nuova);
            EXPECT_FALSE(c.isVisible());
            logIn(caso.nuova);
            EXPECT_TRUE(app->frmAvvio().isVisible());
            app->frmAvvio().hide();
        } else {
            dialogs.expect(Kind::Notice, msgCarattereNonAmmesso(caso.rifiutato));
            change(QStringLiteral("vinile"), caso.nuova, caso.nuova);
            EXPECT_TRUE(c.isVisible());
            EXPECT_EQ(c.txtPasswordNew->text(), "");
            EXPECT_EQ(c.txtConferma->text(), "");
            EXPECT_EQ(c.focusWidget(), c.txtPasswordNew);
            // A refused character leaves the stored password as it was.
            EXPECT_EQ(leggiPassword(platform.programFolder), "VINILE");
            c.cmdEsci->click();
        }
        dialogs.verifyDone();
    }
}

TEST_F(PasswordTest, ChangeWithAMissingOrDamagedFile)
{
    // No password file exists here, so the old password cannot match, and refusing the change must
    // not create the file.
    TfrmCambiaPassword& c = openChange();
    dialogs.expect(Kind::Notice, kMsgVecchiaErrata);
    change(QStringLiteral("vinile"), QStringLiteral("nuova"), QStringLiteral("nuova"));
    EXPECT_FALSE(QFile::exists(passwordFilePath(platform.programFolder))) << "never created by the program";

    // "5G" is not hexadecimal, so the change fails, and the file keeps its exact bytes.
    writePasswordFile("[Accesso]\nValore=5G\n");
    dialogs.expect(Kind::Notice, kMsgModificaErrore);
    change(QStringLiteral("vinile"), QStringLiteral("nuova"), QStringLiteral("nuova"));
    EXPECT_TRUE(c.isVisible());
    QFile f(passwordFilePath(platform.programFolder));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Accesso]\nValore=5G\n");
}

