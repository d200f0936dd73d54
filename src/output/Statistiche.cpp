/*
 * Builds the statistics window for the archive the editor has open: a title bar, five summary
 * tiles and a tab widget of charts and tables fed by group models. Each time the program shows the
 * window, calcola recomputes the figures. mostra then copies them into the tiles, the models and
 * two freshly built charts. An unreadable archive leaves every figure empty and shows an error
 * once the window is filled. The inventory button opens TfrmStampaInventario modally on the same
 * archive, passing the card count from the last computation.
 */
#include "output/Statistiche.h"

#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "output/StampaInventario.h"
#include "output/StatisticheGrafici.h"
#include "output/StatisticheModelli.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/ReportOutput.h"
#include "storage/Archivio.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>

using namespace statistiche;

namespace {

// The panel is 20 pixels smaller each way than the client area, leaving a 10-pixel border.
constexpr QSize kClientSize{980, 674};
constexpr QSize kPanelSize{960, 654};

const QString kStatoIniziale = QStringLiteral("Statistiche della collezione di dischi in vinile.");

const QString kStileTabelle =
    QStringLiteral("QTableView { background: white; alternate-background-color: #E8F0F8; gridline-color: #C9D6E3;"
                   " border: 1px solid #9FB6CD; font: 9pt \"Verdana\"; selection-background-color: #2F6DB5;"
                   " selection-color: white; }"
                   "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,"
                   " stop:1 #C9DCEE); color: #12304F; font: bold 9pt \"Verdana\"; border: none;"
                   " border-right: 1px solid #9FB6CD; border-bottom: 1px solid #9FB6CD; padding: 0 4px; }");

const QString kStileSchede =
    QStringLiteral("QTabWidget::pane { background: white; border: 1px solid #9FB6CD; border-radius: 4px; top: -1px; }"
                   "QTabBar::tab { font: bold 9pt \"Verdana\"; color: #12304F; padding: 6px 14px; margin-right: 2px;"
                   " border: 1px solid #9FB6CD; border-bottom: none; border-top-left-radius: 6px;"
                   " border-top-right-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                   " stop:0 #FFFFFF, stop:1 #C9DCEE); }"
                   "QTabBar::tab:selected { background: white; color: #1E3F66; }"
                   "QTabBar::tab:!selected { margin-top: 3px; }");

// One summary tile: a caption, the figure and a note below it.
struct Riquadro {
    // nome begins with "lbl". creaRiquadri drops those three letters to name the tile's shape, so
    // "lblSchede" gives "shpSchede".
    const char* nome; // of the figure's label; its note is nome + "Nota"
    const char* didascalia;
    // Member pointers let one loop create the labels and store each in its own field.
    QLabel* TfrmStatistiche::*cifra;
    QLabel* TfrmStatistiche::*nota;
};

// Five tiles, in left-to-right order.
const Riquadro kRiquadri[] = {
    {"lblSchede", "Schede in archivio", &TfrmStatistiche::lblSchede, &TfrmStatistiche::lblSchedeNota},
    {"lblValoreTotale", "Valore stimato totale", &TfrmStatistiche::lblValoreTotale,
     &TfrmStatistiche::lblValoreTotaleNota},
    {"lblValoreMedio", "Valore medio", &TfrmStatistiche::lblValoreMedio, &TfrmStatistiche::lblValoreMedioNota},
    {"lblValoreMassimo", "Valore più alto", &TfrmStatistiche::lblValoreMassimo, &TfrmStatistiche::lblValoreMassimoNota},
    {"lblInVendita", "In vendita", &TfrmStatistiche::lblInVendita, &TfrmStatistiche::lblInVenditaNota},
};

QString schede(long long n)
{
    // Singular only for exactly one; zero and every other count take the plural.
    return n == 1 ? QStringLiteral("1 scheda") : numero(n) + QStringLiteral(" schede");
}

} // namespace

// Parts are built in order (bar, tiles, tabs, then the info strip); nothing is computed until the
// window is shown.
TfrmStatistiche::TfrmStatistiche(TfrmCartoline& editor)
    : TFinestraBarra(&editor, "frmStatistiche", QStringLiteral(" Statistiche collezione"), kClientSize, kPanelSize),
      m_editor(editor)
{
    creaBarra();
    creaRiquadri();
    creaSchede();
    creaInfo({8, 614, 944, 32}, kStatoIniziale);
}

TfrmStatistiche::~TfrmStatistiche() = default;

