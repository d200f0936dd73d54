#include "output/ExpCartoline.h"

#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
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
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

constexpr QSize kClientSize{862, 560};
constexpr QSize kPanelSize{837, 533};

const QString kStatoIniziale = QStringLiteral("Esportazione archivio in Microsoft Excel.");
const QString kHintEsporta = QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
const QString kHintGuida = QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
const QString kHintEsci = QStringLiteral("Esci da questo ambiente di lavoro.");

} // namespace

TfrmExpCartoline::TfrmExpCartoline(TfrmCartoline& editor, std::function<void(QWidget&)> guida)
    : TDialogForm(&editor, Look::FixedDialog), m_editor(editor), m_guida(std::move(guida))
{
    setObjectName(QStringLiteral("frmExpCartoline"));
    setWindowTitle(QStringLiteral(" Esporta archivio vinili in Excel"));
    setFixedSize(kClientSize);
    setBackground(QColor(117, 163, 201), Qt::white);

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(
        QRect(QPoint((kClientSize.width() - kPanelSize.width()) / 2, (kClientSize.height() - kPanelSize.height()) / 2),
              kPanelSize));
    creaBarra();
    creaGriglia();

    auto* info = new TShape(QStringLiteral("shpInfo"), {8, 497, 821, 32}, QColor(0x6A, 0x5A, 0xCD), panContainer);
    info->setBorder(QColor(0x41, 0x69, 0xE1), 2);
    info->setRadius(4);
    shpInfo = info;
    panInfo = new QLabel(kStatoIniziale, shpInfo);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setStyleSheet(QStringLiteral("QLabel { font: 12pt \"Tahoma\"; color: white; }"));
    panInfo->setGeometry(10, 4, 801, 24);

    segnaSfondo(this);
    segnaSfondo(panContainer);
    segnaSfondo(shpSfondo);
    segnaSfondo(shpInfo);
    segnaSfondo(grdRecords->viewport());
}

TfrmExpCartoline::~TfrmExpCartoline() = default;

void TfrmExpCartoline::creaBarra()
{
    auto* barra = new TShape(QStringLiteral("shpSfondo"), {8, 6, 821, 72}, Qt::white, panContainer);
    barra->setBorder(QColor(0x9F, 0xB6, 0xCD));
    barra->setRadius(6);
    shpSfondo = barra;

    imgLogo = new QLabel(shpSfondo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(picture(QStringLiteral("app/logo"), QSize(254, 60)));
    imgLogo->setGeometry(12, 6, 254, 60);

    icoHand = new QLabel(shpSfondo);
    icoHand->setObjectName(QStringLiteral("icoHand"));
    icoHand->setPixmap(picture(QStringLiteral("output/mano"), QSize(44, 44)));
    icoHand->setGeometry(566, 14, 44, 44);

    // The picture buttons lie on the panel, over the bar: a move over one of them must
    // not reach the bar, which empties the status line.
    struct Pulsante {
        TImageButton*& button;
        const char* name;
        const char* picture;
        int x;
        QString accessible;
        QString hint;
        void (TfrmExpCartoline::*handler)();
    };
    const Pulsante pulsanti[] = {
        {cmdEsporta, "cmdEsporta", "output/esporta", 628, QStringLiteral("Esporta in Excel"), kHintEsporta,
         &TfrmExpCartoline::cmdEsportaClick},
        {cmdGuida, "cmdGuida", "icons/guida", 694, QStringLiteral("Guida"), kHintGuida,
         &TfrmExpCartoline::cmdGuidaClick},
        {cmdEsci, "cmdEsci", "icons/esci", 760, QStringLiteral("Esci"), kHintEsci, &TfrmExpCartoline::cmdEsciClick},
    };
    for (const Pulsante& p : pulsanti) {
        p.button = new TImageButton(QString::fromLatin1(p.name), picture(QString::fromLatin1(p.picture), QSize(52, 52)),
                                    panContainer);
        p.button->move(p.x, 16);
        p.button->setAccessibleName(p.accessible);
        p.button->setAccessibleDescription(p.hint);
        p.button->setToolTip(p.accessible);
        const QString hint = p.hint;
        connect(p.button, &TImageButton::hovered, this, [this, hint] { panInfo->setText(hint); });
        connect(p.button, &TImageButton::clicked, this, p.handler);
    }
}

void TfrmExpCartoline::creaGriglia()
{
    m_model = new TExportModel(this);
    grdRecords = new QTableView(panContainer);
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setGeometry(8, 84, 821, 409);
    grdRecords->setModel(m_model);
    grdRecords->setAlternatingRowColors(true);
    grdRecords->setWordWrap(false);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectItems);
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

    // Every row is 21 high: the view never measures the rows of a big archive one by one.
    QHeaderView* righe = grdRecords->verticalHeader();
    righe->hide();
    righe->setSectionResizeMode(QHeaderView::Fixed);
    righe->setMinimumSectionSize(21);
    righe->setDefaultSectionSize(21);
    QHeaderView* colonne = grdRecords->horizontalHeader();
    colonne->setHighlightSections(false);
    colonne->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    colonne->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < kExportColumns; ++c)
        grdRecords->setColumnWidth(c, kExportColumnTable[static_cast<std::size_t>(c)].width);
}

void TfrmExpCartoline::segnaSfondo(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

QString TfrmExpCartoline::filePath() const
{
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
    if (editing && grdRecords->viewport()->isAncestorOf(editing)) {
        emit grdRecords->itemDelegate()->commitData(editing);
        emit grdRecords->itemDelegate()->closeEditor(editing, QAbstractItemDelegate::NoHint);
    }
    const QString path = filePath();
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
    if (m_guida)
        m_guida(*this);
}

void TfrmExpCartoline::cmdEsciClick()
{
    close();
}

void TfrmExpCartoline::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        FormShow();
    }
}

// FormMouseMove: the background, the panel, the grid and the two bars empty the status
// line. The window and the panel count only where no control covers them.
bool TfrmExpCartoline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* w = static_cast<QWidget*>(watched);
        const bool ricopre =
            (w == this || w == panContainer) && w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!ricopre)
            panInfo->setText(QString());
    }
    return TDialogForm::eventFilter(watched, event);
}
