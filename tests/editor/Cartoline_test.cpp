/*
 * Drives the card editor form through the EditorTest fixture: it fills fields, clicks buttons by
 * object name and sets up the dialogs each click should show, then reads the archive file back
 * card by card to check what was stored. The tests cover appending and rewriting cards, the six
 * mandatory fields, the value field's key filter and normalisation, field capacities and focus
 * order, colours and status-line hints, the outward links, the layout and the pictures.
 */
#include "EditorFixture.h"

#include "../bench/ArchiveGenerator.h"
#include "editor/CartolineLayout.h"
#include "platform/Pictures.h"
#include "storage/Archivio.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>

#include <cstring>

namespace {

// These two information messages tell a new card, which is appended, from an existing one, which
// is rewritten, after cmdSalva.
const QString kInserita = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kModificata =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Reads every card of an archive in file order by opening it and calling read until atEnd.
std::vector<TScheda> readAll(const QString& path)
{
    std::vector<TScheda> out;
    TArchivio a;
    a.open(path);
    while (!a.atEnd()) {
        out.emplace_back();
        a.read(out.back());
    }
    return out;
}

// Takes the edit's drawn background as one pixel of a grab of the widget, 3 px in from its right
// edge at mid-height.
QColor backgroundOf(QLineEdit* e)
{
    return e->grab().toImage().pixelColor(e->width() - 3, e->height() / 2);
}

class Editor : public EditorTest {};

TEST_F(Editor, ShownOnANewCard)
{
    // Three cards exist. Moving to the last one, then changing the check box and an attachment
    // name, sets state that hiding and showing the form again must clear, since showing starts a
    // fresh card.
    ASSERT_TRUE(generator::writeArchive(archive(), 3));
    showActive();
    click("cmdUltimo");
    form->chkInVendita->setChecked(true);
    form->allegati[0]->setText(QStringLiteral("x.pdf"));
    form->hide();
    form->show();
    for (int i = 0; i < kCampiTesto; ++i)
        EXPECT_EQ(form->edits[i]->text(), i == int(Campo::Valore) ? QStringLiteral("0,00") : QString())
            << kCampi[i].name;
    EXPECT_FALSE(form->chkInVendita->isChecked());
    EXPECT_EQ(form->allegati[0]->text(), QString());
    EXPECT_TRUE(form->imgFoto->isBlank());
    EXPECT_TRUE(form->imgFoto02->isBlank());
    EXPECT_EQ(form->position(), QString());
    EXPECT_EQ(form->focusWidget(), edit(Campo::Titolo));
    EXPECT_EQ(form->archiveName(), QStringLiteral("Jazz"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Groovarium Pro - Archivio Vinili"));
}

TEST_F(Editor, SaveAppendsThenRewritesAndNuovoAppendsAgain)
{
    // With two cards on file, the first save appends: the position becomes 3 and the file holds
    // three cards. The stored Note is trimmed of outer blanks while the edit keeps them, and the
    // sale flag is checked as raw stored text through rawText.
    ASSERT_TRUE(generator::writeArchive(archive(), 2));
    fillMandatory();
    edit(Campo::Note)->setText(QStringLiteral("  prima stampa  "));
    form->chkInVendita->setChecked(true);

    dialogs.expect(Dialogs::Kind::Information, kInserita);
    click("cmdSalva");
    EXPECT_EQ(form->position(), QStringLiteral("3"));
    auto cards = readAll(archive());
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(takeText(cards[2], Campo::Titolo), QStringLiteral("Kind of Blue"));
    EXPECT_EQ(rawText(cards[2], Campo::Note), "prima stampa");
    EXPECT_EQ(rawText(cards[2], Campo::InVendita), "S\xEC");
    EXPECT_EQ(edit(Campo::Note)->text(), QStringLiteral("  prima stampa  ")); // the edit keeps what was typed

    // Saving again while the card has a position rewrites it in place, so the count stays 3 and
    // the new title is read back.
    edit(Campo::Titolo)->setText(QStringLiteral("Kind of Blue (ristampa)"));
    dialogs.expect(Dialogs::Kind::Information, kModificata);
    click("cmdSalva");
    cards = readAll(archive());
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(takeText(cards[2], Campo::Titolo), QStringLiteral("Kind of Blue (ristampa)"));
    EXPECT_EQ(std::memcmp(&cards[0], &readAll(archive())[0], kSchedaSize), 0);

    // cmdNuovo clears the position, so the next save appends again, as card 4.
    click("cmdNuovo");
    EXPECT_EQ(form->position(), QString());
    fillMandatory(QStringLiteral("Blue Train"));
    dialogs.expect(Dialogs::Kind::Information, kInserita);
    click("cmdSalva");
    EXPECT_EQ(form->position(), QStringLiteral("4"));
    EXPECT_EQ(readAll(archive()).size(), 4u);
}

TEST_F(Editor, RewriteInTheMiddleLeavesTheOthers)
{
    // Setting the position label to 3 and pressing cmdAvanti shows card 4, which is index 3 in
    // readAll. After saving, the other nine cards must match their old bytes over kSchedaSize, and
    // the unticked check box stores No.
    ASSERT_TRUE(generator::writeArchive(archive(), 10));
    const auto before = readAll(archive());
    form->lblPosizione->setText(QStringLiteral("3"));
    click("cmdAvanti");
    ASSERT_EQ(form->position(), QStringLiteral("4"));
    edit(Campo::Rarita)->setText(QStringLiteral("Rarissimo"));
    form->chkInVendita->setChecked(false);
    dialogs.expect(Dialogs::Kind::Information, kModificata);
    click("cmdSalva");
    const auto after = readAll(archive());
    ASSERT_EQ(after.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        if (i != 3) {
            EXPECT_EQ(std::memcmp(&before[i], &after[i], kSchedaSize), 0) << i;
        }
    }
    EXPECT_EQ(takeText(after[3], Campo::Rarita), QStringLiteral("Rarissimo"));
    EXPECT_EQ(rawText(after[3], Campo::InVendita), "No");
}

TEST_F(Editor, EachMandatoryFieldWarnsAndTakesTheFocus)
{
    showActive();
    // campiObbligatori gives the checking order. For each field, the rest are filled, that one
    // holds blanks and the focus is elsewhere. Its avviso warning must then show, the focus must
    // move to it, and the archive file must still not exist.
    const std::array<Campo, 6> order = cartoline::campiObbligatori();
    const std::array<Campo, 6> expected = {Campo::Titolo, Campo::Tipologia, Campo::Editore,
                                           Campo::Anno,   Campo::Carta,     Campo::Mittente};
    EXPECT_EQ(order, expected);
    for (Campo missing : order) {
        SCOPED_TRACE(campoInfo(missing).name);
        fillMandatory();
        edit(missing)->setText(QStringLiteral("   ")); // blanks only count as missing
        edit(Campo::Note)->setFocus();
        dialogs.expect(Dialogs::Kind::Warning, QString::fromUtf8(cartoline::campoEditor(missing).avviso));
        click("cmdSalva");
        dialogs.verifyDone();
        EXPECT_EQ(QApplication::focusWidget(), edit(missing));
        EXPECT_FALSE(QFile::exists(archive())) << "nothing is opened";
    }
    EXPECT_EQ(QString::fromUtf8(cartoline::campoEditor(Campo::Anno).avviso),
              QStringLiteral(
                  "Attenzione: per salvare la scheda è necessario indicare l'anno di uscita del disco in vinile."));
}

TEST_F(Editor, SaveEndsTheValueEditingFirst)
{
    // With the focus still in Valore, cmdSalva first ends the editing, so 12,345 is rounded to
    // 12,35 both on screen and in the stored card.
    showActive();
    fillMandatory();
    edit(Campo::Valore)->setFocus();
    edit(Campo::Valore)->setText(QStringLiteral("12,345"));
    dialogs.expect(Dialogs::Kind::Information, kInserita);
    click("cmdSalva");
    EXPECT_EQ(edit(Campo::Valore)->text(), QStringLiteral("12,35"));
    EXPECT_EQ(rawText(readAll(archive())[0], Campo::Valore), "12,35");
}

TEST_F(Editor, SaveFailureShowsTheAccessErrorAndKeepsTheCard)
{
    // The archive path points into a folder that does not exist, so the save fails with the access
    // error. The card stays unsaved with its text, the focus stays where it was, and no photo file
    // is written for it.
    showActive();
    form->lblFile->setText(pathOf(QStringLiteral("manca/Jazz.vin")));
    fillMandatory();
    edit(Campo::Note)->setFocus();
    dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
    click("cmdSalva");
    EXPECT_EQ(QApplication::focusWidget(), edit(Campo::Note)) << "the user goes on where they were";
    EXPECT_EQ(form->position(), QString());
    EXPECT_EQ(edit(Campo::Titolo)->text(), QStringLiteral("Kind of Blue"));
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("Foto_Vinili/Jazz_Foto_A_1.jpg"))));
}

