/*
 * Drives the whole shell end to end through one TGroovarium built on the fixture's platform. It
 * logs in with the installed password, changes the password, creates and deletes archives, then
 * opens one in the editor and closes it. Each window is fetched from the application once it
 * becomes the active one. Every message box is queued on the fixture's dialog stub before the
 * click that shows it, so its kind and text are checked in order.
 */
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/CreaCatalogo.h"
#include "app/Crypt.h"
#include "app/Groovarium.h"
#include "app/GuidaTopics.h"
#include "app/Password.h"
#include "editor/Cartoline.h"
#include "support/Fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using Kind = Dialogs::Kind;

class FlussoTest : public ProgramFolderTest {
  protected:
    // Releases the application, and its windows with it, before the base fixture's cleanup runs.
    void TearDown() override
    {
        app.reset();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TGroovarium> app;
};

} // namespace

// The whole shell as a user meets it: the installed initial password, a change of
// password, two new archives, one deleted, one opened in the editor, and back.
TEST_F(FlussoTest, FromTheLoginToTheEditorAndBack)
{
    // What the install step writes into a new program folder.
    scriviPassword(platform.programFolder, passwordIniziale());
    app = std::make_unique<TGroovarium>(platform);
    app->start();
    TfrmPassword& login = app->frmPassword();

    login.btnCambiaPassword->click();
    TfrmCambiaPassword& cambia = app->frmCambiaPassword();
    // The old password is typed in upper case and must still match the stored form.
    cambia.txtPasswordOld->setText(passwordIniziale().toUpper());
    cambia.txtPasswordNew->setText(QStringLiteral("Lato B"));
    cambia.txtConferma->setText(QStringLiteral("Lato B"));
    dialogs.expect(Kind::Notice, kMsgModificaOk);
    cambia.cmdOK->click();
    ASSERT_TRUE(login.isVisible());

    // Typed in lower case, it must match the stored "LATO B".
    QTest::keyClicks(login.txtPassword, QStringLiteral("lato b"));
    QTest::keyClick(login.txtPassword, Qt::Key_Return);
    TfrmAvvio& avvio = app->frmAvvio();
    ASSERT_TRUE(avvio.isVisible());
    EXPECT_FALSE(login.isVisible());

    for (const char* name : {"Jazz", "Prove"}) {
        avvio.imgApp01Click();
        TfrmCreaCatalogo& crea = app->frmCreaCatalogo();
        crea.txtFile->setText(QString::fromLatin1(name));
        dialogs.expect(Kind::Information, kMsgArchivioCreato);
        crea.btnApplicaClick();
        ASSERT_TRUE(avvio.isVisible());
    }

    avvio.imgApp02Click();
    TfrmApriCatalogo& catalogo = app->frmApriCatalogo();
    ASSERT_EQ(catalogo.lstFiles->count(), 2);
    // The second entry is deleted; the entry left, opened below, must be Jazz.
    catalogo.lstFiles->item(1)->setSelected(true);
    // Deleting first asks for confirmation, answered yes, and then announces the removal.
    dialogs.expectConfirm(kMsgConfermaElimina, true).expect(Kind::Information, kMsgEliminato);
    catalogo.btnEliminaClick();
    ASSERT_EQ(catalogo.lstFiles->count(), 1);
    catalogo.lstFiles->item(0)->setSelected(true);
    catalogo.btnApriClick();

    TfrmCartoline& editor = app->frmCartoline();
    ASSERT_TRUE(editor.isVisible());
    EXPECT_FALSE(catalogo.isVisible());
    EXPECT_EQ(editor.archivePath(), pathOf("Jazz.vin"));
    EXPECT_EQ(editor.archiveName(), "Jazz");

    // Closing the editor must bring back the start screen.
    editor.close();
    EXPECT_TRUE(avvio.isVisible());
    EXPECT_FALSE(editor.isVisible());
}
