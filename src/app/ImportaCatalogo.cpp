/*
 * Builds and runs the window that turns an already read CSV table into a new archive. The
 * constructor takes the table and guesses a column-to-field mapping (mappaIniziale). It then
 * builds four areas in order: the header with the file details and the name field, the list of
 * columns, the preview grid backed by TModelloImport, and the exclusion choices. A change of
 * mapping goes through aggiornaColonne and then ricalcola, which rebuild every preview row. A
 * change of exclusions only updates the model's inclusion and the counts. btnCreaClick checks the
 * name and the mapping, then writes through scriviArchivio; its progress callback pumps events, so
 * Annulla, closing or Escape can set m_interrompi while m_scrittura is true. importaCollezione is
 * the entry point: it asks for a file, reads it, runs the window and returns the name it created.
 */
#include "app/ImportaCatalogo.h"

#include "app/AppLook.h"
#include "app/Archivi.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/ImportaModello.h"
#include "app/ImportaRighe.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "storage/FotoStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableView>

using namespace importa;

namespace {

// Each column takes a name label (top 6, height 20) and a combo (top 26, height 26), 52 px plus a
// gap. The inner list is sized from it too: 3 columns give 3·56+8 = 176 px.
constexpr int kRigaColonna = 56; // height of a column's name and choice in the list of columns

const QString kColoreTesto = QStringLiteral("color: #1E3F66;");

// The Italian locale groups thousands with a dot, so 1250 is shown as "1.250".
QString numero(int n)
{
    return QLocale(QLocale::Italian).toString(n);
}

// The busy pointer for the length of a block.
class Occupato {
  public:
    explicit Occupato(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~Occupato() { QApplication::restoreOverrideCursor(); }
    // Copying is refused so that each pushed override cursor is restored by one destructor only.
    Occupato(const Occupato&) = delete;
    Occupato& operator=(const Occupato&) = delete;
};

// A small square of a mark's colour, the legend beside the choice that leaves it out.
QIcon quadratino(const QColor& colore)
{
    // The square is 14 px wide and the outline is drawn from 0 to 13, so a 1 px pen stays inside
    // the pixmap.
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(QColor(0x5B, 0x6B, 0x7B));
    painter.setBrush(colore);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(p);
}

// The new label is parented to parent, which then owns and deletes it. The text is bold unless
// asked otherwise.
QLabel* etichetta(const QString& testo, QRect place, QWidget* parent, bool bold = true)
{
    auto* l = new QLabel(testo, parent);
    l->setFont(appFont("Verdana", 10, bold));
    l->setStyleSheet(kColoreTesto);
    l->setGeometry(place);
    return l;
}

// The box gets no text here: its caller or aggiornaConteggi sets it later.
QCheckBox* casella(const char* name, QRect place, QWidget* parent)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(appFont("Verdana", 9));
    c->setStyleSheet(kColoreTesto);
    c->setCursor(Qt::PointingHandCursor);
    c->setGeometry(place);
    return c;
}

// Preview column width by field: the year gets 70, the value 120, and any other field 230 when its
// capacity is over 50 characters, else 160.
int larghezza(Campo campo)
{
    if (campo == Campo::Anno)
        return 70;
    if (campo == Campo::Valore)
        return 120;
    return campoInfo(campo).capacity > 50 ? 230 : 160;
}

} // namespace

QString msgImportaRiuscita(const QString& nome, int schede)
{
    // One record gives "1 scheda"; any other count goes through numero, for example 1250 gives
    // "1.250 schede".
    const QString quante = schede == 1 ? QStringLiteral("1 scheda") : numero(schede) + QStringLiteral(" schede");
    return QStringLiteral("La collezione è stata importata con successo: il nuovo archivio di dischi in vinile "
                          "\"%1\" contiene %2.\r\n\r\nE' ora possibile aprirlo dall'elenco degli archivi esistenti.")
        .arg(nome, quante);
}