void TfrmStatistiche::creaBarra()
{
    creaBarraLogo(944);
    lblTitolo = new QLabel(QStringLiteral("Statistiche collezione"), shpSfondo);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setStyleSheet(QStringLiteral("QLabel { font: bold 16pt \"Verdana\"; color: #12304F; }"));
    lblTitolo->setGeometry(290, 10, 480, 30);
    lblArchivio = new QLabel(shpSfondo);
    lblArchivio->setObjectName(QStringLiteral("lblArchivio"));
    lblArchivio->setStyleSheet(QStringLiteral("QLabel { font: 10pt \"Verdana\"; color: #2E5C8A; }"));
    lblArchivio->setGeometry(292, 40, 480, 22);

    // Buttons at x = 766, 826 and 886, 60 pixels apart.
    creaPulsantiBarra({
        {cmdInventario, "cmdInventario", "output/inventario", 766, QStringLiteral("Stampa inventario"), kHintInventario,
         [this] { cmdInventarioClick(); }},
        {cmdGuida, "cmdGuida", "icons/guida", 826, QStringLiteral("Guida"), kHintGuidaStatistiche,
         [this] { showHelp(m_editor.platform(), *this, QStringLiteral("statistiche")); }},
        {cmdEsci, "cmdEsci", "icons/esci", 886, QStringLiteral("Esci"), kHintEsciStatistiche,
         [this] { cmdEsciClick(); }},
    });
    cmdGuida->setShortcutHint(QKeySequence(Qt::Key_F1));
    setHelpTopic(*this, QStringLiteral("statistiche"));
}

void TfrmStatistiche::creaRiquadri()
{
    // Tiles 182 wide at a 190 step leave 8-pixel gaps: x = 8, 198, 388, 578 and 768. The last one
    // ends at 950 inside the 960-pixel panel.
    constexpr int kLarghezza = 182;
    constexpr int kPasso = 190;
    int x = 8;
    for (const Riquadro& r : kRiquadri) {
        const QString nome = QString::fromLatin1(r.nome);
        auto* box = new TShape(QStringLiteral("shp") + nome.mid(3), {x, 86, kLarghezza, 72}, Qt::white, panContainer);
        box->setBorder(QColor(0x9F, 0xB6, 0xCD));
        box->setRadius(6);
        segnaSfondo(box);
        auto* didascalia = new QLabel(QString::fromUtf8(r.didascalia), box);
        didascalia->setStyleSheet(QStringLiteral("QLabel { font: 9pt \"Verdana\"; color: #2E5C8A; }"));
        didascalia->setGeometry(10, 6, kLarghezza - 20, 16);
        auto* cifra = new QLabel(box);
        cifra->setObjectName(nome);
        cifra->setStyleSheet(QStringLiteral("QLabel { font: bold 15pt \"Verdana\"; color: #12304F; }"));
        cifra->setGeometry(10, 22, kLarghezza - 20, 28);
        auto* nota = new QLabel(box);
        nota->setObjectName(nome + QStringLiteral("Nota"));
        nota->setStyleSheet(QStringLiteral("QLabel { font: 8pt \"Verdana\"; color: #4A5F75; }"));
        nota->setGeometry(10, 50, kLarghezza - 20, 16);
        // mostra writes into these fields without checks, so every field must be set here.
        this->*r.cifra = cifra;
        this->*r.nota = nota;
        x += kPasso;
    }
    // The warning sits between the tiles, which end at 158, and the tabs, which start at 186. It
    // stays hidden until some card's value cannot be used.
    lblAvviso = new QLabel(panContainer);
    lblAvviso->setObjectName(QStringLiteral("lblAvviso"));
    lblAvviso->setStyleSheet(QStringLiteral("QLabel { font: bold 9pt \"Verdana\"; color: #DC143C; }"));
    lblAvviso->setGeometry(10, 162, 940, 20);
    lblAvviso->hide();
}

// Every table is read-only, with single-row selection, a fixed 21-pixel row height and fixed
// column sizing. Callers set the widths and stretch one column afterwards.
QTableView* TfrmStatistiche::tabella(const char* nome, QAbstractItemModel* model, QWidget* parent)
{
    auto* t = new QTableView(parent);
    t->setTabKeyNavigation(false); // Tab leaves the table; the arrows move inside it
    t->setObjectName(QString::fromLatin1(nome));
    t->setModel(model);
    t->setStyleSheet(kStileTabelle);
    t->setAlternatingRowColors(true);
    t->setWordWrap(false);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFixedRowHeight(*t, 21);
    QHeaderView* colonne = t->horizontalHeader();
    colonne->setHighlightSections(false);
    colonne->setSectionResizeMode(QHeaderView::Fixed);
    return t;
}

