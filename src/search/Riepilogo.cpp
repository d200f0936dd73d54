/*
 * Builds and prints the summary report of a list. riepilogoTemplate lays out a title band, one
 * data band holding a single memo, and a footer band. riempiRiepilogo puts the list lines into
 * that memo and sizes the memo and its band to the line count, so one splittable band carries
 * every line across as many pages as needed. stampaRiepilogo fills, prepares and prints the
 * report, and warns after any failure.
 */
#include "search/Riepilogo.h"

#include "platform/Dialogs.h"
#include "platform/Italiano.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "search/ListLines.h"

#include <exception>

using report::Band;
using report::fromUnits;

namespace {

const QColor kGrigioArdesia(0x70, 0x80, 0x90);

// Report units (1/96 inch) of one list line and of the room below the last one.
constexpr double kUnitsPerLine = 12.822;
// Example: 100 lines make the memo fromUnits(1282.2) high and the band fromUnits(1282.2) plus
// fromUnits(10).
constexpr double kUnitsBelowLines = 10;

} // namespace

std::unique_ptr<report::Report> riepilogoTemplate()
{
    auto r = std::make_unique<report::Report>(QStringLiteral("Riepilogo dati"));
    r->paper = QPageSize::A4;
    r->orientation = QPageLayout::Landscape;
    r->margins = QMarginsF(10, 10, 10, 10);

    const report::Font barra{QStringLiteral("Verdana"), 9, true, Qt::white};
    Band& titolo = r->addBand(Band::Kind::ReportTitle, QStringLiteral("ReportTitle"), 8);
    auto& txtTitolo =
        titolo.add<report::Text>(QStringLiteral("txtTitolo"), QRectF(2, 1, 273, 5), barra, Qt::AlignCenter);
    txtTitolo.fill = kGrigioArdesia;
    txtTitolo.setText(QStringLiteral("Riepilogo"));

    Band& dati = r->addBand(Band::Kind::MasterData, QStringLiteral("MasterData"), 28);
    // Splitting lets the single data band, which grows with the list, carry on across pages.
    dati.canSplit = true;
    auto& txtRiepilogo = dati.add<report::Text>(QStringLiteral("txtRiepilogo"), QRectF(3, 0, 273, 27),
                                                report::Font{QStringLiteral("Courier New"), 8, false, Qt::black});
    txtRiepilogo.lineHeight = fromUnits(kUnitsPerLine);
    // The template's memo starts with no lines; riempiRiepilogo fills it.
    txtRiepilogo.clearLines();

    Band& piede = r->addBand(Band::Kind::Footer, QStringLiteral("Footer"), 8);
    auto& txtPagina =
        piede.add<report::Text>(QStringLiteral("txtPagina"), QRectF(3, 2, 272, 5),
                                report::Font{QStringLiteral("Verdana"), 8, true, Qt::white}, Qt::AlignCenter);
    txtPagina.fill = kGrigioArdesia;
    // This placeholder is replaced by riepilogoDataStampa when the report is filled.
    txtPagina.setText(QStringLiteral("Stampa eseguita in data [DATE]"));
    return r;
}

QString riepilogoDataStampa(const QDateTime& when)
{
    return QStringLiteral("Stampa eseguita in data ") + shortDate(when.date()) + QStringLiteral(" alle ore ") +
           when.time().toString(QStringLiteral("HH:mm:ss"));
}

void riempiRiepilogo(report::Report& report, const QString& titolo, const ListLines& lines, const QDateTime& when)
{
    report.text(QStringLiteral("txtTitolo")).setText(titolo);
    report.text(QStringLiteral("txtPagina")).setText(riepilogoDataStampa(when));
    report::Text& memo = report.text(QStringLiteral("txtRiepilogo"));
    memo.clearLines();
    // The callback captures `lines` by reference, which is why `lines` must outlive the report.
    memo.setLines(lines.count(), [&lines](int i) { return lines.text(i); });
    Band& band = report.band(QStringLiteral("MasterData"));
    memo.setHeight(memo.lineCount() * fromUnits(kUnitsPerLine));
    // The band is the memo's height plus the room below the last line, so the band grows with the
    // list.
    band.height = memo.height() + fromUnits(kUnitsBelowLines);
}

void stampaRiepilogo(QWidget& window, Dialogs& dialogs, const QString& titolo, const ListLines& lines)
{
    bool stampato = false;
    try {
        const auto report = riepilogoTemplate();
        {
            // The busy pointer lasts only while the report is filled and prepared. It is gone
            // before the print dialog opens.
            report::BusyPointer busy;
            riempiRiepilogo(*report, titolo, lines, QDateTime::currentDateTime());
            report->prepare();
        }
        // Any outcome other than Failed counts as printed, cancelling included, so a cancelled
        // print gets no warning.
        stampato = report::printWithDialog(*report, dialogs, &window) != report::Outcome::Failed;
    } catch (const std::exception&) {
        // Out of memory for a huge list, say: the same warning, never the library's text.
    }
    // The warning is reached both after a failed printing and after any exception.
    if (!stampato)
        dialogs.warning(&window, kMsgStampaRiepilogo);
}
