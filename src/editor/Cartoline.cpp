/*
 * TfrmCartoline is the card editor window. Its constructor builds the drawn background, the two
 * photo slots, the fields and the buttons, then wires the keyboard. A card moves between the
 * widgets and a TScheda through MostraScheda and LeggiScheda; the text edits are indexed by Campo,
 * and the six attachment values live in hidden labels. Navigation and saving go through
 * navigazione, using the archive path in lblFile and the position in lblPosizione. Photos are read
 * through TFotoPrefetch and stored with the card. eventFilter handles Return and the value field's
 * keys, formats the value on leaving it, and drives the hint text of the status strip.
 */
#include "editor/Cartoline.h"

#include "editor/AllegaCartella.h"
#include "editor/Allegati.h"
#include "editor/CartolineLayout.h"
#include "editor/CartolineTastiera.h"
#include "editor/FotoAzioni.h"
#include "editor/FotoPrefetch.h"
#include "editor/FotoSlot.h"
#include "editor/Navigazione.h"
#include "editor/Valore.h"
#include "editor/WebCam.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"
#include "storage/Journal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <optional>

using namespace cartoline;
using navigazione::Verso;

namespace {

// Applied to the panel, so it reaches every child. The last rule matches the captions that
// creaCampi marks with the "campo" property.
const QString kStileCampi =
    QStringLiteral("QLineEdit { font: bold 12px \"Verdana\"; color: #000000; background-color: #F0F8FF;"
                   " border: 1px solid #87CEEB; padding: 0 3px; }"
                   "QLineEdit:focus { background-color: #FFFF00; }"
                   "QLabel#panInfo { font: 12pt \"Tahoma\"; color: white; }"
                   "QLabel#lblNome { font: bold 12pt \"Verdana\"; color: #FFFF00; }"
                   "QLabel#lblPosizione { font: bold 12pt \"Verdana\"; color: #000000; }"
                   "QCheckBox#chkInVendita { font: bold 10pt \"Verdana\"; }"
                   "QLabel[campo=\"true\"] { font: 9pt \"Verdana\"; color: #1B3A5C; }");

} // namespace

