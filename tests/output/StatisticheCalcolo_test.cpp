/*
 * Checks the statistics layer without any window. leggiValore turns a card's stored value text
 * into cents plus a state, euro and numero format amounts and counts, and decennio with
 * nomeDecennio names a year's decade. calcola reads an archive file in one scan and fills
 * Statistiche: totals, the cards without a readable value and four groupings. The archive tests go
 * through the fixture's of(), which writes the cards to Prova.vin in the program folder and then
 * calls calcola on that path.
 */
#include "output/StatisticheCalcolo.h"

#include "OutputFixture.h"
#include "editor/Valore.h"
#include "storage/Archivio.h"

#include <QDir>

#include <string>

using namespace statistiche;
using outputtest::card;

namespace {

// A card's raw value field set byte for byte, as another program might have left it.
TScheda cardWithRawValue(const char* titolo, std::string_view valore)
{
    // card builds a titled Jazz card; its value field's length byte and bytes are then overwritten
    // directly, so empty text, blanks or a byte like \x80 reach the archive unchanged. valore must
    // fit the field's text buffer, and its length must fit the single length byte (at most 255).
    TScheda s = card({{Campo::Titolo, titolo}, {Campo::Carta, "Jazz"}});
    s.Valore.len = static_cast<std::uint8_t>(valore.size());
    std::copy(valore.begin(), valore.end(), s.Valore.text);
    return s;
}

// Returns a pointer into groups, so it is valid only while that vector lives; the first group with
// the name wins, and null means no such group.
const Gruppo* group(const std::vector<Gruppo>& groups, const QString& name)
{
    for (const Gruppo& g : groups)
        if (g.nome == name)
            return &g;
    return nullptr;
}

// Keeps calcola's order, so comparing these lists checks the grouping's ordering as well as its
// contents.
QStringList names(const std::vector<Gruppo>& groups)
{
    QStringList out;
    for (const Gruppo& g : groups)
        out << g.nome;
    return out;
}

} // namespace

// The value field's text read exactly into cents; anything that is not a plain number
// is unreadable, never 0.
TEST(StatisticheValore, ReadsThePlainNumberFormsAndNothingElse)
{
    using S = Valore::Stato;
    // Only digits, an optional comma and surrounding blanks are read. Any sign, dot, exponent,
    // second comma or non-ASCII byte makes the value unreadable, while empty or blank-only text is
    // Vuoto. Both report 0 cents, so only the state tells an unread value from a real 0,00. The
    // twelve-digit row gives 99999999999900 cents, which needs more than 32 bits. Extra decimals
    // round as in the next test: "12,345" gives 1235 but "2,675" gives 267.
    const struct {
        std::string_view bytes;
        S stato;
        Centesimi centesimi;
    } cases[] = {
        {"0,00", S::Letto, 0},
        {"12,35", S::Letto, 1235},
        {"100,00", S::Letto, 10000},
        {"  7,5 ", S::Letto, 750},
        {"12", S::Letto, 1200},
        {"12,", S::Letto, 1200},
        {",05", S::Letto, 5},
        {"12,345", S::Letto, 1235},
        {"2,675", S::Letto, 267},
        {"9,994", S::Letto, 999},
        {"99,995", S::Letto, 10000},
        {"999999999999", S::Letto, 99999999999900},
        {"", S::Vuoto, 0},
        {"   ", S::Vuoto, 0},
        {",", S::NonLeggibile, 0},
        {"1,2,3", S::NonLeggibile, 0},
        {"1.234,56", S::NonLeggibile, 0},
        {"12.50", S::NonLeggibile, 0},
        {"-5,00", S::NonLeggibile, 0},
        {"+5", S::NonLeggibile, 0},
        {"\x80 12,00", S::NonLeggibile, 0},
        {"12,00 \x80", S::NonLeggibile, 0},
        {"dodici", S::NonLeggibile, 0},
        {"1e3", S::NonLeggibile, 0},
    };
    // The trace names the bytes of the failing row. Checking both fields stops an unreadable row
    // from passing as Letto with 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        const Valore v = leggiValore(c.bytes);
        EXPECT_EQ(v.stato, c.stato);
        EXPECT_EQ(v.centesimi, c.centesimi);
    }
}

