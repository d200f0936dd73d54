/*
 * Checks the statistics window, TfrmStatistiche, on archives written by the output fixture. It
 * covers the summary labels, the group tables, the charts, the hint line, the buttons and the link
 * from the editor. It also checks barre, which builds the chart bars. The window gets its figures
 * when built, which is why the error dialog is expected before open(). The helpers read tables and
 * charts back as the user sees them, and fake the pointer entering a widget.
 */
#include "output/Statistiche.h"

#include "OutputFixture.h"
#include "output/StatisticheGrafici.h"
#include "platform/ImageButton.h"
#include "storage/Archivio.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QEnterEvent>
#include <QHorizontalBarSeries>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace statistiche;
using outputtest::card;

namespace {

// Reads the display text of column c in every row, as the user sees it.
QStringList column(const QTableView* view, int c)
{
    QStringList out;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, c)).toString();
    return out;
}

// The chart's categories as they print, and the heights of its one set of bars.
std::pair<QStringList, QList<qreal>> bars(QChartView* view)
{
    // Anything other than one series with one bar set and a category axis gives an empty pair, so
    // a test on an unexpected chart fails its comparison instead of crashing.
    QChart* chart = view->chart();
    const auto series = chart->series();
    if (series.size() != 1)
        return {};
    auto* barSeries = qobject_cast<QAbstractBarSeries*>(series.first());
    if (!barSeries || barSeries->barSets().size() != 1)
        return {};
    QBarSet* set = barSeries->barSets().first();
    QList<qreal> heights;
    for (int i = 0; i < set->count(); ++i)
        heights << set->at(i);
    // The labels come from whichever attached axis is a category axis, matched by position with
    // the bar heights.
    for (QAbstractAxis* axis : barSeries->attachedAxes())
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            return {categories->categories(), heights};
    return {};
}

void hover(QWidget* w)
{
    // Sending the enter event directly triggers the button's hover handling at local point (2, 2)
    // without moving the real cursor.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &enter);
}

} // namespace

class StatisticheTest : public OutputWindowTest {
  protected:
    // The window must be shown: isVisible, used on the warning label, is false for any widget
    // whose window is hidden. The unique_ptr closes it at the end of the test.
    std::unique_ptr<TfrmStatistiche> open()
    {
        auto w = std::make_unique<TfrmStatistiche>(*editor);
        w->show();
        return w;
    }
};