TfrmCartoline::TfrmCartoline(Platform& platform, TEditorLinks links, QWidget* parent)
    : TForm(parent), m_platform(platform), m_links(std::move(links)), m_prefetch(std::make_unique<TFotoPrefetch>())
{
    setObjectName(QStringLiteral("frmCartoline"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Archivio Vinili"));
    // The panel comes first because every control below is its child.
    createPanel(kPanelSize);
    panel()->setStyleSheet(kStileCampi);
    creaSfondo();
    creaFoto();
    creaCampi();
    creaPulsanti();
    collegaTastiera(*this);
    // The window and the panel are marked too, so the mouse over empty areas clears the hint;
    // eventFilter limits this to places no control covers.
    segnaSfondo(this);
    segnaSfondo(panel());
}

TfrmCartoline::~TfrmCartoline() = default;

// The drawn background: outer frame, toolbar boxes, the section, the fields' panel and
// the status strip. Created first so that every control lies above it.
void TfrmCartoline::creaSfondo()
{
    auto* container = new TShape(QStringLiteral("shpContainer"), {8, 8, 977, 675}, QColor(0x42, 0x7A, 0xA8), panel());
    container->setGradient(QColor(0x42, 0x7A, 0xA8), Qt::white);
    container->setBorder(Qt::white, 2);
    container->setRadius(8);
    segnaSfondo(container);
    for (int i = 0; i < int(kBoxToolbar.size()); ++i) {
        auto* box = new TShape(QStringLiteral("shpPulsanti0%1").arg(i + 1), kBoxToolbar[i], Qt::white, panel());
        box->setBorder(QColor(0x9F, 0xB6, 0xCD));
        box->setRadius(6);
        segnaSfondo(box);
    }
    auto* sezione = new TShape(QStringLiteral("shpSezione01"), {16, 80, 962, 554}, QColor(0xC8, 0xD6, 0xE3), panel());
    sezione->setBorder(QColor(0x9F, 0xB6, 0xCD));
    sezione->setRadius(6);
    segnaSfondo(sezione);
    auto* sfondo = new TShape(QStringLiteral("shpSfondo"), {452, 86, 520, 542}, Qt::white, panel());
    sfondo->setBorder(QColor(0x9F, 0xB6, 0xCD));
    sfondo->setRadius(4);
    segnaSfondo(sfondo);
    auto* info = new TShape(QStringLiteral("shpInfo"), {16, 642, 962, 32}, QColor(0x30, 0x30, 0xDD), panel());
    info->setRadius(4);
    segnaSfondo(info);
    // The status strip; buttons write their hint here on hover.
    panInfo = new QLabel(kStatoIniziale, panel());
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setGeometry(24, 646, 946, 24);

    auto* striscia = new QLabel(panel());
    striscia->setObjectName(QStringLiteral("bkgNomeArchivio"));
    striscia->setPixmap(picture(QStringLiteral("editor/nome_archivio"), QSize(500, 22)));
    striscia->setGeometry(462, 96, 500, 22);
    // Created after the strip picture with the same geometry, so the name is drawn over it.
    lblNome = new QLabel(QStringLiteral("NOME ARCHIVIO DISCHI IN VINILE"), panel());
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblNome->setAlignment(Qt::AlignCenter);
    lblNome->setGeometry(462, 96, 500, 22);
    segnaSfondo(lblNome);

    // Hidden, it holds the archive path that archivePath reads.
    lblFile = new QLabel(panel());
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
}

void TfrmCartoline::creaCampi()
{
    for (const CampoEditor& c : kCampiEditor) {
        const CampoInfo& info = campoInfo(c.campo);
        auto* e = new QLineEdit(panel());
        e->setObjectName(QString::fromLatin1(info.control));
        // The capacity caps typing, so an edit's text fits its stored field.
        e->setMaxLength(info.capacity);
        e->setGeometry(c.x, c.y, c.width, 22);
        // The window's filter sees every key and focus change of every edit.
        e->installEventFilter(this);
        // Stored at the Campo's index, so MostraScheda and LeggiScheda can address an edit by the
        // field's number.
        edits[static_cast<int>(c.campo)] = e;

        auto* l = new QLabel(QString::fromUtf8(info.label), panel());
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(info.name));
        l->setProperty("campo", true);
        captionFor(*l, *e);
        // The notes caption sits at a fixed place instead of above its edit.
        if (c.campo == Campo::Note)
            l->setGeometry(462, 602, 44, 16);
        else
            l->setGeometry(c.x, c.y - 18, c.width, 16);
    }
    edit(Campo::Anno)->setAlignment(Qt::AlignCenter);
    edit(Campo::Valore)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit(Campo::Valore)->setText(QStringLiteral("0,00"));
    // The limit widened to show a long normalised value narrows again with its text,
    // never below the capacity, so that no edit ever cuts what is shown.
    connect(edit(Campo::Valore), &QLineEdit::textChanged, this, [e = edit(Campo::Valore)](const QString& text) {
        // Typing a shorter text brings the limit back down to the capacity.
        e->setMaxLength(std::max(campoInfo(Campo::Valore).capacity, int(text.size())));
    });

    auto* ico = new QLabel(panel());
    ico->setObjectName(QStringLiteral("icoInVendita"));
    ico->setPixmap(picture(QStringLiteral("editor/ico_vendita"), QSize(40, 28)));
    ico->setGeometry(810, 594, 40, 28);
    chkInVendita = new QCheckBox(QStringLiteral("In vendita"), panel());
    chkInVendita->setObjectName(QStringLiteral("chkInVendita"));
    chkInVendita->setGeometry(858, 596, 110, 24);
    // Tracking lets eventFilter see moves over the checkbox and show its hint.
    chkInVendita->setMouseTracking(true);
    chkInVendita->installEventFilter(this);

    // Six hidden labels named after the six controls that follow File01 in kCampi; they carry the
    // attachment values between the card and the attachment window.
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(panel());
        l->setObjectName(QString::fromLatin1(kCampi[static_cast<int>(Campo::File01) + i].control));
        l->hide();
        allegati[i] = l;
    }
}