// More decimals than cents: the statistics and the inventory count what the editor shows
// once the field is left, whichever way the stored binary value rounds.
TEST(StatisticheValore, ExtraDecimalsRoundAsTheEditorRounds)
{
    // The same text goes through the editor's normalize and through leggiValore. euro groups
    // thousands with dots and normalize does not, so the dots are dropped before comparing:
    // "1234,5678" gives euro "1.234,57", compared as "1234,57".
    for (const char* stored : {"2,675", "1,005", "0,125", "12,345", "9,995", "99,995", "1234,5678", "0,0049999"}) {
        SCOPED_TRACE(stored);
        const QString shown = valore::normalize(QString::fromLatin1(stored));
        EXPECT_EQ(euro(leggiValore(stored).centesimi).remove(u'.'), shown);
    }
}

// euro writes cents as euros with a decimal comma, a dot every three digits and a leading minus.
// euroConSimbolo prefixes "€ ". numero groups counts the same way.
TEST(StatisticheValore, AmountsAndCountsInTheItalianForm)
{
    EXPECT_EQ(euro(0), QStringLiteral("0,00"));
    EXPECT_EQ(euro(5), QStringLiteral("0,05"));
    EXPECT_EQ(euro(123456), QStringLiteral("1.234,56"));
    EXPECT_EQ(euro(-123456), QStringLiteral("-1.234,56"));
    EXPECT_EQ(euroConSimbolo(100000000), QStringLiteral("€ 1.000.000,00"));
    // 100,000 cards of the largest value a field can hold: beyond 64 bits, still exact.
    EXPECT_EQ(euro(Somma(99999999999900) * 100000), QStringLiteral("99.999.999.999.900.000,00"));
    // numero adds no decimals.
    EXPECT_EQ(numero(0), QStringLiteral("0"));
    EXPECT_EQ(numero(100000), QStringLiteral("100.000"));
    EXPECT_EQ(numero(-1234), QStringLiteral("-1.234"));
}

// Only four digits not starting with 0 name a decade, and leading blanks are skipped. Empty or
// blank text is kSenzaAnno, while two digits, a non-digit or a leading zero is kAnnoNonLeggibile.
TEST(StatisticheDecennio, FourDigitYearsGiveTheirDecade)
{
    const struct {
        std::string_view anno;
        QString nome;
    } cases[] = {
        {"1975", QStringLiteral("1970–1979")},
        {" 1980", QStringLiteral("1980–1989")},
        {"2009", QStringLiteral("2000–2009")},
        {"", kSenzaAnno},
        {"  ", kSenzaAnno},
        {"75", kAnnoNonLeggibile},
        {"197?", kAnnoNonLeggibile},
        {"0975", kAnnoNonLeggibile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.anno));
        EXPECT_EQ(nomeDecennio(decennio(c.anno)), c.nome);
    }
}

// Totals on small archives, each written to a file and read in one scan.
class StatisticheArchivio : public ProgramFolderTest {
  protected:
    // Each call overwrites the same Prova.vin, so every case in a table starts from exactly its
    // own cards.
    Statistiche of(const std::vector<TScheda>& cards)
    {
        const QString path = pathOf(QStringLiteral("Prova.vin"));
        EXPECT_TRUE(outputtest::writeCards(path, cards));
        return calcola(path);
    }
};

