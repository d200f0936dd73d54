#pragma once

#include "platform/Forms.h"

#include <functional>
#include <memory>

class Dialogs;
class QAction;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

namespace report {
class Report;
}

// The preview of a prepared report: its pages on screen at real size, in a maximised
// modal window whose tool bar offers printing, zoom, full screen and closing only.
// Qt's preview keeps a recording of every page, so it suits reports of a few pages.
class TReportPreview : public TDialogForm {
    Q_OBJECT
  public:
    TReportPreview(report::Report& report, Dialogs& dialogs, QWidget* owner);
    ~TReportPreview() override;

    QToolBar* barComandi = nullptr;
    QAction* actStampa = nullptr;
    QAction* actRiduci = nullptr;
    QAction* actIngrandisci = nullptr;
    QAction* actDimensioneReale = nullptr;
    QAction* actSchermoIntero = nullptr;
    QAction* actChiudi = nullptr;
    QPrintPreviewWidget* preview = nullptr;

    // Called when printing from the preview fails (the opener owns the message).
    std::function<void()> onPrintFailed;

    void stampaClick();
    void schermoInteroClick();

  private:
    void paintPages(QPrinter* printer);

    report::Report& m_report;
    Dialogs& m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
};
