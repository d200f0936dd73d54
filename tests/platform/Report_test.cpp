#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPageView.h"
#include "support/Files.h"
#include "support/Fixture.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <set>

using report::Band;

namespace {

report::Font arial(double points = 10)
{
    return {QStringLiteral("Arial"), points, false, Qt::black};
}

// The tops of the page footer and of the printable area's bottom on A4 portrait with
// margins of 10 mm.
constexpr double kBottom = 297 - 10;

} // namespace

class ReportTest : public ProgramFolderTest {
  protected:
    QString pdf(report::Report& r, const QString& name = QStringLiteral("prova.pdf"))
    {
        const QString path = pathOf(name);
        EXPECT_TRUE(report::writePdf(r, path));
        return path;
    }
};

// Rows, group footers after the rows that end a group, a page header on top of every
// page and "Pagina n di m" at the bottom: the rows run on over the pages in order,
// none of them into the page footer.
TEST_F(ReportTest, RowsAndGroupFootersRunOverPagesBetweenPageHeaderAndFooter)
{
    report::Report r(QStringLiteral("Inventario di prova"));
    Band& header = r.addBand(Band::Kind::PageHeader, QStringLiteral("Intestazione"), 8);
    header.add<report::Text>(QStringLiteral("txtIntestazione"), QRectF(0, 1, 190, 6), arial()).setText("Intestazione");
    Band& rows = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), 9);
    rows.rows = 60;
    rows.endsGroup = [](int row) { return row % 7 == 6 || row == 59; };
    auto& riga = rows.add<report::Text>(QStringLiteral("txtRiga"), QRectF(0, 1, 190, 7), arial());
    rows.beforePrint = [&riga](Band&, const report::PrintContext& c) {
        riga.setText(QStringLiteral("Riga %1").arg(c.row));
    };
    Band& group = r.addBand(Band::Kind::GroupFooter, QStringLiteral("Totale"), 6);
    auto& totale = group.add<report::Text>(QStringLiteral("txtTotale"), QRectF(0, 0, 190, 6), arial());
    group.beforePrint = [&totale](Band&, const report::PrintContext& c) {
        totale.setText(QStringLiteral("Totale gruppo %1").arg(c.row / 7));
    };
    Band& end = r.addBand(Band::Kind::Footer, QStringLiteral("Fine"), 10);
    end.add<report::Text>(QStringLiteral("txtFine"), QRectF(0, 2, 190, 6), arial()).setText("Fine elenco");
    Band& pageFooter = r.addBand(Band::Kind::PageFooter, QStringLiteral("PiePagina"), 6);
    auto& pagina = pageFooter.add<report::Text>(QStringLiteral("txtPagina"), QRectF(0, 0, 190, 6), arial(),
                                                Qt::AlignRight | Qt::AlignVCenter);
    pageFooter.beforePrint = [&pagina](Band&, const report::PrintContext& c) {
        pagina.setText(QStringLiteral("Pagina %1 di %2").arg(c.page).arg(c.pageCount));
    };
    r.prepare();
    ASSERT_GT(r.pageCount(), 2);

    PdfText text;
    ASSERT_TRUE(text.load(pdf(r)));
    ASSERT_EQ(text.pageCount, r.pageCount());

    QStringList expected;
    for (int row = 0; row < 60; ++row) {
        expected << QStringLiteral("Riga %1").arg(row);
        if (row % 7 == 6 || row == 59)
            expected << QStringLiteral("Totale gruppo %1").arg(row / 7);
    }
    expected << QStringLiteral("Fine elenco");
    QStringList printed;
    for (int page = 0; page < text.pageCount; ++page) {
        SCOPED_TRACE(page);
        const auto lines = text.lines(page);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front().text, QStringLiteral("Intestazione"));
        EXPECT_NEAR(lines.front().mm.top(), 10 + 1, 0.5);
        EXPECT_EQ(lines.back().text, QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(r.pageCount()));
        EXPECT_NEAR(lines.back().mm.right(), 200, 0.5);
        EXPECT_NEAR(lines.back().mm.center().y(), kBottom - 3, 0.5);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            EXPECT_LE(lines[i].mm.bottom(), kBottom - 6 + 0.01) << lines[i].text.toStdString();
            printed << lines[i].text;
        }
    }
    EXPECT_EQ(printed, expected);
}