// m_mappa is computed from m_table, so it relies on m_table being declared, and thus initialised,
// before it; the table has been moved in by then.
TfrmImportaCatalogo::TfrmImportaCatalogo(QWidget& owner, Platform& platform, csv::Table table, const QString& filePath)
    : TDialogForm(&owner, Look::Maximised), m_platform(platform), m_table(std::move(table)),
      m_mappa(mappaIniziale(m_table))
{
    setObjectName(QStringLiteral("frmImportaCatalogo"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Importazione collezione"));
    m_panel = new TWorkPanel({QRect(20, 112, 955, 488)});
    m_panel->setParent(this);
    m_panel->setObjectName(QStringLiteral("panContainer"));
    m_panel->setFixedSize(kWorkPanelSize);
    setMinimumSize(kWorkPanelSize);

    // These run in this order because creaIntestazione creates imgGuida, which is connected below,
    // and creaScelte creates the check boxes that ricalcola reads through escludi().
    creaIntestazione(filePath);
    creaColonne();
    creaAnteprima();
    creaScelte();

    btnCrea = new TImageButton(QStringLiteral("btnCrea"),
                               picture(QStringLiteral("app/btn_crea_importato"), QSize(260, 56)), m_panel);
    btnCrea->move(418, 610);
    btnCrea->setHint(QStringLiteral("Crea l'archivio con le schede importate"));
    btnAnnulla = workPanelCancel(m_panel);
    connect(btnCrea, &TImageButton::clicked, this, &TfrmImportaCatalogo::btnCreaClick);
    connect(btnAnnulla, &TImageButton::clicked, this, &TfrmImportaCatalogo::btnAnnullaClick);
    connect(imgGuida, &TImageButton::clicked, this, &TfrmImportaCatalogo::imgGuidaClick);

    // This fills the preview and the counts for the first time; it can only run now that every
    // check box exists.
    ricalcola();
    txtNome->setFocus();
}

TfrmImportaCatalogo::~TfrmImportaCatalogo() = default;

void TfrmImportaCatalogo::creaIntestazione(const QString& filePath)
{
    imgGuida = workPanelHead(QStringLiteral("app/titolo_importa"), m_panel);
    setHelpTopic(*this, QStringLiteral("importazione"));

    lblFile = new QLabel(m_panel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setFont(appFont("Verdana", 9));
    lblFile->setStyleSheet(kColoreTesto);
    lblFile->setGeometry(36, 122, 924, 20);
    // Three encodings are named: UTF-8, Windows-1252, and anything else shown as mixed.
    const QString tipo =
        m_mappa.discogs ? QStringLiteral("collezione esportata da Discogs") : QStringLiteral("file CSV");
    const QString codifica = m_table.encoding() == csv::Encoding::Utf8          ? QStringLiteral("UTF-8")
                             : m_table.encoding() == csv::Encoding::Windows1252 ? QStringLiteral("Windows-1252")
                                                                                : QStringLiteral("codifica mista");
    const QString separatore =
        m_table.separator() == ';' ? QStringLiteral("punto e virgola") : QStringLiteral("virgola");
    const QString dettagli = QStringLiteral("   ·   %1   ·   %2   ·   separatore: %3").arg(tipo, codifica, separatore);
    // The path is elided in the middle so that path plus details fit in 900 px: the width of the
    // details is subtracted first. The tool tip keeps the full path.
    const QString file = lblFile->fontMetrics().elidedText(QDir::toNativeSeparators(filePath), Qt::ElideMiddle,
                                                           900 - lblFile->fontMetrics().horizontalAdvance(dettagli));
    lblFile->setText(QStringLiteral("File: ") + file + dettagli);
    lblFile->setToolTip(QDir::toNativeSeparators(filePath));

    auto* lblNome = etichetta(QStringLiteral("Nome del nuovo archivio:"), QRect(36, 152, 210, 30), m_panel);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    txtNome = new QLineEdit(m_panel);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    txtNome->setFont(appFont("Verdana", 12, true));
    // The character limit is 250. The validator also limits the name by the byte count
    // maxFileNameBytes gives for the program folder.
    txtNome->setMaxLength(250);
    const int maxBytes = maxFileNameBytes(m_platform.programFolder);
    new TNomeArchivioValidator(txtNome, maxBytes);
    applyFocusHighlight(txtNome);
    txtNome->setGeometry(250, 150, 460, 34);
    txtNome->setAccessibleName(QStringLiteral("Nome del nuovo archivio"));
    // The proposal starts from the file name without its last extension: "dischi.vecchi.csv" gives
    // "dischi.vecchi".
    txtNome->setText(nomeArchivioProposto(m_platform.programFolder, QFileInfo(filePath).completeBaseName(), maxBytes));
    lblNome->setBuddy(txtNome);
}

void TfrmImportaCatalogo::creaColonne()
{
    auto* titolo = etichetta(QStringLiteral("Colonne del file"), QRect(36, 196, 280, 22), m_panel);
    titolo->setObjectName(QStringLiteral("lblColonne"));
    // For a Discogs export the mapping is fixed, so only this note is shown. chkIntestazione and
    // scrColonne stay null and cboColonne stays empty; setScrittura skips the nulls and
    // aggiornaColonne's loop never runs.
    if (m_mappa.discogs) {
        lblDiscogs = new QLabel(m_panel);
        lblDiscogs->setObjectName(QStringLiteral("lblDiscogs"));
        lblDiscogs->setWordWrap(true);
        lblDiscogs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblDiscogs->setFont(appFont("Verdana", 9));
        lblDiscogs->setStyleSheet(QStringLiteral("QLabel { color: #1E3F66; background: #F0F8FF; border: 1px solid "
                                                 "#87CEEB; border-radius: 4px; padding: 8px; }"));
        lblDiscogs->setText(QStringLiteral(
            "<b>Esportazione della collezione Discogs</b><br>Ogni colonna va nel suo campo:<br><br>"
            "Title &rarr; Titolo album<br>Artist &rarr; Artista / Band<br>Label &rarr; Etichetta discografica<br>"
            "Format &rarr; Tipologia<br>Released &rarr; Anno di uscita<br>Catalog# &rarr; Codice catalogo<br>"
            "Media e Sleeve Condition &rarr; Stato conservazione<br>CollectionFolder &rarr; Luogo conservazione<br>"
            "Collection Notes e release_id &rarr; Note<br><br>Le schede non sono in vendita e hanno valore "
            "stimato 0,00."));
        lblDiscogs->setGeometry(36, 222, 280, 368);
        return;
    }

    chkIntestazione = casella("chkIntestazione", QRect(36, 222, 280, 22), m_panel);
    chkIntestazione->setText(QStringLiteral("La prima riga contiene i nomi"));
    chkIntestazione->setToolTip(QStringLiteral("La prima riga del file contiene i nomi delle colonne e non diventa "
                                               "una scheda."));
    chkIntestazione->setChecked(m_mappa.intestazione);
    connect(chkIntestazione, &QCheckBox::clicked, this, &TfrmImportaCatalogo::chkIntestazioneClick);

    scrColonne = new QScrollArea(m_panel);
    scrColonne->setObjectName(QStringLiteral("scrColonne"));
    scrColonne->setFocusPolicy(Qt::NoFocus); // Tab goes to the column choices inside it
    scrColonne->setGeometry(36, 250, 280, 340);
    scrColonne->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrColonne->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: 1px solid #87CEEB; "
                                             "border-radius: 4px; }"));
    auto* elenco = new QWidget;
    elenco->setObjectName(QStringLiteral("panColonne"));
    elenco->setStyleSheet(QStringLiteral("QWidget#panColonne { background: white; }"));
    // The list is 260 px wide inside a 280 px area, which leaves room for the border and the
    // vertical scroll bar.
    const int inner = 260;
    // A table with no columns still gets a list with a nonzero height.
    elenco->setFixedSize(inner, std::max(1, m_table.columns()) * kRigaColonna + 8);

    // Combo index 0 means no field and index i+1 means field i. aggiornaColonne and
    // cboColonnaChange both rely on this offset, and only the first kCampiTesto fields are
    // offered.
    QStringList voci{QStringLiteral("(nessun campo)")};
    for (int i = 0; i < kCampiTesto; ++i)
        voci << TModelloImport::intestazione(static_cast<Campo>(i));
    for (int c = 0; c < m_table.columns(); ++c) {
        auto* nome = new QLabel(elenco);
        nome->setObjectName(QStringLiteral("lblColonna%1").arg(c + 1));
        nome->setFont(appFont("Verdana", 9, true));
        nome->setStyleSheet(kColoreTesto);
        nome->setGeometry(8, 6 + c * kRigaColonna, inner - 16, 20);
        auto* combo = new QComboBox(elenco);
        combo->setObjectName(QStringLiteral("cboColonna%1").arg(c + 1));
        combo->setFont(appFont("Verdana", 9));
        combo->addItems(voci);
        combo->setMaxVisibleItems(22);
        combo->setGeometry(8, 26 + c * kRigaColonna, inner - 16, 26);
        // activated fires only on a user's choice, not on setCurrentIndex, so aggiornaColonne
        // setting the combos does not call back into cboColonnaChange.
        connect(combo, &QComboBox::activated, this, [this, c] { cboColonnaChange(c); });
        cboColonne.push_back(combo);
    }
    scrColonne->setWidget(elenco);
    aggiornaColonne();
}

QString TfrmImportaCatalogo::nomeColonna(int colonna) const
{
    // The header text is used only while row 0 is taken as names. An empty cell, or no header at
    // all, gives the 1-based "Colonna 3".
    const QString nome = m_mappa.intestazione ? trimControls(m_table.text(0, colonna)) : QString();
    return nome.isEmpty() ? QStringLiteral("Colonna %1").arg(colonna + 1) : nome;
}

// The labels and choices of the list of columns, from the mapping.
void TfrmImportaCatalogo::aggiornaColonne()
{
    // elenco is null only for a Discogs export, and then cboColonne is empty and the loop does not
    // run.
    QWidget* elenco = scrColonne ? scrColonne->widget() : nullptr;
    for (int c = 0; c < static_cast<int>(cboColonne.size()); ++c) {
        auto* nome = elenco->findChild<QLabel*>(QStringLiteral("lblColonna%1").arg(c + 1));
        const QString testo = nomeColonna(c);
        nome->setText(nome->fontMetrics().elidedText(QStringLiteral("%1. %2").arg(c + 1).arg(testo), Qt::ElideRight,
                                                     nome->width()));
        QStringList esempi;
        // Up to three sample rows follow the first data row, each made one line and cut to 60
        // characters. The tool tip joins them with "; ".
        for (int r = primaRiga(m_mappa); r < std::min(m_table.rows(), primaRiga(m_mappa) + 3); ++r)
            esempi << suUnaRiga(m_table.text(r, c)).left(60);
        nome->setToolTip(QStringLiteral("%1\nEsempi: %2").arg(testo, esempi.join(QStringLiteral("; "))));
        QComboBox* combo = cboColonne[static_cast<std::size_t>(c)];
        const std::optional<Campo> campo = m_mappa.campi[static_cast<std::size_t>(c)];
        // The combo follows the mapping: the field index plus one, or 0 when the column has no
        // field.
        combo->setCurrentIndex(campo ? static_cast<int>(*campo) + 1 : 0);
        combo->setAccessibleName(QStringLiteral("Campo della scheda per la colonna %1, %2").arg(c + 1).arg(testo));
    }
}

void TfrmImportaCatalogo::creaAnteprima()
{
    etichetta(QStringLiteral("Anteprima delle schede"), QRect(328, 196, 300, 22), m_panel)
        ->setObjectName(QStringLiteral("lblAnteprima"));
    lblConteggi = new QLabel(m_panel);
    lblConteggi->setObjectName(QStringLiteral("lblConteggi"));
    lblConteggi->setFont(appFont("Verdana", 9, true));
    lblConteggi->setStyleSheet(QStringLiteral("color: #008000;"));
    lblConteggi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblConteggi->setGeometry(560, 196, 400, 22);

    m_model = new TModelloImport(this);
    grdAnteprima = new QTableView(m_panel);
    grdAnteprima->setTabKeyNavigation(false); // Tab leaves the preview; the arrows move inside it
    grdAnteprima->setObjectName(QStringLiteral("grdAnteprima"));
    // Room below the grid for the line about a file of mixed encodings, when it has one.
    const bool mista = m_table.encoding() == csv::Encoding::Mixed;
    // With the mixed-encoding line the grid ends at 474, so the line at 478 (height 20) ends
    // before the check boxes at 502.
    grdAnteprima->setGeometry(328, 222, 632, mista ? 252 : 274);
    lblCodifica = new QLabel(m_panel);
    lblCodifica->setObjectName(QStringLiteral("lblCodifica"));
    lblCodifica->setFont(appFont("Verdana", 9));
    lblCodifica->setStyleSheet(QStringLiteral("color: #8A4B00;"));
    lblCodifica->setGeometry(328, 478, 632, 20);
    lblCodifica->setVisible(mista);
    if (mista) {
        lblCodifica->setText(
            QStringLiteral("Il file mescola due codifiche. Righe con lettere accentate o simboli: %1 in UTF-8, %2 in "
                           "Windows-1252.")
                .arg(numero(m_table.utf8Lines()), numero(m_table.windows1252Lines())));
        lblCodifica->setToolTip(QStringLiteral("Ogni riga è stata letta nella codifica in cui è valida: controllare "
                                               "nell'anteprima che le lettere accentate siano giuste."));
    }
    grdAnteprima->setModel(m_model);
    grdAnteprima->setWordWrap(false);
    grdAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnteprima->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAnteprima->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grdAnteprima->setAccessibleName(QStringLiteral("Anteprima delle schede da importare"));
    grdAnteprima->setStyleSheet(
        QStringLiteral("QTableView { background: white; gridline-color: #C9D6E3; border: 1px solid #87CEEB;"
                       " font: 9pt \"Verdana\"; selection-background-color: #2F6DB5; selection-color: white; }"
                       "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,"
                       " stop:1 #C9DCEE); color: #12304F; font: bold 9pt \"Verdana\"; border: none;"
                       " border-right: 1px solid #9FB6CD; border-bottom: 1px solid #9FB6CD; padding: 0 4px; }"));
    setFixedRowHeight(*grdAnteprima, 21);
    QHeaderView* colonne = grdAnteprima->horizontalHeader();
    colonne->setHighlightSections(false);
    colonne->setSectionResizeMode(QHeaderView::Interactive);
}

void TfrmImportaCatalogo::creaScelte()
{
    // Each exclusion box carries a square in the colour the preview uses for the rows it leaves
    // out.
    chkEscludiTagliate = casella("chkEscludiTagliate", QRect(328, 502, 420, 22), m_panel);
    chkEscludiTagliate->setIcon(quadratino(TModelloImport::kColoreTagliata));
    chkEscludiNonRappresentabili = casella("chkEscludiNonRappresentabili", QRect(328, 524, 420, 22), m_panel);
    chkEscludiNonRappresentabili->setIcon(quadratino(TModelloImport::kColoreNonRappresentabile));
    chkEscludiRipetute = casella("chkEscludiRipetute", QRect(328, 546, 420, 22), m_panel);
    chkEscludiRipetute->setIcon(quadratino(TModelloImport::kColoreRipetuta));
    chkEscludiValori = casella("chkEscludiValori", QRect(328, 568, 420, 22), m_panel);
    chkEscludiValori->setIcon(quadratino(TModelloImport::kColoreValore));
    chkSoloSegnalate = casella("chkSoloSegnalate", QRect(760, 502, 200, 22), m_panel);
    chkSoloSegnalate->setText(QStringLiteral("Mostra solo le righe segnalate"));
    // All four boxes share one handler, which rereads every box through escludi().
    for (QCheckBox* c : {chkEscludiTagliate, chkEscludiNonRappresentabili, chkEscludiRipetute, chkEscludiValori})
        connect(c, &QCheckBox::clicked, this, &TfrmImportaCatalogo::chkEscludiClick);
    connect(chkSoloSegnalate, &QCheckBox::clicked, this, &TfrmImportaCatalogo::chkSoloSegnalateClick);

    // The progress bar stays hidden until setScrittura(true).
    prgScrittura = new QProgressBar(m_panel);
    prgScrittura->setObjectName(QStringLiteral("prgScrittura"));
    prgScrittura->setGeometry(36, 626, 360, 24);
    prgScrittura->setFormat(QStringLiteral("Scrittura delle schede: %p%"));
    prgScrittura->setFont(appFont("Verdana", 9));
    prgScrittura->hide();
}

std::uint8_t TfrmImportaCatalogo::escludi() const
{
    // One bit per checked box: with cut texts and repeats checked the mask is Tagliata|Ripetuta.
    std::uint8_t e = 0;
    if (chkEscludiTagliate->isChecked())
        e |= Tagliata;
    if (chkEscludiNonRappresentabili->isChecked())
        e |= NonRappresentabile;
    if (chkEscludiRipetute->isChecked())
        e |= Ripetuta;
    if (chkEscludiValori->isChecked())
        e |= ValoreNonLeggibile;
    return e;
}

void TfrmImportaCatalogo::ricalcola()
{
    Occupato occupato(Qt::WaitCursor);
    // The rows are rebuilt from the whole table and the current mapping, then the exclusions are
    // applied again. The set of field columns may have changed, so the widths are set again after.
    m_model->imposta(costruisciRighe(m_table, m_mappa), campiUsati(m_mappa));
    m_model->setEscludi(escludi());
    // Row number and marks columns get fixed widths; each used field then gets a column from
    // kPrimoCampo on, sized by larghezza.
    grdAnteprima->setColumnWidth(TModelloImport::kColonnaRiga, 52);
    grdAnteprima->setColumnWidth(TModelloImport::kColonnaSegni, 180);
    for (std::size_t i = 0; i < m_model->campi().size(); ++i)
        grdAnteprima->setColumnWidth(TModelloImport::kPrimoCampo + static_cast<int>(i), larghezza(m_model->campi()[i]));
    aggiornaConteggi();
}

void TfrmImportaCatalogo::aggiornaConteggi()
{
    const Conteggi& n = m_model->righe().conteggi();
    struct Scelta {
        QCheckBox* casella;
        int quante;
        const char* testo;
    };
    for (const Scelta& s :
         {Scelta{chkEscludiTagliate, n.tagliate, "Escludi le righe con testi tagliati (%1)"},
          Scelta{chkEscludiNonRappresentabili, n.nonRappresentabili,
                 "Escludi le righe con caratteri non supportati (%1)"},
          Scelta{chkEscludiRipetute, n.ripetute, "Escludi le righe ripetute (%1)"},
          Scelta{chkEscludiValori, n.valoriNonLeggibili, "Escludi le righe con valore non leggibile (%1)"}}) {
        s.casella->setText(QString::fromUtf8(s.testo).arg(numero(s.quante)));
        // A choice with no rows of its kind is disabled, though its text still shows its count of
        // 0.
        s.casella->setEnabled(s.quante > 0);
    }
    // The count of records to create is read after the exclusions, from the model's inclusion.
    const int daCreare = m_model->inclusione().incluse();
    lblConteggi->setText(
        QStringLiteral("%1 righe lette   ·   %2 schede da creare").arg(numero(n.righe), numero(daCreare)));
}

void TfrmImportaCatalogo::chkIntestazioneClick()
{
    // The header choice changes both the column names and whether row 0 becomes a record, so the
    // list and the rows are both rebuilt. The field choices are kept.
    m_mappa.intestazione = chkIntestazione->isChecked();
    aggiornaColonne();
    ricalcola();
}

void TfrmImportaCatalogo::cboColonnaChange(int colonna)
{
    const int scelta = cboColonne[static_cast<std::size_t>(colonna)]->currentIndex();
    // assegna takes the chosen field off any other column, and aggiornaColonne then shows that
    // other combo as "(nessun campo)".
    assegna(m_mappa, colonna, scelta > 0 ? std::optional<Campo>(static_cast<Campo>(scelta - 1)) : std::nullopt);
    aggiornaColonne();
    ricalcola();
}

void TfrmImportaCatalogo::chkEscludiClick()
{
    // Exclusions keep the rows as built: only the inclusion and the counts change.
    m_model->setEscludi(escludi());
    aggiornaConteggi();
}

void TfrmImportaCatalogo::chkSoloSegnalateClick()
{
    m_model->setSoloSegnalate(chkSoloSegnalate->isChecked());
}

void TfrmImportaCatalogo::setScrittura(bool attiva)
{
    // m_interrompi is cleared both when writing starts and when it ends, so a stop asked during
    // one run does not carry into the next.
    m_scrittura = attiva;
    m_interrompi = false;
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtNome, chkIntestazione, scrColonne, chkEscludiTagliate,
                                         chkEscludiNonRappresentabili, chkEscludiRipetute, chkEscludiValori, btnCrea})
        if (w)
            w->setEnabled(!attiva);
    // The loop above enabled all four choices again; aggiornaConteggi disables those with no rows
    // to leave out.
    if (!attiva)
        aggiornaConteggi(); // the choices without rows to leave out stay disabled
    prgScrittura->setValue(0);
    prgScrittura->setVisible(attiva);
    // btnAnnulla is never disabled: during writing it asks to stop.
    btnAnnulla->setHint(attiva ? QStringLiteral("Interrompi l'importazione") : QStringLiteral("Annulla"));
}

