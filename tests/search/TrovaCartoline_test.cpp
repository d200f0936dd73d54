/*
 * Drives the search window over a real archive in the fixture's program folder: it fills filters,
 * presses Cerca, reads the list page and opens a listed card into the editor. Tests open the
 * window as the editor does, with lblMemory set to "cartoline", then call btnCercaClick or
 * simulate mouse and keys. OpenListedCardTest checks what a double click loads into the editor:
 * fields, position label, photos and the for-sale box. dialogs.expect declares the notice that the
 * next step must show.
 */
#include "search/TrovaCartoline.h"

#include "ArchiveGenerator.h"
#include "ListWindowFixture.h"
#include "editor/FotoSlot.h"
#include "search/ListLine.h"
#include "search/ListPage.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using searchtest::Fields;
using searchtest::titled;

namespace {

// Reads column 0 of each row of the list view's model as shown text.
QStringList shownLines(TfrmTrovaCartoline& w)
{
    QStringList out;
    QAbstractItemModel* m = w.panContainer->lstRecords->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString();
    return out;
}

QLineEdit* filtro(TfrmTrovaCartoline& w, const char* name)
{
    // Filters are found by object name; the result is null if no child has that name.
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

class TrovaCartolineTest : public ListWindowTest {
  protected:
    // A search window as the editor opens it, shown.
    std::unique_ptr<TfrmTrovaCartoline> open()
    {
        // The "cartoline" label is what lets a double click load a card into the editor;
        // OpenListedCardTest shows other text loads nothing.
        auto w = std::make_unique<TfrmTrovaCartoline>(*editor);
        w->lblMemory->setText(QStringLiteral("cartoline"));
        w->show();
        return w;
    }
};

TEST_F(TrovaCartolineTest, OpensOnTheFilterPage)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Trova dischi in vinile in archivio"));
    EXPECT_EQ(w->size(), QSize(862, 560));
    EXPECT_FALSE(w->panAvvio->isHidden());
    EXPECT_TRUE(w->panContainer->isHidden());
    EXPECT_TRUE(w->lblAttendere->isHidden());
    EXPECT_EQ(w->lblAttendere->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
    // Every filter edit starts empty.
    for (QLineEdit* e : w->filtri)
        EXPECT_TRUE(e->text().isEmpty());
}

TEST_F(TrovaCartolineTest, SearchListsTheSortedHitsWithTheCount)
{
    const Fields blues{"beta blues", "Mina", "1975", "Blues", "Italia", "12,00"};
    const Fields alpha{"Alpha BLUE", "Miles Davis", "1959", "Jazz", "Stati Uniti", "80,00"};
    // Both "beta blues" and "Alpha BLUE" contain "blu" regardless of case, but "Gamma" does not.
    writeCards({searchtest::card(blues), titled("Gamma"), searchtest::card(alpha)});
    auto w = open();
    filtro(*w, "txtTitolo")->setText(QStringLiteral("blu"));
    w->btnCercaClick();

    EXPECT_TRUE(w->panAvvio->isHidden());
    EXPECT_FALSE(w->panContainer->isHidden());
    // lblConta shows 1 here, 0 with no filter, and 1 again with one filled and one blank filter,
    // so it follows the filters that hold text.
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("1"));
    // "Alpha BLUE" sorts before "beta blues" because case is ignored.
    EXPECT_EQ(shownLines(*w), QStringList({listLine(searchtest::card(alpha)), listLine(searchtest::card(blues))}));
    EXPECT_EQ(w->panContainer->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 2 schede."));
    // The find edit takes the focus, unless no window has focus at all.
    EXPECT_TRUE(w->panContainer->txtTrova->hasFocus() || !QApplication::focusWindow());
}

TEST_F(TrovaCartolineTest, NoFilterListsEveryCard)
{
    // With no filter, all 250 generated cards are listed.
    ASSERT_TRUE(generator::writeArchive(archivePath(), 250));
    auto w = open();
    w->btnCercaClick();
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("0"));
    EXPECT_EQ(w->panContainer->lines().count(), 250);
    EXPECT_EQ(w->panContainer->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 250 schede."));
}

TEST_F(TrovaCartolineTest, BlankFilterCannotStandInForAFailedOne)
{
    // The type text contains two blanks in a row. The blank type filter must not turn the title
    // miss into a hit.
    writeCards({searchtest::card(Fields{"Abbey Road", "", "", "", "", "", "Sì", "LP  33 giri"})});
    auto w = open();
    filtro(*w, "txtTitolo")->setText(QStringLiteral("xyz"));
    filtro(*w, "txtTipologia")->setText(QStringLiteral("  "));
    w->btnCercaClick();
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("1"));
    EXPECT_EQ(w->panContainer->lines().count(), 0);
}

TEST_F(TrovaCartolineTest, TwoFiltersMustBothOccur)
{
    writeCards({searchtest::card(Fields{"Kind of Blue", "Miles Davis"}),
                searchtest::card(Fields{"Blue Train", "John Coltrane"})});
    auto w = open();
    filtro(*w, "txtTitolo")->setText(QStringLiteral("BLUE"));
    // Only "Kind of Blue" by Miles Davis has both "blue" in the title and "davis" in the editore.
    filtro(*w, "txtEditore")->setText(QStringLiteral("davis"));
    w->btnCercaClick();
    ASSERT_EQ(w->panContainer->lines().count(), 1);
    EXPECT_TRUE(shownLines(*w).first().startsWith(QStringLiteral("Kind of Blue")));
}

TEST_F(TrovaCartolineTest, MissingArchiveIsCreatedEmpty)
{
    auto w = open();
    // There is no archive file before the search; the search creates it, empty.
    w->btnCercaClick();
    EXPECT_TRUE(QFile::exists(archivePath()));
    EXPECT_EQ(w->panContainer->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
    dialogs.expect(Dialogs::Kind::Notice, kMsgListaVuota);
    // Searching an empty list shows the kMsgListaVuota notice.
    w->btnTrovaClick();
}

TEST_F(TrovaCartolineTest, ArchiveAccessFailureStaysOnTheFilterPage)
{
    QDir().mkpath(archivePath()); // a folder where the archive should be: cannot be opened
    auto w = open();
    dialogs.expect(Dialogs::Kind::Notice, kMsgArchivioAccesso);
    w->btnCercaClick();
    // After the failure the window stays on the filter page with the wait notice hidden again.
    EXPECT_FALSE(w->panAvvio->isHidden());
    EXPECT_TRUE(w->panContainer->isHidden());
    EXPECT_TRUE(w->lblAttendere->isHidden());

    // The user can press "Cerca" again once the archive is reachable.
    QDir().rmdir(archivePath());
    writeCards({titled("Uno")});
    w->btnCercaClick();
    EXPECT_EQ(w->panContainer->lines().count(), 1);
}

TEST_F(TrovaCartolineTest, WaitNoticeShowsFromTheButtonPressUntilTheListIsReady)
{
    writeCards({titled("Uno")});
    auto w = open();
    // The wait notice is already visible on press; the release finishes the click, runs the search
    // and hides it.
    QTest::mousePress(w->btnCerca, Qt::LeftButton);
    EXPECT_TRUE(w->lblAttendere->isVisible());
    QTest::mouseRelease(w->btnCerca, Qt::LeftButton);
    EXPECT_TRUE(w->lblAttendere->isHidden());
    EXPECT_FALSE(w->panContainer->isHidden());
}

TEST_F(TrovaCartolineTest, EnterWalksTheFiltersAndTheHighlightFollowsTheFocus)
{
    auto w = open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Return moves the focus through the filters in this order and wraps from the last one back to
    // txtTitolo. Each edit's highlight frame is paired with it by index, not by name order.
    const char* order[] = {"txtTitolo",   "txtTipologia",    "txtEditore", "txtSerie", "txtDescrizione", "txtAnno",
                           "txtMittente", "txtDestinatario", "txtTesto",   "txtNote",  "txtTitolo"};
    const char* highlight[] = {"effCampo01", "effCampo02", "effCampo09", "effCampo10", "effCampo05", "effCampo06",
                               "effCampo07", "effCampo08", "effCampo03", "effCampo04", "effCampo01"};
    filtro(*w, order[0])->setFocus();
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(order[i]);
        QLineEdit* e = filtro(*w, order[i]);
        ASSERT_TRUE(e->hasFocus());
        EXPECT_TRUE(w->findChild<QFrame*>(QString::fromLatin1(highlight[i]))->isVisible());
        int shown = 0;
        for (QFrame* f : w->effCampi)
            shown += f->isVisible() ? 1 : 0;
        // Exactly one highlight frame is visible at a time, the one for the focused edit.
        EXPECT_EQ(shown, 1);
        if (i < 10)
            QTest::keyClick(e, Qt::Key_Return);
    }
    // Any other key still types into the edit, so only Return moves the focus.
    QTest::keyClick(filtro(*w, "txtTitolo"), Qt::Key_A);
    EXPECT_EQ(filtro(*w, "txtTitolo")->text(), QStringLiteral("a"));
}

TEST_F(TrovaCartolineTest, FindInTheListAndEnterInTheFindEdit)
{
    writeCards({titled("a uno"), titled("b due"), titled("c chiave"), titled("d tre"), titled("e CHIAVE")});
    auto w = open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->btnCercaClick();
    TListPage& page = *w->panContainer;
    page.txtTrova->setFocus();
    QTest::keyClicks(page.txtTrova, QStringLiteral("chiave"));
    QTest::keyClick(page.txtTrova, Qt::Key_Return);
    EXPECT_TRUE(page.btnTrova->hasFocus());
    EXPECT_EQ(page.selectedIndex(), -1); // Enter only moves the focus
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(page.btnTrova, Qt::LeftButton);
        seen.push_back(page.selectedIndex());
    }
    // Each press of Trova moves to the next match, wrapping from 4 back to 2.
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 2}));
}

