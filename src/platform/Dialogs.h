#pragma once

#include <QString>

class QDialog;
class QFileDialog;
class QMessageBox;
class QPrinter;
class QWidget;

// Every prompt of the program goes through this interface, so that tests can answer
// them from a script instead of a real modal loop.
class Dialogs {
  public:
    enum class Kind {
        Warning,      // "Attenzione: ..." texts; OK and Cancel, answer unused
        Information,  // OK and Cancel, answer unused
        Error,        // OK and Cancel, answer unused
        Confirmation, // Yes and No
        Notice,       // the text alone with OK
    };

    virtual ~Dialogs() = default;

    // Shows a modal message box; returns true for Yes (confirmation) or OK.
    virtual bool message(QWidget* parent, Kind kind, const QString& text) = 0;

    // File choosers; an empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                 const QString& filter) = 0;

    // Runs a per-use window modally and returns its result.
    virtual int execModal(QDialog& window) = 0;

    // The print dialog for a report of `pageCount` pages: printer, page range, copies,
    // printing to a PDF file; it sets `printer` up. False when the user cancels.
    virtual bool print(QWidget* parent, QPrinter& printer, int pageCount) = 0;

    void warning(QWidget* parent, const QString& text) { message(parent, Kind::Warning, text); }
    void information(QWidget* parent, const QString& text) { message(parent, Kind::Information, text); }
    void error(QWidget* parent, const QString& text) { message(parent, Kind::Error, text); }
    void notice(QWidget* parent, const QString& text) { message(parent, Kind::Notice, text); }
    bool confirm(QWidget* parent, const QString& text) { return message(parent, Kind::Confirmation, text); }
};

// Qt's own file dialog as the program shows it: translated with Qt, rather than the
// desktop's, which speaks the desktop's language; the filters' patterns shown once, in
// their descriptions; the sizes and dates of the files in Italian, which Qt's file list
// would write in the system's locale.
void prepareFileDialog(QFileDialog& dialog);

// A message box of the program: its title, icon, text and Italian buttons.
void prepareMessageBox(QMessageBox& box, Dialogs::Kind kind, const QString& text);

// The real dialogs of the desktop.
class DesktopDialogs : public Dialogs {
  public:
    bool message(QWidget* parent, Kind kind, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    int execModal(QDialog& window) override;
    bool print(QWidget* parent, QPrinter& printer, int pageCount) override;
};
