/*
 * Sends a prepared report to a printer, to a PDF file or to one page image. print sets the printer
 * up, then either hands a PDF file destination to printToPdfFile or paints straight on the
 * printer. Both paths build a Run from the printer's range, order, copies and collation, and pass
 * it to paintRun, which calls the report's paintPage once for each sheet and reports progress.
 * printWithDialog wraps print with the print dialog and a busy pointer, and tells a user's stop
 * apart from a failure by watching the progress callback.
 */
#include "platform/ReportOutput.h"

#include "platform/CupsJob.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "platform/SafeFile.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace report {

void setUpPrinter(const Report& report, QPrinter& printer)
{
    // Full-page mode puts the painter's origin at the paper's corner rather than at the printable
    // area's corner.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(report.paper));
    printer.setPageOrientation(report.orientation);
    printer.setDocName(report.name());
    printer.setCreator(QStringLiteral("Groovarium Pro"));
}

namespace {

// Which pages go out and how often: the page range, page order, copies and collation
// the print dialog set.
struct Run {
    std::vector<int> pages;
    int copies = 1;
    bool collate = true;
};

Run runFor(const Report& report, const QPrinter& printer, bool deviceMakesCopies)
{
    Run run;
    const int count = report.pageCount();
    // Only an explicit page range narrows the pages; any other print range prints them all.
    // QPageRanges counts from 1 and the run stores pages from 0, so a range 2-3 of a 5-page report
    // gives {1, 2}.
    const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    for (int p = 1; p <= count; ++p)
        if (ranges.isEmpty() || ranges.contains(p))
            run.pages.push_back(p - 1);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(run.pages.begin(), run.pages.end());
    // A printer that makes its own copies gets one; a PDF file gets them all.
    run.copies = deviceMakesCopies ? 1 : std::max(1, printer.copyCount());
    run.collate = printer.collateCopies();
    return run;
}

// Paints the run through `painter`, starting each page after the first with `newPage`.
// False when a page could not be started; `stopped` tells whether `progress` stopped it.
template <class NewPage>
bool paintRun(Report& report, QPainter& painter, double dpi, const Run& run, NewPage newPage, const Progress& progress,
              bool& stopped)
{
    // Counts every sheet painted: 3 pages and 2 copies give 6, which is the total passed to
    // progress.
    const int total = static_cast<int>(run.pages.size()) * run.copies;
    int sent = 0;
    bool ok = true;
    stopped = false;
    // Once a newPage has failed or progress has asked to stop, this does nothing, so the loops
    // below finish without painting more.
    auto emitPage = [&](int page) {
        if (!ok || stopped)
            return;
        // The device already holds a blank first sheet after begin, so only the second and later
        // sheets call newPage.
        if (sent > 0)
            ok = newPage();
        if (!ok)
            return;
        report.paintPage(painter, page, dpi);
        ++sent;
        stopped = progress && !progress(sent, total);
    };
    // Collated copies repeat the whole run (1,2,3,1,2,3); uncollated copies repeat each page in
    // place (1,1,2,2,3,3). Only one of the two loops ever runs more than once.
    for (int outer = 0; outer < (run.collate ? run.copies : 1); ++outer)
        for (int page : run.pages)
            for (int inner = 0; inner < (run.collate ? 1 : run.copies); ++inner)
                emitPage(page);
    return ok;
}

// A PDF file is written aside and named only once complete: a full disk or a stop
// leaves an earlier file of that name as it was, never half a document.
bool printToPdfFile(Report& report, const QPrinter& printer, const Progress& progress)
{
    SafeFile file(printer.outputFileName());
    if (!file.isOpen())
        return false;
    QPdfWriter pdf(&file.device());
    pdf.setResolution(printer.resolution());
    QPageLayout layout = printer.pageLayout();
    // The printer's layout is copied but forced into full-page mode, so the PDF uses the same
    // coordinates that setUpPrinter gives a printer.
    layout.setMode(QPageLayout::FullPageMode);
    pdf.setPageLayout(layout);
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    // The PDF writer has no copy count of its own, so every copy is painted as pages.
    const Run run = runFor(report, printer, false);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    bool stopped = false;
    const bool ok = paintRun(
        report, painter, pdf.resolution(), run, [&pdf] { return pdf.newPage(); }, progress, stopped);
    const bool ended = painter.end();
    // Short-circuit order means commit runs only after painting, ending and not stopping all
    // succeeded; otherwise the file is never committed.
    return ok && ended && !stopped && file.commit();
}

} // namespace

bool print(Report& report, QPrinter& printer, const Progress& progress)
{
    setUpPrinter(report, printer);
    // A PDF output with no file name falls through and is painted on the printer itself.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToPdfFile(report, printer, progress);
    // When the device makes copies itself, each page is painted once and the printer's copy count
    // does the rest.
    const Run run = runFor(report, printer, printer.supportsMultipleCopies());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool stopped = false;
    const bool ok = paintRun(
        report, painter, printer.resolution(), run, [&printer] { return printer.newPage(); }, progress, stopped);
    // On a stop the job is aborted before the painter ends, and the result is false whatever
    // ending returns.
    if (stopped) {
        printer.abort();
        painter.end();
        return false;
    }
    const bool ended = painter.end();
    // Checked only after a native-format job ended well; a refusal reported by
    // cupsjob::lastJobAccepted turns the result into false.
    if (ended && ok && printer.outputFormat() == QPrinter::NativeFormat && !cupsjob::lastJobAccepted())
        return false;
    return ended && ok && printer.printerState() != QPrinter::Error;
}

bool writePdf(Report& report, const QString& path, const Progress& progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return print(report, printer, progress);
}

QImage renderPage(Report& report, int page, double dpi)
{
    const QSizeF mm = report.paperSize();
    // Millimetres to pixels: an A4 width of 210 mm at 96 dpi gives qRound(210 × 96 / 25.4) = 794
    // pixels.
    QImage image(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image records its resolution: 96 / 0.0254 rounds to 3780 dots per metre.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    report.paintPage(painter, page, dpi);
    return image;
}

Outcome printWithDialog(Report& report, Dialogs& dialogs, QWidget* parent, const Progress& progress)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(report, printer);
    if (!dialogs.print(parent, printer, report.pageCount()))
        return Outcome::Cancelled;
    // Shown only once the dialog has closed, and restored when `busy` leaves scope on either
    // return.
    BusyPointer busy;
    bool stopped = false;
    // Stays empty when no progress was given, so print sees no callback; otherwise it forwards
    // each call and remembers whether the caller asked to stop.
    Progress watched;
    if (progress)
        watched = [&](int sent, int total) {
            stopped = !progress(sent, total);
            return !stopped;
        };
    if (print(report, printer, watched))
        return Outcome::Printed;
    // A false result with `stopped` set came from the caller's stop, so it counts as Cancelled
    // rather than Failed.
    return stopped ? Outcome::Cancelled : Outcome::Failed;
}

BusyPointer::BusyPointer()
{
    // Each object pushes one override cursor and its destructor pops one; copying is deleted so
    // the pushes and pops stay paired.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace report
