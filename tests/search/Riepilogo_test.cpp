#include "search/Riepilogo.h"

#include "ArchiveGenerator.h"
#include "ListWindowFixture.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "search/InVendita.h"
#include "search/ListLine.h"
#include "search/ListPage.h"
#include "search/TrovaCartoline.h"
#include "support/PdfText.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

using searchtest::Fields;

namespace {

// Where the report puts things, in millimetres from the paper's corner (landscape A4,
// margins of 10): the list lines begin below the 8 mm title band, one every 12.822
// report units.
constexpr double kLine = 12.822 * 25.4 / 96;
constexpr double kBelowLines = 10 * 25.4 / 96;
constexpr double kFirstLineTop = 10 + 8;
constexpr double kLinesLeft = 10 + 3;

std::vector<TScheda> numberedCards(int count)
{
    std::vector<TScheda> cards;
    for (int i = 0; i < count; ++i)
        cards.push_back(searchtest::card(Fields(QStringLiteral("Disco %1").arg(i, 3, 10, QLatin1Char('0')),
                                                QStringLiteral("Artista"), QStringLiteral("1970"))));
    return cards;
}

} // namespace

class RiepilogoTest : public ListWindowTest {
  protected:
    // Opens the search window on every card of the archive, or the on-sale window.
    std::unique_ptr<QDialog> openList(bool vendita)
    {
        if (vendita) {
            auto w = std::make_unique<TfrmInVendita>(*editor);
            w->show();
            return w;
        }
        auto w = std::make_unique<TfrmTrovaCartoline>(*editor);
        w->lblMemory->setText(QStringLiteral("cartoline"));
        w->show();
        w->btnCercaClick();
        return w;
    }
    static TListPage& page(QDialog& w) { return *w.findChild<TListPage*>(); }

    // Presses "Stampa" and prints to a PDF file, read back.
    PdfText printToPdf(QDialog& w)
    {
        const QString path = pathOf(QStringLiteral("riepilogo.pdf"));
        dialogs.expectPrint(path, [](QPrinter&) {
            // The report is ready before the dialog shows: no busy pointer over it.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        });
        page(w).btnStampa->click();
        PdfText text;
        EXPECT_TRUE(text.load(path));
        return text;
    }

    // Checks that the date bar reads the moment of printing and sits where the band
    // below the last line puts it: `bandTop` millimetres from the paper's top.
    static void expectDateBar(const PdfLine& line, double bandTop)
    {
        static const QRegularExpression form(
            QStringLiteral(R"(^Stampa eseguita in data (\d\d/\d\d/\d\d\d\d) alle ore (\d\d:\d\d:\d\d)$)"));
        const auto m = form.match(line.text);
        ASSERT_TRUE(m.hasMatch()) << line.text.toStdString();
        const QDateTime when =
            QDateTime::fromString(m.captured(1) + u' ' + m.captured(2), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTime())), 60);
        EXPECT_NEAR(line.mm.center().y(), bandTop + 2 + 2.5, 0.5);
        EXPECT_NEAR(line.mm.center().x(), 10 + 3 + 272 / 2.0, 0.5);
    }
};

