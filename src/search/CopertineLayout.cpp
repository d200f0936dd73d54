// The cover wall's layout: the bar with the title, the filter, the size slider and the
// buttons; the list of covers; the strip with the hint, the progress and the count.
#include "search/Copertine.h"

#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "search/CopertineTesti.h"
#include "search/CopertineVista.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSlider>

using namespace testiCopertine;

// Builds the top bar as a white rounded shape 76 pixels high, laid out left to right: the logo,
// the title over the archive name, a stretch, then the captioned filter and size slider, then the
// help and exit buttons. Every control here installs the window as its event filter.
void TfrmCopertine::creaBarra()
{
    auto* barra = new TShape(QStringLiteral("shpBarra"), {0, 0, 100, 76}, Qt::white, this);
    barra->setBorder(QColor(0x9F, 0xB6, 0xCD));
    barra->setRadius(6);
    barra->setFixedHeight(76);
    shpBarra = barra;
    auto* riga = new QHBoxLayout(shpBarra);
    riga->setContentsMargins(12, 6, 12, 6);
    riga->setSpacing(10);

    imgLogo = new QLabel(shpBarra);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    showPicture(*imgLogo, QStringLiteral("app/logo"), QSize(254, 60));
    riga->addWidget(imgLogo);
    riga->addSpacing(12);

    auto* titoli = new QVBoxLayout;
    titoli->setSpacing(2);
    lblTitolo = new QLabel(QStringLiteral("Copertine"), shpBarra);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setStyleSheet(QStringLiteral("QLabel { font: bold 16pt \"Verdana\"; color: #12304F; }"));
    const QString archivio = m_editor.archiveName();
    // The second line depends on m_elenco: a search result, the records on sale, or the whole
    // archive.
    lblArchivio =
        new QLabel(m_elenco == Elenco::Ricerca     ? QStringLiteral("Risultato della ricerca nell'archivio ") + archivio
                   : m_elenco == Elenco::InVendita ? QStringLiteral("Dischi in vendita dell'archivio ") + archivio
                                                   : QStringLiteral("Archivio: ") + archivio,
                   shpBarra);
    lblArchivio->setObjectName(QStringLiteral("lblArchivio"));
    lblArchivio->setStyleSheet(QStringLiteral("QLabel { font: 10pt \"Verdana\"; color: #2E5C8A; }"));
    titoli->addStretch();
    titoli->addWidget(lblTitolo);
    titoli->addWidget(lblArchivio);
    titoli->addStretch();
    riga->addLayout(titoli);
    // This stretch pushes the filter, the slider and the buttons to the right edge of the bar.
    riga->addStretch(1);

    // A caption above its control, the caption the control's name for a screen reader.
    auto colonna = [this, riga](QLabel*& didascalia, const char* nome, const QString& testo, QWidget* controllo,
                                const QString& accessibile) {
        // Stretches above and below keep the caption and its control centred vertically in the
        // bar; the spacing added after the column keeps it apart from the next one.
        auto* c = new QVBoxLayout;
        c->setSpacing(3);
        didascalia = new QLabel(testo, shpBarra);
        didascalia->setObjectName(QString::fromLatin1(nome));
        didascalia->setStyleSheet(kStileDidascalia);
        // With the buddy set, the caption's "&" letter gives an Alt shortcut that moves the focus
        // to the control.
        didascalia->setBuddy(controllo);
        controllo->setAccessibleName(accessibile);
        c->addStretch();
        c->addWidget(didascalia);
        c->addWidget(controllo);
        c->addStretch();
        riga->addLayout(c);
        riga->addSpacing(14);
    };
    txtFiltro = new QLineEdit(shpBarra);
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    txtFiltro->setStyleSheet(kStileCampo);
    txtFiltro->setFixedHeight(26);
    txtFiltro->setPlaceholderText(QStringLiteral("titolo, artista, etichetta, codice o genere"));
    txtFiltro->setClearButtonEnabled(true);
    txtFiltro->setAccessibleDescription(kHintFiltro);
    txtFiltro->installEventFilter(this);
    colonna(lblFiltro, "lblFiltro", QStringLiteral("&Filtro:"), txtFiltro, QStringLiteral("Filtro"));
    // textChanged fires on every edit, the clear button included, so the filter follows each
    // keystroke.
    connect(txtFiltro, &QLineEdit::textChanged, this, &TfrmCopertine::txtFiltroChange);

    sldDimensione = new QSlider(Qt::Horizontal, shpBarra);
    sldDimensione->setObjectName(QStringLiteral("sldDimensione"));
    // The slider sets the side of the covers: arrows move it by 8 and Page Up and Down by 32, and
    // it starts where the delegate starts.
    sldDimensione->setRange(kLatoMinimo, kLatoMassimo);
    sldDimensione->setSingleStep(8);
    sldDimensione->setPageStep(32);
    sldDimensione->setValue(kLatoIniziale);
    sldDimensione->setFixedWidth(190);
    sldDimensione->setAccessibleDescription(kHintDimensione);
    sldDimensione->installEventFilter(this);
    colonna(lblDimensione, "lblDimensione", QStringLiteral("&Dimensione:"), sldDimensione,
            QStringLiteral("Dimensione delle copertine"));
    connect(sldDimensione, &QSlider::valueChanged, this, &TfrmCopertine::sldDimensioneChange);

    // The member holds a reference to the window's button pointer, so that assigning p.button in
    // the loop fills cmdGuida or cmdEsci.
    struct Pulsante {
        TImageButton*& button;
        const char* nome;
        const char* immagine;
        QString accessibile;
        QString hint;
        void (TfrmCopertine::*click)();
    };
    for (const Pulsante& p : {Pulsante{cmdGuida, "cmdGuida", "icons/guida", QStringLiteral("Guida"), kHintGuida,
                                       &TfrmCopertine::cmdGuidaClick},
                              Pulsante{cmdEsci, "cmdEsci", "icons/esci", QStringLiteral("Esci"), kHintEsci,
                                       &TfrmCopertine::cmdEsciClick}}) {
        p.button = new TImageButton(QString::fromLatin1(p.nome),
                                    picture(QString::fromLatin1(p.immagine), QSize(52, 52)), shpBarra);
        // Room for the focus frame around the picture; the button takes the focus and
        // answers Space and Return, as every button does.
        p.button->setFixedSize(58, 58);
        p.button->setAlignment(Qt::AlignCenter);
        p.button->setStyleSheet(kStilePulsante);
        p.button->setFocusPolicy(Qt::StrongFocus);
        p.button->setAccessibleName(p.accessibile);
        p.button->setAccessibleDescription(p.hint);
        p.button->setToolTip(p.accessibile);
        p.button->installEventFilter(this);
        // The hint is copied out of p, since p exists only for the loop while the lambda outlives
        // it.
        const QString hint = p.hint;
        connect(p.button, &TImageButton::hovered, this, [this, hint] { mostraSuggerimento(hint); });
        connect(p.button, &TImageButton::clicked, this, p.click);
        riga->addWidget(p.button);
    }
}