void TfrmStatistiche::creaSchede()
{
    tabGruppi = new QTabWidget(panContainer);
    tabGruppi->setObjectName(QStringLiteral("tabGruppi"));
    tabGruppi->setStyleSheet(kStileSchede);
    tabGruppi->setGeometry(8, 186, 944, 422);

    // The models belong to the window rather than to the views, and stay empty until mostra fills
    // them.
    m_generi = new TGruppiModel(QStringLiteral("Genere"), this);
    m_decenni = new TGruppiModel(QStringLiteral("Decennio"), this);
    m_rarita = new TGruppiModel(QStringLiteral("Rarità"), this);
    m_stati = new TGruppiModel(QStringLiteral("Stato di conservazione"), this);
    m_senzaValore = new TSenzaValoreModel(this);

    // A chart beside its table; the first column of the table takes what is left.
    auto pagina = [this](QChartView*& grafico, const char* nomeGrafico, QTableView*& griglia, const char* nomeGriglia,
                         TGruppiModel* model, const QString& etichetta) {
        auto* page = new QWidget;
        auto* layout = new QHBoxLayout(page);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(8);
        grafico = new QChartView(page);
        grafico->setObjectName(QString::fromLatin1(nomeGrafico));
        grafico->setRenderHint(QPainter::Antialiasing);
        grafico->setStyleSheet(QStringLiteral("QChartView { background: white; border: 1px solid #9FB6CD; }"));
        grafico->setFixedWidth(540);
        grafico->setFocusPolicy(Qt::NoFocus); // a picture of the table beside it
        griglia = tabella(nomeGriglia, model, page);
        layout->addWidget(grafico);
        layout->addWidget(griglia, 1);
        // Tabs are numbered by call order: Generi 0, Decenni 1, Rarità e conservazione 2, Valori
        // da controllare 3. mostra retitles tab 3 by that index.
        tabGruppi->addTab(page, etichetta);
    };
    pagina(chtGeneri, "chtGeneri", grdGeneri, "grdGeneri", m_generi, QStringLiteral("Generi"));
    pagina(chtDecenni, "chtDecenni", grdDecenni, "grdDecenni", m_decenni, QStringLiteral("Decenni"));

    auto* doppia = new QWidget;
    auto* layout = new QHBoxLayout(doppia);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    grdRarita = tabella("grdRarita", m_rarita, doppia);
    grdStati = tabella("grdStati", m_stati, doppia);
    layout->addWidget(grdRarita);
    layout->addWidget(grdStati);
    tabGruppi->addTab(doppia, QStringLiteral("Rarità e conservazione"));

    auto* controllo = new QWidget;
    auto* layoutControllo = new QHBoxLayout(controllo);
    layoutControllo->setContentsMargins(8, 8, 8, 8);
    grdSenzaValore = tabella("grdSenzaValore", m_senzaValore, controllo);
    layoutControllo->addWidget(grdSenzaValore);
    tabGruppi->addTab(controllo, QStringLiteral("Valori da controllare"));

    for (QTableView* t : {grdGeneri, grdDecenni, grdRarita, grdStati}) {
        t->setAccessibleName(t == grdGeneri    ? QStringLiteral("Schede e valore per genere")
                             : t == grdDecenni ? QStringLiteral("Schede e valore per decennio")
                             : t == grdRarita  ? QStringLiteral("Schede e valore per rarità")
                                               : QStringLiteral("Schede e valore per stato di conservazione"));
        QHeaderView* h = t->horizontalHeader();
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        // Columns 1 to 3 get 64, 110 and 100 pixels, and column 0 stretches over the rest.
        for (const auto& [colonna, larghezza] : {std::pair{1, 64}, std::pair{2, 110}, std::pair{3, 100}})
            t->setColumnWidth(colonna, larghezza);
    }
    grdSenzaValore->setAccessibleName(QStringLiteral("Schede con un valore vuoto o non leggibile"));
    // The unvalued list gives 80 and 520 pixels to its first two columns; column 2 stretches.
    grdSenzaValore->setColumnWidth(0, 80);
    grdSenzaValore->setColumnWidth(1, 520);
    grdSenzaValore->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

void TfrmStatistiche::FormShow()
{
    lblArchivio->setText(QStringLiteral("Archivio: ") + m_editor.archiveName());
    bool letto = true;
    {
        // The busy pointer ends before mostra and the error box, so the message appears with the
        // normal cursor.
        report::BusyPointer busy;
        try {
            m_statistiche = calcola(m_editor.archivePath());
        } catch (const EArchivioAccess&) {
            // Half an archive would give totals that look right and are not: none at all.
            m_statistiche = Statistiche();
            letto = false;
        }
    }
    // mostra runs after a failure too, so the tiles show the zeroed figures and not those of an
    // earlier show.
    mostra();
    if (!letto)
        m_editor.platform().dialogs.error(this, kMsgArchivioAccesso);
}

void TfrmStatistiche::mostra()
{
    // Every label, model and chart is refreshed from m_statistiche alone, so this can run again
    // after any recomputation.
    const Statistiche& s = m_statistiche;
    const int senza = static_cast<int>(s.senzaValore.size());
    lblSchede->setText(numero(s.schede));
    lblSchedeNota->setText(s.schede == 0 ? QStringLiteral("l'archivio è vuoto")
                                         : numero(s.conValore) + QStringLiteral(" con un valore stimato"));
    lblValoreTotale->setText(euroConSimbolo(s.totale));
    lblValoreTotaleNota->setText(senza > 0 ? QStringLiteral("esclusi i valori da controllare")
                                           : QStringLiteral("somma dei valori stimati"));
    // The average shows a dash when no card has a value, and the maximum when no card position was
    // recorded for it.
    lblValoreMedio->setText(s.conValore > 0 ? euroConSimbolo(s.media()) : QStringLiteral("—"));
    lblValoreMedioNota->setText(QStringLiteral("per scheda con valore"));
    lblValoreMassimo->setText(s.posizioneMassimo > 0 ? euroConSimbolo(s.massimo) : QStringLiteral("—"));
    // The title, cut at its end when long, and the card's position in full.
    const QString titolo = s.titoloMassimo.isEmpty() ? QStringLiteral("(senza titolo)") : s.titoloMassimo;
    const QString posizione = s.posizioneMassimo > 0 ? QStringLiteral(" (n. %1)").arg(s.posizioneMassimo) : QString();
    // Only the title is shortened, within the width left after the position. A 162-pixel note with
    // a 40-pixel " (n. 12)" leaves 122 pixels for the title.
    const QFontMetrics fm = lblValoreMassimoNota->fontMetrics();
    lblValoreMassimoNota->setText(
        s.posizioneMassimo > 0
            ? fm.elidedText(titolo, Qt::ElideRight, lblValoreMassimoNota->width() - fm.horizontalAdvance(posizione)) +
                  posizione
            : QString());
    lblValoreMassimoNota->setToolTip(s.posizioneMassimo > 0 ? titolo + posizione : QString());
    lblInVendita->setText(schede(s.inVendita));
    lblInVenditaNota->setText(QStringLiteral("per un valore di ") + euroConSimbolo(s.valoreInVendita));

    // The warning counts the unvalued cards, with a singular wording for exactly one.
    if (senza > 0) {
        lblAvviso->setText(
            (senza == 1 ? QStringLiteral("Attenzione: 1 scheda ha il valore vuoto o non leggibile e non entra")
                        : QStringLiteral("Attenzione: %1 schede hanno il valore vuoto o non leggibile e non entrano")
                              .arg(numero(senza))) +
            QStringLiteral(" nei totali: vedere «Valori da controllare»."));
        lblAvviso->show();
    } else {
        lblAvviso->hide();
    }
    // The count is shown on tab 3 even when it is zero.
    tabGruppi->setTabText(3, QStringLiteral("Valori da controllare (%1)").arg(numero(senza)));

    m_generi->setGruppi(s.generi);
    m_decenni->setGruppi(s.decenni);
    m_rarita->setGruppi(s.rarita);
    m_stati->setGruppi(s.stati);
    m_senzaValore->setSchede(s.senzaValore);
    // setChart takes the new chart and releases the old one, which is then deleted. The first
    // chart replaced is the one each view starts with.
    for (auto [view, chart] : {std::pair{chtGeneri, graficoValorePerGenere(s.generi)},
                               std::pair{chtDecenni, graficoSchedePerDecennio(s.decenni)}}) {
        QChart* old = view->chart();
        view->setChart(chart);
        delete old;
    }
}

void TfrmStatistiche::cmdInventarioClick()
{
    // The card count decides whether thumbnails start checked. It comes from the last show, and is
    // zero if the archive could not be read.
    TfrmStampaInventario window(m_editor.platform(), {m_editor.archivePath(), m_editor.archiveName()},
                                m_statistiche.schede, this);
    m_editor.platform().dialogs.execModal(window);
}

void TfrmStatistiche::cmdEsciClick()
{
    close();
}

void TfrmStatistiche::showEvent(QShowEvent* event)
{
    TFinestraBarra::showEvent(event);
    // Only shows the program requests recentre the window and recompute; a show from the window
    // system keeps the figures on screen.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        FormShow();
    }
}
