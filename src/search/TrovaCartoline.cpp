/*
 * Runs the archive search window. It first shows a filter page of ten captioned edits, and after a
 * search it shows the shared list page in the filter page's place. "Cerca" builds a SearchFilter
 * from the edits, lists every matching card of the editor's archive, sorts the lines and swaps the
 * pages. The list page's buttons and double click come back here to find, print, show covers, or
 * open the selected card in the editor. A double click always closes the window, and an accepted
 * covers window closes it too. Each requested show resets the find state, and done clears the
 * list.
 */
#include "search/TrovaCartoline.h"

#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "search/Copertine.h"
#include "search/HitRule.h"
#include "search/ListPage.h"
#include "search/ListedCard.h"
#include "search/Riepilogo.h"
#include "storage/Archivio.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

namespace {

// Describes one filter edit: its object name, its UTF-8 caption, the card field it tests and the
// object name of its highlight frame.
struct Filtro {
    const char* edit;
    const char* caption;
    Campo campo;
    const char* highlight;
};

// In row order, left column first: the order of counting, testing and the Enter chain.
constexpr std::array<Filtro, TfrmTrovaCartoline::kFiltri> kFiltriTabella = {{
    {"txtTitolo", "Titolo album:", Campo::Titolo, "effCampo01"},
    {"txtTipologia", "Tipologia:", Campo::Tipologia, "effCampo02"},
    {"txtEditore", "Artista / Band:", Campo::Editore, "effCampo09"},
    {"txtSerie", "Etichetta discografica:", Campo::Serie, "effCampo10"},
    {"txtDescrizione", "Tracce principali:", Campo::Descrizione, "effCampo05"},
    {"txtAnno", "Anno di uscita:", Campo::Anno, "effCampo06"},
    {"txtMittente", "Nazione:", Campo::Mittente, "effCampo07"},
    {"txtDestinatario", "Codice catalogo:", Campo::Destinatario, "effCampo08"},
    {"txtTesto", "Inserti:", Campo::Testo, "effCampo03"},
    {"txtNote", "Note:", Campo::Note, "effCampo04"},
}};

// The editor mode, compared with lblMemory's trimmed text, in which a double click opens the
// selected card.
const QString kModoCartoline = QStringLiteral("cartoline");

} // namespace

// There is no range check, so `i` must lie in 0 to kFiltri - 1.
Campo TfrmTrovaCartoline::campoFiltro(int i)
{
    return kFiltriTabella[static_cast<std::size_t>(i)].campo;
}