// A group header prints before the first row of each group and never stays alone at the
// bottom of a page: when its first row does not fit below it, both go to the next page.
TEST_F(ReportTest, GroupHeadersPrintBeforeTheirGroupOnTheSamePageAsItsFirstRow)
{
    // 10 + 27 rows of 9 + 6 = 259 mm of the 277: the next header (10) would still fit,
    // the header and its row (19) would not.
    const std::vector<int> firstRows = {0, 27, 30};
    report::Report r(QStringLiteral("Gruppi"));
    Band& head = r.addBand(Band::Kind::GroupHeader, QStringLiteral("Gruppo"), 10);
    auto& nome = head.add<report::Text>(QStringLiteral("txtGruppo"), QRectF(0, 1, 190, 8), arial());
    head.beforePrint = [&](Band&, const report::PrintContext& c) {
        nome.setText(QStringLiteral("Gruppo da riga %1").arg(c.row));
    };
    Band& rows = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), 9);
    rows.rows = 33;
    rows.startsGroup = [&](int row) { return std::find(firstRows.begin(), firstRows.end(), row) != firstRows.end(); };
    rows.endsGroup = [&](int row) { return row == 26 || row == 29 || row == 32; };
    auto& riga = rows.add<report::Text>(QStringLiteral("txtRiga"), QRectF(0, 1, 190, 7), arial());
    rows.beforePrint = [&riga](Band&, const report::PrintContext& c) {
        riga.setText(QStringLiteral("Riga %1").arg(c.row));
    };
    Band& foot = r.addBand(Band::Kind::GroupFooter, QStringLiteral("Totale"), 6);
    auto& totale = foot.add<report::Text>(QStringLiteral("txtTotale"), QRectF(0, 0, 190, 6), arial());
    foot.beforePrint = [&](Band&, const report::PrintContext& c) {
        totale.setText(QStringLiteral("Fine a riga %1").arg(c.row));
    };
    r.prepare();
    ASSERT_EQ(r.pageCount(), 2);

    PdfText text;
    ASSERT_TRUE(text.load(pdf(r)));
    const auto first = text.lines(0);
    const auto second = text.lines(1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.front().text, QStringLiteral("Gruppo da riga 0"));
    EXPECT_EQ(first.back().text, QStringLiteral("Fine a riga 26"));
    EXPECT_EQ(second.front().text, QStringLiteral("Gruppo da riga 27"));
    EXPECT_NEAR(second.front().mm.top(), 10 + 1, 0.5);
    QStringList printed;
    for (const auto* page : {&first, &second})
        for (const PdfLine& l : *page)
            printed << l.text;
    QStringList expected;
    for (int row = 0; row < 33; ++row) {
        if (row == 0 || row == 27 || row == 30)
            expected << QStringLiteral("Gruppo da riga %1").arg(row);
        expected << QStringLiteral("Riga %1").arg(row);
        if (row == 26 || row == 29 || row == 32)
            expected << QStringLiteral("Fine a riga %1").arg(row);
    }
    EXPECT_EQ(printed, expected);
}

// The preview's page view draws a page only when it comes into view, holds a few drawn
// pages whatever the length of the report, and keeps the page in the middle of the view
// when it zooms.
TEST_F(ReportTest, PageViewDrawsOnlyThePagesInView)
{
    report::Report r(QStringLiteral("Lungo"));
    Band& rows = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), 20);
    rows.rows = 3000;
    rows.add<report::Box>(QStringLiteral("shpBanda"), QRectF(0, 0, 190, 6), Qt::black, QColor());
    auto& riga = rows.add<report::Text>(QStringLiteral("txtRiga"), QRectF(0, 8, 190, 7), arial());
    std::set<int> painted;
    rows.beforePrint = [&](Band&, const report::PrintContext& c) {
        painted.insert(c.page);
        riga.setText(QStringLiteral("Riga %1").arg(c.row));
    };
    r.prepare();
    ASSERT_GT(r.pageCount(), 200);

    TReportPageView view(r);
    view.resize(900, 700);
    view.show();
    const QImage shown = view.viewport()->grab().toImage();
    EXPECT_EQ(view.pageCount(), r.pageCount());
    EXPECT_EQ(painted, (std::set<int>{1}));
    // The first row's black band where the page puts it: 10 mm margins, 16 pixels of grey.
    const double perMm = view.logicalDpiY() / 25.4;
    const int pageWidth = qRound(210 * perMm);
    const int left = std::max(16, (view.viewport()->width() - pageWidth) / 2);
    EXPECT_EQ(QColor(shown.pixel(left + qRound(105 * perMm), 16 + qRound(13 * perMm))), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(left + qRound(105 * perMm), 16 + qRound(17 * perMm))), QColor(Qt::white));

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.viewport()->grab();
    EXPECT_TRUE(painted.count(r.pageCount()));
    EXPECT_LE(painted.size(), 3u);
    EXPECT_EQ(view.currentPage(), r.pageCount() - 1);
    for (int page = 0; page < r.pageCount(); page += 5) {
        view.verticalScrollBar()->setValue(page * (view.verticalScrollBar()->maximum() / r.pageCount()));
        view.viewport()->grab();
    }
    EXPECT_GT(painted.size(), 40u);
    const qint64 pageBytes = qint64(pageWidth) * qRound(297 * perMm) * 4;
    EXPECT_LE(view.drawnPages() * pageBytes, TReportPageView::kKeptBytes);
    EXPECT_GE(view.drawnPages(), 2);

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const int middle = view.currentPage();
    view.zoomIn();
    EXPECT_GT(view.zoomFactor(), 1);
    EXPECT_EQ(view.currentPage(), middle);
    view.setZoomFactor(0.5);
    EXPECT_EQ(view.currentPage(), middle);
    view.setZoomFactor(100);
    EXPECT_EQ(view.zoomFactor(), TReportPageView::kMaxZoom);
}