void TfrmCopertine::creaElenco()
{
    // The delegate dereferences m_miniature, so the thumbnail maker must exist before this method
    // runs.
    m_model = new TCopertineModel(m_dati, this);
    m_delegate = new TCopertinaDelegate(*m_miniature, this);
    m_delegate->setLato(kLatoIniziale);

    lstCopertine = new QListView(this);
    lstCopertine->setObjectName(QStringLiteral("lstCopertine"));
    lstCopertine->setAccessibleName(QStringLiteral("Copertine dei dischi"));
    lstCopertine->setAccessibleDescription(QStringLiteral(
        "Frecce, Pagina su e giù, Inizio e Fine per muoversi; Invio o doppio clic per aprire la scheda."));
    // ListMode with a left-to-right flow and wrapping lays the covers out in rows that refill as
    // the width changes (Adjust); Static keeps them from being dragged.
    lstCopertine->setViewMode(QListView::ListMode);
    lstCopertine->setFlow(QListView::LeftToRight);
    lstCopertine->setWrapping(true);
    lstCopertine->setMovement(QListView::Static);
    lstCopertine->setResizeMode(QListView::Adjust);
    // A hundred thousand covers: never measured one by one.
    lstCopertine->setUniformItemSizes(true);
    lstCopertine->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCopertine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolls by pixels rather than by whole rows of covers.
    lstCopertine->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstCopertine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the width the cells share does not change as covers come.
    lstCopertine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without mouse tracking the view emits entered only while a button is held, so hovering would
    // not update the hint.
    lstCopertine->setMouseTracking(true);
    lstCopertine->setFrameShape(QFrame::NoFrame);
    lstCopertine->setStyleSheet(QStringLiteral("QListView#lstCopertine { background: white; border: 1px solid #9FB6CD;"
                                               " border-radius: 6px; }"));
    lstCopertine->setItemDelegate(m_delegate);
    lstCopertine->setModel(m_model);
    lstCopertine->installEventFilter(this);
    // The viewport gets its own filter, because mouse events over the covers reach the viewport
    // rather than the list.
    lstCopertine->viewport()->installEventFilter(this);

    // A child of the list, drawn over it; transparent for the mouse, so clicks still reach the
    // covers beneath it. It starts hidden.
    lblVuoto = new QLabel(lstCopertine);
    lblVuoto->setObjectName(QStringLiteral("lblVuoto"));
    lblVuoto->setAlignment(Qt::AlignCenter);
    lblVuoto->setStyleSheet(QStringLiteral("QLabel { font: bold 13pt \"Verdana\"; color: #8AA0B8; }"));
    lblVuoto->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVuoto->hide();

    connect(lstCopertine, &QListView::doubleClicked, this, &TfrmCopertine::lstCopertineDblClick);
    // Hovering a cover shows its tooltip text in the hint strip, while an empty area of the
    // viewport clears it.
    connect(lstCopertine, &QListView::entered, this,
            [this](const QModelIndex& index) { mostraSuggerimento(index.data(Qt::ToolTipRole).toString()); });
    connect(lstCopertine, &QListView::viewportEntered, this, [this] { mostraSuggerimento(QString()); });
    // Keyboard moves update the hint too; an invalid current index leaves the hint as it was.
    connect(lstCopertine->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    mostraSuggerimento(current.data(Qt::ToolTipRole).toString());
            });
    // Scrolling and a model reset both change which covers are on screen, so both schedule the
    // update.
    connect(lstCopertine->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmCopertine::pianificaAggiornamento);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmCopertine::pianificaAggiornamento);
}

