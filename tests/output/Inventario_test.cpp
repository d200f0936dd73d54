#include "output/Inventario.h"

#include "CollezioneDiProva.h"
#include "OutputFixture.h"
#include "output/InventarioDati.h"
#include "output/InventarioMiniature.h"
#include "output/Proprietario.h"
#include "output/StampaInventario.h"
#include "platform/IniFile.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPreview.h"
#include "storage/Archivio.h"
#include "support/Files.h"
#include "support/PdfText.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

using outputtest::card;
using statistiche::euroConSimbolo;

namespace {

const QString kProprietario = QStringLiteral("Mario Rossi");

QStringList orderOf(const InventarioDati& dati)
{
    QStringList out;
    for (int i = 0; i < dati.righe(); ++i)
        out << dati.testo(i, InventarioDati::Testo::Titolo);
    return out;
}

// Finds `items` in `text` one after the other; the first one missing, or empty.
QString firstMissingInOrder(const QString& text, const QStringList& items)
{
    qsizetype from = 0;
    for (const QString& item : items) {
        const qsizetype at = text.indexOf(item, from);
        if (at < 0)
            return item;
        from = at + item.size();
    }
    return {};
}

} // namespace

// Rows come by genre in alphabetical order, the cards without a genre last; within a
// genre by artist (accents sorted as letters), then title, then position. Genres that
// differ in letter case are one, with its subtotal.
TEST(InventarioDatiTest, RowsByGenreThenArtistThenTitle)
{
    InventarioDati dati;
    const std::vector<TScheda> cards = {
        card({{Campo::Titolo, "Wish You Were Here"},
              {Campo::Editore, "Pink Floyd"},
              {Campo::Carta, "Rock"},
              {Campo::Valore, "30,00"}}),
        card({{Campo::Titolo, "Kind of Blue"},
              {Campo::Editore, "Miles Davis"},
              {Campo::Carta, "Jazz"},
              {Campo::Valore, "45,50"}}),
        card({{Campo::Titolo, "Senza etichetta"}, {Campo::Editore, "Anonimo"}, {Campo::Valore, "5,00"}}),
        card({{Campo::Titolo, "Animals"},
              {Campo::Editore, "Pink Floyd"},
              {Campo::Carta, "rock"},
              {Campo::Valore, "dieci"}}),
        card({{Campo::Titolo, "Oltre"},
              {Campo::Editore, "Èlite Sound"},
              {Campo::Carta, "Jazz"},
              {Campo::Valore, "1,00"}}),
        card({{Campo::Titolo, "Anima latina"}, {Campo::Editore, "Lucio Battisti"}, {Campo::Carta, " ROCK "}}),
        card({{Campo::Titolo, "Animals"},
              {Campo::Editore, "Pink Floyd"},
              {Campo::Carta, "Rock"},
              {Campo::Valore, "20,00"}}),
    };
    for (std::size_t i = 0; i < cards.size(); ++i)
        dati.aggiungi(cards[i], static_cast<int>(i) + 1);
    dati.ordina();

    EXPECT_EQ(orderOf(dati), (QStringList{"Oltre", "Kind of Blue", "Anima latina", "Animals", "Animals",
                                          "Wish You Were Here", "Senza etichetta"}));
    EXPECT_EQ(dati.posizione(3), 4);
    EXPECT_EQ(dati.posizione(4), 7);
    ASSERT_EQ(dati.gruppi().size(), 3u);
    EXPECT_EQ(dati.gruppi()[0].nome, QStringLiteral("Jazz"));
    EXPECT_EQ(dati.gruppi()[1].nome, QStringLiteral("Rock"));
    EXPECT_EQ(dati.gruppi()[2].nome, statistiche::kSenzaGenere);
    EXPECT_EQ(dati.gruppi()[1].schede, 4);
    EXPECT_EQ(dati.gruppi()[1].conValore, 2);
    EXPECT_TRUE(dati.gruppi()[1].valore == 5000);
    EXPECT_TRUE(dati.totale() == 10150);
    const std::vector<std::pair<int, std::pair<bool, bool>>> bordi = {
        {0, {true, false}}, {1, {false, true}}, {2, {true, false}}, {5, {false, true}}, {6, {true, true}}};
    for (const auto& [riga, atteso] : bordi) {
        SCOPED_TRACE(riga);
        EXPECT_EQ(dati.apreGruppo(riga), atteso.first);
        EXPECT_EQ(dati.chiudeGruppo(riga), atteso.second);
    }
    EXPECT_EQ(dati.testoValore(3), kValoreNonLeggibile);
    EXPECT_EQ(dati.testoValore(2), kValoreNonIndicato);
    EXPECT_EQ(dati.testoValore(0), QStringLiteral("€ 1,00"));
}

