/*
 * Tests the import steps beneath the window: reading a parsed CSV table into a column-to-field
 * map, building the rows with their marks and counts, choosing which rows go in, and writing the
 * archive. The order of calls is `csv::parse`, then `mappaIniziale` (changed by `assegna` when
 * needed), then `costruisciRighe`, then `inclusione` or `scriviArchivio`. Text helpers for Discogs
 * fields, years, values and line breaks are checked on their own tables of inputs. The writing
 * tests use a program folder of their own, and each checks what is left in it.
 */
#include "ImportaFile.h"
#include "app/Archivi.h"
#include "app/Csv.h"
#include "app/ImportaMappa.h"
#include "app/ImportaRighe.h"
#include "storage/Archivio.h"
#include "support/Fixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace importa;

namespace {

// The text of a field of row `r` as it will be stored.
QString campo(const Righe& righe, int r, Campo c)
{
    // The text is read back from the built rows, as it will be stored in the card.
    return righe.testo(r, c);
}

constexpr std::uint32_t bit(Campo c)
{
    // The bit of a field in the per-row masks of cut and unrepresentable fields, set at the
    // field's index in Campo.
    return 1u << static_cast<int>(c);
}

// A generic table with one column per field given, the header naming them.
csv::Table tabella(const QString& text)
{
    return csv::parse(text.toUtf8());
}

class ImportaScritturaTest : public ProgramFolderTest {
  protected:
    // Every writing test writes to this single path in the program folder.
    QString archivePath() const { return pathOf(QStringLiteral("Importato.vin")); }
    QStringList entries() const
    {
        // Hidden entries are included, so that any temporary file left by an unfinished write is
        // counted.
        return QDir(platform.programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(ImportaDiscogs, EveryRowBecomesTheCardACollectorExpects)
{
    const csv::Table t = csv::parse(discogsCsv());
    const Mappa m = mappaIniziale(t);
    ASSERT_TRUE(m.discogs);
    const Righe righe = costruisciRighe(t, m);
    ASSERT_EQ(righe.size(), 4);

    using Campi = std::map<Campo, QString>;
    // Each map lists only the fields checked for that row. A field not listed is left unchecked,
    // not expected empty.
    const Campi attese[] = {
        {{Campo::Titolo, "Nevermind"},
         {Campo::Editore, "Nirvana"},
         {Campo::Serie, "DGC"},
         {Campo::Tipologia, "LP, Album, RE"},
         {Campo::Anno, "1991"},
         {Campo::Destinatario, "DGC-24425"},
         {Campo::Stato, "Disco NM / Copertina VG+"},
         {Campo::Luogo, "Grunge"},
         {Campo::Note, "Discogs 1613227"},
         {Campo::Valore, "0,00"}},
        {{Campo::Titolo, "The Dark Side Of The Moon"},
         {Campo::Anno, "1973"},
         {Campo::Stato, "Disco VG+ / Copertina VG"},
         {Campo::Luogo, ""},
         {Campo::Note, "Prima stampa UK / con i due poster - Discogs 1873013"}},
        {{Campo::Titolo, "Il \"Meglio\" di Sanremo"},
         {Campo::Serie, "Ricordi"},
         {Campo::Anno, ""},
         {Campo::Destinatario, "none"},
         {Campo::Stato, "Disco G+ / Copertina generica"}},
        {{Campo::Editore, "Mina"},
         {Campo::Anno, "1971"},
         {Campo::Stato, "Disco M / Copertina non valutata"},
         {Campo::Note, "Regalo di papà - Discogs 2290101"}},
    };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        for (const auto& [c, testo] : attese[r])
            EXPECT_EQ(campo(righe, r, c), testo) << campoInfo(c).name;
        EXPECT_EQ(righe.segni(r), 0);
        EXPECT_EQ(righe.linea(r), (std::array{2, 3, 5, 6})[r]);
    }

    // The card: those fields and nothing else, not for sale.
    TScheda s;
    righe.scheda(0, s);
    EXPECT_EQ(takeText(s, Campo::InVendita), kInVenditaNo);
    EXPECT_EQ(takeText(s, Campo::Carta), QString());
    EXPECT_EQ(takeText(s, Campo::File01), QString());
}

TEST(ImportaDiscogs, ExtraColumnsAreIgnoredAndOtherHeadersAreNotDiscogs)
{
    // Discogs adds a column for each field of the user's own after the notes.
    const QByteArray extra =
        "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date Added,"
        "Collection Media Condition,Collection Sleeve Condition,Collection Notes,Collection Prezzo pagato\r\n"
        "SHVL 804,Pink Floyd,The Dark Side Of The Moon,Harvest,\"LP, Album\",,1973-03-01,1873013,Uncategorized,"
        "2020-11-02 09:10:44,Very Good Plus (VG+),Very Good (VG),\"Prima stampa UK\r\ncon i due poster\",12 euro\r\n";
    const csv::Table t = csv::parse(extra);
    // Fourteen columns: the thirteen Discogs columns plus one for the user's own field. Mapping
    // only reads the known ones.
    EXPECT_EQ(t.columns(), 14);
    const Mappa m = mappaIniziale(t);
    ASSERT_TRUE(m.discogs);
    const Righe righe = costruisciRighe(t, m);
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(campo(righe, 0, Campo::Note), QStringLiteral("Prima stampa UK / con i due poster - Discogs 1873013"));

    QByteArray renamed = discogsCsv();
    renamed.replace("Catalog#,", "Codice,");
    // The header must name the Discogs columns as they are; changing one name is enough to treat
    // the file as a generic table.
    EXPECT_FALSE(mappaIniziale(csv::parse(renamed)).discogs);
}

// A long note is cut so that the release number stays at its end, and the row says so.
TEST(ImportaDiscogs, ALongNoteKeepsTheReleaseNumber)
{
    const QString nota = QString(300, u'x');
    const QByteArray csv = QByteArray("Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,"
                                      "Date Added,Collection Media Condition,Collection Sleeve Condition,"
                                      "Collection Notes\n") +
                           "A1,Artista,Titolo,L,LP,,1980,987654,,,,," + nota.toUtf8() + "\n";
    const csv::Table t = csv::parse(csv);
    const Righe righe = costruisciRighe(t, mappaIniziale(t));
    const QString stored = campo(righe, 0, Campo::Note);
    // The suffix " - Discogs 987654" is 17 characters long, so 233 of the 300 x's are kept to make
    // the 250 that fit.
    EXPECT_EQ(stored.size(), 250);
    EXPECT_TRUE(stored.endsWith(QStringLiteral("x - Discogs 987654")));
    EXPECT_EQ(righe.campiTagliati(0), bit(Campo::Note));
    EXPECT_EQ(righe.segni(0), Tagliata);
}

TEST(ImportaTesti, DiscogsAndSpreadsheetTextsBecomeFieldTexts)
{
    struct Case {
        QString (*fn)(QStringView);
        const char* in;
        const char* out;
    };
    // Each case gives the function, its input and its expected output. An input a function cannot
    // read either stays as it was or becomes empty, as each case shows.
    const Case cases[] = {
        {senzaNumeroDiscogs, "Nirvana (2)", "Nirvana"},
        {senzaNumeroDiscogs, "Nirvana (2), Foo Fighters (3)", "Nirvana, Foo Fighters"},
        {senzaNumeroDiscogs, "Simon (12) & Garfunkel", "Simon & Garfunkel"},
        {senzaNumeroDiscogs, "Chapter (1)Live", "Chapter (1)Live"},
        {senzaNumeroDiscogs, "Area (International POPular Group)", "Area (International POPular Group)"},
        {annoDiscogs, "0", ""},
        {annoDiscogs, "1972-03-01", "1972"},
        {annoDiscogs, "1972", "1972"},
        {annoDiscogs, "", ""},
        {annoDiscogs, "19721", ""},
        {annoDaTesto, "01/03/1996", "1996"},
        {annoDaTesto, "marzo 1972", "1972"},
        {annoDaTesto, "0", ""},
        {annoDaTesto, "'72", "'72"},
        {annoDaTesto, "anni settanta", "anni settanta"},
        {suUnaRiga, "riga uno  \r\n\r\n  riga due\n", "riga uno / riga due"},
        {suUnaRiga, "\ninizio\tfine", "inizio fine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.fn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    EXPECT_EQ(statoDiscogs(u"Very Good Plus (VG+)", u"Near Mint (NM or M-)"),
              QStringLiteral("Disco VG+ / Copertina NM"));
    // A side with no grade is left out of the text, and two empty grades give an empty text.
    EXPECT_EQ(statoDiscogs(u"", u"No Cover"), QStringLiteral("Copertina assente"));
    EXPECT_EQ(statoDiscogs(u"Not Graded", u""), QStringLiteral("Disco non valutato"));
    EXPECT_EQ(statoDiscogs(u"", u""), QString());
}

// A value column in the forms people write amounts in, stored in the value field's form
// and rounded as the editor rounds; what holds no amount is told, never made 0,00.
TEST(ImportaTesti, ValuesAreReadInTheirCommonFormsOrToldUnreadable)
{
    // A null output means the text holds no amount, so the function must return no value at all
    // rather than "0,00".
    const std::pair<const char*, const char*> cases[] = {
        {"45,50", "45,50"},
        {"12.5", "12,50"},
        {"1.250", "1250,00"},
        {"1.250.000", "1250000,00"},
        {"1.234,56", "1234,56"},
        {"1,234.56", "1234,56"},
        {"€ 30", "30,00"},
        {"30 EUR", "30,00"},
        {"12,5 $", "12,50"},
        {"EUR 20", "20,00"},
        {"1.250,00 €", "1250,00"},
        {"£7.99", "7,99"},
        {"20 euro", "20,00"},
        {"1\u00A0250,00\u00A0€", "1250,00"},
        {",5", "0,50"},
        {"2,675", "2,67"},
        {"", "0,00"},
        {"circa venti", nullptr},
        {"12,5,0", nullptr},
        {"1.25.0", nullptr},
        {"1.234.56", nullptr},
        {"-5", nullptr},
        {"€", nullptr},
        {"12 $ 5", nullptr},
        {"1234567890123", nullptr},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        const std::optional<QString> valore = valoreDaTesto(QString::fromUtf8(in));
        if (out)
            EXPECT_EQ(valore.value_or(QStringLiteral("(non letto)")), QString::fromUtf8(out));
        else
            EXPECT_FALSE(valore.has_value()) << valore->toStdString();
    }
}

TEST(ImportaGenerico, TheItalianSpreadsheetIsMappedFromItsHeader)
{
    const csv::Table t = csv::parse(foglioItalianoCsv());
    const Mappa m = mappaIniziale(t);
    EXPECT_FALSE(m.discogs);
    EXPECT_TRUE(m.intestazione);
    // One entry per column, each the field its header name suggests.
    EXPECT_EQ(m.campi, (std::vector<std::optional<Campo>>{Campo::Titolo, Campo::Editore, Campo::Anno, Campo::Valore,
                                                          Campo::Carta, Campo::Note}));
    EXPECT_EQ(campiUsati(m), (std::vector<Campo>{Campo::Titolo, Campo::Editore, Campo::Anno, Campo::Valore,
                                                 Campo::Carta, Campo::Note}));
    const Righe righe = costruisciRighe(t, m);
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(campo(righe, 0, Campo::Titolo), QStringLiteral("Crêuza de mä"));
    EXPECT_EQ(campo(righe, 0, Campo::Editore), QStringLiteral("Fabrizio De André"));
    EXPECT_EQ(campo(righe, 0, Campo::Valore), QStringLiteral("45,50"));
    EXPECT_EQ(campo(righe, 0, Campo::Note), QStringLiteral("Prima stampa; copertina apribile"));
    EXPECT_EQ(campo(righe, 1, Campo::Valore), QStringLiteral("1250,00"));
    // Text is stored as read, with characters such as the dash and the semicolon kept.
    EXPECT_EQ(campo(righe, 1, Campo::Note), QStringLiteral("Autografo — dedica"));
    EXPECT_EQ(campo(righe, 2, Campo::Anno), QStringLiteral("1996"));
    EXPECT_EQ(campo(righe, 2, Campo::Valore), QStringLiteral("30,00"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(righe.segni(r), 0);
}

TEST(ImportaGenerico, HeaderGuessAndColumnAssignment)
{
    struct Case {
        const char* what;
        const char* text;
        bool header;
    };
    const Case cases[] = {
        {"field names", "Album,Label,Catalogo\nA,B,C\n", true},
        {"unknown names over a year column", "Disco,Quando\nA,1972\nB,1980\n", true},
        {"a record first", "Nevermind,Nirvana,1991\nIn Utero,Nirvana,1993\n", false},
        {"words over words", "Nevermind,Nirvana\nIn Utero,Nirvana\n", false},
        {"a single row", "Disco,Quando\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const csv::Table t = tabella(QString::fromUtf8(c.text));
        // The header guess and the map agree in every case. A single row is never taken as a
        // header, so a file always has a record to import.
        EXPECT_EQ(sembraIntestazione(t), c.header);
        const Mappa m = mappaIniziale(t);
        EXPECT_EQ(m.intestazione, c.header);
        EXPECT_EQ(m.campi.size(), static_cast<std::size_t>(t.columns()));
    }

    // A file without names: nothing is mapped, and every row is a card with the value
    // "0,00" only.
    const csv::Table t = tabella(QStringLiteral("Nevermind,Nirvana,1991\nIn Utero,Nirvana,1993\n"));
    Mappa m = mappaIniziale(t);
    // Three columns with no field each, but both rows still become cards.
    EXPECT_EQ(m.campi, (std::vector<std::optional<Campo>>(3)));
    EXPECT_EQ(costruisciRighe(t, m).size(), 2);
    // One field per column: giving a field to a second column takes it from the first.
    assegna(m, 0, Campo::Titolo);
    assegna(m, 1, Campo::Editore);
    assegna(m, 2, Campo::Titolo);
    EXPECT_EQ(m.campi, (std::vector<std::optional<Campo>>{std::nullopt, Campo::Editore, Campo::Titolo}));
    // Column 2 is moved to Anno, which gives Titolo up, so no column feeds the title any more.
    assegna(m, 2, Campo::Anno);
    const Righe righe = costruisciRighe(t, m);
    EXPECT_EQ(campo(righe, 1, Campo::Editore), QStringLiteral("Nirvana"));
    EXPECT_EQ(campo(righe, 1, Campo::Anno), QStringLiteral("1993"));
    EXPECT_EQ(campo(righe, 1, Campo::Titolo), QString());
    // A row with no value column still stores the value "0,00".
    EXPECT_EQ(campo(righe, 1, Campo::Valore), QStringLiteral("0,00"));
}

// Cut, unrepresentable, repeated, unreadable-value and short rows: marked, counted and
// left out on request; the card of a row is byte for byte what putting its texts into
// the fields gives. A row of any other file repeats another only when every field is
// the same (letter case and blanks aside).
TEST(ImportaRighe, RowsAreMarkedCountedAndLeftOut)
{
    const QString lungo = QString(130, u'T');
    const csv::Table t = tabella(QStringLiteral("Titolo;Artista;Codice catalogo;Note;Valore\n"
                                                "Nevermind;Nirvana;DGC 24425;prima;10\n") +
                                 lungo +
                                 QStringLiteral(";Nirvana;X;;\n"
                                                "Pan Tadeusz;Łódź Orchestra;P-1;;\n"
                                                "never mind ; NIRVANA;dgc24425;PRIMA;10,00\n"
                                                "Nevermind;Nirvana;DGC 24425;seconda;10\n"
                                                ";;;solo note;\n"
                                                ";;;solo note;circa 5\n"
                                                "Incompleta;Nirvana\n"));
    const Mappa m = mappaIniziale(t);
    const Righe righe = costruisciRighe(t, m);
    ASSERT_EQ(righe.size(), 8);
    // Row 3 ("never mind ; NIRVANA") repeats row 0 apart from letter case and blanks. Row 4
    // differs from row 0 in its note, so it is no repeat.
    const std::uint8_t segni[] = {0, Tagliata, NonRappresentabile, Ripetuta, 0, 0, ValoreNonLeggibile, Incompleta};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(righe.segni(r), segni[r]) << "row " << r;
    EXPECT_EQ(righe.campiTagliati(1), bit(Campo::Titolo));
    EXPECT_EQ(campo(righe, 1, Campo::Titolo), QString(120, u'T'));
    EXPECT_EQ(righe.campiNonRappresentabili(2), bit(Campo::Editore));
    EXPECT_EQ(campo(righe, 2, Campo::Editore), QStringLiteral("?ód? Orchestra"));
    EXPECT_EQ(campo(righe, 6, Campo::Valore), QStringLiteral("circa 5"));
    EXPECT_EQ(campo(righe, 7, Campo::Valore), QStringLiteral("0,00"));
    // `ripete` gives the row repeated, or -1 for none, and `linea` gives the file line, here the
    // fifth.
    EXPECT_EQ(righe.ripete(3), 0);
    EXPECT_EQ(righe.ripete(0), -1);
    EXPECT_EQ(righe.linea(3), 5);

    const Conteggi& n = righe.conteggi();
    EXPECT_EQ(n.righe, 8);
    EXPECT_EQ(n.tagliate, 1);
    EXPECT_EQ(n.nonRappresentabili, 1);
    EXPECT_EQ(n.ripetute, 1);
    EXPECT_EQ(n.valoriNonLeggibili, 1);
    EXPECT_EQ(n.incomplete, 1);
    EXPECT_EQ(righe.daImportare(0), 8);
    EXPECT_EQ(righe.daImportare(Ripetuta), 7);
    // Leaving out all four marks removes 4 of the 8 rows. The short row stays, because its mark is
    // not among those left out.
    EXPECT_EQ(righe.daImportare(Tagliata | NonRappresentabile | Ripetuta | ValoreNonLeggibile), 4);

    for (int r = 0; r < righe.size(); ++r) {
        SCOPED_TRACE(r);
        TScheda expected = emptyScheda();
        if (r == 2 || r == 6) // "?" for what the code page lacks; the unreadable value as it was
            continue;
        const Riga riga = mappaRiga(t, m, r + 1);
        for (int i = 0; i < kCampiTesto; ++i)
            putText(expected, static_cast<Campo>(i), riga.testi[static_cast<std::size_t>(i)]);
        putText(expected, Campo::InVendita, kInVenditaNo);
        TScheda got;
        righe.scheda(r, got);
        // The whole card is compared byte for byte, including the padding, so the expected card
        // starts from `emptyScheda()` and not from an uninitialised one.
        EXPECT_EQ(std::memcmp(&expected, &got, kSchedaSize), 0);
    }
}

// Discogs lists each copy of a record with its release: two pressings with the same
// artist, title and catalogue number are two records, two copies of one release repeat.
// A copy is left out for repeating only a copy that goes in: when the first is left out
// (its note was cut), the next takes its place, and the record never vanishes.
TEST(ImportaRighe, ARepeatIsLeftOutOnlyForACopyThatGoesIn)
{
    const QByteArray header = discogsCsv().left(discogsCsv().indexOf('\n') + 1);
    const QByteArray note(300, 'n');
    const csv::Table t = csv::parse(header +
                                    "X1,Artista,Album,L,LP,,1980,111,,,,,\r\n"
                                    "X1,Artista,Album,L,LP,,1980,222,,,,,\r\n"
                                    "X1,Artista,Album,L,LP,,1980,333,,,,," +
                                    note +
                                    "\r\n"
                                    "X1,Artista,Album,L,LP,,1980,333,,,,,seconda copia\r\n"
                                    "X1,Artista,Album,L,LP,,1980,333,,,,,terza copia\r\n");
    const Righe righe = costruisciRighe(t, mappaIniziale(t));
    ASSERT_EQ(righe.size(), 5);
    // Rows 0 and 1 are different releases, so neither repeats. Row 2's note is cut, and rows 3 and
    // 4 are further copies of release 333.
    EXPECT_EQ((std::vector<int>{righe.segni(0), righe.segni(1), righe.segni(2), righe.segni(3), righe.segni(4)}),
              (std::vector<int>{0, 0, Tagliata, Ripetuta, Ripetuta}));
    EXPECT_EQ(righe.ripete(4), 2);

    const struct {
        std::uint8_t escludi;
        std::vector<bool> incluse;
        int quarta; // the copy going in that the fifth row repeats, when left out
    } cases[] = {
        {0, {true, true, true, true, true}, -1},
        {Ripetuta, {true, true, true, false, false}, 2},
        {Tagliata, {true, true, false, true, true}, -1},
        {Tagliata | Ripetuta, {true, true, false, true, false}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escludi);
        const Inclusione in = righe.inclusione(c.escludi);
        std::vector<bool> incluse;
        for (int r = 0; r < righe.size(); ++r)
            incluse.push_back(in.inclusa(r));
        EXPECT_EQ(incluse, c.incluse);
        EXPECT_EQ(in.ripeteInclusa(4), c.quarta);
        EXPECT_EQ(in.incluse(), static_cast<int>(std::count(c.incluse.begin(), c.incluse.end(), true)));
    }
}

TEST_F(ImportaScritturaTest, TheArchiveHoldsTheRowsNotLeftOut)
{
    const csv::Table t = csv::parse(discogsCsv());
    const Righe righe = costruisciRighe(t, mappaIniziale(t));
    std::vector<std::pair<int, int>> progress;
    Scrittura s;
    s.path = archivePath();
    // Returning true lets the write go on. The last report must be every row done, 4 of 4.
    s.avanzamento = [&](int done, int total) {
        progress.emplace_back(done, total);
        return true;
    };
    bool asked = false;
    // The name is checked again before the archive takes it, and a true answer lets the write
    // finish.
    s.nomeLibero = [&] {
        asked = true;
        return true;
    };
    EXPECT_EQ(scriviArchivio(righe, s), Esito::Scritto);
    EXPECT_TRUE(asked);
    EXPECT_EQ(progress.back(), std::make_pair(4, 4));

    TArchivio a;
    a.open(archivePath());
    ASSERT_EQ(a.count(), 4);
    TScheda card;
    QStringList titoli;
    while (!a.atEnd()) {
        a.read(card);
        titoli << takeText(card, Campo::Titolo);
    }
    // The cards are in the file's order, so the order of the titles follows the rows.
    EXPECT_EQ(titoli,
              (QStringList{"Nevermind", "The Dark Side Of The Moon", "Il \"Meglio\" di Sanremo", "Del mio meglio"}));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Importato.vin")});
}

// Stopped, refused by the last check of the name, or beaten to the name: no archive.
TEST_F(ImportaScritturaTest, NothingIsLeftWhenTheImportDoesNotComplete)
{
    // More rows than one progress step, so that the stop comes halfway.
    QByteArray big = "Titolo,Artista\n";
    for (int i = 0; i < 5000; ++i)
        big += "Titolo " + QByteArray::number(i) + ",Artista\n";
    const csv::Table t = csv::parse(big);
    const Righe righe = costruisciRighe(t, mappaIniziale(t));

    for (const auto mode : {TArchivioNuovo::Mode::Automatic, TArchivioNuovo::Mode::NamedTemporary}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Scrittura s;
        s.path = archivePath();
        s.mode = mode;
        int calls = 0;
        s.avanzamento = [&](int done, int total) {
            // Returning false at the first report stops the write. That report comes before the
            // end, since done < total.
            ++calls;
            EXPECT_LT(done, total);
            return false;
        };
        EXPECT_EQ(scriviArchivio(righe, s), Esito::Interrotto);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(entries().isEmpty());

        s.avanzamento = {};
        // Refused at the last name check, the write throws and leaves nothing in the folder, in
        // either mode.
        s.nomeLibero = [] { return false; };
        EXPECT_THROW(scriviArchivio(righe, s), EArchivioEsistente);
        EXPECT_TRUE(entries().isEmpty());

        // An existing archive is an 8-byte file, "gia' qui". The write must throw and leave it at
        // that size, not replace it.
        ASSERT_TRUE(writeFile(archivePath(), "gia' qui"));
        s.nomeLibero = {};
        EXPECT_THROW(scriviArchivio(righe, s), EArchivioEsistente);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Importato.vin")});
        EXPECT_EQ(QFileInfo(archivePath()).size(), 8);
        QFile::remove(archivePath());
    }
}

// The name proposed from the file's: the archive name rules, and free.
TEST_F(ImportaScritturaTest, TheProposedNameIsAFreeArchiveName)
{
    for (const char* name : {"Rock.vin", "rock (2).VIN"})
        ASSERT_TRUE(writeFile(pathOf(QString::fromLatin1(name)), QByteArray()));
    // Characters an archive name cannot hold are dropped and the blanks trimmed. A name already
    // taken, in any letter case, gets the next free number, and a name left with nothing gets the
    // default.
    const std::pair<QString, QString> cases[] = {
        {"  Rock: anni 70*?  ", "Rock anni 70"},
        {"ROCK", "ROCK (3)"},
        {"", "Collezione importata"},
        {"???", "Collezione importata"},
    };
    for (const auto& [wanted, proposed] : cases) {
        SCOPED_TRACE(wanted.toStdString());
        EXPECT_EQ(nomeArchivioProposto(platform.programFolder, wanted, 255), proposed);
    }
    // Cut to what the photo file names of the archive leave room for.
    const QString lungo = nomeArchivioProposto(platform.programFolder, QString(300, u'è'), 255);
    // The proposed name fits within 255, and one more character would not, so the name is cut to
    // the longest that fits.
    EXPECT_TRUE(nomeArchivioEntra(lungo, 255));
    EXPECT_FALSE(nomeArchivioEntra(lungo + u'è', 255));
}