TEST_F(Editor, ValueFieldFiltersKeysAndNormalisesOnLeaving)
{
    showActive();
    QLineEdit* v = edit(Campo::Valore);
    v->setFocus();
    v->clear();
    // Typing 1a2-.3 ,4e5 keeps only the digits and the comma, giving 123,45. Backspace then drops
    // the 5, and Left followed by Delete drops the 4, leaving "123,".
    QTest::keyClicks(v, QStringLiteral("1a2-.3 ,4e5"));
    EXPECT_EQ(v->text(), QStringLiteral("123,45"));
    QTest::keyClick(v, Qt::Key_Backspace);
    QTest::keyClick(v, Qt::Key_Left);
    QTest::keyClick(v, Qt::Key_Delete);
    EXPECT_EQ(v->text(), QStringLiteral("123,"));
    QTest::keyClick(v, Qt::Key_Home); // refused: the cursor stays at the end
    QTest::keyClicks(v, QStringLiteral("9"));
    EXPECT_EQ(v->text(), QStringLiteral("123,9"));

    // Leaving by Tab pads to two decimals, 123,90, and moves the focus to Dimensioni.
    QTest::keyClick(v, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit(Campo::Dimensioni));
    EXPECT_EQ(v->text(), QStringLiteral("123,90"));

    v->setFocus();
    // Return leaves the field the same way, and 2,675 becomes 2,67.
    v->setText(QStringLiteral("2,675"));
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit(Campo::Dimensioni));
    EXPECT_EQ(v->text(), QStringLiteral("2,67"));

    v->setFocus();
    // Text the key filter would never let through, set directly, becomes 0,00 when the focus
    // leaves.
    v->setText(QStringLiteral("1,2,3"));
    edit(Campo::Titolo)->setFocus();
    EXPECT_EQ(v->text(), QStringLiteral("0,00"));
}

