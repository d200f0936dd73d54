#pragma once

#include <QImage>
#include <QString>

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

// Prints the prepared report on `printer`: the page range, page order, copies and
// collation it was given (the print dialog sets them). False when the printer or the
// file behind it could not be started.
bool print(Report& report, QPrinter& printer);

// Writes every page of the prepared report to a PDF file; false when it cannot.
bool writePdf(Report& report, const QString& path);

// Page `page` (from 0) of the prepared report as a picture at `dpi`, on white.
QImage renderPage(Report& report, int page, double dpi);

// The print dialog (printer, page range, copies, print to a PDF file), then the
// printing, with the busy pointer. The report must be prepared.
enum class Outcome { Printed, Cancelled, Failed };
Outcome printWithDialog(Report& report, Dialogs& dialogs, QWidget* parent);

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
