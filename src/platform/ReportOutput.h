#pragma once

#include <QImage>
#include <QString>

#include <functional>

class Dialogs;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Where a prepared report goes: a printer, a PDF file, a picture of one page.
namespace report {

class Report;

// Puts the printer on the report's paper and orientation, with the whole sheet
// addressable: the report places everything from the paper's corner itself.
void setUpPrinter(const Report& report, QPrinter& printer);

// Told after each page sent, with the pages sent so far and all the pages to send; a
// long printing shows its progress through it. Returning false stops the printing.
using Progress = std::function<bool(int sent, int total)>;

// Prints the prepared report on `printer`: the page range, page order, copies and
// collation it was given (the print dialog sets them). False when the printer or the
// file behind it could not be started, when the print system refused the job (a queue
// not accepting jobs, a print server gone away), or when `progress` stopped it: the
// print run is then aborted. A PDF file is written aside and takes its name only once
// complete, so a failure or a stop leaves an earlier file of that name as it was.
bool print(Report& report, QPrinter& printer, const Progress& progress = {});

// Writes every page of the prepared report to a PDF file; false when it cannot, or
// when `progress` stopped it (an earlier file of that name then stays as it was).
bool writePdf(Report& report, const QString& path, const Progress& progress = {});

// Page `page` (from 0) of the prepared report as a picture at `dpi`, on white.
QImage renderPage(Report& report, int page, double dpi);

// The print dialog (printer, page range, copies, print to a PDF file), then the
// printing, with the busy pointer. The report must be prepared.
// Stopping through `progress` is Cancelled too.
enum class Outcome { Printed, Cancelled, Failed };
Outcome printWithDialog(Report& report, Dialogs& dialogs, QWidget* parent, const Progress& progress = {});

// The busy pointer for as long as it lives: shown while a report prepares or prints,
// when the program cannot answer clicks.
class BusyPointer {
  public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace report