// Twelve typed digits come back with ",00": the field shows the whole text, while
// typing stays within the twelve characters and the card stores its first twelve.
TEST_F(Editor, ValueFieldShowsALongNormalisedValueWhole)
{
    showActive();
    QLineEdit* v = edit(Campo::Valore);
    // Normalising can add characters. 99999999,995 rounds up to 100000000,00, and eleven or twelve
    // digits gain ",00", so the shown text can run past the twelve typed characters.
    const std::pair<const char*, const char*> cases[] = {
        {"99999999,995", "100000000,00"},
        {"12345678901", "12345678901,00"},
        {"999999999999", "999999999999,00"},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        v->setFocus();
        v->clear();
        QTest::keyClicks(v, QString::fromLatin1(typed));
        QTest::keyClick(v, Qt::Key_Tab);
        EXPECT_EQ(v->text(), QString::fromLatin1(shown));
    }
    // Nothing more can be typed; deleting brings the text back within the twelve.
    v->setFocus();
    // With the cursor at the end of the 15-character text, nothing more is taken. Four Backspaces
    // remove ",00" and one 9, leaving eleven digits, so of "77" only one 7 fits.
    v->end(false);
    QTest::keyClicks(v, QStringLiteral("5"));
    EXPECT_EQ(v->text(), QStringLiteral("999999999999,00"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(v, Qt::Key_Backspace);
    QTest::keyClicks(v, QStringLiteral("77"));
    EXPECT_EQ(v->text(), QStringLiteral("999999999997"));

    // QLineEdit cuts text to its maxLength, so showing 999999999999,00 whole needs a larger limit.
    // The stored value keeps the first twelve characters, and after cmdNuovo the limit is back to
    // 12.
    v->setText(QStringLiteral("999999999999"));
    edit(Campo::Titolo)->setFocus();
    ASSERT_EQ(v->text(), QStringLiteral("999999999999,00"));
    EXPECT_LT(v->fontMetrics().horizontalAdvance(v->text()), v->width() - 8) << "seen whole in the field";
    fillMandatory();
    dialogs.expect(Dialogs::Kind::Information, kInserita);
    click("cmdSalva");
    EXPECT_EQ(v->text(), QStringLiteral("999999999999,00"));
    EXPECT_EQ(rawText(readAll(archive())[0], Campo::Valore), "999999999999");
    click("cmdNuovo");
    EXPECT_EQ(v->maxLength(), 12);
}

TEST_F(Editor, ReturnWalksTheFieldsInRecordOrder)
{
    showActive();
    edit(Campo::Titolo)->setFocus();
    // Each Return moves to the next field in record order, and step % kCampiTesto wraps from the
    // last field back to the first.
    for (int step = 1; step <= kCampiTesto; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const Campo expected = static_cast<Campo>(step % kCampiTesto);
        ASSERT_EQ(QApplication::focusWidget(), edit(expected)) << campoInfo(expected).name;
    }
}

TEST_F(Editor, ReturnIntoTheValueFieldLetsTypingReplaceItsText)
{
    // Reaching Valore by Return selects its text, so typing 12,345 replaces 0,00 instead of adding
    // to it, and Return then rounds it to 12,35.
    showActive();
    ASSERT_EQ(edit(Campo::Valore)->text(), QStringLiteral("0,00"));
    edit(Campo::Anno)->setFocus();
    QTest::keyClick(edit(Campo::Anno), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), edit(Campo::Valore));
    QTest::keyClicks(edit(Campo::Valore), QStringLiteral("12,345"));
    QTest::keyClick(edit(Campo::Valore), Qt::Key_Return);
    EXPECT_EQ(edit(Campo::Valore)->text(), QStringLiteral("12,35"));
}

TEST_F(Editor, EditsRefuseTextBeyondTheirCapacity)
{
    // Each edit's maxLength equals its field's capacity, and one character too many is dropped.
    // Valore is typed with digits because its filter refuses letters.
    for (int i = 0; i < kCampiTesto; ++i) {
        SCOPED_TRACE(kCampi[i].name);
        QLineEdit* e = form->edits[i];
        EXPECT_EQ(e->maxLength(), kCampi[i].capacity);
        e->clear();
        QTest::keyClicks(e, QString(kCampi[i].capacity + 1, i == int(Campo::Valore) ? u'7' : u'x'));
        EXPECT_EQ(e->text().size(), kCampi[i].capacity);
    }
}

TEST_F(Editor, FocusedEditIsYellowOthersAliceBlue)
{
    showActive();
    QLineEdit* anno = edit(Campo::Anno);
    QLineEdit* titolo = edit(Campo::Titolo);
    titolo->setFocus();
    // The focused edit is drawn FF FF 00 and the others F0 F8 FF, and Tab moves both the focus and
    // the colour.
    EXPECT_EQ(backgroundOf(titolo), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(backgroundOf(anno), QColor(0xF0, 0xF8, 0xFF));
    QTest::keyClick(titolo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit(Campo::Tipologia));
    EXPECT_EQ(backgroundOf(titolo), QColor(0xF0, 0xF8, 0xFF));
    EXPECT_EQ(backgroundOf(edit(Campo::Tipologia)), QColor(0xFF, 0xFF, 0x00));
}

TEST_F(Editor, HintsShowInTheStatusLineAndTheBackgroundClearsThem)
{
    // A new card opens with this ready message in the status line.
    EXPECT_EQ(status(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
    // hover sends an enter event at (2, 2), as if the mouse had just moved onto the widget.
    auto hover = [](QWidget* w) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &enter);
    };
    for (const auto* table : {&cartoline::kToolbar[0], &cartoline::kPulsantiFoto[0]}) {
        // The loop walks both tables through pointers to their first entries, so the entry count
        // is chosen by comparing that pointer.
        const int n =
            table == &cartoline::kToolbar[0] ? int(cartoline::kToolbar.size()) : int(cartoline::kPulsantiFoto.size());
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(table[i].nome);
            hover(button(table[i].nome));
            // The hint, and the button's key after it when it has one.
            EXPECT_TRUE(status().startsWith(QString::fromUtf8(table[i].suggerimento))) << status().toStdString();
            EXPECT_EQ(status(), button(table[i].nome)->hint());
        }
    }
    hover(form->chkInVendita);
    EXPECT_EQ(status(), cartoline::kHintInVendita);

    // A label passes its mouse moves up to the panel: that is not the background.
    QMouseEvent overLabel(QEvent::MouseMove, QPointF(470, 135), QPointF(470, 135), QPointF(), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->panel(), &overLabel);
    EXPECT_EQ(status(), cartoline::kHintInVendita);

    // Each name is a background shape, picture or plain label. panInfo is made non-empty first, so
    // each hover must leave the status empty.
    for (const char* name : {"shpSfondo", "shpSezione01", "shpPulsanti03", "imgFoto02", "lblNome", "shpInfo"}) {
        SCOPED_TRACE(name);
        form->panInfo->setText(QStringLiteral("x"));
        hover(form->findChild<QWidget*>(QString::fromLatin1(name)));
        EXPECT_EQ(status(), QString());
    }
}

TEST_F(Editor, LaterWindowsAreReachedThroughTheLinks)
{
    // The attachment and webcam windows are the editor's own (their own tests open them).
    for (const char* b : {"cmdTrova", "cmdCercaDisponibili", "cmdAnteprima", "cmdStampa", "cmdEsporta", "cmdSlideShow",
                          "cmdGuida", "cmdEsci"})
        click(b); // nothing wired: nothing happens

    QStringList called;
    // record makes a link that appends its tag to called, so the list shows which link each click
    // reached and in what order; cmdCercaDisponibili reaches inVendita.
    auto record = [&called](const char* what) { return [&called, what](TfrmCartoline&) { called << what; }; };
    form->links().trova = record("trova");
    form->links().inVendita = record("inVendita");
    form->links().esporta = record("esporta");
    form->links().stampa = record("stampa");
    form->links().anteprima = record("anteprima");
    form->links().slideshow = record("slideshow");
    form->links().guida = record("guida");
    int tornati = 0;
    form->links().tornaAvvio = [&tornati] { ++tornati; };
    for (const char* b :
         {"cmdTrova", "cmdCercaDisponibili", "cmdEsporta", "cmdStampa", "cmdAnteprima", "cmdSlideShow", "cmdGuida"})
        click(b);
    EXPECT_EQ(called, (QStringList{"trova", "inVendita", "esporta", "stampa", "anteprima", "slideshow", "guida"}));
    // Both cmdEsci and closing the shown form call tornaAvvio, hence two calls.
    click("cmdEsci");
    form->show();
    form->close();
    EXPECT_EQ(tornati, 2);
}

TEST_F(Editor, LayoutPlacesEveryControl)
{
    // The panel is a fixed 995×692 area. Each edit sits at its kCampiEditor place with a height of
    // 22, and lblFile, which holds the archive path, is not shown.
    EXPECT_EQ(form->panel()->size(), QSize(995, 692));
    for (const cartoline::CampoEditor& c : cartoline::kCampiEditor)
        EXPECT_EQ(edit(c.campo)->geometry(), QRect(c.x, c.y, c.width, 22)) << campoInfo(c.campo).name;
    EXPECT_EQ(form->imgFoto->geometry(), QRect(74, 90, 366, 260));
    EXPECT_EQ(form->imgFoto02->geometry(), QRect(74, 364, 366, 260));
    EXPECT_EQ(button("cmdFile")->size(), QSize(108, 32));
    EXPECT_EQ(button("btnZoomFoto02")->geometry(), QRect(22, 588, 42, 40));
    EXPECT_FALSE(form->lblFile->isVisibleTo(form.get()));
    // At 1200×800 the panel is centred: x = (1200 - 995) / 2 = 102 and y = (800 - 692) / 2 = 54.
    form->resize(1200, 800);
    form->show();
    EXPECT_EQ(form->panel()->geometry(), QRect((1200 - 995) / 2, (800 - 692) / 2, 995, 692));
}

TEST_F(Editor, EveryPictureResolves)
{
    // Every toolbar and photo button must have a loaded picture, and each named editor picture
    // must exist.
    for (const auto& p : cartoline::kToolbar)
        EXPECT_FALSE(button(p.nome)->pixmap().isNull()) << p.nome;
    for (const auto& p : cartoline::kPulsantiFoto)
        EXPECT_FALSE(button(p.nome)->pixmap().isNull()) << p.nome;
    for (const char* name : {"editor/foto_copertina", "editor/foto_disco", "editor/badge_1", "editor/badge_2",
                             "editor/ico_vendita", "editor/nome_archivio"})
        EXPECT_TRUE(pictureExists(QString::fromLatin1(name))) << name;
    // The blank images match the 366×260 photo frames and differ between the two frames.
    EXPECT_EQ(form->imgFoto->blankImage().size(), QSize(366, 260));
    EXPECT_NE(form->imgFoto->blankImage(), form->imgFoto02->blankImage());
}

} // namespace