class InventarioTest : public OutputWindowTest {
  protected:
    std::unique_ptr<TfrmStampaInventario> window(int schede = 10)
    {
        auto w = std::make_unique<TfrmStampaInventario>(
            platform, TfrmStampaInventario::Archivio{archivePath(), QStringLiteral("Prova")}, schede, editor.get());
        w->show();
        return w;
    }
    // "Salva PDF" into the program folder, declining to open the file.
    QString salvaPdf(TfrmStampaInventario& w, const QString& name = QStringLiteral("inventario.pdf"))
    {
        const QString path = pathOf(name);
        dialogs.expectSaveFile(path);
        dialogs.expectConfirm(kMsgPdfInventarioApri, false);
        w.btnPdf->click();
        return path;
    }
    InventarioDati datiDellArchivio() const
    {
        InventarioDati dati;
        dati.carica(archivePath());
        return dati;
    }
};

// The inventory read back from its PDF: the header, every card in its genre in print
// order, each genre's subtotal, the grand total, the values that cannot be read marked
// as such, "Pagina n di m" on every page and the place, date and signature lines at the
// end, with the owner's name under the signature.
TEST_F(InventarioTest, PdfHoldsRowsSubtotalsGrandTotalPagesAndSignature)
{
    writeCards(generator::collection(70));
    ASSERT_TRUE(proprietario::scrivi(platform.programFolder, kProprietario));
    const auto w = window(70);
    w->chkMiniature->setChecked(false);
    PdfText text;
    ASSERT_TRUE(text.load(salvaPdf(*w)));
    ASSERT_GE(text.pageCount, 3);

    const InventarioDati dati = datiDellArchivio();
    ASSERT_EQ(dati.righe(), 70);
    EXPECT_TRUE(text.findLine(QStringLiteral("Archivio: Prova")));
    EXPECT_TRUE(text.findLine(QStringLiteral("Proprietario: Mario Rossi")));
    static const QRegularExpression redatto(QStringLiteral("Redatto il: \\d\\d/\\d\\d/\\d{4} alle ore \\d\\d:\\d\\d"));
    EXPECT_TRUE(redatto.match(text.allText()).hasMatch());
    EXPECT_EQ(dataInventario(QDateTime(QDate(2025, 3, 4), QTime(9, 5))), QStringLiteral("04/03/2025 alle ore 09:05"));
    EXPECT_TRUE(text.findLine(QStringLiteral("Dischi elencati: 70 dischi, per un valore stimato complessivo di ") +
                              euroConSimbolo(dati.totale())));

    // Genre, its rows, its subtotal; then the grand total and the signature.
    QStringList expected;
    for (int i = 0; i < dati.righe(); ++i) {
        const statistiche::Gruppo& g = dati.gruppi()[static_cast<std::size_t>(dati.gruppo(i))];
        if (dati.apreGruppo(i))
            expected << g.nome;
        expected << dati.testo(i, InventarioDati::Testo::Titolo);
        if (dati.chiudeGruppo(i)) {
            QString totale = QStringLiteral("Totale %1: %2 dischi").arg(g.nome).arg(g.schede);
            if (g.schede == 1)
                totale = QStringLiteral("Totale %1: 1 disco").arg(g.nome);
            if (g.conValore < g.schede)
                totale += QStringLiteral(" (%1 senza valore)").arg(g.schede - g.conValore);
            expected << totale + u' ' + euroConSimbolo(g.valore);
            EXPECT_TRUE(text.findLine(totale + u' ' + euroConSimbolo(g.valore))) << totale.toStdString();
        }
    }
    const QString grandTotal = QStringLiteral("TOTALE GENERALE 70 dischi ") + euroConSimbolo(dati.totale());
    expected << grandTotal << QStringLiteral("Luogo e data Firma del proprietario") << kProprietario;
    EXPECT_EQ(firstMissingInOrder(text.allText(), expected), QString());
    EXPECT_TRUE(text.findLine(grandTotal));

    // The three cards without a readable value, and the note that says so (which names
    // both words once more).
    const QString nota = QStringLiteral("3 dischi hanno il valore non indicato o non leggibile nell'archivio: sono "
                                        "segnalati nella colonna del valore e non entrano nei totali.");
    EXPECT_TRUE(text.allText().contains(nota));
    EXPECT_EQ(text.allText().count(kValoreNonLeggibile), 2 + 1);
    EXPECT_EQ(text.allText().count(kValoreNonIndicato), 1 + 1);

    for (int page = 0; page < text.pageCount; ++page) {
        SCOPED_TRACE(page);
        const auto lines = text.lines(page);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().text.endsWith(QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(text.pageCount)))
            << lines.back().text.toStdString();
        EXPECT_GT(lines.back().mm.top(), 297 - 10 - 8);
        // The column captions head every page (no photo column without thumbnails).
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const PdfLine& l) {
            return l.text == QStringLiteral("N. Titolo / Artista Etichetta / Codice Anno Stato Valore stimato");
        }));
    }
    const auto firma = text.findLine(QStringLiteral("Luogo e data Firma del proprietario"));
    ASSERT_TRUE(firma);
    EXPECT_EQ(firma->page, text.pageCount - 1);
    EXPECT_FALSE(dialogs.pending());
}