void TfrmImportaCatalogo::btnCreaClick()
{
    // processEvents in the progress callback can deliver a second click while writing; it is
    // ignored here.
    if (m_scrittura)
        return;
    Dialogs& dialogs = m_platform.dialogs;
    const QString folder = m_platform.programFolder;
    const QString nome = trimControls(txtNome->text());
    if (nome.isEmpty()) {
        dialogs.warning(this, kMsgImportaNomeMancante);
        txtNome->setFocus();
        return;
    }
    // The name must be new, and no photos may remain from an earlier archive of the same name.
    if (nomeArchivioUsato(folder, nome)) {
        dialogs.warning(this, kMsgImportaNomeUsato);
        txtNome->setFocus();
        return;
    }
    if (fotostore::hasPhotos(folder, nome)) {
        dialogs.warning(this, kMsgImportaFotoRimaste);
        txtNome->setFocus();
        return;
    }
    // For a non-Discogs file at least one column must have a field.
    if (!m_mappa.discogs && std::none_of(m_mappa.campi.begin(), m_mappa.campi.end(),
                                         [](const std::optional<Campo>& c) { return c.has_value(); })) {
        dialogs.warning(this, kMsgImportaNessunaColonna);
        return;
    }
    // The count is taken before writing and is the one shown in the success message.
    const int schede = m_model->inclusione().incluse();
    if (schede == 0) {
        dialogs.warning(this, kMsgImportaNessunaRiga);
        return;
    }

    Scrittura scrittura;
    // The folder and the name are joined directly, with no separator added.
    scrittura.path = folder + nome + QStringLiteral(".vin");
    scrittura.escludi = escludi();
    // The callback updates the bar, emits avanzamento and pumps events so a stop request can
    // arrive. It returns whether to go on: false once m_interrompi is set.
    scrittura.avanzamento = [this](int fatte, int totale) {
        prgScrittura->setMaximum(totale);
        prgScrittura->setValue(fatte);
        emit avanzamento(fatte, totale);
        // Lets "Annulla" be pressed while the cards are written.
        QCoreApplication::processEvents();
        return !m_interrompi;
    };
    // The captures are by reference, which holds because folder and nome outlive scriviArchivio.
    scrittura.nomeLibero = [&] { return !nomeArchivioUsato(folder, nome); };

    std::optional<Esito> esito;
    QString errore;
    // The controls are disabled before writing and enabled again after it, whether it ends, is
    // stopped, or throws either exception caught below.
    setScrittura(true);
    {
        Occupato occupato(Qt::BusyCursor);
        try {
            esito = scriviArchivio(m_model->righe(), scrittura);
        } catch (const EArchivioEsistente&) {
            errore = kMsgImportaNomeUsato;
        } catch (const EArchivioAccess&) {
            errore = kMsgImportaFallita;
        }
    }
    setScrittura(false);
    if (!errore.isEmpty()) {
        dialogs.warning(this, errore);
        return;
    }
    // A stopped import creates no archive and only informs the user.
    if (esito == Esito::Interrotto) {
        dialogs.information(this, kMsgImportaInterrotta);
        return;
    }
    // m_creato is set only here, so archivioCreato() stays empty for any other outcome.
    m_creato = nome;
    dialogs.information(this, msgImportaRiuscita(nome, schede));
    accept();
}