// Texts print literally and on one line: brackets and markup are text, and what does
// not fit is cut after the last whole character inside the box, whatever the font.
TEST_F(ReportTest, TextsPrintLiterallyCutAtTheirBox)
{
    struct Case {
        const char* family;
        Qt::Alignment alignment;
        QString text;
        double width;
        bool cut;
    };
    const QString lunga = QStringLiteral("Una descrizione molto lunga che non entra nel riquadro");
    const Case cases[] = {
        {"Courier New", Qt::AlignLeft, QStringLiteral("[DATE] [Page#] <b>&amp;</b>"), 120, false},
        {"Arial", Qt::AlignLeft, QStringLiteral("[Titolo] {x} 50% & più"), 120, false},
        {"Arial", Qt::AlignLeft, lunga, 40, true},
        {"Courier New", Qt::AlignLeft, lunga, 40, true},
        {"Verdana", Qt::AlignHCenter, QStringLiteral("Riepilogo"), 100, false},
        {"Arial", Qt::AlignRight, QStringLiteral("1.250,00"), 60, false},
    };
    report::Report r(QStringLiteral("Testi"));
    double top = 0;
    for (const Case& c : cases) {
        r.add<report::Text>(QStringLiteral("t%1").arg(top), QRectF(20, top, c.width, 6),
                            report::Font{QString::fromLatin1(c.family), 10, false, Qt::black},
                            c.alignment | Qt::AlignVCenter)
            .setText(c.text);
        top += 10;
    }
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    PdfText text;
    ASSERT_TRUE(text.load(pdf(r)));
    const auto lines = text.lines(0);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text.toStdString() + " / " + c.family);
        const PdfLine& l = lines[i];
        const double left = 10 + 20;
        const double right = left + c.width;
        EXPECT_NEAR(l.mm.center().y(), 10 + i * 10 + 3, 0.5);
        if (c.cut) {
            EXPECT_TRUE(c.text.simplified().startsWith(l.text)) << l.text.toStdString();
            EXPECT_LT(l.text.size(), c.text.size());
            EXPECT_LE(l.mm.right(), right + 0.05);
            EXPECT_GT(l.mm.right(), right - 4); // not cut short by more than a character
        } else {
            EXPECT_EQ(l.text, c.text.simplified());
        }
        if (c.alignment & Qt::AlignHCenter)
            EXPECT_NEAR(l.mm.center().x(), (left + right) / 2, 0.5);
        else if (c.alignment & Qt::AlignRight)
            EXPECT_NEAR(l.mm.right(), right, 0.5);
        else
            EXPECT_NEAR(l.mm.left(), left, 0.5);
    }
}

