/*
 * Exercises the two catalogue windows reached from the start screen. For the create window it
 * checks which characters the name box refuses, the byte limit set by the longest photo file name,
 * the box's colours, and what Applica does with empty, taken, trimmed and failing names. For the
 * open window it checks how the .vin files are listed, the refusals on an empty list or an empty
 * selection, handing an archive to the editor, and deleting after confirmation. crea() and apri()
 * reopen the windows through the start-screen icons each time, so every step follows the path a
 * user takes.
 */
#include "AppFixture.h"
#include "app/ApriCatalogo.h"
#include "app/Archivi.h"
#include "app/Avvio.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "editor/Cartoline.h"
#include "platform/Platform.h"
#include "storage/FotoStore.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

using Kind = Dialogs::Kind;

class CatalogoTest : public AppTest {
  protected:
    // Creates an empty file in the program folder, or truncates an existing one, since WriteOnly
    // discards the old contents.
    void touch(const QString& name)
    {
        QFile f(pathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Opens the create window through the first start-screen icon and makes it the active window,
    // which the focus and colour checks need.
    TfrmCreaCatalogo& crea()
    {
        app->frmAvvio().show();
        app->frmAvvio().imgApp01Click();
        TfrmCreaCatalogo& w = app->frmCreaCatalogo();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        return w;
    }
    TfrmApriCatalogo& apri()
    {
        app->frmAvvio().show();
        app->frmAvvio().imgApp02Click();
        return app->frmApriCatalogo();
    }
    static QStringList lines(const TfrmApriCatalogo& w)
    {
        QStringList out;
        for (int i = 0; i < w.lstFiles->count(); ++i)
            out << w.lstFiles->item(i)->text();
        return out;
    }
    static void select(TfrmApriCatalogo& w, const QString& line)
    {
        // Uses an exact whole-line match, and exactly one row must carry the name.
        const auto found = w.lstFiles->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
    }

};

// Types each character as a key press carrying that text (any character, not only ASCII).
void typeText(QWidget* w, const QString& text)
{
    // Key_unknown leaves only the event text, so the box sees the character itself, including
    // characters that no key code stands for.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

TEST_F(CatalogoTest, NameBoxSwallowsTheThirteenCharactersTypedOrPasted)
{
    TfrmCreaCatalogo& w = crea();
    EXPECT_EQ(w.focusWidget(), w.txtFile);
    EXPECT_EQ(w.txtFile->maxLength(), 250);
    // Of the thirteen characters typed, only | is allowed, which leaves Rock|.
    typeText(w.txtFile, QStringLiteral("Rock*?|\"/\\:<>"));
    EXPECT_EQ(w.txtFile->text(), "Rock|");
    // The five characters before the space are refused as well, while the é later in the text is
    // kept.
    typeText(w.txtFile, QStringLiteral("°ÇÑçñ anni 70é"));
    EXPECT_EQ(w.txtFile->text(), "Rock| anni 70é");
    EXPECT_EQ(w.txtFile->cursorPosition(), w.txtFile->text().size());
    // A refused key never reaches the box: a selection stays as it was.
    w.txtFile->setSelection(0, 4);
    QTest::keyClick(w.txtFile, Qt::Key_Asterisk, Qt::NoModifier);
    QTest::keyClicks(w.txtFile, QStringLiteral("?"));
    EXPECT_EQ(w.txtFile->text(), "Rock| anni 70é");
    EXPECT_EQ(w.txtFile->selectedText(), "Rock");

    // Pasting: the path separators and the control characters go as well.
    w.txtFile->clear();
    QApplication::clipboard()->setText(QStringLiteral("../../etc/passwd\\x\ty\nz"));
    // The pasted text loses both slashes, the backslash, the tab and the newline, so the dots and
    // letters run together.
    w.txtFile->paste();
    EXPECT_EQ(w.txtFile->text(), "....etcpasswdxyz");

    // Every code is checked: only the thirteen are refused up to 247, none above.
    for (int code = 32; code < 0x300; ++code) {
        const bool refused = QStringLiteral("\"*/:<>?\\").contains(QChar(code)) || code == 176 || code == 199 ||
                             code == 209 || code == 231 || code == 241;
        EXPECT_EQ(isCarattereVietato(QChar(code)), refused) << code;
    }
    // Enter neither moves the focus nor creates anything (no prompt is scripted).
    QTest::keyClick(w.txtFile, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.txtFile);
}

// The longest photo file name, "<name>_Foto_B_<ten digits>.jpg", must fit the file
// system's limit, counted in the bytes of its encoding: the box refuses the rest.
TEST_F(CatalogoTest, NameBoxRefusesANameTooLongForItsPhotoFiles)
{
    TfrmCreaCatalogo& w = crea();
    // The 22 bytes of _Foto_A_, ten digits and .jpg come off the limit; with the usual 255 that
    // leaves 233 bytes for the name.
    const int room = maxFileNameBytes(platform.programFolder) - int(QByteArray("_Foto_A_9999999999.jpg").size());
    ASSERT_EQ(room, 233) << "the usual file-system limit of 255 bytes";

    typeText(w.txtFile, QString(room, u'a'));
    // At 233 bytes the extra b is refused.
    typeText(w.txtFile, QStringLiteral("b"));
    EXPECT_EQ(w.txtFile->text(), QString(room, u'a'));
    typeText(w.txtFile, QStringLiteral(" ")); // blanks around the name do not count
    EXPECT_EQ(w.txtFile->text(), QString(room, u'a') + u' ');

    // An accented letter takes two bytes.
    w.txtFile->clear();
    // U+00E8 takes two bytes in UTF-8: 116 of them make 232 bytes, a 117th would make 234 and is
    // refused, and one ASCII letter then fills the 233rd byte.
    typeText(w.txtFile, QString(room / 2 + 1, QChar(0xE8)));
    EXPECT_EQ(w.txtFile->text(), QString(room / 2, QChar(0xE8)));
    typeText(w.txtFile, QStringLiteral("a"));
    EXPECT_EQ(w.txtFile->text(), QString(room / 2, QChar(0xE8)) + u'a');

    // A paste is cut to what fits.
    w.txtFile->clear();
    QApplication::clipboard()->setText(QString(300, u'x'));
    // Of the 300 characters pasted, only the first 233 are kept.
    w.txtFile->paste();
    const QString nome = QString(room, u'x');
    EXPECT_EQ(w.txtFile->text(), nome);

    // The archive of the longest name stores the photo of the highest position.
    dialogs.expect(Kind::Information, kMsgArchivioCreato);
    w.btnApplicaClick();
    ASSERT_TRUE(QFileInfo::exists(pathOf(nome + ".vin")));
    ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
    // The longest name creates its archive, and its disc photo at position 9999999999 opens for
    // writing; with one more letter in the name the photo file name passes the limit and cannot be
    // created.
    QFile foto(fotostore::path(platform.programFolder, nome, QStringLiteral("9999999999"), fotostore::Lato::Disco));
    EXPECT_TRUE(foto.open(QIODevice::WriteOnly)) << "the longest photo name fits";
    QFile troppo(
        fotostore::path(platform.programFolder, nome + u'x', QStringLiteral("9999999999"), fotostore::Lato::Disco));
    EXPECT_FALSE(troppo.open(QIODevice::WriteOnly)) << "one byte more would not have";
}

TEST_F(CatalogoTest, NameBoxIsYellowWhileFocusedAndAliceBlueOtherwise)
{
    TfrmCreaCatalogo& w = crea();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto background = [&] {
        const QImage img = w.txtFile->grab().toImage();
        // Samples 12 pixels in from the right at mid-height, away from the text and the border, to
        // read the box's background.
        return img.pixelColor(img.width() - 12, img.height() / 2);
    };
    ASSERT_TRUE(w.txtFile->hasFocus());
    EXPECT_EQ(background(), QColor(0xFF, 0xFF, 0x00));
    w.txtFile->clearFocus();
    // Without focus the background is 0xF0F8FF; the leftmost pixel gives the border colour.
    EXPECT_EQ(background(), QColor(0xF0, 0xF8, 0xFF));
    const QImage img = w.txtFile->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, img.height() / 2), QColor(0x87, 0xCE, 0xEB)) << "SkyBlue border";
}

TEST_F(CatalogoTest, CreatingArchives)
{
    touch(QStringLiteral("Rock.vin"));
    struct Case {
        const char* typed;
        Kind kind;
        QString message;
        const char* file; // created, or nullptr
    };
    // Rock.vin exists before the loop, so typing Rock is refused; an empty or all-blank box gives
    // the missing-name warning; surrounding blanks are trimmed, | is kept, and .. becomes the file
    // ...vin.
    const Case cases[] = {
        {"", Kind::Warning, kMsgNomeMancante, nullptr},
        {"    ", Kind::Warning, kMsgNomeMancante, nullptr},
        {"Rock", Kind::Warning, kMsgNomeUsato, nullptr},
        {"  Rock anni 70  ", Kind::Information, kMsgArchivioCreato, "Rock anni 70.vin"},
        {"Blues | Delta", Kind::Information, kMsgArchivioCreato, "Blues | Delta.vin"},
        {"..", Kind::Information, kMsgArchivioCreato, "...vin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmCreaCatalogo& w = crea();
        EXPECT_EQ(w.txtFile->text(), "") << "emptied on every showing";
        w.txtFile->setText(QString::fromUtf8(c.typed));
        dialogs.expect(c.kind, c.message);
        w.btnApplicaClick();
        if (c.file) {
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(app->frmAvvio().isVisible());
            QFileInfo info(pathOf(QString::fromUtf8(c.file)));
            EXPECT_TRUE(info.exists());
            EXPECT_EQ(info.size(), 0);
            // After a successful creation the window hides, the start screen is shown, the new
            // file is empty, and lblFile keeps the full path of the created file.
            EXPECT_EQ(w.lblFile->text(), info.filePath());
        } else {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.txtFile->text(), QString::fromUtf8(c.typed));
            // After a refusal the window stays open with the text as typed and the focus back in
            // the box; hide() closes it before the next case.
            EXPECT_EQ(w.focusWidget(), w.txtFile);
            w.hide();
        }
    }
    EXPECT_EQ(QFileInfo(pathOf("Rock.vin")).size(), 0);
    // The count is Rock.vin plus the three created files; QDir::Hidden is included because ...vin
    // begins with a dot and is hidden on Unix-like systems.
    EXPECT_EQ(QDir(platform.programFolder).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Two archives whose names differ only in case would share their photo files.
TEST_F(CatalogoTest, ANameIsUsedWhateverTheCaseOfItsLettersOrItsExtension)
{
    touch(QStringLiteral("Rock.VIN"));
    touch(QStringLiteral("jazz.vin"));
    touch(QStringLiteral("èlite.vin"));
    touch(QStringLiteral("Rock anni 70.txt"));
    // A name counts as used whatever the case of its letters, including È against è, and whatever
    // the case of the extension, and trailing blanks are trimmed; Rocky is free, Rock anni 70 is
    // free because only a .txt file has that name, and typed Jazz.vin is not treated as Jazz.
    const std::pair<const char*, bool> cases[] = {
        {"Rock", true},  {"ROCK", true},   {"Jazz", true},          {"JAZZ ", true},
        {"Èlite", true}, {"Rocky", false}, {"Rock anni 70", false}, {"Jazz.vin", false},
    };
    for (const auto& [typed, used] : cases) {
        SCOPED_TRACE(typed);
        TfrmCreaCatalogo& w = crea();
        w.txtFile->setText(QString::fromUtf8(typed));
        dialogs.expect(used ? Kind::Warning : Kind::Information, used ? kMsgNomeUsato : kMsgArchivioCreato);
        w.btnApplicaClick();
        EXPECT_EQ(w.isVisible(), used);
        w.hide();
    }
    // The six are the three touched .vin files, with Rock.VIN matched by the pattern too, plus the
    // three created for the free names.
    EXPECT_EQ(QDir(platform.programFolder).entryList({QStringLiteral("*.vin")}, QDir::Files).size(), 6);
}

TEST_F(CatalogoTest, AFileSystemErrorReachesTheGeneralNoticeAndTheWindowStays)
{
    TfrmCreaCatalogo& w = crea();
    // With the box's guard taken off, 250 two-byte characters make a name too long for
    // the file system.
    w.txtFile->setValidator(nullptr);
    w.txtFile->setText(QString(250, QChar(0xE8)));
    // btnApplicaClick must throw std::runtime_error here; reaching the next line means it did not.
    try {
        w.btnApplicaClick();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Our own Italian sentence, never the system's "File name too long".
        EXPECT_EQ(QString::fromUtf8(e.what()), kMsgCreazioneFallita);
    }
    // The failure leaves the window open with all 250 characters still in place.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtFile->text().size(), 250);
}

TEST_F(CatalogoTest, CancelAndTitleBarCloseReturnToTheStartScreen)
{
    TfrmCreaCatalogo& c = crea();
    // Text typed and then cancelled must create no file; both windows are closed by button and by
    // title bar, and the folder stays empty.
    c.txtFile->setText(QStringLiteral("Mai creato"));
    c.btnAnnullaClick();
    EXPECT_FALSE(c.isVisible());
    EXPECT_TRUE(app->frmAvvio().isVisible());
    crea().close();
    EXPECT_TRUE(app->frmAvvio().isVisible());

    TfrmApriCatalogo& a = apri();
    a.btnAnnullaClick();
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(app->frmAvvio().isVisible());
    apri().close();
    EXPECT_TRUE(app->frmAvvio().isVisible());
    // Closing the open window does not show the editor.
    EXPECT_FALSE(app->frmCartoline().isVisible());
    EXPECT_TRUE(QDir(platform.programFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(CatalogoTest, TheListHoldsTheArchivesOfTheFolderInOrder)
{
    // Only regular files ending in .vin, in any case, are listed; note.vinx, a.vin.bak,
    // leggimi.txt, the .vin inside the subfolder and the folder named cartella.vin stay out.
    for (const char* name :
         {"gamma.vin", "Beta.vin", "alpha.vin", "ZETA.VIN", "_prove.vin", "note.vinx", "a.vin.bak", "leggimi.txt"})
        touch(QString::fromLatin1(name));
    ASSERT_TRUE(QDir().mkpath(pathOf("sotto")));
    touch(QStringLiteral("sotto/nascosto.vin"));
    ASSERT_TRUE(QDir().mkpath(pathOf("cartella.vin")));

    TfrmApriCatalogo& w = apri();
    // Letters are ordered ignoring case, and _prove.vin comes after them.
    EXPECT_EQ(lines(w), (QStringList{"alpha.vin", "Beta.vin", "gamma.vin", "ZETA.VIN", "_prove.vin"}));
    EXPECT_EQ(w.lblCreati->text(), "Sono stati creati 5 archivi di dischi in vinile.");
    EXPECT_TRUE(w.lstFiles->selectedItems().isEmpty());
    // lblMemory reads avvio when the window is reached from the start screen.
    EXPECT_EQ(w.lblMemory->text(), "avvio");
    const QFont font = w.lstFiles->item(0)->font();
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_EQ(font.pointSize(), 14);
}

TEST_F(CatalogoTest, EmptyFolderAndRefusedActions)
{
    // With no archives, Apri and Elimina each warn with their own empty-list message; once a file
    // exists and the list is reloaded, both warn instead that nothing is selected.
    TfrmApriCatalogo& w = apri();
    EXPECT_EQ(w.lblCreati->text(), "Sono stati creati 0 archivi di dischi in vinile.");
    const std::pair<void (TfrmApriCatalogo::*)(), QString> empty[] = {
        {&TfrmApriCatalogo::btnApriClick, kMsgElencoVuoto},
        {&TfrmApriCatalogo::btnEliminaClick, kMsgElencoVuotoElimina},
    };
    for (const auto& [action, message] : empty) {
        dialogs.expect(Kind::Warning, message);
        (w.*action)();
        EXPECT_TRUE(w.isVisible());
    }

    touch(QStringLiteral("Jazz.vin"));
    // Reloads the list so that the file just touched appears.
    w.CaricaElenco();
    const std::pair<void (TfrmApriCatalogo::*)(), QString> unselected[] = {
        {&TfrmApriCatalogo::btnApriClick, kMsgSelezionaApri},
        {&TfrmApriCatalogo::btnEliminaClick, kMsgSelezionaElimina},
    };
    for (const auto& [action, message] : unselected) {
        dialogs.expect(Kind::Warning, message);
        (w.*action)();
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_TRUE(QFile::exists(pathOf("Jazz.vin")));
}

TEST_F(CatalogoTest, OpeningHandsTheArchiveToTheEditor)
{
    touch(QStringLiteral("Jazz.vin"));
    touch(QStringLiteral("Rock anni 70.vin"));
    TfrmApriCatalogo& w = apri();
    // Opening hides the list and shows the editor with the file's full path and its name without
    // .vin.
    select(w, QStringLiteral("Jazz.vin"));
    w.btnApriClick();
    TfrmCartoline& editor = app->frmCartoline();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.lblFile->text(), pathOf("Jazz.vin"));
    EXPECT_EQ(editor.lblNome->text(), "Jazz");

    // Back from the editor to the start screen; the catalogue is rebuilt in mode "avvio".
    editor.close();
    EXPECT_TRUE(app->frmAvvio().isVisible());
    TfrmApriCatalogo& again = apri();
    EXPECT_EQ(again.lblMemory->text(), "avvio");
    EXPECT_TRUE(again.lstFiles->selectedItems().isEmpty());
    select(again, QStringLiteral("Rock anni 70.vin"));
    again.btnApriClick();
    EXPECT_EQ(editor.lblFile->text(), pathOf("Rock anni 70.vin"));
    EXPECT_EQ(editor.lblNome->text(), "Rock anni 70");
}

TEST_F(CatalogoTest, DeletingAfterTheConfirmation)
{
    for (const char* name : {"Blues.vin", "Jazz.vin", "Rock.vin"})
        touch(QString::fromLatin1(name));
    touch(QStringLiteral("Jazz_Foto_A_1.jpg"));
    TfrmApriCatalogo& w = apri();

    select(w, QStringLiteral("Jazz.vin"));
    // Refusing the confirmation leaves the file, the three rows and the selection as they were.
    dialogs.expectConfirm(kMsgConfermaElimina, false);
    w.btnEliminaClick();
    EXPECT_EQ(lines(w).size(), 3);
    EXPECT_EQ(w.lstFiles->selectedItems().front()->text(), "Jazz.vin");
    EXPECT_TRUE(QFile::exists(pathOf("Jazz.vin")));

    // Confirming deletes the file, shows the success notice, reloads the list with no selection
    // and updates the count; the photo file named after the archive is kept.
    dialogs.expectConfirm(kMsgConfermaElimina, true).expect(Kind::Information, kMsgEliminato);
    w.btnEliminaClick();
    EXPECT_EQ(lines(w), (QStringList{"Blues.vin", "Rock.vin"}));
    EXPECT_EQ(w.lblCreati->text(), "Sono stati creati 2 archivi di dischi in vinile.");
    EXPECT_TRUE(w.lstFiles->selectedItems().isEmpty());
    EXPECT_EQ(w.lblMemory->text(), "avvio");
    EXPECT_FALSE(QFile::exists(pathOf("Jazz.vin")));
    EXPECT_TRUE(QFile::exists(pathOf("Jazz_Foto_A_1.jpg"))) << "only the archive file goes";

    // Gone meanwhile: no success notice, and the list shows what remains.
    select(w, QStringLiteral("Rock.vin"));
    ASSERT_TRUE(QFile::remove(pathOf("Rock.vin")));
    dialogs.expectConfirm(kMsgConfermaElimina, true).expect(Kind::Warning, kMsgEliminazioneFallita);
    w.btnEliminaClick();
    EXPECT_EQ(lines(w), QStringList{"Blues.vin"});

    // Closing after a deletion returns to the start screen.
    w.btnAnnullaClick();
    EXPECT_TRUE(app->frmAvvio().isVisible());
    EXPECT_FALSE(app->frmCartoline().isVisible());
}

