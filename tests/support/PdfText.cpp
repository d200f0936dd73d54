/*
 * Reads a PDF's words and page count by running poppler's pdftotext with bounding boxes and
 * parsing its output, then groups the words into lines that tests search by text or by area.
 * pdfImageSizes and pdfPageImage run other poppler tools through one helper that turns a missing
 * tool or a failed run into a test failure. Every method after load works only on the words vector
 * that load fills, so load comes first.
 */
#include "support/PdfText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// pdftotext gives points, 1/72 inch; multiplying by 25.4/72 gives millimetres, so 72 pt becomes
// 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72;

// &amp; is replaced last so that a text written as &amp;lt; becomes &lt; and not <.
QString unescape(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

} // namespace

bool PdfText::load(const QString& pdfPath)
{
    // Reset first, so that a failed load leaves no words or pages from an earlier file.
    pageCount = 0;
    words.clear();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)";
        return false;
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    // A run still going after 60 seconds, or ending with a non-zero code, counts as a failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdfPath.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return false;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern matches both page openings and words, so matches come in document order and each
    // word takes the page seen last.
    static const QRegularExpression token(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>)re"));
    // Starts at -1 so that the first page tag makes it 0; output with no page tag gives pageCount
    // 0.
    int page = -1;
    for (auto it = token.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QRectF box(QPointF(m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint),
                         QPointF(m.captured(3).toDouble() * kMmPerPoint, m.captured(4).toDouble() * kMmPerPoint));
        words.push_back({page, unescape(m.captured(5)), box});
    }
    pageCount = page + 1;
    return true;
}

std::vector<PdfLine> PdfText::lines() const
{
    std::vector<PdfWord> sorted = words;
    // First orders by page and top only; stable_sort keeps pdftotext's order among words of equal
    // top.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.page != b.page ? a.page < b.page : a.mm.top() < b.mm.top();
    });
    std::vector<PdfLine> out;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i + 1;
        // A line takes the words whose top is within 0.25 mm of its first word's top, measured
        // from that first word and not chained: tops of 0, 0.2 and 0.4 mm give one line of two
        // words and another of one.
        while (j < sorted.size() && sorted[j].page == sorted[i].page && sorted[j].mm.top() - sorted[i].mm.top() <= 0.25)
            ++j;
        // Only the words of this line are reordered left to right before they are joined.
        std::stable_sort(sorted.begin() + i, sorted.begin() + j,
                         [](const PdfWord& a, const PdfWord& b) { return a.mm.left() < b.mm.left(); });
        PdfLine line{sorted[i].page, sorted[i].text, sorted[i].mm};
        for (std::size_t k = i + 1; k < j; ++k) {
            line.text += u' ' + sorted[k].text;
            line.mm = line.mm.united(sorted[k].mm);
        }
        out.push_back(line);
        i = j;
    }
    return out;
}

std::vector<PdfLine> PdfText::lines(int page) const
{
    std::vector<PdfLine> all = lines();
    // Filters the full grouping, so a page's lines are formed exactly as lines() forms them.
    std::erase_if(all, [page](const PdfLine& l) { return l.page != page; });
    return all;
}

std::optional<PdfLine> PdfText::findLine(const QString& text) const
{
    // The whole line text must match exactly; a text that is only part of a line is not found.
    for (const PdfLine& l : lines())
        if (l.text == text)
            return l;
    return std::nullopt;
}

PdfLine PdfText::textIn(int page, const QRectF& mm) const
{
    std::vector<PdfWord> inside;
    for (const PdfWord& w : words)
        if (w.page == page && mm.contains(w.mm.center()))
            inside.push_back(w);
    // Orders by left edge only, so words from several rows inside the rectangle are merged into
    // one row by x position.
    std::sort(inside.begin(), inside.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.mm.left() < b.mm.left(); });
    PdfLine line{page, {}, {}};
    for (const PdfWord& w : inside) {
        line.text += (line.text.isEmpty() ? QString() : QStringLiteral(" ")) + w.text;
        // A null box marks the empty start, so the first word's box is taken as is instead of
        // being united with an empty rectangle at the origin.
        line.mm = line.mm.isNull() ? w.mm : line.mm.united(w.mm);
    }
    return line;
}

QString PdfText::allText() const
{
    QStringList parts;
    for (const PdfLine& l : lines())
        parts << l.text;
    return parts.join(u' ');
}

namespace {

// Runs a poppler tool; its standard output, or a test failure and nothing.
QByteArray runPoppler(const QString& tool, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: install poppler-utils (scripts/install-deps.sh)";
        return {};
    }
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace

std::vector<QSize> pdfImageSizes(const QString& pdfPath)
{
    std::vector<QSize> sizes;
    const QString out = QString::fromUtf8(runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath}));
    // Rows that start with two numbers and a word are image rows, and the two numbers after them
    // are taken as width and height; header and separator lines do not start with a number and are
    // skipped.
    static const QRegularExpression row(QStringLiteral(R"(^\s*\d+\s+\d+\s+\w+\s+(\d+)\s+(\d+))"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return sizes;
}

QImage pdfPageImage(const QString& pdfPath, int page, int dpi)
{
    // The PNG is written into a temporary folder that is deleted when dir goes out of scope, after
    // the image has been loaded.
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/pagina");
    // pdftoppm counts pages from 1, hence page + 1 for both the first and the last page;
    // -singlefile writes base.png with no page number added.
    runPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                            QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                                            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, base});
    // When the tool is missing or fails, no file exists and a null image comes back along with the
    // test failure.
    return QImage(base + QStringLiteral(".png"));
}