// Opening a listed card.

class OpenListedCardTest : public TrovaCartolineTest {
  protected:
    // Selects the line and calls the double-click handler directly, without mouse events.
    void doubleClickLine(TfrmTrovaCartoline& w, int line)
    {
        w.panContainer->select(line);
        w.lstRecordsDblClick();
    }
};

TEST_F(OpenListedCardTest, ShowsTheCardWithItsPositionAndPhotos)
{
    // "Alpha" is card 2, and its photos are saved under the archive name "Prova" and position "2".
    writeCards(
        {titled("Zeta"), searchtest::card(Fields{"Alpha", "Mina", "1972", "Pop", "Italia", "35,00"}), titled("Mu")});
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::red);
    QImage disc(40, 40, QImage::Format_RGB32);
    disc.fill(Qt::blue);
    ASSERT_TRUE(fotostore::save(platform.programFolder, QStringLiteral("Prova"), QStringLiteral("2"),
                                TFoto::fromImage(cover), TFoto::fromImage(disc)));
    auto w = open();
    w->btnCercaClick();
    doubleClickLine(*w, 0); // "Alpha" sorts first; it is card 2

    // Opening a card hides the search window.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(editor->edit(Campo::Editore)->text(), QStringLiteral("Mina"));
    EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("2"));
    ASSERT_FALSE(editor->imgFoto->isBlank());
    ASSERT_FALSE(editor->imgFoto02->isBlank());
    // The red cover goes in the first slot and the blue disc in the second, checked by their
    // centre pixels.
    EXPECT_GT(editor->imgFoto->foto().image.pixelColor(20, 20).red(), 200);
    EXPECT_GT(editor->imgFoto02->foto().image.pixelColor(20, 20).blue(), 200);
}