// With thumbnails, each card's cover goes to the page as the desktop's thumbnail of it
// fitted to the size it prints; a card without a cover, or with a file that is no
// picture, says "senza foto".
TEST_F(InventarioTest, ThumbnailsPrintAtTheirPrintedSize)
{
    writeCards(generator::collection(5));
    ASSERT_TRUE(proprietario::scrivi(platform.programFolder, kProprietario));
    ASSERT_TRUE(collezione::salvaCopertine(platform.programFolder, QStringLiteral("Prova"), {1, 3}));
    ASSERT_TRUE(collezione::salvaCopertine(platform.programFolder, QStringLiteral("Prova"), {4}, QSize(3000, 2000)));
    QFile rotta(fotostore::path(platform.programFolder, QStringLiteral("Prova"), QStringLiteral("5"),
                                fotostore::Lato::Copertina));
    ASSERT_TRUE(rotta.open(QIODevice::WriteOnly));
    rotta.write("non sono una foto");
    rotta.close();

    const auto w = window(5);
    ASSERT_TRUE(w->chkMiniature->isChecked());
    const QString pdf = salvaPdf(*w);
    // The box is 13 mm at 300 dpi; the thumbnails of 256 pixels are fitted into it.
    EXPECT_EQ(dimensioneMiniatura(), QSize(153, 153));
    std::vector<QSize> sizes = pdfImageSizes(pdf);
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.height() < b.height(); });
    EXPECT_EQ(sizes, (std::vector<QSize>{QSize(153, 101), QSize(153, 153), QSize(153, 153)}));
    PdfText text;
    ASSERT_TRUE(text.load(pdf));
    EXPECT_EQ(text.allText().count(QStringLiteral("senza foto")), 2);

    // Printed again, from the thumbnails the first run left in the cache: the same
    // pictures, and nothing of the cache's files (their keys name the photos' paths).
    const QString again = salvaPdf(*w, QStringLiteral("di_nuovo.pdf"));
    std::vector<QSize> sizesAgain = pdfImageSizes(again);
    std::sort(sizesAgain.begin(), sizesAgain.end(), [](QSize a, QSize b) { return a.height() < b.height(); });
    EXPECT_EQ(sizesAgain, sizes);
    EXPECT_FALSE(readFile(again).contains("file://"));
}

