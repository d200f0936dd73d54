#include "search/Copertine.h"

#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "editor/FotoSlot.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "search/CopertineMiniature.h"
#include "search/CopertineTesti.h"
#include "search/CopertineVista.h"
#include "search/ListedCard.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"

#include <QBoxLayout>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

QString copertine(int n)
{
    return n == 1 ? QStringLiteral("1 copertina") : QLocale().toString(n) + QStringLiteral(" copertine");
}

} // namespace

using namespace testiCopertine;

TfrmCopertine::TfrmCopertine(TfrmCartoline& editor, Elenco elenco, std::vector<int> posizioni, QWidget* owner)
    : TDialogForm(owner ? owner : &editor, Look::Maximised), m_editor(editor), m_elenco(elenco),
      m_posizioni(std::move(posizioni))
{
    setObjectName(QStringLiteral("frmCopertine"));
    setWindowTitle(QStringLiteral(" Copertine dei dischi in vinile"));
    setBackground(QColor(117, 163, 201), Qt::white);
    setHelpTopic(*this, QStringLiteral("copertine"));
    // Fill the screen's work area also where no window manager maximises the window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    carica();
    TMiniatureCopertine::Origine origine{m_editor.platform().programFolder, m_editor.archiveName(), {}, {}, {}};
    origine.posizioni.reserve(static_cast<std::size_t>(m_dati.count()));
    for (int i = 0; i < m_dati.count(); ++i)
        origine.posizioni.push_back(m_dati.posizione(i));
    origine.biancoCopertina = encodedFoto(m_editor.imgFoto->blankImage());
    origine.biancoDisco = encodedFoto(m_editor.imgFoto02->blankImage());
    m_miniature = std::make_unique<TMiniatureCopertine>(std::move(origine), ThumbnailCache());
    connect(m_miniature.get(), &TMiniatureCopertine::pronta, this, &TfrmCopertine::copertinaPronta);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    creaBarra();
    creaElenco();
    creaInfo();
    layout->addWidget(shpBarra);
    layout->addWidget(lstCopertine, 1);
    layout->addWidget(shpInfo);
    setTabOrder(txtFiltro, sldDimensione);
    setTabOrder(sldDimensione, cmdGuida);
    setTabOrder(cmdGuida, cmdEsci);
    setTabOrder(cmdEsci, lstCopertine);

    auto* trova = new QShortcut(QKeySequence::Find, this);
    connect(trova, &QShortcut::activated, this, [this] {
        txtFiltro->setFocus(Qt::ShortcutFocusReason);
        txtFiltro->selectAll();
    });
    for (const auto& [keys, verso] :
         {std::pair{QKeySequence(QKeySequence::ZoomIn), 1}, std::pair{QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
          std::pair{QKeySequence(QKeySequence::ZoomOut), -1}}) {
        auto* zoom = new QShortcut(keys, this);
        // A structured binding cannot be captured by clang 14: copy it into a variable first.
        const int passo = verso;
        connect(zoom, &QShortcut::activated, this,
                [this, passo] { sldDimensione->setValue(sldDimensione->value() + passo * sldDimensione->pageStep()); });
    }

    m_avanzamento = new QTimer(this);
    m_avanzamento->setInterval(300);
    connect(m_avanzamento, &QTimer::timeout, this, &TfrmCopertine::mostraAvanzamento);
    mostraConta();
}

TfrmCopertine::~TfrmCopertine()
{
    // The threads stop before the model and the view they deliver to go.
    m_miniature.reset();
}

void TfrmCopertine::carica()
{
    try {
        // The cards of the first screens now; the texts of the others come from a reading
        // of the whole archive on a thread of its own.
        m_dati.carica(m_editor.archivePath(), m_elenco == Elenco::Archivio ? nullptr : &m_posizioni, kSchedeSubito);
    } catch (const EArchivioAccess&) {
        // The cards read before the failure are shown; the user is told at the showing.
        m_letto = false;
    }
}

void TfrmCopertine::caricaTesti()
{
    // (An archive that could not be read has been reported once; it is not read again.)
    if (m_dati.completa() || m_testi || !m_letto)
        return;
    m_testi = new QFutureWatcher<std::optional<CopertineDati>>(this);
    connect(m_testi, &QFutureWatcherBase::finished, this, &TfrmCopertine::testiCaricati);
    // The thread works on copies: a wall closed meanwhile leaves it nothing to touch.
    m_testi->setFuture(QtConcurrent::run(
        [path = m_editor.archivePath(), posizioni = m_posizioni, tutte = m_elenco == Elenco::Archivio]() {
            std::optional<CopertineDati> dati(std::in_place);
            try {
                dati->carica(path, tutte ? nullptr : &posizioni);
            } catch (const EArchivioAccess&) {
                dati.reset();
            }
            return dati;
        }));
}

void TfrmCopertine::testiCaricati()
{
    std::optional<CopertineDati> dati = m_testi->future().takeResult();
    if (!dati || !m_dati.prendiTesti(std::move(*dati))) {
        // The archive could not be read again, or it changed meanwhile: the covers stay,
        // some without their titles.
        m_editor.platform().dialogs.error(this, kMsgArchivioAccesso);
        return;
    }
    const QModelIndex corrente = lstCopertine->currentIndex();
    const int indice = corrente.isValid() ? m_model->indice(corrente.row()) : -1;
    m_model->testiArrivati();
    if (const int riga = indice >= 0 ? m_model->riga(indice) : -1; riga >= 0) {
        lstCopertine->selectionModel()->setCurrentIndex(m_model->index(riga), QItemSelectionModel::ClearAndSelect);
        mostraSuggerimento(m_model->index(riga).data(Qt::ToolTipRole).toString());
    }
    mostraConta();
}

void TfrmCopertine::FormShow()
{
    if (m_model->rowCount() > 0)
        lstCopertine->setCurrentIndex(m_model->index(0));
    lstCopertine->setFocus();
    // The layout is in place by now: the covers in sight are asked for before the
    // window is first painted, so that their threads work while it is.
    aggiorna();
    m_avanzamento->start();
    // Should the first covers be slow (a photo being made, a busy disk), the texts wait
    // no longer than this.
    QTimer::singleShot(600, this, &TfrmCopertine::primaSchermata);
    if (!m_letto)
        m_editor.platform().dialogs.error(this, kMsgArchivioAccesso);
}

void TfrmCopertine::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmCopertine::resizeEvent(QResizeEvent* event)
{
    TDialogForm::resizeEvent(event);
    // A small screen keeps every control of the bar: the logo gives way, the filter
    // narrows.
    const bool stretta = width() < 1150;
    imgLogo->setVisible(!stretta);
    txtFiltro->setFixedWidth(stretta ? 200 : 320);
    pianificaAggiornamento();
}

void TfrmCopertine::pianificaAggiornamento()
{
    if (m_aggiornamento)
        return;
    m_aggiornamento = true;
    QTimer::singleShot(0, this, [this] {
        m_aggiornamento = false;
        aggiorna();
    });
}

void TfrmCopertine::aggiorna()
{
    // The cells share the list's width evenly: no ragged gap on the right.
    const QSize cella = m_delegate->cella();
    // (The list wraps a cell that would end exactly at its right edge.)
    const int larghezza = std::max(1, lstCopertine->viewport()->width() - 1);
    const int colonne = std::max(1, larghezza / cella.width());
    const QSize griglia(larghezza / colonne, cella.height());
    if (lstCopertine->gridSize() != griglia) {
        m_delegate->setLarghezza(griglia.width());
        if (m_model->rowCount() > 0)
            emit m_delegate->sizeHintChanged(m_model->index(0));
        lstCopertine->setGridSize(griglia);
        lstCopertine->verticalScrollBar()->setSingleStep(griglia.height() / 4);
        if (lstCopertine->currentIndex().isValid())
            lstCopertine->scrollTo(lstCopertine->currentIndex());
    }
    lblVuoto->setGeometry(lstCopertine->rect());
    const int righe = m_model->rowCount();
    if (righe == 0)
        return;

    // The covers in sight first, top to bottom, then a screen below (where a scroll
    // usually goes), then a screen above.
    const int righeSchermo = lstCopertine->viewport()->height() / griglia.height() + 2;
    const int primaRiga = lstCopertine->verticalScrollBar()->value() / griglia.height();
    const int primo = std::min(righe, primaRiga * colonne);
    const int visti = std::min(righe, primo + righeSchermo * colonne);
    m_primaInVista = primo;
    m_dopoInVista = visti;
    std::vector<int> indici;
    indici.reserve(static_cast<std::size_t>(3 * righeSchermo * colonne));
    for (int r = primo; r < visti; ++r)
        indici.push_back(m_model->indice(r));
    for (int r = visti; r < std::min(righe, visti + righeSchermo * colonne); ++r)
        indici.push_back(m_model->indice(r));
    for (int r = primo - 1; r >= std::max(0, primo - righeSchermo * colonne); --r)
        indici.push_back(m_model->indice(r));
    const int lato = static_cast<int>(std::lround(m_delegate->lato() * devicePixelRatioF()));
    m_miniature->richiedi(indici, lato);
}

void TfrmCopertine::copertinaPronta(int indice)
{
    const int riga = m_model->riga(indice);
    if (riga >= 0)
        lstCopertine->update(m_model->index(riga));
    // The first screen is in: the rest of the archive is read now, and the thumbnails
    // of the other cards made, not in its way.
    if (!m_primaSchermata) {
        bool tutte = true;
        // (The rows of the last look; a filter since may have left fewer.)
        for (int r = m_primaInVista; r < std::min(m_dopoInVista, m_model->rowCount()) && tutte; ++r)
            tutte = m_miniature->stato(m_model->indice(r)) != TMiniatureCopertine::Stato::DaFare;
        if (tutte)
            primaSchermata();
    }
}

void TfrmCopertine::primaSchermata()
{
    if (m_primaSchermata)
        return;
    m_primaSchermata = true;
    caricaTesti();
    m_miniature->avviaSfondo();
}

void TfrmCopertine::mostraConta()
{
    const int mostrate = m_model->rowCount();
    const int tutte = m_dati.count();
    lblConta->setText(mostrate == tutte
                          ? copertine(tutte)
                          : QStringLiteral("%1 di %2").arg(QLocale().toString(mostrate), copertine(tutte)));
    if (mostrate > 0) {
        lblVuoto->hide();
        return;
    }
    lblVuoto->setText(tutte > 0                       ? QStringLiteral("Nessuna copertina corrisponde al filtro.")
                      : m_elenco == Elenco::Ricerca   ? QStringLiteral("La ricerca non ha trovato nessuna scheda.")
                      : m_elenco == Elenco::InVendita ? QStringLiteral("Nessun disco in vinile è in vendita.")
                                                      : QStringLiteral("L'archivio non contiene nessuna scheda."));
    lblVuoto->setGeometry(lstCopertine->rect());
    lblVuoto->show();
}

void TfrmCopertine::mostraAvanzamento()
{
    if (m_miniature->sfondoFinito()) {
        lblMiniature->hide();
        m_avanzamento->stop();
        return;
    }
    lblMiniature->setText(
        QStringLiteral("Miniature pronte: %1 di %2")
            .arg(QLocale().toString(m_miniature->pronte()), QLocale().toString(m_miniature->totale())));
    lblMiniature->show();
}

void TfrmCopertine::mostraSuggerimento(const QString& testo)
{
    m_suggerimento = testo;
    panInfo->setText(panInfo->fontMetrics().elidedText(testo, Qt::ElideRight, panInfo->width()));
    panInfo->setToolTip(testo);
}

void TfrmCopertine::txtFiltroChange()
{
    // The cover in focus stays in focus when the filter keeps it.
    const QModelIndex corrente = lstCopertine->currentIndex();
    const int indice = corrente.isValid() ? m_model->indice(corrente.row()) : -1;
    m_model->filtra(txtFiltro->text());
    const int riga = indice >= 0 ? m_model->riga(indice) : -1;
    if (riga >= 0 || m_model->rowCount() > 0) {
        const QModelIndex nuovo = m_model->index(std::max(riga, 0));
        lstCopertine->selectionModel()->setCurrentIndex(nuovo, QItemSelectionModel::ClearAndSelect);
        lstCopertine->scrollTo(nuovo);
    }
    mostraConta();
}

void TfrmCopertine::sldDimensioneChange()
{
    m_delegate->setLato(sldDimensione->value());
    // The new cell size is set by aggiorna(); the cover in focus is kept in sight.
    aggiorna();
}

void TfrmCopertine::lstCopertineDblClick()
{
    const QModelIndex corrente = lstCopertine->currentIndex();
    if (!corrente.isValid())
        return;
    const int posizione = m_dati.posizione(m_model->indice(corrente.row()));
    try {
        openListedCard(m_editor, posizione);
    } catch (const std::exception&) {
        // The wall closes without a message, as a list does; what was shown stays.
    }
    m_aperta = posizione;
    accept();
}

void TfrmCopertine::cmdGuidaClick()
{
    showHelp(m_editor.platform(), *this, QStringLiteral("copertine"));
}

void TfrmCopertine::cmdEsciClick()
{
    close();
}

bool TfrmCopertine::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool invio = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == lstCopertine && invio) {
            lstCopertineDblClick();
            return true;
        }
        // From the filter, Return or the arrow down goes to the covers.
        if (watched == txtFiltro && (invio || key->key() == Qt::Key_Down)) {
            lstCopertine->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((watched == cmdGuida || watched == cmdEsci) && (invio || key->key() == Qt::Key_Space)) {
            static_cast<TImageButton*>(watched)->click();
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        // Ctrl and the wheel: the size of the covers, as in a file manager.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (watched == lstCopertine->viewport() && (wheel->modifiers() & Qt::ControlModifier)) {
            const int passi = wheel->angleDelta().y() / 120;
            if (passi != 0)
                sldDimensione->setValue(sldDimensione->value() + passi * sldDimensione->singleStep() * 2);
            return true;
        }
        break;
    }
    case QEvent::Resize:
        if (watched == panInfo)
            mostraSuggerimento(m_suggerimento);
        break;
    case QEvent::Enter:
        if (watched == txtFiltro)
            mostraSuggerimento(kHintFiltro);
        else if (watched == sldDimensione)
            mostraSuggerimento(kHintDimensione);
        break;
    case QEvent::FocusIn:
        if (watched == cmdGuida || watched == cmdEsci)
            mostraSuggerimento(watched == cmdGuida ? kHintGuida : kHintEsci);
        break;
    default:
        break;
    }
    return TDialogForm::eventFilter(watched, event);
}