// Positions count from 1, and the mean divides by the cards with a value, rounding half up. Row
// two: 0 + 1235 + 10000 = 11235, mean 3745, the highest at card 3, and only the "Sì" card counts
// as for sale with 1235. Ties keep the first highest: 2300 / 3 = 766.67 gives 767 and position 2.
// Half a cent: 1001 / 2 = 500.5 gives 501. A card for sale whose value cannot be read counts as
// for sale but adds nothing.
TEST_F(StatisticheArchivio, TotalsOfATableOfSmallArchives)
{
    const struct {
        const char* caso;
        std::vector<TScheda> cards;
        int schede, conValore;
        Centesimi totale, media, massimo;
        int posizioneMassimo, inVendita;
        Centesimi valoreInVendita;
        int senzaValore;
    } cases[] = {
        {"empty archive", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"0,00 12,35 100,00",
         {card({{Campo::Titolo, "A"}, {Campo::Valore, "0,00"}}),
          card({{Campo::Titolo, "B"}, {Campo::Valore, "12,35"}, {Campo::InVendita, "Sì"}}),
          card({{Campo::Titolo, "C"}, {Campo::Valore, "100,00"}, {Campo::InVendita, "No"}})},
         3,
         3,
         11235,
         3745,
         10000,
         3,
         1,
         1235,
         0},
        {"unreadable value is not 0",
         {cardWithRawValue("Buono", "12,50"), cardWithRawValue("Strano", "dodici"), cardWithRawValue("Vuoto", "")},
         3,
         1,
         1250,
         1250,
         1250,
         1,
         0,
         0,
         2},
        {"equal highest values: the first",
         {card({{Campo::Titolo, "A"}, {Campo::Valore, "5,00"}}), card({{Campo::Titolo, "B"}, {Campo::Valore, "9,00"}}),
          card({{Campo::Titolo, "C"}, {Campo::Valore, "9,00"}})},
         3,
         3,
         2300,
         767,
         900,
         2,
         0,
         0,
         0},
        {"a mean of half a cent rounds up, never down",
         {card({{Campo::Titolo, "A"}, {Campo::Valore, "10,00"}}),
          card({{Campo::Titolo, "B"}, {Campo::Valore, "0,01"}})},
         2,
         2,
         1001,
         501,
         1000,
         1,
         0,
         0,
         0},
        {"unsaleable for sale: counted, value not read",
         {card({{Campo::Titolo, "A"}, {Campo::Valore, "boh"}, {Campo::InVendita, "Sì"}})},
         1,
         0,
         0,
         0,
         0,
         0,
         1,
         0,
         1},
    };
    // On a failed amount the message prints the actual amount in euro form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        const Statistiche s = of(c.cards);
        EXPECT_EQ(s.schede, c.schede);
        EXPECT_EQ(s.conValore, c.conValore);
        EXPECT_TRUE(s.totale == c.totale) << euro(s.totale).toStdString();
        EXPECT_TRUE(s.media() == c.media) << euro(s.media()).toStdString();
        EXPECT_EQ(s.massimo, c.massimo);
        EXPECT_EQ(s.posizioneMassimo, c.posizioneMassimo);
        EXPECT_EQ(s.inVendita, c.inVendita);
        EXPECT_TRUE(s.valoreInVendita == c.valoreInVendita);
        // Every card without a value is listed, and each is either empty or unreadable.
        EXPECT_EQ(static_cast<int>(s.senzaValore.size()), c.senzaValore);
        EXPECT_EQ(s.vuoti + s.nonLeggibili, c.senzaValore);
    }
}

// The cards without a readable value are named with their position and stored text.
TEST_F(StatisticheArchivio, CardsWithoutAReadableValueAreNamed)
{
    // "Strano" has a thousands dot and is unreadable at position 2, while "Vuoto" is blank at
    // position 3 and listed with empty text. The stored byte \x80 of "Accenti" is shown converted,
    // as "€ 3".
    const Statistiche s = of({cardWithRawValue("Buono", "12,50"), cardWithRawValue("Strano", "1.234,56"),
                              cardWithRawValue("Vuoto", "  "), cardWithRawValue("Accenti", "\x80 3")});
    ASSERT_EQ(s.senzaValore.size(), 3u);
    EXPECT_EQ(s.senzaValore[0].posizione, 2);
    EXPECT_EQ(s.senzaValore[0].titolo, QStringLiteral("Strano"));
    EXPECT_EQ(s.senzaValore[0].valore, QStringLiteral("1.234,56"));
    EXPECT_EQ(s.senzaValore[1].posizione, 3);
    EXPECT_EQ(s.senzaValore[1].valore, QString());
    EXPECT_EQ(s.senzaValore[2].valore, QStringLiteral("€ 3"));
    // The blank field is the one empty case; the dotted and the non-ASCII texts are the two
    // unreadable ones.
    EXPECT_EQ(s.vuoti, 1);
    EXPECT_EQ(s.nonLeggibili, 2);
    // The genre counts every card, and its value only the one read.
    ASSERT_EQ(s.generi.size(), 1u);
    // All four cards share the genre Jazz, so it counts them all, but only "Buono" adds its 1250.
    EXPECT_EQ(s.generi[0].schede, 4);
    EXPECT_EQ(s.generi[0].conValore, 1);
    EXPECT_TRUE(s.generi[0].valore == 1250);
}

