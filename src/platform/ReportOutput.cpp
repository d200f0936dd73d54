#include "platform/ReportOutput.h"

#include "platform/CupsJob.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace report {

void setUpPrinter(const Report& report, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(report.paper));
    printer.setPageOrientation(report.orientation);
    printer.setDocName(report.name());
    printer.setCreator(QStringLiteral("Groovarium Pro"));
}

bool print(Report& report, QPrinter& printer, const Progress& progress)
{
    setUpPrinter(report, printer);
    const int count = report.pageCount();
    const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    std::vector<int> pages;
    for (int p = 1; p <= count; ++p)
        if (ranges.isEmpty() || ranges.contains(p))
            pages.push_back(p - 1);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    // A printer that makes its own copies gets one; a PDF file gets them all.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    const int total = static_cast<int>(pages.size()) * copies;
    int sent = 0;
    bool ok = true;
    bool stopped = false;
    auto emitPage = [&](int page) {
        if (!ok || stopped)
            return;
        if (sent > 0)
            ok = printer.newPage();
        if (!ok)
            return;
        report.paintPage(painter, page, dpi);
        ++sent;
        stopped = progress && !progress(sent, total);
    };
    for (int outer = 0; outer < (collate ? copies : 1); ++outer)
        for (int page : pages)
            for (int inner = 0; inner < (collate ? 1 : copies); ++inner)
                emitPage(page);
    if (stopped) {
        printer.abort();
        painter.end();
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        return false;
    }
    ok = painter.end() && ok;
    if (ok && printer.outputFormat() == QPrinter::NativeFormat && !cupsjob::lastJobAccepted())
        return false;
    return ok && printer.printerState() != QPrinter::Error;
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
    QImage image(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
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
    BusyPointer busy;
    bool stopped = false;
    Progress watched;
    if (progress)
        watched = [&](int sent, int total) {
            stopped = !progress(sent, total);
            return !stopped;
        };
    if (print(report, printer, watched))
        return Outcome::Printed;
    return stopped ? Outcome::Cancelled : Outcome::Failed;
}

BusyPointer::BusyPointer()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace report
