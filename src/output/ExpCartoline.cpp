/*
 * The export window: the constructor builds the button bar, the grid over a TExportModel and the
 * status line. Each show that the program itself triggers centres the window and, through
 * FormShow, loads every card of the editor's archive into the model. Esporta asks first, commits
 * any cell still being edited, writes the model's table with exportfile::write to filePath under a
 * wait cursor, and then offers to open the file.
 */
#include "output/ExpCartoline.h"

#include "editor/Cartoline.h"
#include "output/ExportFile.h"
#include "output/ExportModel.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "storage/Archivio.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The client size; the panel is 837 by 533, and the grid and the status line each sit 8 pixels in
// from its sides.
constexpr QSize kClientSize{862, 560};
constexpr QSize kPanelSize{837, 533};

const QString kStatoIniziale = QStringLiteral("Esportazione archivio in Microsoft Excel.");
const QString kHintEsporta = QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
const QString kHintGuida = QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
const QString kHintEsci = QStringLiteral("Esci da questo ambiente di lavoro.");

} // namespace

TfrmExpCartoline::TfrmExpCartoline(TfrmCartoline& editor, std::function<void(QWidget&)> guida)
    : TFinestraBarra(&editor, "frmExpCartoline", QStringLiteral(" Esporta archivio vinili in Excel"), kClientSize,
                     kPanelSize),
      m_editor(editor), m_guida(std::move(guida))
{
    creaBarra();
    creaGriglia();
    // The status line sits below the grid: the grid ends at 493 (84 + 409), and the line runs from
    // 497 to 529, inside the 533-pixel panel.
    creaInfo({8, 497, 821, 32}, kStatoIniziale);
    // The grid empties the status line as well.
    segnaSfondo(grdRecords->viewport());
}

TfrmExpCartoline::~TfrmExpCartoline() = default;

void TfrmExpCartoline::creaBarra()
{
    creaBarraLogo(821);
    // The icon sits at 566 to 610, just left of the first bar button at 628.
    icoHand = new QLabel(shpSfondo);
    icoHand->setObjectName(QStringLiteral("icoHand"));
    icoHand->setPixmap(picture(QStringLiteral("output/mano"), QSize(44, 44)));
    icoHand->setGeometry(566, 14, 44, 44);

    creaPulsantiBarra({
        {cmdEsporta, "cmdEsporta", "output/esporta", 628, QStringLiteral("Esporta in Excel"), kHintEsporta,
         [this] { cmdEsportaClick(); }},
        {cmdGuida, "cmdGuida", "icons/guida", 694, QStringLiteral("Guida"), kHintGuida, [this] { cmdGuidaClick(); }},
        {cmdEsci, "cmdEsci", "icons/esci", 760, QStringLiteral("Esci"), kHintEsci, [this] { cmdEsciClick(); }},
    });
    cmdGuida->setShortcutHint(QKeySequence(Qt::Key_F1));
    setHelpTopic(*this, QStringLiteral("esportazione"));
}

void TfrmExpCartoline::creaGriglia()
{
    m_model = new TExportModel(this);
    grdRecords = new QTableView(panContainer);
    grdRecords->setTabKeyNavigation(false); // Tab leaves the grid; the arrows move inside it
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setGeometry(8, 84, 821, 409);
    grdRecords->setModel(m_model);
    grdRecords->setAlternatingRowColors(true);
    grdRecords->setWordWrap(false);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key typed on a selected cell opens its editor, as do a double-click and the platform's
    // edit key, since the grid is where the user touches up cells before writing.
    grdRecords->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grdRecords->setAccessibleName(QStringLiteral("Schede da esportare"));
    grdRecords->setStyleSheet(
        QStringLiteral("QTableView { background: white; alternate-background-color: #E8F0F8; gridline-color: #C9D6E3;"
                       " border: 1px solid #4169E1; font: 9pt \"Verdana\"; selection-background-color: #2F6DB5;"
                       " selection-color: white; }"
                       "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,"
                       " stop:1 #C9DCEE); color: #12304F; font: bold 9pt \"Verdana\"; border: none;"
                       " border-right: 1px solid #9FB6CD; border-bottom: 1px solid #9FB6CD; padding: 0 4px; }"));

    setFixedRowHeight(*grdRecords, 21);
    QHeaderView* colonne = grdRecords->horizontalHeader();
    colonne->setHighlightSections(false);
    colonne->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    colonne->setSectionResizeMode(QHeaderView::Interactive);
    // The column widths come from the shared column table, one per export column.
    for (int c = 0; c < kExportColumns; ++c)
        grdRecords->setColumnWidth(c, kExportColumnTable[static_cast<std::size_t>(c)].width);
}

QString TfrmExpCartoline::filePath() const
{
    // This is plain concatenation: no separator is added between the folder and the name.
    return m_editor.platform().programFolder + exportfile::kFileName;
}

void TfrmExpCartoline::FormShow()
{
    ExportTable table;
    bool failed = false;
    try {
        fillExportTable(m_editor.archivePath(), table);
    } catch (const EArchivioAccess&) {
        // The cards read so far stay in the grid, but the user must know it is not the
        // whole archive before exporting it.
        failed = true;
    }
    // The table goes to the model whether or not reading failed, and the notice comes after it,
    // with the grid already filled.
    m_model->setTable(std::move(table));
    if (failed)
        m_editor.platform().dialogs.notice(this, kMsgArchivioAccesso);
}

void TfrmExpCartoline::cmdEsportaClick()
{
    Platform& platform = m_editor.platform();
    if (!platform.dialogs.confirm(this, kMsgEsportaDomanda))
        return;
    // A cell still being typed into goes into the file as well.
    QWidget* editing = QApplication::focusWidget();
    // Only an editor inside this grid's viewport counts: commitData hands the typed text to the
    // model and closeEditor then removes the editor, so m_model->table() below already holds the
    // text.
    if (editing && grdRecords->viewport()->isAncestorOf(editing)) {
        emit grdRecords->itemDelegate()->commitData(editing);
        emit grdRecords->itemDelegate()->closeEditor(editing, QAbstractItemDelegate::NoHint);
    }
    const QString path = filePath();
    // The wait cursor is restored before any message, so no dialog shows it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = exportfile::write(path, m_model->table());
    QApplication::restoreOverrideCursor();
    if (!written) {
        platform.dialogs.notice(this, kMsgEsportaFallita);
        return;
    }
    if (platform.dialogs.confirm(this, kMsgEsportaApri))
        platform.shell.open(u'"' + path + u'"');
}

void TfrmExpCartoline::cmdGuidaClick()
{
    // Without a help callback, the button does nothing.
    if (m_guida)
        m_guida(*this);
}

void TfrmExpCartoline::cmdEsciClick()
{
    close();
}

void TfrmExpCartoline::showEvent(QShowEvent* event)
{
    TFinestraBarra::showEvent(event);
    // Show events from the window system, such as a restore from minimised, are spontaneous; only
    // the program's own show centres the window and reloads the table, so a restore keeps the grid
    // edits.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        FormShow();
    }
}