TEST_F(OpenListedCardTest, CardWithoutPhotosShowsBlankSlots)
{
    writeCards({titled("Uno")});
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::red);
    // The editor shows a photo beforehand; loading a card without photos must blank both slots.
    editor->imgFoto->setFoto(TFoto::fromImage(cover));
    auto w = open();
    w->btnCercaClick();
    doubleClickLine(*w, 0);
    EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("1"));
    EXPECT_TRUE(editor->imgFoto->isBlank());
    EXPECT_TRUE(editor->imgFoto02->isBlank());
}

TEST_F(OpenListedCardTest, TwoCardsWithEqualLinesEachOpenThemselves)
{
    // Same line (the type is not in it); only the type tells them apart.
    Fields first{"Uguale", "Mina", "1970", "Pop", "Italia", "10,00", "Sì", "LP"};
    Fields second = first;
    second.tipologia = QStringLiteral("45 giri");
    writeCards({searchtest::card(first), titled("Altro"), searchtest::card(second)});
    for (int line : {1, 2}) {
        SCOPED_TRACE(line);
        auto w = open();
        w->btnCercaClick();
        ASSERT_EQ(w->panContainer->lines().text(1), w->panContainer->lines().text(2));
        doubleClickLine(*w, line);
        EXPECT_EQ(editor->lblPosizione->text(), line == 1 ? QStringLiteral("1") : QStringLiteral("3"));
        EXPECT_EQ(editor->edit(Campo::Tipologia)->text(), line == 1 ? QStringLiteral("LP") : QStringLiteral("45 giri"));
    }
}

