/*
 * Builds the inventory report template in code and fills it for one archive. inventarioTemplate()
 * adds the bands in layout order (title, column captions, genre header, rows, genre footer,
 * closing block, page foot) with every column object at zero width, then places them through
 * colonne() and posizionaColonne(). riempiInventario() measures this archive's widest position,
 * value and subtotal and places the columns again for them. It writes the fixed texts once and
 * attaches beforePrint callbacks that copy each row, genre and page number from InventarioDati
 * just before that band prints. prepare() then lays out the pages.
 */
#include "output/Inventario.h"

#include "output/InventarioDati.h"
#include "output/InventarioMiniature.h"
#include "platform/Report.h"

#include <algorithm>
#include <cmath>

using report::Band;
using statistiche::euroConSimbolo;
using statistiche::numero;
using T = InventarioDati::Testo;

namespace {

const QColor kBlu(0x41, 0x69, 0xE1);
const QColor kBluScuro(0x12, 0x30, 0x4F);
const QColor kAzzurro(0xE8, 0xF0, 0xF8);
const QColor kRiga(0xC9, 0xD6, 0xE3);
const QColor kGrigio(0x6B, 0x7B, 0x8C);

// Printable width in millimetres: A4's 210 less the 10 mm left and right margins set in
// inventarioTemplate(). Every full-width box and all the column arithmetic use it.
constexpr double kLarghezza = 190;
// Row heights in millimetres. With thumbnails the row holds the 13 mm picture placed 1 mm down
// (kMiniatura) and leaves 1 mm below it.
constexpr double kRigaConMiniatura = 15;
constexpr double kRigaSenzaMiniatura = 9.5;
const QRectF kMiniatura(0.5, 1, 13, 13);

// Every font of the report is Arial; only size, weight and colour vary.
report::Font arial(double points, bool bold = false, QColor color = Qt::black)
{
    return {QStringLiteral("Arial"), points, bold, color};
}

const report::Font kFontPosizione = arial(8, false, kGrigio);
const report::Font kFontValore = arial(8, true);
const report::Font kFontTotaleGenere = arial(8.5, true, kBluScuro);
const report::Font kFontPiede = arial(7, false, kGrigio);

const Qt::Alignment kSinistra = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kDestra = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignVCenter;

// The columns of a row, left edge and width in millimetres, and where the subtotal of
// a genre begins.
struct Colonne {
    double foto, posizione, posizioneW, titolo, titoloW, etichetta, etichettaW, anno, annoW, stato, statoW, valore,
        valoreW, totale;
};

// The columns for the widest position, value and subtotal of the run (the millimetres
// their texts take; 0 before they are known). A number is never cut: its column grows,
// and the title, the widest, gives the room. Without thumbnails the title also takes
// the room of the picture.
Colonne colonne(bool miniature, double posizione = 0, double valore = 0, double subtotale = 0)
{
    // d is the room of the picture column; the position column starts right after it.
    const double d = miniature ? 15 : 0;
    // Each number column has a base width (11 mm for the position, 25 mm for the value) and
    // padding of 2 mm and 1 mm; only the excess is added. For example, a position 12 mm wide gives
    // 12 + 2 - 11 = 3, so posizioneW becomes 14 and the title starts 3 mm later.
    const double piuPosizione = std::max(0.0, posizione + 2 - 11);
    const double piuValore = std::max(0.0, valore + 1 - 25);
    Colonne c{};
    c.foto = 0;
    c.posizione = d;
    c.posizioneW = 11 + piuPosizione;
    c.titolo = c.posizione + c.posizioneW;
    // The title absorbs both growths and ends at 88 - piuValore, 1 mm before the label column.
    // With thumbnails and no growth it runs from 26 to 88 (62 mm); without thumbnails it runs from
    // 11 (77 mm).
    c.titoloW = 88 - c.titolo - piuValore;
    // Label, year and state keep their widths and all move left by piuValore. The value column
    // widens by the same amount, so it still ends at 165 - p + 25 + p = 190.
    c.etichetta = 89 - piuValore;
    c.etichettaW = 36;
    c.anno = 126 - piuValore;
    c.annoW = 11;
    c.stato = 138 - piuValore;
    c.statoW = 26;
    c.valore = 165 - piuValore;
    c.valoreW = 25 + piuValore;
    // The genre subtotal starts where the value column does, or earlier when its own text needs
    // more room. For example, a 30 mm subtotal gives min(165, 190 - 30 - 1) = 159.
    c.totale = std::min(c.valore, kLarghezza - subtotale - 1);
    return c;
}

// Moves an object of the template to its column, keeping its top and height.
void inColonna(report::Report& r, const char* name, double left, double width)
{
    // Names absent from the template are skipped, so one placement serves both variants; lblFoto
    // exists only with thumbnails.
    if (report::Object* o = r.findObject(QString::fromLatin1(name)))
        o->rect = QRectF(left, o->rect.top(), width, o->rect.height());
}

void posizionaColonne(report::Report& r, const Colonne& c)
{
    // Captions and cells share each column. Cells are 1 mm narrower, and the position is inset 1
    // mm on both sides, so neighbouring texts keep a gap.
    inColonna(r, "lblFoto", c.foto + 1, 13);
    for (const char* name : {"lblPosizione", "txtPosizione"})
        inColonna(r, name, c.posizione + 1, c.posizioneW - 2);
    inColonna(r, "lblTitolo", c.titolo, c.titoloW);
    for (const char* name : {"txtTitolo", "txtArtista"})
        inColonna(r, name, c.titolo, c.titoloW - 1);
    inColonna(r, "lblEtichetta", c.etichetta, c.etichettaW);
    for (const char* name : {"txtEtichetta", "txtCodice"})
        inColonna(r, name, c.etichetta, c.etichettaW - 1);
    for (const char* name : {"lblAnno", "txtAnno"})
        inColonna(r, name, c.anno, c.annoW);
    inColonna(r, "lblStato", c.stato, c.statoW);
    inColonna(r, "txtStato", c.stato, c.statoW - 1);
    for (const char* name : {"lblValore", "txtValore"})
        inColonna(r, name, c.valore, c.valoreW - 1);
    // The genre footer's rule and amount run from c.totale to the right edge. Its caption fills
    // the space from the title column up to that point.
    inColonna(r, "shpTotaleGenere", c.totale, kLarghezza - c.totale);
    inColonna(r, "txtTotaleGenere", c.titolo, c.totale - c.titolo);
    inColonna(r, "txtValoreGenere", c.totale, kLarghezza - c.totale - 1);
}

report::Text& testo(Band& band, const char* name, QRectF rect, report::Font font, Qt::Alignment alignment,
                    const QString& design = {}, report::Overflow overflow = report::Overflow::Cut)
{
    // A cell added with no design text is emptied with clearLines(), so it stays blank until
    // riempiInventario() or a beforePrint callback sets it.
    auto& t = band.add<report::Text>(QString::fromLatin1(name), rect, std::move(font), alignment);
    t.overflow = overflow;
    if (design.isEmpty())
        t.clearLines();
    else
        t.setText(design);
    return t;
}

void intestazione(report::Report& r)
{
    // Header band, 40 mm tall: the 10 mm title bar, then four caption/value lines from 13 mm,
    // every 5.5 mm (the last ends at 34.5 mm), then a rule at 37 mm.
    Band& b = r.addBand(Band::Kind::ReportTitle, QStringLiteral("Intestazione"), 40);
    b.add<report::Box>(QStringLiteral("shpTitolo"), QRectF(0, 0, kLarghezza, 10), kBlu, kBlu);
    testo(b, "txtTitoloInventario", QRectF(2, 1.5, kLarghezza - 4, 7), arial(13, true, Qt::white), kCentro,
          QStringLiteral("INVENTARIO DELLA COLLEZIONE DI DISCHI IN VINILE"));
    const std::pair<const char*, const char*> righe[] = {{"lblArchivio", "Archivio:"},
                                                         {"lblProprietario", "Proprietario:"},
                                                         {"lblData", "Redatto il:"},
                                                         {"lblSchede", "Dischi elencati:"}};
    // Names end with "…" when they are too long; the date and the counts print whole.
    const std::pair<const char*, report::Overflow> valori[] = {{"txtArchivio", report::Overflow::Elide},
                                                               {"txtProprietario", report::Overflow::Elide},
                                                               {"txtData", report::Overflow::Whole},
                                                               {"txtSchede", report::Overflow::Whole}};
    double y = 13;
    // Captions take 32 mm starting at 1 mm; values start at 34 mm and stop 1 mm short of the right
    // edge.
    for (std::size_t i = 0; i < 4; ++i) {
        testo(b, righe[i].first, QRectF(1, y, 32, 5), arial(9, true, kBluScuro), kSinistra,
              QString::fromUtf8(righe[i].second));
        testo(b, valori[i].first, QRectF(34, y, kLarghezza - 35, 5), arial(9), kSinistra, {}, valori[i].second);
        y += 5.5;
    }
    b.add<report::Box>(QStringLiteral("shpIntestazione"), QRectF(0, 37, kLarghezza, 0.3), kRiga, QColor());
}

// The objects of the columns are placed by posizionaColonne().
void colonneTestata(report::Report& r, bool miniature)
{
    // The page header repeats the column captions. Each caption gets zero width here, and lblFoto
    // is added only in the thumbnail variant.
    Band& b = r.addBand(Band::Kind::PageHeader, QStringLiteral("Colonne"), 7);
    b.add<report::Box>(QStringLiteral("shpColonne"), QRectF(0, 0.5, kLarghezza, 6), kBlu, kBlu);
    const report::Font f = arial(7.5, true, Qt::white);
    const QRectF cella(0, 1.3, 0, 4.4);
    if (miniature)
        testo(b, "lblFoto", cella, f, kSinistra, QStringLiteral("Foto"));
    testo(b, "lblPosizione", cella, f, kSinistra, QStringLiteral("N."));
    testo(b, "lblTitolo", cella, f, kSinistra, QStringLiteral("Titolo / Artista"));
    testo(b, "lblEtichetta", cella, f, kSinistra, QStringLiteral("Etichetta / Codice"));
    testo(b, "lblAnno", cella, f, kCentro, QStringLiteral("Anno"));
    testo(b, "lblStato", cella, f, kSinistra, QStringLiteral("Stato"));
    testo(b, "lblValore", cella, f, kDestra, QStringLiteral("Valore stimato"));
}

void righe(report::Report& r, bool miniature)
{
    // Row height and text lines depend on the variant. With thumbnails the two 4 mm lines (3.2 to
    // 11.8 mm) are centred on the picture's 1 to 14 mm; without thumbnails they sit at 1 and 5 mm
    // in a 9.5 mm row.
    const double h = miniature ? kRigaConMiniatura : kRigaSenzaMiniatura;
    // The first line of two-line cells, and the second; one-line cells on the first.
    const double y1 = miniature ? 3.2 : 1;
    const double y2 = miniature ? 7.8 : 5;

    // Band for the genre name; the beforePrint attached in riempiInventario() sets its text for
    // each genre.
    Band& g = r.addBand(Band::Kind::GroupHeader, QStringLiteral("Genere"), 8);
    g.add<report::Box>(QStringLiteral("shpGenere"), QRectF(0, 1.5, kLarghezza, 6), kAzzurro, QColor());
    testo(g, "txtGenere", QRectF(1.5, 1.5, kLarghezza - 3, 6), arial(9.5, true, kBluScuro), kSinistra, {},
          report::Overflow::Elide);

    Band& b = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), h);
    // The thumbnail variant puts a framed placeholder box, a text for missing covers and the
    // picture in the same 13 mm square. riempiInventario() recognises this variant by the presence
    // of imgCopertina.
    if (miniature) {
        b.add<report::Box>(QStringLiteral("shpCopertina"), kMiniatura, QColor(0xF4, 0xF7, 0xFA), kRiga, 0.2);
        testo(b, "txtSenzaFoto", kMiniatura, arial(5.5, false, kGrigio), kCentro);
        b.add<report::Picture>(QStringLiteral("imgCopertina"), kMiniatura);
    }
    // Position, year and value print whole, and their columns are widened to fit them; the other
    // cells keep testo()'s default and are cut at their column edge.
    const auto whole = report::Overflow::Whole;
    testo(b, "txtPosizione", QRectF(0, y1, 0, 4), kFontPosizione, kSinistra, {}, whole);
    testo(b, "txtTitolo", QRectF(0, y1, 0, 4), arial(8, true), kSinistra);
    testo(b, "txtArtista", QRectF(0, y2, 0, 4), arial(8), kSinistra);
    testo(b, "txtEtichetta", QRectF(0, y1, 0, 4), arial(8), kSinistra);
    testo(b, "txtCodice", QRectF(0, y2, 0, 4), arial(8, false, kGrigio), kSinistra);
    testo(b, "txtAnno", QRectF(0, y1, 0, 4), arial(8), kCentro, {}, whole);
    testo(b, "txtStato", QRectF(0, y1, 0, 4), arial(8), kSinistra);
    testo(b, "txtValore", QRectF(0, y1, 0, 4), kFontValore, kDestra, {}, whole);
    // A 0.2 mm rule at the very bottom of each row separates it from the next.
    b.add<report::Box>(QStringLiteral("shpSeparatore"), QRectF(0, h - 0.2, kLarghezza, 0.2), kRiga, QColor());

    Band& t = r.addBand(Band::Kind::GroupFooter, QStringLiteral("TotaleGenere"), 9);
    // The footer objects also start at zero width; posizionaColonne() places them from colonne()'s
    // totale.
    t.add<report::Box>(QStringLiteral("shpTotaleGenere"), QRectF(0, 0.6, 0, 0.3), kBluScuro, QColor());
    testo(t, "txtTotaleGenere", QRectF(0, 1.5, 0, 5), kFontTotaleGenere, kSinistra, {}, whole);
    testo(t, "txtValoreGenere", QRectF(0, 1.5, 0, 5), kFontTotaleGenere, kDestra, {}, whole);
}