// The thumbnails come from the desktop's cache, made there on the first run: fitted into
// the box, never enlarged; and whether read from the cache, made now or made without a
// cache that can be written, each is the same picture, so every run prints the same.
TEST_F(InventarioTest, ThumbnailsComeFromTheDesktopsCacheAndPrintTheSameFromIt)
{
    const QSize box(153, 153);
    const ThumbnailCache cache;
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("un_file")), "x"));
    const ThumbnailCache nowhere(pathOf(QStringLiteral("un_file/thumbnails")));
    const struct {
        QSize stored;
        const char* format;
        QSize printed;
    } cases[] = {
        {{1000, 1000}, "JPEG", {153, 153}}, {{600, 600}, "JPEG", {153, 153}}, {{4000, 3000}, "JPEG", {153, 114}},
        {{250, 250}, "JPEG", {153, 153}},   {{100, 60}, "JPEG", {100, 60}},   {{1000, 1000}, "PNG", {153, 153}},
        {{120, 600}, "JPEG", {30, 153}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2 %3").arg(c.stored.width()).arg(c.stored.height()).arg(c.format).toStdString());
        const QString path = pathOf(QStringLiteral("foto%1.").arg(++n) + QString::fromLatin1(c.format).toLower());
        ASSERT_TRUE(collezione::copertina(n, c.stored).save(path, c.format));
        const QImage made = decodeMiniatura(cache, path, box);
        EXPECT_EQ(made.size(), c.printed);
        EXPECT_TRUE(QFileInfo::exists(cache.thumbnailPath(ThumbnailCache::Size::Large, ThumbnailCache::fileUri(path))));
        EXPECT_EQ(decodeMiniatura(cache, path, box), made);
        EXPECT_EQ(decodeMiniatura(nowhere, path, box), made);
    }
    EXPECT_TRUE(decodeMiniatura(cache, pathOf(QStringLiteral("manca.jpg")), box).isNull());
}

// Numbers are never cut: the position of card 100000 is not printed as 10000 (another
// card), a value of a thousand billion keeps its cents, and a subtotal or the grand
// total of such values keeps every digit; with or without thumbnails, each number
// stays in its column, clear of the texts beside it.
TEST_F(InventarioTest, PositionsAndAmountsOfAnyLengthPrintWhole)
{
    const struct {
        int posizione;
        const char* genere;
        const char* valore;
        const char* titolo;
    } schede[] = {
        {9, "Jazz", "1000000000", "Nove"},
        {99999, "Rock", "999999999999", "Novantanove"},
        {100000, "Rock", "1", "Centomila"},
        {1234567, "Rock", "", "Milioni"},
    };
    InventarioDati dati;
    for (const auto& s : schede)
        dati.aggiungi(card({{Campo::Titolo, s.titolo},
                            {Campo::Editore, "Un artista dal nome piuttosto lungo da leggere"},
                            {Campo::Carta, s.genere},
                            {Campo::Stato, "Ottimo (NM) con qualche segno"},
                            {Campo::Valore, s.valore}}),
                      s.posizione);
    dati.ordina();

    for (const bool conMiniature : {false, true}) {
        SCOPED_TRACE(conMiniature ? "with thumbnails" : "without thumbnails");
        MiniatureInventario miniature([this](int) { return pathOf(QStringLiteral("nessuna.jpg")); }, dati.righe(),
                                      dimensioneMiniatura());
        const auto report = inventarioTemplate(conMiniature);
        riempiInventario(*report, dati, {QStringLiteral("Prova"), kProprietario, QDateTime::currentDateTime()},
                         conMiniature ? &miniature : nullptr);
        const QString pdf = pathOf(QStringLiteral("numeri.pdf"));
        ASSERT_TRUE(report::writePdf(*report, pdf));
        PdfText text;
        ASSERT_TRUE(text.load(pdf));

        for (const auto& s : schede) {
            SCOPED_TRACE(s.posizione);
            const QString titolo = QString::fromLatin1(s.titolo);
            const auto it =
                std::find_if(text.words.begin(), text.words.end(), [&](const PdfWord& w) { return w.text == titolo; });
            ASSERT_NE(it, text.words.end());
            // The row's words on the title's line, left to right.
            std::vector<PdfWord> riga;
            for (const PdfWord& w : text.words)
                if (std::abs(w.mm.center().y() - it->mm.center().y()) < 1)
                    riga.push_back(w);
            std::sort(riga.begin(), riga.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.mm.left() < b.mm.left(); });
            ASSERT_GE(riga.size(), 3u);
            EXPECT_EQ(riga.front().text, QString::number(s.posizione));
            EXPECT_LT(riga.front().mm.right(), it->mm.left());
            const QString valore = QString::fromLatin1(s.valore);
            const QString atteso =
                valore.isEmpty() ? kValoreNonIndicato : euroConSimbolo(statistiche::Somma(valore.toLongLong()) * 100);
            QStringList coda;
            for (std::size_t i = riga.size() - atteso.count(u' ') - 1; i < riga.size(); ++i)
                coda << riga[i].text;
            EXPECT_EQ(coda.join(u' '), atteso);
            EXPECT_LE(riga.back().mm.right(), 200.3);
            // Clear of the state of preservation before it.
            const auto stato =
                std::find_if(riga.begin(), riga.end(), [](const PdfWord& w) { return w.text == "Ottimo"; });
            ASSERT_NE(stato, riga.end());
            EXPECT_LT(stato->mm.left(), riga[riga.size() - atteso.count(u' ') - 1].mm.left());
        }
        EXPECT_TRUE(text.findLine(QStringLiteral("Totale Jazz: 1 disco € 1.000.000.000,00")));
        EXPECT_TRUE(text.findLine(QStringLiteral("Totale Rock: 3 dischi (1 senza valore) € 1.000.000.000.000,00")));
        EXPECT_TRUE(text.findLine(QStringLiteral("TOTALE GENERALE 4 dischi € 1.001.000.000.000,00")));
        EXPECT_TRUE(text.findLine(
            QStringLiteral("Dischi elencati: 4 dischi, per un valore stimato complessivo di € 1.001.000.000.000,00")));
    }
}

