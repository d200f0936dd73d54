/*
 * Checks listLine, which turns a card into one text line of fixed columns: title, editore, year,
 * carta and mittente are padded or cut to 32, 30, 4, 20 and 22 characters, and the value follows a
 * euro sign with no width of its own. The helper expected() rebuilds that line from plain fields,
 * so each case compares whole lines. kListLineFixedWidth is the length of everything but the
 * value.
 */
#include "search/ListLine.h"

#include "SearchTestCards.h"

#include <gtest/gtest.h>

using searchtest::Fields;

namespace {

QString fit(const QString& s, int n)
{
    // With truncate set to true, leftJustified pads with blanks up to n and cuts longer text to
    // exactly n, so every column keeps its width. For example, fit("7", 4) gives "7   ".
    return s.leftJustified(n, u' ', true);
}

QString expected(const Fields& f)
{
    // The widths and separators add up to 143 characters before the value: "  Anno: " starts at
    // 64, the year at 72, and "  € " at 139. A line with an empty value therefore ends in the euro
    // sign and a blank.
    return fit(f.titolo.trimmed(), 32) + QStringLiteral("  ") + fit(f.editore.trimmed(), 30) +
           QStringLiteral("  Anno: ") + fit(f.anno.trimmed(), 4) + QStringLiteral("  Genere: ") +
           fit(f.carta.trimmed(), 20) + QStringLiteral("  Nazione: ") + fit(f.mittente.trimmed(), 22) +
           QStringLiteral("  € ") + f.valore.trimmed();
}

} // namespace

TEST(ListLine, ColumnsOfAPlainCard)
{
    Fields f{"Blue Train", "John Coltrane", "1957", "Jazz", "Stati Uniti", "45,00"};
    const QString line = listLine(searchtest::card(f));
    EXPECT_EQ(line, QStringLiteral("Blue Train                        John Coltrane                   Anno: 1957"
                                   "  Genere: Jazz                  Nazione: Stati Uniti             € 45,00"));
    // The value "45,00" has five characters, and it is the only part of the line that is not
    // fitted.
    EXPECT_EQ(line.size(), kListLineFixedWidth + 5);
    // 64 is the 32-character title column, plus two blanks, plus the 30-character editore column.
    EXPECT_EQ(line.mid(64, 8), QStringLiteral("  Anno: "));
    EXPECT_EQ(line.mid(139, 4), QStringLiteral("  € "));
}

TEST(ListLine, FieldsFittedToTheirColumns)
{
    // 120 characters, far more than the 32 of the title column, so the cut is exercised.
    const QString longText =
        QStringLiteral("Lunghissimo titolo di un disco che non finisce mai ").repeated(3).left(120);
    const struct {
        const char* name;
        Fields fields;
    } cases[] = {
        {"long fields are cut",
         {longText, QString(50, u'B'), "1975", QString(120, u'g'), QString(50, u'n'), "1.250,00"}},
        {"short fields are filled", {"A", "B", "7", "C", "D", "1,00"}},
        {"empty value ends in euro and blank", {"Mare d'inverno", "Loredana", "1983", "Pop", "Italia", ""}},
        {"all empty", {"", "", "", "", "", ""}},
        {"accented text",
         {"Città aperta — né più né meno", "Björk Guðmundsdóttir", "1993", "Elettronica", "Islanda", "€ 12,50"}},
        {"blanks around fields are trimmed", {"  Mina  ", "\tMina ", " 19 ", " Pop ", " Italia ", " 0,00 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TScheda s = searchtest::card(c.fields);
        const QString line = listLine(s);
        // What the card holds, after put text into a field cut and trimmed it.
        Fields stored{takeText(s, Campo::Titolo), takeText(s, Campo::Editore),  takeText(s, Campo::Anno),
                      takeText(s, Campo::Carta),  takeText(s, Campo::Mittente), takeText(s, Campo::Valore)};
        EXPECT_EQ(line, expected(stored));
        // The length grows only with the stored value, since every other column has a fixed width.
        EXPECT_EQ(line.size(), kListLineFixedWidth + stored.valore.size());
    }
}

TEST(ListLine, EmptyValueAndOneCharacterYear)
{
    const QString line = listLine(searchtest::card(Fields{"X", "Y", "7", "Z", "W", ""}));
    EXPECT_TRUE(line.endsWith(QStringLiteral("  € ")));
    EXPECT_EQ(line.size(), kListLineFixedWidth);
    // A one-character year is padded to four at column 72.
    EXPECT_EQ(line.mid(72, 4), QStringLiteral("7   "));
}

TEST(ListLine, OnlyTheTextBytesOfAFieldCount)
{
    // Bytes after a field's length are left over from older texts; they never show.
    TScheda s = searchtest::card(Fields{"Abbey Road", "The Beatles", "1969", "Rock", "Regno Unito", "300,00"});
    s.Titolo.len = 5;
    // "Abbey" plus 27 blanks fills the 32-character title column, and the two-blank separator
    // comes before the editore.
    EXPECT_TRUE(listLine(s).startsWith(QStringLiteral("Abbey") + QString(27, u' ') + QStringLiteral("  The Beatles")));
}