// Both windows print their title, every line of their list in the list's sorted order
// (not the archive's) at 3.39 mm intervals, and the date bar once after the last line.
TEST_F(RiepilogoTest, PrintsTitleLinesInListOrderAndDateBar)
{
    writeCards({searchtest::card(Fields("Thriller", "Michael Jackson", "1982", "Pop", "Stati Uniti", "35,00")),
                searchtest::card(Fields("[Live] & <Bootleg>", "Anonimo", "1977", "Rock", "Italia", "12,50")),
                searchtest::card(Fields("Abbey Road", "The Beatles", "1969", "Rock", "Regno Unito", "1.250,00")),
                searchtest::card(Fields("Tengo", "Nessuno", "2001", "Jazz", "Italia", "1,00", "No")),
                searchtest::card(Fields("crêuza de mä", "Fabrizio De André", "1984", "Cantautori", "Italia", "€"))});
    const std::pair<bool, QString> cases[] = {{false, kTitoloRiepilogoArchivio}, {true, kTitoloRiepilogoVendita}};
    for (const auto& [vendita, titolo] : cases) {
        SCOPED_TRACE(titolo.toStdString());
        auto w = openList(vendita);
        const ListLines& listed = page(*w).lines();
        ASSERT_EQ(listed.count(), vendita ? 4 : 5);
        const PdfText text = printToPdf(*w);
        ASSERT_EQ(text.pageCount, 1);
        const auto lines = text.lines(0);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(listed.count() + 2));

        EXPECT_EQ(lines.front().text, titolo);
        EXPECT_NEAR(lines.front().mm.center().y(), 10 + 1 + 2.5, 0.5);
        EXPECT_NEAR(lines.front().mm.center().x(), 10 + 2 + 273 / 2.0, 0.5);
        for (int i = 0; i < listed.count(); ++i) {
            const PdfLine& l = lines[static_cast<std::size_t>(i) + 1];
            EXPECT_EQ(l.text, listed.text(i).simplified());
            EXPECT_NEAR(l.mm.top(), kFirstLineTop + i * kLine, 0.5) << i;
            EXPECT_NEAR(l.mm.left(), kLinesLeft, 0.5) << i;
        }
        EXPECT_TRUE(lines[1].text.startsWith(QStringLiteral("[Live] & <Bootleg>")));
        expectDateBar(lines.back(), kFirstLineTop + listed.count() * kLine + kBelowLines);
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// A list longer than the first page continues at the top of the next pages, every line
// once and in order; the date bar follows the last line, on a page of its own when the
// last line ends the page. The memo and its band take the heights the lines need.
TEST_F(RiepilogoTest, LongListsRunOverPagesWithTheDateBarAfterTheLastLine)
{
    struct Case {
        int cards;
        std::vector<int> linesPerPage;
    };
    const Case cases[] = {{60, {53, 7}}, {53, {53, 0}}, {130, {53, 56, 21}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        writeCards(numberedCards(c.cards));
        auto w = openList(false);
        ASSERT_EQ(page(*w).lines().count(), c.cards);
        const PdfText text = printToPdf(*w);
        ASSERT_EQ(text.pageCount, static_cast<int>(c.linesPerPage.size()));

        int next = 0;
        for (int p = 0; p < text.pageCount; ++p) {
            SCOPED_TRACE(p);
            auto lines = text.lines(p);
            if (p == 0) {
                EXPECT_EQ(lines.front().text, kTitoloRiepilogoArchivio);
                lines.erase(lines.begin());
            }
            const bool last = p + 1 == text.pageCount;
            const int count = c.linesPerPage[static_cast<std::size_t>(p)];
            ASSERT_EQ(lines.size(), static_cast<std::size_t>(count + (last ? 1 : 0)));
            const double top = p == 0 ? kFirstLineTop : 10;
            for (int i = 0; i < count; ++i, ++next) {
                EXPECT_EQ(lines[static_cast<std::size_t>(i)].text.left(9),
                          QStringLiteral("Disco %1").arg(next, 3, 10, QLatin1Char('0')));
                EXPECT_NEAR(lines[static_cast<std::size_t>(i)].mm.top(), top + i * kLine, 0.5);
            }
            if (last)
                expectDateBar(lines.back(), count ? top + count * kLine + kBelowLines : 10);
        }
        EXPECT_EQ(next, c.cards);
    }

    ListLines lines;
    for (const TScheda& s : numberedCards(60))
        lines.add(s, 1);
    const auto report = riepilogoTemplate();
    riempiRiepilogo(*report, kTitoloRiepilogoArchivio, lines, QDateTime::currentDateTime());
    EXPECT_NEAR(report->text(QStringLiteral("txtRiepilogo")).height() * report::kUnitsPerMm, 769.32, 0.01);
    EXPECT_NEAR(report->band(QStringLiteral("MasterData")).height * report::kUnitsPerMm, 779.32, 0.01);
}

// An empty list prints the title bar and, below an empty band of 10 units, the date bar.
TEST_F(RiepilogoTest, EmptyListPrintsTitleAndDateBar)
{
    writeCards({searchtest::card(Fields("Tengo", "Nessuno", "2001", "Jazz", "Italia", "1,00", "No"))});
    auto w = openList(true);
    ASSERT_EQ(page(*w).lines().count(), 0);
    const PdfText text = printToPdf(*w);
    ASSERT_EQ(text.pageCount, 1);
    const auto lines = text.lines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front().text, kTitoloRiepilogoVendita);
    expectDateBar(lines.back(), kFirstLineTop + kBelowLines);
}

// Cancelling the print dialog prints nothing and says nothing; a file that cannot be
// written is a warning of our own.
TEST_F(RiepilogoTest, CancelPrintsNothingAndAFailedPrintingWarns)
{
    writeCards(numberedCards(3));
    auto w = openList(false);
    dialogs.expectPrint(QString());
    page(*w).btnStampa->click();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.printedPageCounts(), std::vector<int>{1});

    dialogs.expectPrint(pathOf(QStringLiteral("manca/riepilogo.pdf")));
    dialogs.expect(Dialogs::Kind::Warning, kMsgStampaRiepilogo);
    page(*w).btnStampa->click();
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("manca/riepilogo.pdf"))));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

