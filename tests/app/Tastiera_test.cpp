/*
 * Drives the program from the keyboard alone through the TastieraTest helpers, which send each key
 * to the control that has the focus once the windows have settled. The first test uses the
 * three-card Jazz archive that editorOnJazz writes and opens, and checks the navigation keys,
 * Ctrl+S, the keys that open windows and the button hints. The second test starts from a stored
 * password and goes through login, archive creation, opening, typing a card, saving and printing.
 * A modal window is scripted in advance with dialogs.expectModal, so each expectation has to be
 * set before the key that opens its window.
 */
#include "Tastiera.h"
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/CreaCatalogo.h"
#include "app/Crypt.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/Password.h"
#include "editor/Cartoline.h"
#include "output/StampaCartolina.h"
#include "platform/ImageButton.h"
#include "search/TrovaCartoline.h"
#include "storage/Archivio.h"
#include "support/Accessibile.h"
#include "support/Files.h"
#include "support/PdfText.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

using Kind = Dialogs::Kind;

} // namespace

// Each key of the editor does what its button does, from inside a field as well, and
// leaves the field's own text alone.
TEST_F(TastieraTest, TheEditorsKeysDoWhatTheirButtonsDo)
{
    TfrmCartoline& editor = editorOnJazz();
    QLineEdit* titolo = editor.edit(Campo::Titolo);
    auto position = [&editor] { return editor.position(); };

    // One navigation key with its modifiers, and the position the editor must show after it.
    struct Caso {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        QString position;
    };
    // Each case starts where the previous one stopped. Ctrl+End goes to 3, Page Up to 2, Ctrl+Home
    // to 1 and Page Down to 2, so the loop ends on the second card, "Blue Train".
    const Caso navigation[] = {
        {"Ctrl+End: the last card", Qt::Key_End, Qt::ControlModifier, QStringLiteral("3")},
        {"Page Up: the previous card", Qt::Key_PageUp, Qt::NoModifier, QStringLiteral("2")},
        {"Ctrl+Home: the first card", Qt::Key_Home, Qt::ControlModifier, QStringLiteral("1")},
        {"Page Down: the next card", Qt::Key_PageDown, Qt::NoModifier, QStringLiteral("2")},
    };
    for (const Caso& c : navigation) {
        SCOPED_TRACE(c.what);
        // The focus is put back in the title before each key, so the key is pressed from inside a
        // field. The hasFocus check then shows that the navigation did not move the focus.
        titolo->setFocus();
        key(c.key, c.mods);
        EXPECT_EQ(position(), c.position);
        EXPECT_TRUE(titolo->hasFocus());
    }
    EXPECT_EQ(titolo->text(), QStringLiteral("Blue Train"));

    // Ctrl+S saves the card with the text typed into the field that has the focus.
    titolo->setFocus();
    // Moves the cursor after the existing text without selecting it, so the suffix is appended and
    // does not replace "Blue Train".
    titolo->end(false);
    type(QStringLiteral(" (mono)"));
    // Gives the other fields non-empty values made of "x" and the field's enum value. Anno is then
    // overwritten with a four-digit year.
    for (Campo c : {Campo::Tipologia, Campo::Editore, Campo::Anno, Campo::Carta, Campo::Mittente})
        editor.edit(c)->setText(QStringLiteral("x") + QString::number(int(c)));
    editor.edit(Campo::Anno)->setText(QStringLiteral("1957"));
    // Registered before Ctrl+S, because the message appears during the key press.
    dialogs.expect(Kind::Information, QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate "
                                                     "in archivio."));
    key(Qt::Key_S, Qt::ControlModifier);
    // Reads the archive file directly instead of going through the editor. seek(1) reaches the
    // card the editor shows as position 2.
    TArchivio a;
    TScheda letta;
    a.open(pathOf(QStringLiteral("Jazz.vin")));
    a.seek(1);
    a.read(letta);
    a.close();
    EXPECT_EQ(takeText(letta, Campo::Titolo), QStringLiteral("Blue Train (mono)"));
    // The field must not end in an extra "s", which shows that Ctrl+S was taken as a shortcut and
    // was not also typed.
    EXPECT_EQ(titolo->text(), QStringLiteral("Blue Train (mono)")) << "no S typed into the field";

    // Ctrl+F, Ctrl+P and F1 open their windows.
    const std::tuple<const char*, int, Qt::KeyboardModifiers, std::function<bool(QDialog&)>> windows[] = {
        {"Ctrl+F: the search", Qt::Key_F, Qt::ControlModifier,
         [](QDialog& d) { return dynamic_cast<TfrmTrovaCartoline*>(&d) != nullptr; }},
        {"Ctrl+P: printing", Qt::Key_P, Qt::ControlModifier,
         [](QDialog& d) { return dynamic_cast<TfrmStampaCartolina*>(&d) != nullptr; }},
        {"F1: the editor's help", Qt::Key_F1, Qt::NoModifier,
         [](QDialog& d) {
             // The help window counts only when it shows the editor's topic.
             auto* g = dynamic_cast<TfrmGuida*>(&d);
             return g && g->lblTitolo->text() == guidaCartoline().titolo;
         }},
    };
    for (const auto& [what, k, mods, expected] : windows) {
        SCOPED_TRACE(what);
        bool opened = false;
        // The init-capture is needed because a lambda cannot capture a structured binding before
        // C++20. Returning Rejected closes the window without any action.
        dialogs.expectModal([&, check = expected](QDialog& d) {
            opened = check(d);
            return int(QDialog::Rejected);
        });
        titolo->setFocus();
        key(k, mods);
        // Stays false if no modal opened, or if a different window opened.
        EXPECT_TRUE(opened);
    }
    // Same text and position after all three windows: the keys changed nothing on the card.
    EXPECT_EQ(titolo->text(), QStringLiteral("Blue Train (mono)"));
    EXPECT_EQ(position(), QStringLiteral("2"));

    // Each key is told in its button's hint, named as Italian keyboards label it.
    const std::pair<const char*, const char*> hints[] = {
        {"cmdSalva", "Ctrl+S"}, {"cmdTrova", "Ctrl+F"}, {"cmdStampa", "Ctrl+P"},    {"cmdIndietro", "Pag↑"},
        {"cmdAvanti", "Pag↓"},  {"cmdPrimo", "Ctrl+↖"}, {"cmdUltimo", "Ctrl+Fine"}, {"cmdGuida", "F1"},
    };
    // Each hint must end with the key in parentheses, for example "… (Ctrl+S)".
    for (const auto& [button, shortcut] : hints) {
        SCOPED_TRACE(button);
        auto* b = editor.findChild<TImageButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->hint().endsWith(QStringLiteral(" (") + QString::fromUtf8(shortcut) + u')'))
            << b->hint().toStdString();
    }
}