void chiusura(report::Report& r)
{
    // Closing band of 66 mm: the total bar at 4 mm, 14 mm of notes at 16 mm, then the place/date
    // and signature lines at 50 mm.
    Band& b = r.addBand(Band::Kind::Footer, QStringLiteral("Chiusura"), 66);
    b.add<report::Box>(QStringLiteral("shpTotale"), QRectF(0, 4, kLarghezza, 9), kBlu, kBlu);
    testo(b, "txtTotale", QRectF(2, 5, 120, 7), arial(10.5, true, Qt::white), kSinistra,
          QStringLiteral("TOTALE GENERALE"));
    testo(b, "txtValoreTotale", QRectF(40, 5, kLarghezza - 42, 7), arial(10.5, true, Qt::white), kDestra, {},
          report::Overflow::Whole);
    auto& note = b.add<report::Text>(QStringLiteral("txtNote"), QRectF(1, 16, kLarghezza - 2, 14), arial(8),
                                     Qt::AlignLeft | Qt::AlignTop);
    // The notes are a multi-line text; lineHeight spaces the lines that riempiInventario() adds
    // after clearing them.
    note.lineHeight = 4.5;
    note.clearLines();

    // Place and date on the left, the owner's signature on the right, each a line with
    // its caption under it.
    b.add<report::Box>(QStringLiteral("shpLuogoData"), QRectF(0, 50, 80, 0.3), Qt::black, QColor());
    testo(b, "lblLuogoData", QRectF(0, 51.5, 80, 4.5), arial(8, false, kGrigio), kSinistra,
          QStringLiteral("Luogo e data"));
    b.add<report::Box>(QStringLiteral("shpFirma"), QRectF(105, 50, 85, 0.3), Qt::black, QColor());
    testo(b, "lblFirma", QRectF(105, 51.5, 85, 4.5), arial(8, false, kGrigio), kSinistra,
          QStringLiteral("Firma del proprietario"));
    testo(b, "txtFirmatario", QRectF(105, 56, 85, 4.5), arial(8.5, true), kSinistra, {}, report::Overflow::Elide);
}