void TfrmCartoline::creaPulsanti()
{
    using Gestore = void (TfrmCartoline::*)();
    // Buttons are matched to handlers by object name; a name in neither table gets no click
    // handler, except cmdEsci.
    const std::pair<const char*, Gestore> gestori[] = {
        {"cmdNuovo", &TfrmCartoline::cmdNuovoClick},
        {"cmdSalva", &TfrmCartoline::cmdSalvaClick},
        {"cmdPrimo", &TfrmCartoline::cmdPrimoClick},
        {"cmdIndietro", &TfrmCartoline::cmdIndietroClick},
        {"cmdAvanti", &TfrmCartoline::cmdAvantiClick},
        {"cmdUltimo", &TfrmCartoline::cmdUltimoClick},
        {"btnCaricaFoto", &TfrmCartoline::btnCaricaFotoClick},
        {"btnCaricaFoto02", &TfrmCartoline::btnCaricaFoto02Click},
        {"btnSalvaFoto", &TfrmCartoline::btnSalvaFotoClick},
        {"btnSalvaFoto02", &TfrmCartoline::btnSalvaFoto02Click},
        {"btnCancFoto", &TfrmCartoline::btnCancFotoClick},
        {"btnCancFoto02", &TfrmCartoline::btnCancFoto02Click},
        {"btnZoomFoto", &TfrmCartoline::btnZoomFotoClick},
        {"btnZoomFoto02", &TfrmCartoline::btnZoomFoto02Click},
        {"cmdFile", &TfrmCartoline::cmdFileClick},
        {"btnAcquisisciFoto", &TfrmCartoline::btnAcquisisciFotoClick},
        {"btnAcquisisciFoto02", &TfrmCartoline::btnAcquisisciFoto02Click},
    };
    // Windows that other parts of the program provide: nothing happens until they are
    // wired.
    using Link = std::function<void(TfrmCartoline&)> TEditorLinks::*;
    const std::pair<const char*, Link> finestre[] = {
        {"cmdTrova", &TEditorLinks::trova},
        {"cmdCercaDisponibili", &TEditorLinks::inVendita},
        {"cmdAnteprima", &TEditorLinks::anteprima},
        {"cmdStampa", &TEditorLinks::stampa},
        {"cmdEsporta", &TEditorLinks::esporta},
        {"cmdSlideShow", &TEditorLinks::slideshow},
        {"cmdStatistiche", &TEditorLinks::statistiche},
        {"cmdCopertine", &TEditorLinks::copertine},
        {"cmdGuida", &TEditorLinks::guida},
    };

    auto crea = [&](const Pulsante& p) {
        auto* b = new TImageButton(QString::fromLatin1(p.nome),
                                   picture(QString::fromLatin1(p.immagine), QSize(p.w, p.h)), panel());
        b->move(p.x, p.y);
        b->setHint(QString::fromUtf8(p.suggerimento));
        if (p.nomeLettore)
            b->setAccessibleName(QString::fromUtf8(p.nomeLettore));
        connect(b, &TImageButton::hovered, this, [this, b] { panInfo->setText(b->hint()); });
        const QLatin1String nome(p.nome);
        for (const auto& [n, gestore] : gestori)
            if (nome == n)
                connect(b, &TImageButton::clicked, this, gestore);
        for (const auto& [n, link] : finestre)
            if (nome == n)
                // Captured by a name of its own: clang 14, which builds the fuzz targets,
                // cannot capture a structured binding.
                connect(b, &TImageButton::clicked, this, [this, link = link] {
                    // An unset link leaves the click with no effect.
                    if (m_links.*link)
                        (m_links.*link)(*this);
                });
        if (nome == "cmdEsci")
            connect(b, &TImageButton::clicked, this, &QWidget::close);
    };
    for (const Pulsante& p : kToolbar)
        crea(p);
    for (const Pulsante& p : kPulsantiFoto)
        crea(p);
    // Empty after SvuotaScheda; position() then returns an empty text.
    lblPosizione = new QLabel(panel());
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setGeometry(573, 34, 45, 24);
}

void TfrmCartoline::creaFoto()
{
    struct Lato {
        const char* cornice;
        const char* slot;
        const char* badge;
        const char* bianco;
        int y;
    };
    const Lato lati[] = {{"shpFoto", "imgFoto", "editor/badge_1", "editor/foto_copertina", 86},
                         {"shpFoto02", "imgFoto02", "editor/badge_2", "editor/foto_disco", 360}};
    for (const Lato& l : lati) {
        auto* cornice = new TShape(QString::fromLatin1(l.cornice), {70, l.y, 374, 268}, Qt::white, panel());
        cornice->setBorder(QColor(0x9F, 0xB6, 0xCD));
        auto* badge = new QLabel(panel());
        // The side at y 86 gets "ico01", the other "ico02".
        badge->setObjectName(QStringLiteral("ico0%1").arg(l.y == 86 ? 1 : 2));
        badge->setPixmap(picture(QString::fromLatin1(l.badge), QSize(42, 28)));
        badge->setGeometry(22, l.y, 42, 28);
        auto* slot = new TFotoSlot(pictureImage(QString::fromLatin1(l.bianco), QSize(366, 260)), panel());
        slot->setObjectName(QString::fromLatin1(l.slot));
        slot->setGeometry(74, l.y + 4, 366, 260);
        segnaSfondo(slot);
        (l.y == 86 ? imgFoto : imgFoto02) = slot;
    }
}