// Genres that differ only in letter case or blanks are one, named by the spelling most
// used; cards with an empty genre form "(senza genere)", listed last whatever its value.
TEST_F(StatisticheArchivio, GroupsByGenreDecadeRarityAndState)
{
    // Builds a card with just the five fields the groupings read.
    auto c = [](const char* genere, const char* anno, const char* valore, const char* rarita, const char* stato) {
        return card({{Campo::Titolo, "T"},
                     {Campo::Carta, genere},
                     {Campo::Anno, anno},
                     {Campo::Valore, valore},
                     {Campo::Rarita, rarita},
                     {Campo::Stato, stato}});
    };
    // "Rock", "rock", " ROCK  " and "rock" merge, named "rock" as the spelling used twice; 10 + 5
    // + 1 + 1 euros give 1700, mean 425. "Jazz   modale" and "jazz modale" merge into "Jazz
    // modale" with its blanks collapsed, and at 50,00 it comes before rock. The empty genre is
    // last although its 999,00 is the largest.
    const Statistiche s = of({
        c("Rock", "1971", "10,00", "Comune", "Ottimo"),
        c("rock", "1979", "5,00", "Comune", "Buono"),
        c(" ROCK  ", "1985", "1,00", "Rara", "ottimo"),
        c("rock", "", "1,00", "", "Ottimo"),
        c("Jazz   modale", "1959", "50,00", "Rara", "Discreto"),
        c("jazz modale", "19xx", "0,00", "Comune", ""),
        c("", "1972", "999,00", "", "Buono"),
    });
    EXPECT_EQ(names(s.generi), (QStringList{"Jazz modale", "rock", "(senza genere)"}));
    const Gruppo* rock = group(s.generi, QStringLiteral("rock"));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->schede, 4);
    EXPECT_TRUE(rock->valore == 1700);
    EXPECT_TRUE(rock->media() == 425);
    // A genre of 10,00 and 0,01 averages 5,01: the half cent goes up.
    const Statistiche pari = of({c("Blues", "", "10,00", "", ""), c("blues", "", "0,01", "", "")});
    ASSERT_EQ(pari.generi.size(), 1u);
    EXPECT_TRUE(pari.generi[0].media() == 501) << euro(pari.generi[0].media()).toStdString();
    EXPECT_TRUE(s.generi.back().speciale);
    EXPECT_TRUE(s.generi.back().valore == 99900);

    // Years 1971, 1979 and 1972 fall in 1970–1979. Decades come in time order, then no year, then
    // "19xx" as unreadable.
    EXPECT_EQ(names(s.decenni), (QStringList{"1950–1959", "1970–1979", "1980–1989", kSenzaAnno, kAnnoNonLeggibile}));
    EXPECT_EQ(group(s.decenni, QStringLiteral("1970–1979"))->schede, 3);

    // Empty rarity and empty state become the kSenza groups, listed after the named ones.
    EXPECT_EQ(names(s.rarita), (QStringList{"Comune", "Rara", kSenzaRarita}));
    // "ottimo" joins "Ottimo", giving the 3 cards checked below.
    EXPECT_EQ(names(s.stati), (QStringList{"Ottimo", "Buono", "Discreto", kSenzaStato}));
    EXPECT_EQ(group(s.stati, QStringLiteral("Ottimo"))->schede, 3);

    int total = 0;
    // Each grouping places every card in exactly one group, so every grouping's counts add up to
    // all 7 cards.
    for (const auto* groups : {&s.generi, &s.decenni, &s.rarita, &s.stati}) {
        total = 0;
        for (const Gruppo& g : *groups)
            total += g.schede;
        EXPECT_EQ(total, s.schede);
    }
}

// A damaged length byte reads no further than the field: the value next to it is not
// taken for part of the number.
TEST_F(StatisticheArchivio, ADamagedLengthByteReadsTheFieldOnly)
{
    // Length 200 runs past the field. Only the field's own 12 digits may be read, giving
    // 123456789012 euros as cents.
    TScheda s = cardWithRawValue("Rotto", "123456789012");
    s.Valore.len = 200;
    const Statistiche st = of({s});
    EXPECT_TRUE(st.totale == Centesimi(123456789012) * 100);
}

// A failed open throws EArchivioAccess rather than returning zero totals.
TEST_F(StatisticheArchivio, AnArchiveThatCannotBeOpenedFails)
{
    // A folder where the archive should be: no rights make that open.
    ASSERT_TRUE(QDir(platform.programFolder).mkdir(QStringLiteral("Prova.vin")));
    EXPECT_THROW(calcola(pathOf(QStringLiteral("Prova.vin"))), EArchivioAccess);
}