void piede(report::Report& r)
{
    Band& b = r.addBand(Band::Kind::PageFooter, QStringLiteral("PiePagina"), 8);
    b.add<report::Box>(QStringLiteral("shpPiede"), QRectF(0, 2, kLarghezza, 0.2), kRiga, QColor());
    // The foot line gets 150 mm, and the page counter takes the 40 mm to its right;
    // riempiInventario() fits both names into that width.
    testo(b, "txtPiede", QRectF(0, 3, 150, 4.5), kFontPiede, kSinistra, {}, report::Overflow::Elide);
    testo(b, "txtPagina", QRectF(150, 3, 40, 4.5), arial(7, true, kGrigio), kDestra, QStringLiteral("Pagina"),
          report::Overflow::Whole);
}

// Only exactly one takes the singular; any other count, zero included, takes the plural.
QString dischi(long long n)
{
    return n == 1 ? QStringLiteral("1 disco") : numero(n) + QStringLiteral(" dischi");
}

// Two names in a line whose other words must stay whole: each cut with "…" to half the
// room the rest leaves, or to more when the other needs less.
std::pair<QString, QString> dividi(const report::Font& font, const QString& a, const QString& b, double spazio)
{
    // Example: with 40 mm of room and names of 30 and 25 mm, 55 exceeds 40 and half is 20. Neither
    // name fits in 20, so both are cut to 20 mm. With names of 10 and 50 mm the first stays whole
    // and the second gets 30 mm.
    const double wa = report::textWidth(font, a);
    const double wb = report::textWidth(font, b);
    if (wa + wb <= spazio)
        return {a, b};
    // Negative room, when the fixed words already overflow, is clamped to zero for the halves.
    const double meta = std::max(0.0, spazio / 2);
    if (wa <= meta)
        return {a, report::elided(font, b, spazio - wa)};
    if (wb <= meta)
        return {report::elided(font, a, spazio - wb), b};
    return {report::elided(font, a, meta), report::elided(font, b, meta)};
}

} // namespace