// The controls over which the mouse clears the status line.
void TfrmCartoline::segnaSfondo(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
    w->setProperty("sfondo", true);
}

QString TfrmCartoline::archivePath() const
{
    return trimControls(lblFile->text());
}
QString TfrmCartoline::archiveName() const
{
    return trimControls(lblNome->text());
}
QString TfrmCartoline::position() const
{
    return trimControls(lblPosizione->text());
}

void TfrmCartoline::MostraScheda(const TScheda& scheda)
{
    // Edits 0 up to kCampiTesto-1 take the card's text fields in Campo order.
    for (int i = 0; i < kCampiTesto; ++i) {
        edits[i]->setText(takeText(scheda, static_cast<Campo>(i)));
        edits[i]->setCursorPosition(0); // a long text shows its beginning
    }
    const QString vendita = takeText(scheda, Campo::InVendita);
    // A stored value that is neither marker leaves the checkbox as it was.
    if (vendita == kInVenditaSi)
        chkInVendita->setChecked(true);
    else if (vendita == kInVenditaNo)
        chkInVendita->setChecked(false);
    for (int i = 0; i < 6; ++i)
        allegati[i]->setText(takeText(scheda, static_cast<Campo>(static_cast<int>(Campo::File01) + i)));
}

TScheda TfrmCartoline::LeggiScheda() const
{
    // Starting from an empty card, each field not written here keeps its empty value.
    TScheda s = emptyScheda();
    for (int i = 0; i < kCampiTesto; ++i)
        putText(s, static_cast<Campo>(i), edits[i]->text());
    putText(s, Campo::InVendita, chkInVendita->isChecked() ? kInVenditaSi : kInVenditaNo);
    for (int i = 0; i < 6; ++i)
        putText(s, static_cast<Campo>(static_cast<int>(Campo::File01) + i), allegati[i]->text());
    return s;
}

namespace {

// Shows what was read into the slot. False when something stands at the photo's name but
// cannot be shown (a damaged file, a link, a FIFO): the slot then keeps it as it is for
// the next save.
bool mostraFoto(TFotoSlot& slot, TFotoPrefetch::Foto foto)
{
    // A photo read successfully is shown first; only then do absence or damage decide.
    if (slot.mostra(std::move(foto.pronta)))
        return true;
    if (!foto.presente) {
        slot.showBlank();
        return true;
    }
    slot.showUnreadable(std::move(foto.illeggibile));
    return false;
}

} // namespace

// Each slot on its own: a missing or damaged disc photo shows the disc slot's blank
// picture and leaves a good cover on show (and the other way round), so that the next
// save never writes a blank over a good photo.
void TfrmCartoline::CaricaFoto()
{
    fileio::Failure rifiuto = fileio::Failure::None;
    // On refusal, `foto` is empty and `rifiuto` holds the reason.
    const auto foto = m_platform.folder().sub(ProgramFolder::Sub::Foto, &rifiuto);
    const TFotoPrefetch::Dove dove{foto, archiveName(), imgFoto->drawnSize(), imgFoto02->drawnSize()};
    TFotoPrefetch::Coppia coppia = m_prefetch->prendi(dove, position());
    const bool copertinaOk = mostraFoto(*imgFoto, std::move(coppia.copertina));
    const bool discoOk = mostraFoto(*imgFoto02, std::move(coppia.disco));
    // The user most often moves on by one card: its photos are decoded while this
    // card is looked at.
    m_prefetch->anticipa(dove, position());
    // The folder warning comes once per opened archive, since FormShow resets the flag; the
    // unreadable-photo warning below comes for every card.
    if (!foto && !m_avvisoFoto) {
        m_avvisoFoto = true;
        m_platform.dialogs.warning(this, ProgramFolder::refusal(ProgramFolder::Sub::Foto, rifiuto));
    }
    if (!copertinaOk || !discoOk)
        m_platform.dialogs.warning(this, fotoazioni::msgFotoIlleggibili(!copertinaOk, !discoOk));
}

bool TfrmCartoline::SalvaFoto()
{
    // Saves the photos under the position shown now.
    return SalvaFoto(position());
}