// A number, an amount or a date is never cut: a little too wide, it prints smaller on
// its line; far too wide, smaller still and on more lines, every character there. A
// name too long ends with "…" inside its box.
TEST_F(ReportTest, NumbersPrintWholeAndNamesEndWithAnEllipsis)
{
    const report::Font font{QStringLiteral("Arial"), 10, true, Qt::black};
    const QString importo = QStringLiteral("€ 1.234.567.890.123,45");
    const QString nome = QStringLiteral("Niccolò Cantù della Valle di Sopra e di Sotto");
    const double wide = report::textWidth(font, importo);
    ASSERT_GT(wide, 30);
    ASSERT_NEAR(report::textWidth(font, importo + importo), 2 * wide, 0.01);
    struct Case {
        const char* what;
        QString text;
        report::Overflow overflow;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"fits", importo, report::Overflow::Whole, wide + 1, 1},
        {"a little too wide: smaller", importo, report::Overflow::Whole, wide * 0.8, 1},
        {"far too wide: smaller and wrapped", importo, report::Overflow::Whole, wide * 0.35, 3},
        {"a date in a narrow column", QStringLiteral("12/03/1972"), report::Overflow::Whole,
         report::textWidth(font, QStringLiteral("12/03/1972")) * 0.7, 1},
        {"a name with an ellipsis", nome, report::Overflow::Elide, 40, 1},
    };
    report::Report r(QStringLiteral("Importi"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto& t = r.add<report::Text>(QStringLiteral("t%1").arg(i), QRectF(20, i * 25.0, cases[i].width, 6), font,
                                      Qt::AlignRight | Qt::AlignVCenter);
        t.overflow = cases[i].overflow;
        t.setText(cases[i].text);
    }
    r.prepare();
    PdfText text;
    ASSERT_TRUE(text.load(pdf(r)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QRectF box(30, 10 + i * 25.0, c.width, 6);
        std::vector<PdfLine> lines;
        for (const PdfLine& l : text.lines(0))
            if (l.mm.intersects(box.adjusted(-1, -10, 1, 10)))
                lines.push_back(l);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines));
        QString printed;
        for (const PdfLine& l : lines) {
            printed += l.text;
            EXPECT_LE(l.mm.right(), box.right() + 0.3);
            EXPECT_GE(l.mm.left(), box.left() - 0.3);
        }
        // The block of lines stays centred where the one line would be.
        EXPECT_NEAR((lines.front().mm.top() + lines.back().mm.bottom()) / 2, box.center().y(), 0.8);
        if (c.overflow == report::Overflow::Whole) {
            EXPECT_EQ(printed.remove(u' '), QString(c.text).remove(u' '));
        } else {
            EXPECT_TRUE(printed.endsWith(u'…')) << printed.toStdString();
            EXPECT_TRUE(c.text.startsWith(printed.chopped(1))) << printed.toStdString();
            EXPECT_EQ(report::elided(font, c.text, c.width), printed);
        }
    }
}

// A damaged list line holding control characters (a tab, a carriage return, bytes a
// code page leaves undefined, a soft hyphen) prints a visible mark of one character's
// width for each of them, so the columns after them stay where every other line has them.
TEST_F(ReportTest, ControlCharactersKeepTheColumnsOfAFixedPitchText)
{
    const QString pulita = QStringLiteral("Titolo  A1 Artista   X1 12,50");
    const QString danni[] = {
        QStringLiteral("Tit\tlo  A2 Artista   X2 12,50"),
        QStringLiteral("T\u0001tolo\r A3 Artista   X3 12,50"),
        QStringLiteral("Titolo  A4 Art\u0081\u009Dta   X4 12,50"),
        QStringLiteral("Titolo  A5 Arti\u00ADta\u007F  X5 12,50"),
    };
    report::Report r(QStringLiteral("Riepilogo"));
    auto& memo = r.add<report::Text>(QStringLiteral("txtRiepilogo"), QRectF(3, 0, 273, 100),
                                     report::Font{QStringLiteral("Courier New"), 8, false, Qt::black});
    memo.lineHeight = 3.4;
    memo.clearLines();
    memo.addLine(pulita);
    for (const QString& d : danni) {
        ASSERT_EQ(d.size(), pulita.size());
        memo.addLine(d);
    }
    r.prepare();
    PdfText text;
    ASSERT_TRUE(text.load(pdf(r)));
    auto leftOf = [&text](const QString& word) {
        for (const PdfWord& w : text.words)
            if (w.text == word)
                return w.mm.left();
        ADD_FAILURE() << "missing " << word.toStdString();
        return 0.0;
    };
    for (int i = 2; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(leftOf(QStringLiteral("A%1").arg(i)), leftOf(QStringLiteral("A1")), 0.05);
        EXPECT_NEAR(leftOf(QStringLiteral("X%1").arg(i)), leftOf(QStringLiteral("X1")), 0.05);
    }
    const std::vector<PdfLine> lines = text.lines(0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].text, QStringLiteral("Tit¿lo A2 Artista X2 12,50"));
    EXPECT_EQ(lines[3].text, QStringLiteral("Titolo A4 Art¿¿ta X4 12,50"));
    EXPECT_EQ(lines[4].text, QStringLiteral("Titolo A5 Arti¿ta¿ X5 12,50"));
}