// The owner's name from a settings file a Windows editor saved in its code page prints
// with its accents. A name too long (cut to the question's 100 characters) or a genre
// of 120 characters ends with "…" where it prints, and never pushes aside the counts,
// the totals, the date or the page number.
TEST_F(InventarioTest, LongNamesGiveWayToCountsTotalsAndDates)
{
    const QString genere = QStringLiteral("Musica ") + QString(113, u'x');
    ASSERT_EQ(genere.size(), 120);
    std::vector<TScheda> cards;
    for (const char* valore : {"10,00", "20,50"})
        cards.push_back(
            card({{Campo::Titolo, "Disco"}, {Campo::Carta, genere.toUtf8().constData()}, {Campo::Valore, valore}}));
    writeCards(cards);
    const struct {
        QByteArray ini;
        QString stampato; // the owner's line as printed; empty: ends with "…"
    } casi[] = {
        {"[Inventario]\r\nProprietario=Niccol\xF2 Cant\xF9\r\n", QStringLiteral("Niccolò Cantù")},
        {"[Inventario]\r\nProprietario=" + QByteArray(150, 'N') + "\r\n", QString()},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.ini.left(40).toStdString());
        ASSERT_TRUE(writeFile(pathOf(QStringLiteral("Impostazioni.ini")), c.ini));
        EXPECT_LE(proprietario::leggi(platform.programFolder).size(), proprietario::kLunghezzaNome);
        const auto w = window(2);
        PdfText text;
        ASSERT_TRUE(text.load(salvaPdf(*w)));
        const std::vector<PdfLine> righe = text.lines();
        const auto riga = std::find_if(righe.begin(), righe.end(), [](const PdfLine& l) {
            return l.text.startsWith(QStringLiteral("Proprietario: "));
        });
        ASSERT_NE(riga, righe.end());
        if (c.stampato.isEmpty()) {
            EXPECT_TRUE(riga->text.endsWith(u'…')) << riga->text.toStdString();
            EXPECT_LE(riga->mm.right(), 200.3);
        } else {
            EXPECT_EQ(riga->text, QStringLiteral("Proprietario: ") + c.stampato);
            EXPECT_TRUE(text.findLine(c.stampato));
        }
        EXPECT_TRUE(
            text.findLine(QStringLiteral("Dischi elencati: 2 dischi, per un valore stimato complessivo di € 30,50")));
        // The genre gives way in its subtotal; the count and the total stay.
        const auto totale = std::find_if(righe.begin(), righe.end(), [](const PdfLine& l) {
            return l.text.startsWith(QStringLiteral("Totale Musica x"));
        });
        ASSERT_NE(totale, righe.end());
        EXPECT_TRUE(totale->text.endsWith(QStringLiteral("…: 2 dischi € 30,50"))) << totale->text.toStdString();
        // Every page foot: the date whole and the page number beside it.
        static const QRegularExpression piede(
            QStringLiteral("^Inventario dell'archivio «Prova» di .*, redatto il \\d\\d/\\d\\d/\\d{4} Pagina 1 di 1$"));
        EXPECT_TRUE(piede.match(text.lines(0).back().text).hasMatch()) << text.lines(0).back().text.toStdString();
    }
}

