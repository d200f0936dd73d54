#include "platform/ReportPreview.h"

#include "platform/Report.h"
#include "platform/ReportOutput.h"

#include <QAction>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TReportPreview::TReportPreview(report::Report& report, Dialogs& dialogs, QWidget* owner)
    : TDialogForm(owner, Look::Maximised), m_report(report), m_dialogs(dialogs),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa"));
    report::setUpPrinter(report, *m_printer);

    barComandi = new QToolBar(this);
    barComandi->setObjectName(QStringLiteral("barComandi"));
    barComandi->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barComandi->setStyleSheet(QStringLiteral(
        "QToolBar { background: #F4F8FC; border-bottom: 1px solid #9DB7D2; padding: 4px; spacing: 6px; }"
        "QToolButton { font: bold 12px 'Verdana'; color: #12304F; padding: 5px 12px; border: 1px solid #9DB7D2;"
        " border-radius: 4px; background: white; }"
        "QToolButton:hover { background: #E2EEF9; }"));
    auto action = [this](const char* name, const QString& text, const QString& tip, auto slot) {
        QAction* a = barComandi->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actStampa = action("actStampa", QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"),
                       &TReportPreview::stampaClick);
    barComandi->addSeparator();
    actRiduci = action("actRiduci", QStringLiteral("Riduci"), QStringLiteral("Riduce l'ingrandimento"),
                       [this] { preview->zoomOut(); });
    actIngrandisci = action("actIngrandisci", QStringLiteral("Ingrandisci"), QStringLiteral("Aumenta l'ingrandimento"),
                            [this] { preview->zoomIn(); });
    actDimensioneReale = action("actDimensioneReale", QStringLiteral("100%"),
                                QStringLiteral("Mostra la pagina nelle dimensioni reali"), [this] {
                                    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
                                    preview->setZoomFactor(1.0);
                                });
    barComandi->addSeparator();
    actSchermoIntero =
        action("actSchermoIntero", QStringLiteral("Schermo intero"),
               QStringLiteral("Mostra l'anteprima a tutto schermo"), &TReportPreview::schermoInteroClick);
    actSchermoIntero->setCheckable(true);
    actChiudi = action("actChiudi", QStringLiteral("Chiudi"), QStringLiteral("Chiude l'anteprima"), &QDialog::accept);

    preview = new QPrintPreviewWidget(m_printer.get(), this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->setZoomFactor(1.0);
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &TReportPreview::paintPages);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barComandi);
    layout->addWidget(preview, 1);
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::paintPages(QPrinter* printer)
{
    report::BusyPointer busy;
    QPainter painter(printer);
    const double dpi = printer->resolution();
    for (int page = 0; page < m_report.pageCount(); ++page) {
        if (page > 0)
            printer->newPage();
        m_report.paintPage(painter, page, dpi);
    }
}

void TReportPreview::stampaClick()
{
    if (report::printWithDialog(m_report, m_dialogs, this) == report::Outcome::Failed && onPrintFailed)
        onPrintFailed();
}

void TReportPreview::schermoInteroClick()
{
    if (isFullScreen()) {
        showMaximized();
        actSchermoIntero->setChecked(false);
    } else {
        showFullScreen();
        actSchermoIntero->setChecked(true);
    }
}