TEST_F(OpenListedCardTest, UnknownForSaleMarkLeavesTheBoxAsItWas)
{
    writeCards({titled("Senza", QString()), titled("Strano", QStringLiteral("Forse")), titled("Si"),
                titled("No", QStringLiteral("No"))});
    const struct {
        int line; // sorted: No, Senza, Si, Strano
        bool before;
        bool after;
    } cases[] = {{1, true, true},   {1, false, false}, {3, true, true},
                 {3, false, false}, {2, false, true},  {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line * 10 + c.before);
        editor->chkInVendita->setChecked(c.before);
        auto w = open();
        w->btnCercaClick();
        doubleClickLine(*w, c.line);
        EXPECT_EQ(editor->chkInVendita->isChecked(), c.after);
    }
}

TEST_F(OpenListedCardTest, RealDoubleClickOnALineOpensIt)
{
    writeCards({titled("Beta"), titled("Alpha")});
    auto w = open();
    w->btnCercaClick();
    QListView* list = w->panContainer->lstRecords;
    // After sorting, row 1 is "Beta", which is card 1.
    const QRect line1 = list->visualRect(list->model()->index(1, 0));
    // The single click selects the row; the double click that follows opens it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line1.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line1.center());
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Beta"));
    EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(OpenListedCardTest, ClickBelowTheLastLineKeepsTheChosenLine)
{
    writeCards({titled("Beta"), titled("Alpha")});
    auto w = open();
    w->btnCercaClick();
    QListView* list = w->panContainer->lstRecords;
    const QRect line1 = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line1.center());
    // A click 60 pixels below the last row hits empty space and keeps row 1 selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(line1.center().x(), line1.bottom() + 60));
    EXPECT_EQ(w->panContainer->selectedIndex(), 1);
    w->lstRecordsDblClick();
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Beta"));
}

TEST_F(OpenListedCardTest, NothingLoadedWithoutSelectionOrWithAnotherMode)
{
    writeCards({titled("Uno")});
    editor->edit(Campo::Titolo)->setText(QStringLiteral("prima"));
    {
        auto w = open();
        w->btnCercaClick();
        // select(-1) clears the selection; the double click then closes the window without loading
        // anything.
        w->panContainer->select(-1);
        w->lstRecordsDblClick();
        EXPECT_FALSE(w->isVisible());
    }
    {
        // With the label left at its design text, the double click closes the window and loads
        // nothing.
        auto w = std::make_unique<TfrmTrovaCartoline>(*editor); // mode label left at its design text
        w->show();
        w->btnCercaClick();
        doubleClickLine(*w, 0);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("prima"));
    EXPECT_TRUE(editor->lblPosizione->text().isEmpty());
    {
        auto w = std::make_unique<TfrmTrovaCartoline>(*editor);
        // Blanks around "cartoline" are still accepted, and this window loads the card.
        w->lblMemory->setText(QStringLiteral("  cartoline "));
        w->show();
        w->btnCercaClick();
        doubleClickLine(*w, 0);
    }
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Uno"));
}

TEST_F(OpenListedCardTest, ArchiveAccessFailureClosesWithoutAMessage)
{
    writeCards({titled("Uno"), titled("Due")});
    editor->edit(Campo::Titolo)->setText(QStringLiteral("prima"));
    auto w = open();
    w->btnCercaClick();
    ASSERT_EQ(w->panContainer->lines().position(0), 2); // "Due" sorts first
    writeCards({titled("Uno")});                        // card 2 went missing behind the window's back
    doubleClickLine(*w, 0);
    // The window closes with no dialog, and the editor keeps its earlier title and its empty
    // position.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("prima"));
    EXPECT_TRUE(editor->lblPosizione->text().isEmpty());
}