// Archives above the threshold propose the inventory without thumbnails.
TEST_F(InventarioTest, VeryLargeArchivesProposeNoThumbnails)
{
    EXPECT_TRUE(window(kMiniatureFinoA)->chkMiniature->isChecked());
    EXPECT_FALSE(window(kMiniatureFinoA + 1)->chkMiniature->isChecked());
}

// The owner's name is asked the first time only, kept in the settings file of the
// program folder and never in the archive; cancelling the question prints nothing.
TEST_F(InventarioTest, OwnerIsAskedOnceAndKeptOutsideTheArchive)
{
    writeCards(generator::collection(3));
    const QByteArray archivio = readFile(archivePath());
    const auto w = window(3);
    EXPECT_TRUE(w->lblProprietario->text().contains(QStringLiteral("da indicare")));

    dialogs.expectModal([](QDialog& d) {
        auto& p = dynamic_cast<TfrmProprietario&>(d);
        EXPECT_EQ(p.windowTitle(), QStringLiteral(" Proprietario della collezione"));
        EXPECT_FALSE(p.btnConferma->isEnabled());
        return int(QDialog::Rejected);
    });
    w->btnPdf->click();
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("inventario.pdf"))));

    dialogs.expectModal([](QDialog& d) {
        auto& p = dynamic_cast<TfrmProprietario&>(d);
        p.txtProprietario->setText(QStringLiteral("  Anna Bianchi  "));
        EXPECT_TRUE(p.btnConferma->isEnabled());
        p.btnConferma->click();
        return p.result();
    });
    salvaPdf(*w);
    EXPECT_EQ(proprietario::leggi(platform.programFolder), QStringLiteral("Anna Bianchi"));
    EXPECT_EQ(TIniFile(pathOf(QStringLiteral("Impostazioni.ini"))).readString("Inventario", "Proprietario"),
              QStringLiteral("Anna Bianchi"));
    EXPECT_TRUE(w->lblProprietario->text().contains(QStringLiteral("Anna Bianchi")));

    // Asked no more: the second PDF goes straight to the file chooser.
    PdfText text;
    ASSERT_TRUE(text.load(salvaPdf(*w, QStringLiteral("secondo.pdf"))));
    EXPECT_TRUE(text.findLine(QStringLiteral("Proprietario: Anna Bianchi")));

    // "Cambia…" asks again, proposing the name kept.
    dialogs.expectModal([](QDialog& d) {
        auto& p = dynamic_cast<TfrmProprietario&>(d);
        EXPECT_EQ(p.txtProprietario->text(), QStringLiteral("Anna Bianchi"));
        p.txtProprietario->setText(QStringLiteral("Anna Bianchi Verdi"));
        return int(QDialog::Accepted);
    });
    w->btnCambia->click();
    EXPECT_EQ(proprietario::leggi(platform.programFolder), QStringLiteral("Anna Bianchi Verdi"));
    EXPECT_EQ(readFile(archivePath()), archivio);
}