void TfrmImportaCatalogo::btnAnnullaClick()
{
    if (m_scrittura) {
        // The request is read by the progress callback on its next call.
        m_interrompi = true;
        return;
    }
    reject();
}

void TfrmImportaCatalogo::imgGuidaClick()
{
    mostraGuida(*this, m_platform, guidaImportazione());
}

void TfrmImportaCatalogo::resizeEvent(QResizeEvent* event)
{
    TDialogForm::resizeEvent(event);
    // The panel is centred; each offset is kept at zero or more, so its top-left corner stays
    // visible in a smaller window.
    m_panel->move(std::max(0, (width() - m_panel->width()) / 2), std::max(0, (height() - m_panel->height()) / 2));
}

// While the cards are written, closing the window (or Escape) stops the import.
void TfrmImportaCatalogo::reject()
{
    if (m_scrittura) {
        // Escape and reject during writing only ask to stop; the dialog stays open.
        m_interrompi = true;
        return;
    }
    TDialogForm::reject();
}

void TfrmImportaCatalogo::closeEvent(QCloseEvent* event)
{
    if (m_scrittura) {
        m_interrompi = true;
        // The event is ignored so the window stays open until scriviArchivio returns.
        event->ignore();
        return;
    }
    TDialogForm::closeEvent(event);
}