TfrmTrovaCartoline::TfrmTrovaCartoline(TfrmCartoline& editor)
    : TDialogForm(&editor, Look::FixedDialog), m_editor(editor)
{
    setObjectName(QStringLiteral("frmTrovaCartoline"));
    setWindowTitle(QStringLiteral(" Trova dischi in vinile in archivio"));
    setFixedSize(862, 560);
    // This centres the 833 x 529 pages in the 862 x 560 window, at offset (14, 15) after integer
    // division.
    const QPoint panelAt((862 - TSearchPage::kSize.width()) / 2, (560 - TSearchPage::kSize.height()) / 2);

    panAvvio = new TSearchPage(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    panAvvio->move(panelAt);
    buildFilterPage();

    panContainer = new TListPage(TListPage::Count::Shown, QStringLiteral("search/istruzioni_elenco"), this);
    panContainer->move(panelAt);
    // The list page stays hidden until a search succeeds.
    panContainer->hide();
    connect(panContainer->btnTrova, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnTrovaClick);
    connect(panContainer->btnChiudi, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnChiudiClick);
    connect(panContainer->btnStampa, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnStampaClick);
    connect(panContainer, &TListPage::listDoubleClicked, this, &TfrmTrovaCartoline::lstRecordsDblClick);
    connect(panContainer->btnCopertine, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnCopertineClick);
}

TfrmTrovaCartoline::~TfrmTrovaCartoline() = default;

void TfrmTrovaCartoline::buildFilterPage()
{
    auto* logo = new QLabel(panAvvio);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(picture(QStringLiteral("search/logo"), QSize(60, 60)));
    logo->setGeometry(14, 9, 60, 60);
    auto* istruzioni = new QLabel(panAvvio);
    istruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    showPicture(*istruzioni, QStringLiteral("search/istruzioni_filtri"), QSize(730, 60));
    istruzioni->setGeometry(88, 9, 730, 60);

    QFont editFont(QStringLiteral("Verdana"));
    editFont.setPixelSize(12);
    editFont.setBold(true);
    const QString captionStyle = QStringLiteral("color: #12304F; font: bold 12px 'Verdana';");
    for (int i = 0; i < kFiltri; ++i) {
        const Filtro& f = kFiltriTabella[static_cast<std::size_t>(i)];
        // Even indices take the left column and odd indices the right, and each pair shares a row
        // 72 pixels below the one before. Example: i = 5 gives x 453 and y 90 + 2 * 72 = 234.
        const int x = i % 2 == 0 ? 52 : 453;
        const int y = 90 + (i / 2) * 72;

        auto* caption = new QLabel(QString::fromUtf8(f.caption), panAvvio);
        // The names run from lblCampo01 to lblCampo10, zero-padded to two digits.
        caption->setObjectName(QStringLiteral("lblCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        caption->setStyleSheet(captionStyle);
        caption->setGeometry(x, y, 328, 20);

        auto* eff = new QFrame(panAvvio);
        eff->setObjectName(QString::fromLatin1(f.highlight));
        eff->setStyleSheet(
            QStringLiteral("QFrame { background: #FFE44D; border: 1px solid #E0A800; border-radius: 4px; }"));
        // The highlight frame sits 4 pixels left of the column and frames the edit below the
        // caption. It is hidden until its edit gets focus.
        eff->setGeometry(x - 4, y + 20, 328, 30);
        eff->hide();
        effCampi[static_cast<std::size_t>(i)] = eff;

        auto* edit = new QLineEdit(panAvvio);
        edit->setObjectName(QString::fromLatin1(f.edit));
        edit->setFont(editFont);
        edit->setGeometry(x, y + 24, 320, 22);
        // The filter shows and hides the highlight as focus moves, and chains Return from edit to
        // edit.
        edit->installEventFilter(this);
        filtri[static_cast<std::size_t>(i)] = edit;
        captionFor(*caption, *edit);
    }

    lblAttendere = new QLabel(QStringLiteral("Ricerca schede in corso. Attendere..."), panAvvio);
    lblAttendere->setObjectName(QStringLiteral("lblAttendere"));
    lblAttendere->setAlignment(Qt::AlignCenter);
    lblAttendere->setStyleSheet(QStringLiteral("color: #008B8B; font: bold 14px 'Verdana'; background: #F0FBFB; "
                                               "border: 1px solid #008B8B; border-radius: 6px;"));
    lblAttendere->setGeometry(226, 472, 381, 36);
    lblAttendere->hide();

    // lblConta and lblMemory are hidden. lblConta takes the number of filled filters, and a double
    // click opens a card only when lblMemory reads kModoCartoline.
    lblConta = new QLabel(QStringLiteral("0"), panAvvio);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->hide();
    lblMemory = new QLabel(QStringLiteral("lblMemory"), panAvvio);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    btnAnnulla = makeSearchButton(QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"),
                                  QStringLiteral("search/chiudi"), panAvvio);
    btnAnnulla->move(16, 472);
    btnCerca =
        makeSearchButton(QStringLiteral("btnCerca"), QStringLiteral("Cerca"), QStringLiteral("search/lente"), panAvvio);
    btnCerca->move(667, 472);
    // On a mouse press the filter shows the wait notice already, before the click handler starts
    // the scan.
    btnCerca->installEventFilter(this);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnAnnullaClick);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaCartoline::btnCercaClick);
}

void TfrmTrovaCartoline::showWaitNotice()
{
    lblAttendere->show();
    // Raising the notice keeps any sibling from covering it.
    lblAttendere->raise();
    // Painted now: the scan that follows keeps the event loop busy.
    lblAttendere->repaint();
}

void TfrmTrovaCartoline::btnCercaClick()
{
    showWaitNotice();
    SearchFilter filter;
    for (int i = 0; i < kFiltri; ++i)
        filter.add(campoFiltro(i), filtri[static_cast<std::size_t>(i)]->text());
    lblConta->setText(QString::number(filter.filledCount()));

    ListLines lines;
    try {
        listArchive(m_editor.archivePath(), lines, [&filter](const TScheda& s) { return filter.matches(s); });
    } catch (const EArchivioAccess&) {
        lblAttendere->hide();
        m_editor.platform().dialogs.notice(this, kMsgArchivioAccesso);
        return;
    }
    // The lines are sorted once, after the whole archive is read, as ListLines::sort expects.
    lines.sort();
    panContainer->setLines(std::move(lines));
    // lblTrovate exists here because this page is made with Count::Shown.
    panContainer->lblTrovate->setText(
        QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(panContainer->lines().count()));
    panContainer->show();
    panAvvio->hide();
    lblAttendere->hide();
    panContainer->txtTrova->clear();
    panContainer->txtTrova->setFocus();
}

void TfrmTrovaCartoline::btnAnnullaClick()
{
    close();
}

void TfrmTrovaCartoline::btnChiudiClick()
{
    close();
}

void TfrmTrovaCartoline::btnTrovaClick()
{
    panContainer->trova(m_editor.platform().dialogs);
}

void TfrmTrovaCartoline::btnStampaClick()
{
    stampaRiepilogo(*this, m_editor.platform().dialogs, kTitoloRiepilogoArchivio, panContainer->lines());
}

void TfrmTrovaCartoline::btnCopertineClick()
{
    TfrmCopertine window(m_editor, TfrmCopertine::Elenco::Ricerca, panContainer->posizioni(), this);
    // Accepting the covers window closes this window too; otherwise this window stays open.
    if (m_editor.platform().dialogs.execModal(window) == QDialog::Accepted)
        close();
}

void TfrmTrovaCartoline::lstRecordsDblClick()
{
    const int selected = panContainer->selectedIndex();
    // With no selection, or with lblMemory in another mode, nothing opens, but the window still
    // closes.
    if (selected >= 0 && trimControls(lblMemory->text()) == kModoCartoline) {
        try {
            openListedCard(m_editor, panContainer->lines().position(selected));
        } catch (const std::exception&) {
            // the window closes without a message; what was shown stays
        }
    }
    close();
}

void TfrmTrovaCartoline::FormShow()
{
    panContainer->resetFind();
    filtri[0]->setFocus();
}

void TfrmTrovaCartoline::FormClose()
{
    // Clearing the model drops the line data when the window ends.
    panContainer->model().clear();
    lblAttendere->hide();
}

void TfrmTrovaCartoline::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    // Spontaneous shows come from the window system, so only shows the program asks for centre the
    // window and reset it.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        FormShow();
    }
}

void TfrmTrovaCartoline::done(int result)
{
    // FormClose runs before the base class ends the dialog.
    FormClose();
    TDialogForm::done(result);
}

bool TfrmTrovaCartoline::eventFilter(QObject* watched, QEvent* event)
{
    // The mouse press is not consumed, so the button still gets its click.
    if (watched == btnCerca && event->type() == QEvent::MouseButtonPress)
        showWaitNotice();
    for (int i = 0; i < kFiltri; ++i) {
        if (watched != filtri[static_cast<std::size_t>(i)])
            continue;
        switch (event->type()) {
        case QEvent::FocusIn:
            effCampi[static_cast<std::size_t>(i)]->show();
            break;
        case QEvent::FocusOut:
            effCampi[static_cast<std::size_t>(i)]->hide();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The modulo wraps the chain: Return in the last edit goes back to the first.
                filtri[static_cast<std::size_t>((i + 1) % kFiltri)]->setFocus();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return TDialogForm::eventFilter(watched, event);
}