// The window shows the totals of the open archive, counts the card whose value cannot
// be read without taking it as 0 and names it, and fills the tables and the charts.
TEST_F(StatisticheTest, ShowsTotalsTablesChartsAndTheCardsToCheck)
{
    // The values read are 0 + 1235 + 10000 = 11235 cents, "€ 112,35", with mean 3745 over the 3
    // readable cards. "cento" is unreadable, so there are 4 cards, 3 with a value. "Jazz" and
    // "jazz" merge into 2 cards worth 100,00, mean 50,00. "Illeggibile" has no genre and no
    // readable value, so its mean shows "—".
    writeCards({
        card({{Campo::Titolo, "Zero"}, {Campo::Carta, "Jazz"}, {Campo::Anno, "1959"}, {Campo::Valore, "0,00"}}),
        card({{Campo::Titolo, "Dodici"},
              {Campo::Carta, "Rock"},
              {Campo::Anno, "1971"},
              {Campo::Valore, "12,35"},
              {Campo::InVendita, "Sì"}}),
        card({{Campo::Titolo, "Cento"}, {Campo::Carta, "jazz"}, {Campo::Anno, "1975"}, {Campo::Valore, "100,00"}}),
        card({{Campo::Titolo, "Illeggibile"}, {Campo::Anno, "1975"}, {Campo::Valore, "cento"}}),
    });
    const auto w = open();
    EXPECT_EQ(w->lblArchivio->text(), QStringLiteral("Archivio: Prova"));
    EXPECT_EQ(w->lblSchede->text(), QStringLiteral("4"));
    EXPECT_EQ(w->lblSchedeNota->text(), QStringLiteral("3 con un valore stimato"));
    EXPECT_EQ(w->lblValoreTotale->text(), QStringLiteral("€ 112,35"));
    EXPECT_EQ(w->lblValoreMedio->text(), QStringLiteral("€ 37,45"));
    EXPECT_EQ(w->lblValoreMassimo->text(), QStringLiteral("€ 100,00"));
    EXPECT_EQ(w->lblValoreMassimoNota->text(), QStringLiteral("Cento (n. 3)"));
    EXPECT_EQ(w->lblInVendita->text(), QStringLiteral("1 scheda"));
    EXPECT_EQ(w->lblInVenditaNota->text(), QStringLiteral("per un valore di € 12,35"));
    EXPECT_TRUE(w->lblAvviso->isVisible());
    EXPECT_TRUE(
        w->lblAvviso->text().startsWith(QStringLiteral("Attenzione: 1 scheda ha il valore vuoto o non leggibile")));
    // The fourth tab holds the cards to check, with their count in its title.
    EXPECT_EQ(w->tabGruppi->tabText(3), QStringLiteral("Valori da controllare (1)"));
    EXPECT_EQ(column(w->grdSenzaValore, 0), QStringList{"4"});
    EXPECT_EQ(column(w->grdSenzaValore, 1), QStringList{"Illeggibile"});
    EXPECT_EQ(column(w->grdSenzaValore, 2), QStringList{"cento"});

    // The years 1971, 1975 and 1975 make the 3 cards of 1970–1979.
    EXPECT_EQ(column(w->grdGeneri, 0), (QStringList{"Jazz", "Rock", kSenzaGenere}));
    EXPECT_EQ(column(w->grdGeneri, 1), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(column(w->grdGeneri, 2), (QStringList{"€ 100,00", "€ 12,35", "€ 0,00"}));
    EXPECT_EQ(column(w->grdGeneri, 3), (QStringList{"€ 50,00", "€ 12,35", "—"}));
    EXPECT_EQ(column(w->grdDecenni, 0), (QStringList{"1950–1959", "1970–1979"}));
    EXPECT_EQ(column(w->grdDecenni, 1), (QStringList{"1", "3"}));
    EXPECT_EQ(column(w->grdRarita, 0), QStringList{kSenzaRarita});
    EXPECT_EQ(column(w->grdStati, 1), QStringList{"4"});

    // Horizontal bars put the first category at the bottom: the most valuable is last.
    const auto [generi, valori] = bars(w->chtGeneri);
    // Bars are whole euros, so 12,35 draws 12, in the reverse of the table's order.
    EXPECT_EQ(generi, (QStringList{kSenzaGenere, "Rock", "Jazz"}));
    EXPECT_EQ(valori, (QList<qreal>{0, 12, 100}));
    EXPECT_TRUE(qobject_cast<QHorizontalBarSeries*>(w->chtGeneri->chart()->series().first()));
    const auto [decenni, schede] = bars(w->chtDecenni);
    // Decade bars are labelled by their first year only.
    EXPECT_EQ(decenni, (QStringList{"1950", "1970"}));
    EXPECT_EQ(schede, (QList<qreal>{1, 3}));
    // Reading the statistics shows no dialog and leaves the editor unchanged.
    EXPECT_TRUE(dialogs.shown().empty());
    expectEditorUnchanged();
}

TEST_F(StatisticheTest, AnEmptyArchiveShowsZerosAndNoWarning)
{
    writeCards({});
    const auto w = open();
    EXPECT_EQ(w->lblSchede->text(), QStringLiteral("0"));
    EXPECT_EQ(w->lblSchedeNota->text(), QStringLiteral("l'archivio è vuoto"));
    EXPECT_EQ(w->lblValoreTotale->text(), QStringLiteral("€ 0,00"));
    // With no readable value there is no mean or maximum, shown as "—" rather than 0,00.
    EXPECT_EQ(w->lblValoreMedio->text(), QStringLiteral("—"));
    EXPECT_EQ(w->lblValoreMassimo->text(), QStringLiteral("—"));
    EXPECT_FALSE(w->lblAvviso->isVisible());
    EXPECT_EQ(w->grdGeneri->model()->rowCount(), 0);
    EXPECT_TRUE(bars(w->chtGeneri).first.isEmpty());
}

// An archive that cannot be read shows the archive message and no half totals.
TEST_F(StatisticheTest, AnArchiveThatCannotBeReadShowsTheMessageAndNoTotals)
{
    // A folder named Prova.vin cannot be opened as the archive. The error is expected before
    // open() because the window reads the archive while being built, and it keeps empty
    // statistics.
    ASSERT_TRUE(QDir(platform.programFolder).mkdir(QStringLiteral("Prova.vin")));
    dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
    const auto w = open();
    EXPECT_EQ(w->lblSchede->text(), QStringLiteral("0"));
    EXPECT_EQ(w->statistiche().schede, 0);
}

// The picture buttons say what they do to a screen reader and in the status line; the
// background clears the line; the inventory opens its window owned by this one.
TEST_F(StatisticheTest, ButtonsHintsAndTheInventoryWindow)
{
    writeCards({card({{Campo::Titolo, "Uno"}, {Campo::Valore, "1,00"}})});
    const auto w = open();
    EXPECT_EQ(w->panInfo->text(), QStringLiteral("Statistiche della collezione di dischi in vinile."));
    // Each picture button is paired with its screen-reader name and the hint it puts in panInfo.
    for (const auto& [button, name, hint] : {std::tuple{w->cmdInventario, "Stampa inventario", kHintInventario},
                                             std::tuple{w->cmdEsci, "Esci", kHintEsciStatistiche}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(name));
        EXPECT_FALSE(button->pixmap().isNull());
        hover(button);
        EXPECT_EQ(w->panInfo->text(), hint);
    }
    // A move over the background with no button pressed clears the hint line.
    QMouseEvent overBar(QEvent::MouseMove, QPointF(790, 36), QPointF(790, 36), QPointF(), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w->shpSfondo, &overBar);
    EXPECT_EQ(w->panInfo->text(), QString());

    // The inventory dialog is answered with Rejected, and it must have the statistics window as
    // parent.
    dialogs.expectModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Stampa inventario"));
        EXPECT_EQ(d.parentWidget(), w.get());
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w->cmdInventario, Qt::LeftButton);
    QTest::mouseClick(w->cmdEsci, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

// The editor's button, in the group of export and slideshow, reaches the window through
// its link and has a name for screen readers.
TEST_F(StatisticheTest, TheEditorButtonOpensTheStatisticsThroughItsLink)
{
    // The button is found by object name. It must sit in the slideshow button's row, 40 pixels to
    // its right.
    auto* button = editor->findChild<TImageButton*>(QStringLiteral("cmdStatistiche"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->accessibleName().isEmpty());
    EXPECT_FALSE(button->pixmap().isNull());
    auto* slideshow = editor->findChild<TImageButton*>(QStringLiteral("cmdSlideShow"));
    EXPECT_EQ(button->y(), slideshow->y());
    EXPECT_EQ(button->x(), slideshow->x() + 40);
    int called = 0;
    // Replacing the link counts the clicks without opening the window; one click must call it
    // exactly once.
    editor->links().statistiche = [&called](TfrmCartoline&) { ++called; };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(called, 1);
}

// The charts keep the first groups and add up the rest into one bar; a single group
// left over keeps its own name.
TEST(StatisticheGraficiTest, BarsKeepTheFirstGroupsAndAddUpTheRest)
{
    // Group i is named Gi with both counts i + 1 and 150 × (i + 1) cents, so heights are 1,5, 3,
    // 4,5 … euros.
    auto groups = [](int n) {
        std::vector<Gruppo> out;
        for (int i = 0; i < n; ++i)
            out.push_back({QStringLiteral("G%1").arg(i), false, i + 1, i + 1, Somma(150) * (i + 1)});
        return out;
    };
    // Euro heights round half up: 1,5 gives 2 and 4,5 gives 5. With 4 groups and max 3 the one
    // left over keeps its name "G3". With 6 groups G3 to G5 add up to 600 + 750 + 900 = 2250
    // cents, 22,5, drawn as 23 under "Altri 3".
    const struct {
        int groups;
        int max;
        QStringList names;
        QList<double> euro;
    } cases[] = {
        {0, 3, {}, {}},
        {3, 3, {"G0", "G1", "G2"}, {2, 3, 5}},
        {4, 3, {"G0", "G1", "G2", "G3"}, {2, 3, 5, 6}},
        {6, 3, {"G0", "G1", "G2", "Altri 3"}, {2, 3, 5, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        const std::vector<Barra> b = barre(groups(c.groups), c.max, QStringLiteral("Altri %1"), true);
        QStringList names;
        QList<double> euro;
        for (const Barra& x : b) {
            names << x.nome;
            euro << x.altezza;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(euro, c.euro);
    }
    // With false the heights count cards, so the rest bar is 4 + 5 + 6.
    const std::vector<Barra> schede = barre(groups(6), 3, QStringLiteral("Altri %1"), false);
    EXPECT_EQ(schede.back().altezza, 4 + 5 + 6);
}