QString importaCollezione(QWidget& owner, Platform& platform)
{
    // The chooser starts in the home folder and lists .csv and .txt files in both cases.
    const QString file =
        platform.dialogs.openFileName(&owner, QStringLiteral("Importa una collezione da file CSV"), QDir::homePath(),
                                      QStringLiteral("File CSV (*.csv *.CSV *.txt *.TXT);;"
                                                     "Tutti i file (*)"));
    if (file.isEmpty())
        return {};
    std::optional<csv::Table> table;
    QString errore;
    {
        // The wait cursor lasts only while reading, so it is already restored when a warning is
        // shown.
        Occupato occupato(Qt::WaitCursor);
        try {
            table = csv::read(file);
        } catch (const csv::Error& e) {
            errore = csv::message(e);
        }
    }
    if (!errore.isEmpty()) {
        platform.dialogs.warning(&owner, errore);
        return {};
    }
    // A Discogs header with no rows below is refused here. Another single-row file goes on, since
    // its row may be data.
    if (table->rows() == 1 && isDiscogs(*table)) {
        platform.dialogs.warning(&owner, kMsgImportaSoloIntestazione);
        return {};
    }
    // The window lives on the stack; after its modal run the created name, or an empty string, is
    // returned.
    TfrmImportaCatalogo window(owner, platform, std::move(*table), file);
    platform.dialogs.execModal(window);
    return window.archivioCreato();
}