// Bands go in layout order, and the column objects created at zero width get their default places
// for unknown widths. riempiInventario() moves them again for the real numbers.
std::unique_ptr<report::Report> inventarioTemplate(bool miniature)
{
    auto r = std::make_unique<report::Report>(QStringLiteral("Inventario collezione"));
    r->paper = QPageSize::A4;
    r->orientation = QPageLayout::Portrait;
    r->margins = QMarginsF(10, 10, 10, 10);
    intestazione(*r);
    colonneTestata(*r, miniature);
    righe(*r, miniature);
    chiusura(*r);
    piede(*r);
    posizionaColonne(*r, colonne(miniature));
    return r;
}

QRectF riquadroMiniatura()
{
    return kMiniatura;
}

QSize dimensioneMiniatura()
{
    // Whole pixels inside the box: the picture then goes to the page as it is decoded.
    const double perMm = report::Picture::kMaxDpi / 25.4;
    return QSize(static_cast<int>(std::floor(kMiniatura.width() * perMm)),
                 static_cast<int>(std::floor(kMiniatura.height() * perMm)));
}

QString dataInventario(const QDateTime& when)
{
    return when.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alle ore ") +
           when.time().toString(QStringLiteral("HH:mm"));
}

void riempiInventario(report::Report& report, const InventarioDati& dati, const IntestazioneInventario& intestazione,
                      MiniatureInventario* miniature)
{
    // Cards whose value is empty or unreadable. They feed the note below and are left out of every
    // total.
    const int senzaValore = dati.schede() - dati.conValore();
    const QString proprietario = intestazione.proprietario;
    // The columns take the widest numbers of this archive: its last position, its
    // highest value, its highest subtotal (every digit prints at one width).
    int ultima = 0;
    // Only read values count toward the widest amount. The two fallback texts are measured
    // separately below, since either may be wider.
    statistiche::Centesimi massimo = 0;
    for (int i = 0; i < dati.righe(); ++i) {
        ultima = std::max(ultima, dati.posizione(i));
        if (dati.valore(i).letto())
            massimo = std::max(massimo, dati.valore(i).centesimi);
    }
    statistiche::Somma subtotale = 0;
    for (const statistiche::Gruppo& g : dati.gruppi())
        subtotale = std::max(subtotale, g.valore);
    double valore = report::textWidth(kFontValore, euroConSimbolo(massimo));
    for (const QString& t : {kValoreNonLeggibile, kValoreNonIndicato})
        valore = std::max(valore, report::textWidth(kFontValore, t));
    // The variant is read from the template, not from the miniature pointer, so the columns always
    // match the objects the template holds.
    const bool conMiniature = report.findObject(QStringLiteral("imgCopertina")) != nullptr;
    posizionaColonne(report, colonne(conMiniature, report::textWidth(kFontPosizione, QString::number(ultima)), valore,
                                     report::textWidth(kFontTotaleGenere, euroConSimbolo(subtotale))));

    report.text(QStringLiteral("txtArchivio")).setText(intestazione.archivio);
    report.text(QStringLiteral("txtProprietario")).setText(proprietario);
    report.text(QStringLiteral("txtData")).setText(dataInventario(intestazione.quando));
    report.text(QStringLiteral("txtSchede"))
        .setText(dati.schede() == 0
                     ? QStringLiteral("nessuno: l'archivio è vuoto")
                     : dischi(dati.schede()) + QStringLiteral(", per un valore stimato complessivo di ") +
                           euroConSimbolo(dati.totale()));
    // The archive's and the owner's names give way in the page foot; the date stays whole.
    report::Text& piede = report.text(QStringLiteral("txtPiede"));
    // The fixed words and the date take their width out of the 150 mm foot. What remains, less 1
    // mm, is shared by the archive and owner names through dividi().
    const QString prima = QStringLiteral("Inventario dell'archivio «");
    const QString mezzo = QStringLiteral("» di ");
    const QString fine =
        QStringLiteral(", redatto il ") + intestazione.quando.date().toString(QStringLiteral("dd/MM/yyyy"));
    const auto [archivio, di] = dividi(kFontPiede, intestazione.archivio, proprietario,
                                       piede.rect.width() - report::textWidth(kFontPiede, prima + mezzo + fine) - 1);
    piede.setText(prima + archivio + mezzo + di + fine);
    report.text(QStringLiteral("txtFirmatario")).setText(proprietario);
    report.text(QStringLiteral("txtValoreTotale"))
        .setText(dischi(dati.schede()) + QStringLiteral("   ") + euroConSimbolo(dati.totale()));
    report::Text& note = report.text(QStringLiteral("txtNote"));
    // The notes are cleared first, so filling the same report again does not repeat them.
    note.clearLines();
    note.addLine(QStringLiteral("I valori sono stime del proprietario, in euro."));
    // The first note line is always added; a second appears only when some card lacks a value, in
    // the singular for exactly one.
    if (senzaValore == 1)
        note.addLine(QStringLiteral("1 disco ha il valore non indicato o non leggibile nell'archivio: è segnalato "
                                    "nella colonna del valore e non entra nei totali."));
    else if (senzaValore > 1)
        note.addLine(numero(senzaValore) +
                     QStringLiteral(" dischi hanno il valore non indicato o non leggibile nell'archivio: sono "
                                    "segnalati nella colonna del valore e non entrano nei totali."));

    report::Band& genere = report.band(QStringLiteral("Genere"));
    report::Text& txtGenere = report.text(QStringLiteral("txtGenere"));
    // The genre name is looked up through the print context's row each time the header prints. The
    // lambda keeps a reference to dati, which must therefore outlive printing.
    genere.beforePrint = [&dati, &txtGenere](report::Band&, const report::PrintContext& c) {
        txtGenere.setText(dati.gruppi()[static_cast<std::size_t>(dati.gruppo(c.row))].nome);
    };

    report::Band& righe = report.band(QStringLiteral("Righe"));
    righe.rows = dati.righe();
    righe.startsGroup = [&dati](int row) { return dati.apreGruppo(row); };
    righe.endsGroup = [&dati](int row) { return dati.chiudeGruppo(row); };
    // The cell pointers are looked up by name once and copied into the row callback, so a printed
    // row does no name lookups.
    struct Celle {
        report::Text *posizione, *titolo, *artista, *etichetta, *codice, *anno, *stato, *valore;
        report::Picture* copertina = nullptr;
        report::Text* senzaFoto = nullptr;
    };
    Celle c{&report.text(QStringLiteral("txtPosizione")), &report.text(QStringLiteral("txtTitolo")),
            &report.text(QStringLiteral("txtArtista")),   &report.text(QStringLiteral("txtEtichetta")),
            &report.text(QStringLiteral("txtCodice")),    &report.text(QStringLiteral("txtAnno")),
            &report.text(QStringLiteral("txtStato")),     &report.text(QStringLiteral("txtValore"))};
    // Thumbnails are filled only when a source is given and the template has the picture.
    // Otherwise copertina stays null, and the callback never touches miniature.
    if (miniature && report.findObject(QStringLiteral("imgCopertina"))) {
        c.copertina = &report.picture(QStringLiteral("imgCopertina"));
        c.senzaFoto = &report.text(QStringLiteral("txtSenzaFoto"));
    }
    righe.beforePrint = [&dati, c, miniature](report::Band&, const report::PrintContext& ctx) {
        const int i = ctx.row;
        c.posizione->setText(QString::number(dati.posizione(i)));
        c.titolo->setText(dati.testo(i, T::Titolo));
        c.artista->setText(dati.testo(i, T::Artista));
        c.etichetta->setText(dati.testo(i, T::Etichetta));
        c.codice->setText(dati.testo(i, T::Codice));
        c.anno->setText(dati.testo(i, T::Anno));
        c.stato->setText(dati.testo(i, T::Stato));
        c.valore->setText(dati.testoValore(i));
        if (c.copertina) {
            // A null image shows "senza foto" in the placeholder. Otherwise that text is cleared,
            // because the same object keeps the previous row's text.
            QImage foto = miniature->miniatura(i);
            c.senzaFoto->setText(foto.isNull() ? QStringLiteral("senza foto") : QString());
            c.copertina->setPicture(std::move(foto));
        }
    };

    report::Text& totaleGenere = report.text(QStringLiteral("txtTotaleGenere"));
    report::Text& valoreGenere = report.text(QStringLiteral("txtValoreGenere"));
    report.band(QStringLiteral("TotaleGenere")).beforePrint =
        [&dati, &totaleGenere, &valoreGenere](report::Band&, const report::PrintContext& c) {
            const statistiche::Gruppo& g = dati.gruppi()[static_cast<std::size_t>(dati.gruppo(c.row))];
            // Example: 12 cards with 10 valued give ": 12 dischi (2 senza valore)". The bracket
            // appears only when some card lacks a value.
            QString conti = QStringLiteral(": ") + dischi(g.schede);
            if (g.conValore < g.schede)
                conti += QStringLiteral(" (%1 senza valore)").arg(numero(g.schede - g.conValore));
            // A long genre gives way; the counts stay whole.
            const QString totale = QStringLiteral("Totale ");
            const double spazio = totaleGenere.rect.width() - report::textWidth(kFontTotaleGenere, totale + conti) - 1;
            totaleGenere.setText(totale + report::elided(kFontTotaleGenere, g.nome, spazio) + conti);
            valoreGenere.setText(euroConSimbolo(g.valore));
        };

    report::Text& pagina = report.text(QStringLiteral("txtPagina"));
    report.band(QStringLiteral("PiePagina")).beforePrint = [&pagina](report::Band&, const report::PrintContext& c) {
        // page and pageCount come from the print context of each page being printed.
        pagina.setText(QStringLiteral("Pagina %1 di %2").arg(c.page).arg(c.pageCount));
    };
    // prepare() runs last, once the columns, the fixed texts and every callback are in place.
    report.prepare();
}
