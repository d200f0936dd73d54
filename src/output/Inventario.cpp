#include "output/Inventario.h"

#include "output/InventarioDati.h"
#include "output/InventarioMiniature.h"
#include "platform/Report.h"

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

constexpr double kLarghezza = 190;
constexpr double kRigaConMiniatura = 15;
constexpr double kRigaSenzaMiniatura = 9.5;
const QRectF kMiniatura(0.5, 1, 13, 13);

report::Font arial(double points, bool bold = false, QColor color = Qt::black)
{
    return {QStringLiteral("Arial"), points, bold, color};
}

const Qt::Alignment kSinistra = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kDestra = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignVCenter;

// The columns of a row, left edge and width in millimetres; without thumbnails the
// title takes the room of the picture.
struct Colonne {
    double foto, posizione, titolo, titoloW, etichetta, etichettaW, anno, annoW, stato, statoW, valore, valoreW;
};

Colonne colonne(bool miniature)
{
    const double d = miniature ? 15 : 0;
    return {0, d, d + 11, 62 + 15 - d, 89, 36, 126, 11, 138, 26, 165, 25};
}

void testo(Band& band, const char* name, QRectF rect, report::Font font, Qt::Alignment alignment,
           const QString& design = {})
{
    auto& t = band.add<report::Text>(QString::fromLatin1(name), rect, std::move(font), alignment);
    if (design.isEmpty())
        t.clearLines();
    else
        t.setText(design);
}

void intestazione(report::Report& r)
{
    Band& b = r.addBand(Band::Kind::ReportTitle, QStringLiteral("Intestazione"), 40);
    b.add<report::Box>(QStringLiteral("shpTitolo"), QRectF(0, 0, kLarghezza, 10), kBlu, kBlu);
    testo(b, "txtTitoloInventario", QRectF(2, 1.5, kLarghezza - 4, 7), arial(13, true, Qt::white), kCentro,
          QStringLiteral("INVENTARIO DELLA COLLEZIONE DI DISCHI IN VINILE"));
    const std::pair<const char*, const char*> righe[] = {{"lblArchivio", "Archivio:"},
                                                         {"lblProprietario", "Proprietario:"},
                                                         {"lblData", "Redatto il:"},
                                                         {"lblSchede", "Dischi elencati:"}};
    const char* valori[] = {"txtArchivio", "txtProprietario", "txtData", "txtSchede"};
    double y = 13;
    for (std::size_t i = 0; i < 4; ++i) {
        testo(b, righe[i].first, QRectF(1, y, 32, 5), arial(9, true, kBluScuro), kSinistra,
              QString::fromUtf8(righe[i].second));
        testo(b, valori[i], QRectF(34, y, kLarghezza - 35, 5), arial(9), kSinistra);
        y += 5.5;
    }
    b.add<report::Box>(QStringLiteral("shpIntestazione"), QRectF(0, 37, kLarghezza, 0.3), kRiga, QColor());
}

void colonneTestata(report::Report& r, bool miniature)
{
    const Colonne c = colonne(miniature);
    Band& b = r.addBand(Band::Kind::PageHeader, QStringLiteral("Colonne"), 7);
    b.add<report::Box>(QStringLiteral("shpColonne"), QRectF(0, 0.5, kLarghezza, 6), kBlu, kBlu);
    const report::Font f = arial(7.5, true, Qt::white);
    if (miniature)
        testo(b, "lblFoto", QRectF(c.foto + 1, 1.3, 13, 4.4), f, kSinistra, QStringLiteral("Foto"));
    testo(b, "lblPosizione", QRectF(c.posizione + 1, 1.3, 9, 4.4), f, kSinistra, QStringLiteral("N."));
    testo(b, "lblTitolo", QRectF(c.titolo, 1.3, c.titoloW, 4.4), f, kSinistra, QStringLiteral("Titolo / Artista"));
    testo(b, "lblEtichetta", QRectF(c.etichetta, 1.3, c.etichettaW, 4.4), f, kSinistra,
          QStringLiteral("Etichetta / Codice"));
    testo(b, "lblAnno", QRectF(c.anno, 1.3, c.annoW, 4.4), f, kCentro, QStringLiteral("Anno"));
    testo(b, "lblStato", QRectF(c.stato, 1.3, c.statoW, 4.4), f, kSinistra, QStringLiteral("Stato"));
    testo(b, "lblValore", QRectF(c.valore, 1.3, c.valoreW - 1, 4.4), f, kDestra, QStringLiteral("Valore stimato"));
}