// A program folder where the settings cannot be written: the name is used for this
// inventory after a warning.
TEST_F(InventarioTest, AnOwnerNameThatCannotBeKeptIsUsedAfterAWarning)
{
    writeCards(generator::collection(3));
    // A folder in the settings file's place: nothing can replace it.
    ASSERT_TRUE(QDir(platform.programFolder).mkdir(QStringLiteral("Impostazioni.ini")));
    const auto w = window(3);
    dialogs.expectModal([](QDialog& d) {
        dynamic_cast<TfrmProprietario&>(d).txtProprietario->setText(QStringLiteral("Carla Neri"));
        return int(QDialog::Accepted);
    });
    dialogs.expect(Dialogs::Kind::Warning, kMsgProprietarioNonSalvato);
    PdfText text;
    ASSERT_TRUE(text.load(salvaPdf(*w)));
    EXPECT_TRUE(text.findLine(QStringLiteral("Proprietario: Carla Neri")));
}

// "Stampa" goes through the print dialog (cancelling prints nothing and says nothing),
// "Anteprima" shows the pages in the preview window; the PDF can be opened at once.
TEST_F(InventarioTest, PrintPreviewAndOpeningThePdf)
{
    writeCards(generator::collection(40));
    ASSERT_TRUE(proprietario::scrivi(platform.programFolder, kProprietario));
    const auto w = window(40);

    dialogs.expectPrint(QString());
    w->btnStampa->click();
    const QString stampato = pathOf(QStringLiteral("stampa.pdf"));
    dialogs.expectPrint(stampato);
    w->btnStampa->click();
    PdfText text;
    ASSERT_TRUE(text.load(stampato));
    EXPECT_EQ(dialogs.printedPageCounts(), (std::vector<int>{text.pageCount, text.pageCount}));
    EXPECT_TRUE(dialogs.shown().empty());

    int pagine = 0;
    dialogs.expectModal([&pagine](QDialog& d) {
        auto& anteprima = dynamic_cast<TReportPreview&>(d);
        anteprima.preview->updatePreview();
        pagine = anteprima.preview->pageCount();
        return int(QDialog::Accepted);
    });
    w->btnAnteprima->click();
    EXPECT_EQ(pagine, text.pageCount);

    const QString pdf = pathOf(QStringLiteral("da aprire.pdf"));
    dialogs.expectSaveFile(pdf);
    dialogs.expectConfirm(kMsgPdfInventarioApri, true);
    w->btnPdf->click();
    EXPECT_EQ(shell.opened, QStringList{u'"' + pdf + u'"'});
    EXPECT_EQ(dialogs.fileDialogs().last(), w->pdfProposto());
    EXPECT_EQ(w->pdfProposto(), pathOf(QStringLiteral("Inventario Prova.pdf")));
}

// An archive that cannot be read gets the archive message; a PDF that cannot be written
// gets the program's own warning, never the system's words.
TEST_F(InventarioTest, FailuresGetTheProgramsOwnMessages)
{
    ASSERT_TRUE(proprietario::scrivi(platform.programFolder, kProprietario));
    ASSERT_TRUE(QDir(platform.programFolder).mkdir(QStringLiteral("Prova.vin")));
    const auto w = window(3);
    dialogs.expectSaveFile(pathOf(QStringLiteral("inventario.pdf")));
    dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
    w->btnPdf->click();
    ASSERT_TRUE(QDir(platform.programFolder).rmdir(QStringLiteral("Prova.vin")));

    writeCards(generator::collection(3));
    dialogs.expectSaveFile(pathOf(QStringLiteral("manca/inventario.pdf")));
    dialogs.expect(Dialogs::Kind::Warning, kMsgPdfInventario);
    w->btnPdf->click();
}

TEST_F(InventarioTest, AnEmptyArchiveGivesAOnePageInventoryWithItsSignature)
{
    writeCards({});
    ASSERT_TRUE(proprietario::scrivi(platform.programFolder, kProprietario));
    const auto w = window(0);
    PdfText text;
    ASSERT_TRUE(text.load(salvaPdf(*w)));
    EXPECT_EQ(text.pageCount, 1);
    EXPECT_TRUE(text.findLine(QStringLiteral("Dischi elencati: nessuno: l'archivio è vuoto")));
    EXPECT_TRUE(text.findLine(QStringLiteral("TOTALE GENERALE 0 dischi € 0,00")));
    EXPECT_TRUE(text.findLine(QStringLiteral("Luogo e data Firma del proprietario")));
    EXPECT_TRUE(text.lines(0).back().text.endsWith(QStringLiteral("Pagina 1 di 1")));
}