// A picture fills its box with its proportions kept and centred, whether it is wider,
// taller or much smaller than the box; it goes into the PDF at no more than 300 dpi.
TEST_F(ReportTest, PicturesFitTheirBoxCentredAtPrintResolution)
{
    struct Case {
        QSize pixels;
        QRectF expected; // millimetres from the paper's corner
        QSize embeddedAtMost;
    };
    const QRectF box(1, 16, 188, 121); // on the page, inside margins of 10
    const double boxTop = 10 + box.top();
    const Case cases[] = {
        {QSize(8000, 2000), QRectF(11, boxTop + (121 - 47) / 2.0, 188, 47), QSize(2221, 556)},
        {QSize(1000, 4000), QRectF(11 + (188 - 30.25) / 2, boxTop, 30.25, 121), QSize(358, 1430)},
        {QSize(40, 30), QRectF(11 + (188 - 161.33) / 2, boxTop, 161.33, 121), QSize(40, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels.width());
        report::Report r(QStringLiteral("Foto"));
        QImage photo(c.pixels, QImage::Format_RGB32);
        photo.fill(QColor(200, 30, 40));
        r.add<report::Picture>(QStringLiteral("imgLogo"), box).setPicture(photo);
        r.prepare();

        const double dpi = 100;
        const QImage page = report::renderPage(r, 0, dpi);
        QRect painted;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qRed(page.pixel(x, y)) > 150 && qGreen(page.pixel(x, y)) < 100)
                    painted |= QRect(x, y, 1, 1);
        const double mm = 25.4 / dpi;
        EXPECT_NEAR(painted.left() * mm, c.expected.left(), 0.5);
        EXPECT_NEAR((painted.right() + 1) * mm, c.expected.right(), 0.5);
        EXPECT_NEAR(painted.top() * mm, c.expected.top(), 0.5);
        EXPECT_NEAR((painted.bottom() + 1) * mm, c.expected.bottom(), 0.5);

        const auto images = pdfImageSizes(pdf(r));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_LE(images[0].width(), c.embeddedAtMost.width());
        EXPECT_LE(images[0].height(), c.embeddedAtMost.height());
        EXPECT_GE(images[0].width(), c.embeddedAtMost.width() - 2);
    }
}

// Printing follows what the print dialog sets: the page range, the copies and whether
// they are collated.
TEST_F(ReportTest, PrintingHonoursPageRangeCopiesAndCollation)
{
    report::Report r(QStringLiteral("Pagine"));
    Band& rows = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), 270);
    rows.rows = 4;
    auto& t = rows.add<report::Text>(QStringLiteral("txtRiga"), QRectF(0, 0, 100, 6), arial());
    rows.beforePrint = [&t](Band&, const report::PrintContext& c) {
        t.setText(QStringLiteral("Foglio%1").arg(c.row + 1));
    };
    r.prepare();
    ASSERT_EQ(r.pageCount(), 4);

    const std::pair<bool, QString> cases[] = {
        {true, QStringLiteral("Foglio2 Foglio3 Foglio2 Foglio3")},
        {false, QStringLiteral("Foglio2 Foglio2 Foglio3 Foglio3")},
    };
    for (const auto& [collate, expected] : cases) {
        SCOPED_TRACE(collate);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pathOf(QStringLiteral("copie.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
        printer.setCopyCount(2);
        printer.setCollateCopies(collate);
        ASSERT_TRUE(report::print(r, printer));
        PdfText text;
        ASSERT_TRUE(text.load(pathOf(QStringLiteral("copie.pdf"))));
        EXPECT_EQ(text.pageCount, 4);
        EXPECT_EQ(text.allText(), expected);
    }
}

// A PDF that cannot be written is a failure, not a success with nothing on disk.
// A long printing tells its progress after each page sent, copies included; stopped
// half-way, it sends no more pages and leaves no PDF file behind.
TEST_F(ReportTest, PrintingTellsItsProgressAndCanBeStopped)
{
    report::Report r(QStringLiteral("Pagine"));
    Band& rows = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), 270);
    rows.rows = 5;
    int painted = 0;
    rows.beforePrint = [&painted](Band&, const report::PrintContext&) { ++painted; };
    r.prepare();
    ASSERT_EQ(r.pageCount(), 5);

    std::vector<std::pair<int, int>> told;
    const QString whole = pathOf(QStringLiteral("intero.pdf"));
    ASSERT_TRUE(report::writePdf(r, whole, [&told](int sent, int total) {
        told.emplace_back(sent, total);
        return true;
    }));
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    PdfText text;
    ASSERT_TRUE(text.load(whole));
    EXPECT_EQ(text.pageCount, 5);

    painted = 0;
    const QString stopped = pathOf(QStringLiteral("fermato.pdf"));
    EXPECT_FALSE(report::writePdf(r, stopped, [](int sent, int) { return sent < 2; }));
    EXPECT_EQ(painted, 2);
    EXPECT_FALSE(QFile::exists(stopped));

    // Through the print dialog, stopping is a cancel, not a failure.
    dialogs.expectPrint(pathOf(QStringLiteral("dialogo.pdf")));
    EXPECT_EQ(report::printWithDialog(r, dialogs, nullptr, [](int, int) { return false; }), report::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("dialogo.pdf"))));
}