bool TfrmCartoline::SalvaFoto(const QString& posizione)
{
    return fotostore::save(m_platform.folder(), archiveName(), posizione, imgFoto->bytesToStore(),
                           imgFoto02->bytesToStore());
}

void TfrmCartoline::SvuotaScheda()
{
    for (QLineEdit* e : edits)
        e->clear();
    // Restores the same default value that creaCampi sets.
    edit(Campo::Valore)->setText(QStringLiteral("0,00"));
    chkInVendita->setChecked(false);
    for (QLabel* l : allegati)
        l->clear();
    imgFoto->showBlank();
    imgFoto02->showBlank();
    m_prefetch->svuota();
    lblPosizione->clear();
    // A new card starts at the title.
    edit(Campo::Titolo)->setFocus();
}

void TfrmCartoline::FormShow()
{
    // An archive has just been opened: what a program ended in the middle of a save left
    // behind is undone or goes now, and a folder without locks or a refused photo folder
    // is said again once.
    m_avvisoSenzaBlocco = false;
    // The two warning flags are reset before tidy and SvuotaScheda.
    m_avvisoFoto = false;
    journal::tidy(m_platform.folder());
    SvuotaScheda();
}

void TfrmCartoline::closeEvent(QCloseEvent* event)
{
    // The window is never closed here: closing only hands back through tornaAvvio, and does
    // nothing while that link is unset.
    event->ignore();
    if (m_links.tornaAvvio)
        m_links.tornaAvvio();
}

void TfrmCartoline::cmdNuovoClick()
{
    SvuotaScheda();
}

void TfrmCartoline::cmdSalvaClick()
{
    // The field being edited is finished first, so that a value typed and saved at
    // once is stored in its two-decimal form.
    QWidget* editing = focusWidget();
    if (editing == edit(Campo::Valore))
        txtValoreExit();
    if (editing)
        editing->clearFocus();

    // Required fields are checked before anything is written; the first missing one gets the
    // warning and the focus.
    if (const auto mancante = primoObbligatorioMancante([this](Campo c) { return edit(c)->text(); })) {
        m_platform.dialogs.warning(this, QString::fromUtf8(campoEditor(*mancante).avviso));
        edit(*mancante)->setFocus();
        return;
    }
    navigazione::Salvataggio esito;
    try {
        esito = navigazione::salva(archivePath(), position(), LeggiScheda(), archiveName(),
                                   {imgFoto->bytesToStore(), imgFoto02->bytesToStore()});
        // A new card takes the position the save gave it, so the next save rewrites it instead of
        // adding another.
        lblPosizione->setText(QString::number(esito.posizione));
    } catch (const EArchivioAccess& failure) {
        m_platform.dialogs.error(this, messaggioArchivio(failure));
        // On failure the focus goes back where it was, and nothing below is shown.
        if (editing)
            editing->setFocus();
        return;
    }
    m_platform.dialogs.information(
        this, esito.riscritta
                  ? QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")
                  : QStringLiteral("La scheda corrente è stata inserita in archivio."));
    if (!esito.fotoSalvate)
        m_platform.dialogs.warning(this, msgFotoNonSalvate(esito.motivoFoto));
    // Like the photo-folder warning, this one comes once per opened archive.
    if (esito.senzaBlocco && !m_avvisoSenzaBlocco) {
        m_avvisoSenzaBlocco = true;
        m_platform.dialogs.warning(this, kMsgSenzaBlocco);
    }
    if (editing)
        editing->setFocus();
}

QString msgFotoNonSalvate(fileio::Failure motivo)
{
    return QStringLiteral("La scheda è stata salvata, ma non le sue foto.\n\n") +
           ProgramFolder::refusal(ProgramFolder::Sub::Foto, motivo);
}

void TfrmCartoline::naviga(Verso verso)
{
    try {
        const navigazione::Esito esito = navigazione::naviga(archivePath(), position(), verso);
        switch (esito.tipo) {
        case navigazione::Esito::Tipo::Nulla:
            break;
        case navigazione::Esito::Tipo::ArchivioVuoto:
            // The position is cleared only when navigazione says so.
            if (esito.svuotaPosizione)
                lblPosizione->clear();
            m_platform.dialogs.information(this, QStringLiteral("L'archivio non contiene nessuna scheda."));
            break;
        case navigazione::Esito::Tipo::Scheda:
            MostraScheda(esito.scheda);
            // The position is set before CaricaFoto, which reads it through position().
            lblPosizione->setText(QString::number(esito.posizione));
            CaricaFoto();
            break;
        }
    } catch (const EArchivioAccess& failure) {
        m_platform.dialogs.error(this, messaggioArchivio(failure));
    }
}

