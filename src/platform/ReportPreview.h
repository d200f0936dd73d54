#pragma once

#include "platform/Forms.h"
#include "platform/ReportPageView.h"

#include <functional>

class Dialogs;
class QAction;
class QToolBar;

namespace report {
class Report;
}

// The preview of a prepared report: its pages on screen at real size, in a maximised
// modal window whose tool bar offers printing, zoom, full screen and closing only.
// Pages are drawn as they come into view, so a report of hundreds of pages opens at
// once and holds only the pages shown.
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
    TReportPageView* preview = nullptr;

    // Called when printing from the preview fails (the opener owns the message).
    std::function<void()> onPrintFailed;

    void stampaClick();
    void schermoInteroClick();

  private:
    report::Report& m_report;
    Dialogs& m_dialogs;
};
