#include "platform/ReportPreview.h"

#include "platform/AppLook.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPageView.h"

#include <QAbstractButton>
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
        "QToolButton:hover { background: #E2EEF9; }"
        // The keyboard focus as the program's other buttons show it; the padding gives
        // back what the wider border takes.
        "QToolButton:focus { border: 3px solid #FFA500; padding: 3px 10px; }"));
    // Each command is a button that Tab reaches and a key that works from anywhere in
    // the window, told in its tooltip and to a screen reader.
    auto action = [this](const char* name, const QString& text, const QString& tip, QList<QKeySequence> keys,
                         auto slot) {
        QAction* a = barComandi->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        const QString described = tip + QStringLiteral(" (") + keys.front().toString(QKeySequence::NativeText) + u')';
        a->setToolTip(described);
        QWidget* button = barComandi->widgetForAction(a);
        button->setObjectName(QString::fromLatin1(name).replace(0, 3, QStringLiteral("btn")));
        button->setFocusPolicy(Qt::TabFocus);
        if (auto* pressable = qobject_cast<QAbstractButton*>(button))
            pressedByReturn(*pressable);
        button->setAccessibleDescription(described);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actStampa = action("actStampa", QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"),
                       {QKeySequence::Print}, &TReportPreview::stampaClick);
    barComandi->addSeparator();
    actRiduci = action("actRiduci", QStringLiteral("Riduci"), QStringLiteral("Riduce l'ingrandimento"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { preview->zoomOut(); });
    // Ctrl++ is Ctrl+= on the keyboards where + needs Shift.
    actIngrandisci =
        action("actIngrandisci", QStringLiteral("Ingrandisci"), QStringLiteral("Aumenta l'ingrandimento"),
               {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
               [this] { preview->zoomIn(); });
    actDimensioneReale =
        action("actDimensioneReale", QStringLiteral("100%"), QStringLiteral("Mostra la pagina nelle dimensioni reali"),
               {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { preview->setZoomFactor(1.0); });
    barComandi->widgetForAction(actDimensioneReale)->setAccessibleName(QStringLiteral("Dimensioni reali, 100%"));
    barComandi->addSeparator();
    actSchermoIntero =
        action("actSchermoIntero", QStringLiteral("Schermo intero"),
               QStringLiteral("Mostra l'anteprima a tutto schermo"), {QKeySequence(Qt::Key_F11)},
               &TReportPreview::schermoInteroClick);
    actSchermoIntero->setCheckable(true);
    actChiudi = action("actChiudi", QStringLiteral("Chiudi"), QStringLiteral("Chiude l'anteprima"),
                       {QKeySequence(Qt::Key_Escape)}, &QDialog::accept);

    preview = new TReportPageView(m_report, this);
    preview->setAccessibleName(QStringLiteral("Pagine del documento"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barComandi);
    layout->addWidget(preview, 1);

    // Every button stays in the bar, where Tab reaches it, however narrow the window is
    // made: none goes into the bar's overflow menu.
    setMinimumWidth(barComandi->sizeHint().width());

    // The buttons in the order they stand, then the pages, which have the focus first:
    // the arrows and Page Up / Page Down scroll them at once.
    QList<QWidget*> chain;
    for (QAction* a : barComandi->actions())
        if (!a->isSeparator())
            chain << barComandi->widgetForAction(a);
    chain << preview;
    setTabChain(chain);
    preview->setFocus();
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