void TfrmCartoline::cmdPrimoClick()
{
    naviga(Verso::Primo);
}
void TfrmCartoline::cmdIndietroClick()
{
    naviga(Verso::Indietro);
}
void TfrmCartoline::cmdAvantiClick()
{
    naviga(Verso::Avanti);
}
void TfrmCartoline::cmdUltimoClick()
{
    naviga(Verso::Ultimo);
}

void TfrmCartoline::btnCaricaFotoClick()
{
    // Each photo action has a twin: the unnumbered one works on imgFoto, the "02" one on
    // imgFoto02.
    fotoazioni::caricaDaFile(this, m_platform.dialogs, *imgFoto);
}
void TfrmCartoline::btnCaricaFoto02Click()
{
    fotoazioni::caricaDaFile(this, m_platform.dialogs, *imgFoto02);
}
void TfrmCartoline::btnSalvaFotoClick()
{
    fotoazioni::salvaSuDisco(this, m_platform.dialogs, *imgFoto);
}
void TfrmCartoline::btnSalvaFoto02Click()
{
    fotoazioni::salvaSuDisco(this, m_platform.dialogs, *imgFoto02);
}
void TfrmCartoline::btnCancFotoClick()
{
    imgFoto->showBlank();
}
void TfrmCartoline::btnCancFoto02Click()
{
    imgFoto02->showBlank();
}
void TfrmCartoline::btnZoomFotoClick()
{
    fotoazioni::zoom(this, m_platform.dialogs, *imgFoto);
}
void TfrmCartoline::btnZoomFoto02Click()
{
    fotoazioni::zoom(this, m_platform.dialogs, *imgFoto02);
}

void TfrmCartoline::cmdFileClick()
{
    allegaFile(*this);
}
void TfrmCartoline::btnAcquisisciFotoClick()
{
    // The text names the slot to acquire into.
    acquisisciFoto(*this, QStringLiteral("foto01"));
}
void TfrmCartoline::btnAcquisisciFoto02Click()
{
    acquisisciFoto(*this, QStringLiteral("foto02"));
}

void TfrmCartoline::txtValoreExit()
{
    QLineEdit* e = edit(Campo::Valore);
    // Formats the typed value into its stored form.
    const QString text = valore::normalize(e->text());
    // Twelve digits come back with ",00": the text is shown whole, though typing stays
    // limited to the field's capacity (see creaCampi); the stored copy is cut as ever.
    e->setMaxLength(std::max(campoInfo(Campo::Valore).capacity, int(text.size())));
    e->setText(text);
}

bool TfrmCartoline::filtraTasto(QLineEdit* e, QKeyEvent* key)
{
    const bool isValore = e == edit(Campo::Valore);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Every edit given this filter is in edits, so its index is its Campo.
        const int i = static_cast<int>(std::find(edits.begin(), edits.end(), e) - edits.begin());
        // As Tab does, the next field comes with its text selected, so typing replaces
        // it (the value field's "0,00" above all) instead of appending to it.
        edit(campoSuccessivo(static_cast<Campo>(i)))->setFocus(Qt::TabFocusReason);
        return isValore; // the other edits see their Return as well
    }
    // Tab and Backtab always pass so focus can move, and edits other than the value field filter
    // nothing.
    if (!isValore || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // A key that valore rejects is swallowed, so it never reaches the value field.
    return !valore::keyAccepted(key->key(), key->text());
}

bool TfrmCartoline::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // Non-widgets go straight to the base filter.
    if (!w)
        return TForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return filtraTasto(e, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::FocusOut:
        // A context menu (to paste, say) does not end the editing.
        if (w == edit(Campo::Valore) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            txtValoreExit();
        break;
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (w == chkInVendita) {
            panInfo->setText(kHintInVendita);
        } else if (w->property("sfondo").toBool()) {
            // Only the background itself: a move over a control that passes the event up
            // leaves the text alone.
            // The window and the panel only count where no control covers them; they are
            // also entered on the way to any control, which must not wipe the text.
            bool ricopre = w == this || w == panel();
            if (event->type() == QEvent::MouseMove)
                ricopre = ricopre && w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!ricopre)
                panInfo->setText(QString());
        }
        break;
    default:
        break;
    }
    // Unless a key was decided above, every event also goes to TForm's filter.
    return TForm::eventFilter(watched, event);
}