// A disk that fills up while the PDF is written: the failure is reported, and the file
// the user had under that name stays as it was, never a document cut short; the same
// through the print dialog's "print to a file".
TEST_F(ReportTest, APdfCutByAFullDiskLeavesTheEarlierFile)
{
    report::Report r(QStringLiteral("Pagine"));
    Band& rows = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), 8);
    rows.rows = 600;
    auto& t = rows.add<report::Text>(QStringLiteral("txtRiga"), QRectF(0, 0, 190, 7), arial());
    rows.beforePrint = [&t](Band&, const report::PrintContext& c) {
        t.setText(QStringLiteral("Riga numero %1 dell'inventario della collezione").arg(c.row));
    };
    r.prepare();
    const QString whole = pathOf(QStringLiteral("intero.pdf"));
    ASSERT_TRUE(report::writePdf(r, whole));
    PdfText text;
    ASSERT_TRUE(text.load(whole));
    EXPECT_GT(text.pageCount, 10);
    const qint64 size = QFileInfo(whole).size();
    ASSERT_TRUE(QFile::remove(whole));

    const QString path = pathOf(QStringLiteral("Inventario.pdf"));
    const QByteArray earlier = "%PDF-1.4 the inventory of last year";
    for (const bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "print dialog" : "PDF file");
        ASSERT_TRUE(writeFile(path, earlier));
        {
            const FileSizeLimit full(static_cast<std::uint64_t>(size / 2));
            ASSERT_TRUE(full.active());
            if (dialog) {
                dialogs.expectPrint(path);
                EXPECT_EQ(report::printWithDialog(r, dialogs, nullptr), report::Outcome::Failed);
            } else {
                EXPECT_FALSE(report::writePdf(r, path));
            }
        }
        EXPECT_EQ(readFile(path), earlier);
        EXPECT_EQ(QDir(platform.programFolder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Inventario.pdf")});
    }
}

TEST_F(ReportTest, UnwritablePdfFails)
{
    report::Report r(QStringLiteral("Vuoto"));
    r.prepare();
    EXPECT_FALSE(report::writePdf(r, pathOf(QStringLiteral("manca/cartella/x.pdf"))));
}

// Objects are found by name and kind; a missing one, or one of another kind, is an
// error the caller can catch.
TEST(ReportTemplate, FindsObjectsByNameAndKind)
{
    report::Report r(QStringLiteral("Modello"));
    Band& b = r.addBand(Band::Kind::MasterData, QStringLiteral("MasterData"), 10);
    b.add<report::Text>(QStringLiteral("txtNome"), QRectF(0, 0, 10, 5), arial());
    r.add<report::Picture>(QStringLiteral("imgLogo"), QRectF(0, 0, 10, 10));

    EXPECT_EQ(r.text(QStringLiteral("txtNome")).name(), QStringLiteral("txtNome"));
    EXPECT_EQ(r.picture(QStringLiteral("imgLogo")).name(), QStringLiteral("imgLogo"));
    EXPECT_EQ(&r.band(QStringLiteral("MasterData")), &b);
    EXPECT_THROW(r.text(QStringLiteral("txtManca")), report::Error);
    EXPECT_THROW(r.text(QStringLiteral("imgLogo")), report::Error);
    EXPECT_THROW(r.picture(QStringLiteral("txtNome")), report::Error);
    EXPECT_THROW(r.band(QStringLiteral("Footer")), report::Error);
}
