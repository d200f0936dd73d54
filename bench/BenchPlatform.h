#pragma once

#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QPrinter>
#include <QtGlobal>

// The benchmarked paths show no prompt: one would be a fault of the benchmark.
class NoDialogs : public Dialogs {
  public:
    bool message(QWidget*, Kind, const QString& text) override { qFatal("unexpected message: %s", qPrintable(text)); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int execModal(QDialog&) override { return 0; }
    // The print dialog answers "print to this PDF file", or cancels while none is set.
    bool print(QWidget*, QPrinter& printer, int) override
    {
        if (pdfFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        return true;
    }
    QString pdfFile;
};

class NoShell : public Shell {
  public:
    bool open(const QString&) override { return true; }
};

// A platform on `folder` (set later when empty) that prompts as D does and opens nothing.
template <class D = NoDialogs> struct QuietPlatform {
    explicit QuietPlatform(QString folder = {}) : platform{dialogs, shell, std::move(folder)} {}
    QuietPlatform(const QuietPlatform&) = delete;
    QuietPlatform& operator=(const QuietPlatform&) = delete;

    D dialogs;
    NoShell shell;
    Platform platform;
};