void righe(report::Report& r, bool miniature)
{
    const Colonne c = colonne(miniature);
    const double h = miniature ? kRigaConMiniatura : kRigaSenzaMiniatura;
    // The first line of two-line cells, and the second; one-line cells on the first.
    const double y1 = miniature ? 3.2 : 1;
    const double y2 = miniature ? 7.8 : 5;

    Band& g = r.addBand(Band::Kind::GroupHeader, QStringLiteral("Genere"), 8);
    g.add<report::Box>(QStringLiteral("shpGenere"), QRectF(0, 1.5, kLarghezza, 6), kAzzurro, QColor());
    testo(g, "txtGenere", QRectF(1.5, 1.5, kLarghezza - 3, 6), arial(9.5, true, kBluScuro), kSinistra);

    Band& b = r.addBand(Band::Kind::MasterData, QStringLiteral("Righe"), h);
    if (miniature) {
        b.add<report::Box>(QStringLiteral("shpCopertina"), kMiniatura, QColor(0xF4, 0xF7, 0xFA), kRiga, 0.2);
        testo(b, "txtSenzaFoto", kMiniatura, arial(5.5, false, kGrigio), kCentro);
        b.add<report::Picture>(QStringLiteral("imgCopertina"), kMiniatura);
    }
    testo(b, "txtPosizione", QRectF(c.posizione + 1, y1, 9, 4), arial(8, false, kGrigio), kSinistra);
    testo(b, "txtTitolo", QRectF(c.titolo, y1, c.titoloW - 1, 4), arial(8, true), kSinistra);
    testo(b, "txtArtista", QRectF(c.titolo, y2, c.titoloW - 1, 4), arial(8), kSinistra);
    testo(b, "txtEtichetta", QRectF(c.etichetta, y1, c.etichettaW - 1, 4), arial(8), kSinistra);
    testo(b, "txtCodice", QRectF(c.etichetta, y2, c.etichettaW - 1, 4), arial(8, false, kGrigio), kSinistra);
    testo(b, "txtAnno", QRectF(c.anno, y1, c.annoW, 4), arial(8), kCentro);
    testo(b, "txtStato", QRectF(c.stato, y1, c.statoW - 1, 4), arial(8), kSinistra);
    testo(b, "txtValore", QRectF(c.valore, y1, c.valoreW - 1, 4), arial(8, true), kDestra);
    b.add<report::Box>(QStringLiteral("shpSeparatore"), QRectF(0, h - 0.2, kLarghezza, 0.2), kRiga, QColor());

    Band& t = r.addBand(Band::Kind::GroupFooter, QStringLiteral("TotaleGenere"), 9);
    t.add<report::Box>(QStringLiteral("shpTotaleGenere"), QRectF(c.valore, 0.6, c.valoreW, 0.3), kBluScuro, QColor());
    testo(t, "txtTotaleGenere", QRectF(c.titolo, 1.5, c.valore - c.titolo, 5), arial(8.5, true, kBluScuro), kSinistra);
    testo(t, "txtValoreGenere", QRectF(c.valore, 1.5, c.valoreW - 1, 5), arial(8.5, true, kBluScuro), kDestra);
}

void chiusura(report::Report& r)
{
    Band& b = r.addBand(Band::Kind::Footer, QStringLiteral("Chiusura"), 66);
    b.add<report::Box>(QStringLiteral("shpTotale"), QRectF(0, 4, kLarghezza, 9), kBlu, kBlu);
    testo(b, "txtTotale", QRectF(2, 5, 120, 7), arial(10.5, true, Qt::white), kSinistra,
          QStringLiteral("TOTALE GENERALE"));
    testo(b, "txtValoreTotale", QRectF(100, 5, kLarghezza - 102, 7), arial(10.5, true, Qt::white), kDestra);
    auto& note = b.add<report::Text>(QStringLiteral("txtNote"), QRectF(1, 16, kLarghezza - 2, 14), arial(8),
                                     Qt::AlignLeft | Qt::AlignTop);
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
    testo(b, "txtFirmatario", QRectF(105, 56, 85, 4.5), arial(8.5, true), kSinistra);
}