void TfrmCopertine::creaInfo()
{
    // Builds the bottom strip, 34 pixels high and purple with a blue border, holding the hint, the
    // thumbnail progress and the count.
    auto* info = new TShape(QStringLiteral("shpInfo"), {0, 0, 100, 34}, QColor(0x6A, 0x5A, 0xCD), this);
    info->setBorder(QColor(0x41, 0x69, 0xE1), 2);
    info->setRadius(4);
    info->setFixedHeight(34);
    shpInfo = info;
    auto* riga = new QHBoxLayout(shpInfo);
    riga->setContentsMargins(10, 4, 12, 4);
    riga->setSpacing(24);
    panInfo = new QLabel(shpInfo);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setStyleSheet(QStringLiteral("QLabel { font: 12pt \"Tahoma\"; color: white; }"));
    // The hint takes what the count and the progress leave, and is cut to fit it.
    panInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panInfo->installEventFilter(this);
    lblMiniature = new QLabel(shpInfo);
    lblMiniature->setObjectName(QStringLiteral("lblMiniature"));
    lblMiniature->setStyleSheet(QStringLiteral("QLabel { font: 10pt \"Tahoma\"; color: #E6E6FA; }"));
    // The progress label stays hidden until shown elsewhere.
    lblMiniature->hide();
    lblConta = new QLabel(shpInfo);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->setStyleSheet(QStringLiteral("QLabel { font: bold 12pt \"Tahoma\"; color: white; }"));
    // Only the hint gets stretch 1, so it takes the width that the progress and the count leave.
    riga->addWidget(panInfo, 1);
    riga->addWidget(lblMiniature);
    riga->addWidget(lblConta);
    mostraSuggerimento(QStringLiteral("Le copertine dei dischi in vinile dell'archivio."));
}