// Without a mouse, from the login to a card saved in a new archive and printed.
TEST_F(TastieraTest, FromTheLoginToASavedPrintedCardByKeyboardAlone)
{
    // The password file is written before start, so the login window has a password to check
    // against.
    scriviPassword(platform.programFolder, passwordIniziale());
    app->start();
    activate(app->frmPassword());
    type(passwordIniziale());
    key(Qt::Key_Return);

    TfrmAvvio& avvio = app->frmAvvio();
    ASSERT_TRUE(avvio.isVisible());
    activate(avvio);
    // tabTo fails the test if the control is not reached within 80 Tabs.
    tabTo(QStringLiteral("Crea nuovo archivio"));
    key(Qt::Key_Space);
    TfrmCreaCatalogo& crea = app->frmCreaCatalogo();
    ASSERT_TRUE(crea.isVisible());
    activate(crea);
    // The name goes to the control that has the focus when the window opens.
    type(QStringLiteral("Jazz"));
    tabTo(QStringLiteral("Applica e chiudi"));
    dialogs.expect(Kind::Information, kMsgArchivioCreato);
    key(Qt::Key_Return);
    ASSERT_TRUE(avvio.isVisible());

    activate(avvio);
    tabTo(QStringLiteral("Apri archivio esistente"));
    key(Qt::Key_Return);
    TfrmApriCatalogo& catalogo = app->frmApriCatalogo();
    ASSERT_TRUE(catalogo.isVisible());
    activate(catalogo);
    tabTo(QStringLiteral("Archivi di dischi in vinile esistenti"));
    key(Qt::Key_Space);
    tabTo(QStringLiteral("Apri archivio"));
    key(Qt::Key_Space);

    TfrmCartoline& editor = app->frmCartoline();
    ASSERT_TRUE(editor.isVisible());
    activate(editor);
    // The editor must open with the focus in the title so that typing can start at once.
    ASSERT_EQ(focus(), editor.edit(Campo::Titolo));
    // The Return chain through the six fields a save needs.
    for (const char* text :
         {"Kind of Blue", "LP 33 giri", "Miles Davis", "", "", "1959", "", "", "Jazz", "", "Stati Uniti"}) {
        // Each Return moves to the next field, and an empty string presses Return alone to skip a
        // field. The third entry therefore lands in the publisher field that is read back at the
        // end.
        type(QString::fromLatin1(text));
        key(Qt::Key_Return);
    }
    // A new card gets this "inserita" message, while changes to an existing card get the "salvate"
    // message.
    dialogs.expect(Kind::Information, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(editor.position(), QStringLiteral("1"));

    const QString pdf = pathOf(QStringLiteral("scheda.pdf"));
    dialogs.expectModal([&](QDialog& d) {
        d.show();
        activate(d);
        // Set inside the window, before Stampa is pressed, so the print goes to this PDF path.
        dialogs.expectPrint(pdf);
        tabTo(QStringLiteral("Stampa"));
        key(Qt::Key_Space);
        return d.result();
    });
    key(Qt::Key_P, Qt::ControlModifier);

    PdfText text;
    ASSERT_TRUE(text.load(pdf));
    EXPECT_TRUE(text.findLine(QStringLiteral("Kind of Blue")));
    TArchivio a;
    TScheda letta;
    a.open(pathOf(QStringLiteral("Jazz.vin")));
    // One card, so the save did not add a duplicate.
    EXPECT_EQ(a.count(), 1);
    a.read(letta);
    a.close();
    EXPECT_EQ(takeText(letta, Campo::Editore), QStringLiteral("Miles Davis"));
}
