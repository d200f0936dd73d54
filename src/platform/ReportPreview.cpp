#include "platform/ReportPreview.h"

#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPageView.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TReportPreview::TReportPreview(report::Report& report, Dialogs& dialogs, QWidget* owner)
    : TDialogForm(owner, Look::Maximised), m_report(report), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa"));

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
    actDimensioneReale =
        action("actDimensioneReale", QStringLiteral("100%"), QStringLiteral("Mostra la pagina nelle dimensioni reali"),
               [this] { preview->setZoomFactor(1.0); });
    barComandi->addSeparator();
    actSchermoIntero =
        action("actSchermoIntero", QStringLiteral("Schermo intero"),
               QStringLiteral("Mostra l'anteprima a tutto schermo"), &TReportPreview::schermoInteroClick);
    actSchermoIntero->setCheckable(true);
    actChiudi = action("actChiudi", QStringLiteral("Chiudi"), QStringLiteral("Chiude l'anteprima"), &QDialog::accept);

    preview = new TReportPageView(m_report, this);
    preview->setAccessibleName(QStringLiteral("Pagine del documento"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barComandi);
    layout->addWidget(preview, 1);
}

TReportPreview::~TReportPreview() = default;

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