void piede(report::Report& r)
{
    Band& b = r.addBand(Band::Kind::PageFooter, QStringLiteral("PiePagina"), 8);
    b.add<report::Box>(QStringLiteral("shpPiede"), QRectF(0, 2, kLarghezza, 0.2), kRiga, QColor());
    testo(b, "txtPiede", QRectF(0, 3, 150, 4.5), arial(7, false, kGrigio), kSinistra);
    testo(b, "txtPagina", QRectF(150, 3, 40, 4.5), arial(7, true, kGrigio), kDestra, QStringLiteral("Pagina"));
}

QString dischi(long long n)
{
    return n == 1 ? QStringLiteral("1 disco") : numero(n) + QStringLiteral(" dischi");
}

} // namespace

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
    const int senzaValore = dati.schede() - dati.conValore();
    const QString proprietario = intestazione.proprietario;
    report.text(QStringLiteral("txtArchivio")).setText(intestazione.archivio);
    report.text(QStringLiteral("txtProprietario")).setText(proprietario);
    report.text(QStringLiteral("txtData")).setText(dataInventario(intestazione.quando));
    report.text(QStringLiteral("txtSchede"))
        .setText(dati.schede() == 0
                     ? QStringLiteral("nessuno: l'archivio è vuoto")
                     : dischi(dati.schede()) + QStringLiteral(", per un valore stimato complessivo di ") +
                           euroConSimbolo(dati.totale()));
    report.text(QStringLiteral("txtPiede"))
        .setText(QStringLiteral("Inventario dell'archivio «%1» di %2, redatto il %3")
                     .arg(intestazione.archivio, proprietario,
                          intestazione.quando.date().toString(QStringLiteral("dd/MM/yyyy"))));
    report.text(QStringLiteral("txtFirmatario")).setText(proprietario);
    report.text(QStringLiteral("txtValoreTotale"))
        .setText(dischi(dati.schede()) + QStringLiteral("   ") + euroConSimbolo(dati.totale()));
    report::Text& note = report.text(QStringLiteral("txtNote"));
    note.clearLines();
    note.addLine(QStringLiteral("I valori sono stime del proprietario, in euro."));
    if (senzaValore == 1)
        note.addLine(QStringLiteral("1 disco ha il valore non indicato o non leggibile nell'archivio: è segnalato "
                                    "nella colonna del valore e non entra nei totali."));
    else if (senzaValore > 1)
        note.addLine(numero(senzaValore) +
                     QStringLiteral(" dischi hanno il valore non indicato o non leggibile nell'archivio: sono "
                                    "segnalati nella colonna del valore e non entrano nei totali."));

    report::Band& genere = report.band(QStringLiteral("Genere"));
    report::Text& txtGenere = report.text(QStringLiteral("txtGenere"));
    genere.beforePrint = [&dati, &txtGenere](report::Band&, const report::PrintContext& c) {
        txtGenere.setText(dati.gruppi()[static_cast<std::size_t>(dati.gruppo(c.row))].nome);
    };

    report::Band& righe = report.band(QStringLiteral("Righe"));
    righe.rows = dati.righe();
    righe.startsGroup = [&dati](int row) { return dati.apreGruppo(row); };
    righe.endsGroup = [&dati](int row) { return dati.chiudeGruppo(row); };
    struct Celle {
        report::Text *posizione, *titolo, *artista, *etichetta, *codice, *anno, *stato, *valore;
        report::Picture* copertina = nullptr;
        report::Text* senzaFoto = nullptr;
    };
    Celle c{&report.text(QStringLiteral("txtPosizione")), &report.text(QStringLiteral("txtTitolo")),
            &report.text(QStringLiteral("txtArtista")),   &report.text(QStringLiteral("txtEtichetta")),
            &report.text(QStringLiteral("txtCodice")),    &report.text(QStringLiteral("txtAnno")),
            &report.text(QStringLiteral("txtStato")),     &report.text(QStringLiteral("txtValore"))};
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
            QString riga = QStringLiteral("Totale %1: %2").arg(g.nome, dischi(g.schede));
            if (g.conValore < g.schede)
                riga += QStringLiteral(" (%1 senza valore)").arg(numero(g.schede - g.conValore));
            totaleGenere.setText(riga);
            valoreGenere.setText(euroConSimbolo(g.valore));
        };

    report::Text& pagina = report.text(QStringLiteral("txtPagina"));
    report.band(QStringLiteral("PiePagina")).beforePrint = [&pagina](report::Band&, const report::PrintContext& c) {
        pagina.setText(QStringLiteral("Pagina %1 di %2").arg(c.page).arg(c.pageCount));
    };
    report.prepare();
}
