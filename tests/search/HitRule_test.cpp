/*
 * Checks the search rules on cards. A SearchFilter built from typed field texts lists a card only
 * when every filled-in filter occurs in its field; blank filters are dropped and not counted. The
 * on-sale rule lists every card whose mark is not exactly "No". containsFolded lowers only the
 * stored haystack, so a needle must first go through foldedNeedle, which yields Windows-1252 bytes
 * and fails on characters outside that set. Cards are filled through putText or, to keep their
 * blanks, by writing the stored bytes directly.
 */
#include "search/HitRule.h"

#include "SearchTestCards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

struct FilterCase {
    const char* name;
    std::vector<std::pair<Campo, QString>> filters; // as typed
    std::vector<std::pair<Campo, QString>> card;
    bool listed;
};

// Starts from an empty card and fills only the listed fields.
TScheda cardWith(const std::vector<std::pair<Campo, QString>>& fields)
{
    TScheda s = emptyScheda();
    for (const auto& [campo, text] : fields)
        putText(s, campo, text);
    return s;
}

// putText trims, but the search tests a field's text as stored, blanks inside included.
TScheda cardWithRaw(Campo campo, const QByteArray& bytes)
{
    TScheda s = emptyScheda();
    // The field sits at the offset campoInfo gives within the card: a length byte, then the text
    // bytes, copied untrimmed.
    auto* f = reinterpret_cast<std::uint8_t*>(&s) + campoInfo(campo).offset;
    f[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(f + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return s;
}

} // namespace

TEST(HitRule, FiltersAgainstCards)
{
    // Plain capitals in a filter fold to small letters, while accented letters match only
    // themselves. A blank-only filter is skipped, but a leading blank in a filled one is kept.
    // Text is compared as Windows-1252, so a character outside it never matches.
    const FilterCase cases[] = {
        {"capitals match a lower-case genre", {{Campo::Carta, "ROCK"}}, {{Campo::Carta, "Rock"}}, true},
        {"inside a longer genre", {{Campo::Carta, "ROCK"}}, {{Campo::Carta, "hard rock"}}, true},
        {"at the start of a capital genre", {{Campo::Carta, "ROCK"}}, {{Campo::Carta, "ROCKABILLY"}}, true},
        {"no match", {{Campo::Carta, "ROCK"}}, {{Campo::Carta, "Jazz"}}, false},
        {"accented capital is not its small letter", {{Campo::Titolo, "È"}}, {{Campo::Titolo, "Così è"}}, false},
        {"accented capital matches itself", {{Campo::Titolo, "È"}}, {{Campo::Titolo, "È qui la festa"}}, true},
        {"plain e is not e acute", {{Campo::Titolo, "fe"}}, {{Campo::Titolo, "Café"}}, false},
        {"small accented letter matches itself", {{Campo::Titolo, "città"}}, {{Campo::Titolo, "CITTà aperta"}}, true},
        {"year 19 in 1975", {{Campo::Anno, "19"}}, {{Campo::Anno, "1975"}}, true},
        {"year 19 in 2019", {{Campo::Anno, "19"}}, {{Campo::Anno, "2019"}}, true},
        {"year 19 not in 2020", {{Campo::Anno, "19"}}, {{Campo::Anno, "2020"}}, false},
        {"two filters both present",
         {{Campo::Titolo, "blue"}, {Campo::Editore, "davis"}},
         {{Campo::Titolo, "Kind of Blue"}, {Campo::Editore, "Miles Davis"}},
         true},
        {"two filters, artist missing",
         {{Campo::Titolo, "blue"}, {Campo::Editore, "davis"}},
         {{Campo::Titolo, "Kind of Blue"}, {Campo::Editore, "John Coltrane"}},
         false},
        {"no filter lists every card", {}, {{Campo::Titolo, "Qualsiasi"}}, true},
        {"filter of blanks only is ignored", {{Campo::Tipologia, "   "}}, {{Campo::Titolo, "Qualsiasi"}}, true},
        {"a blank filter cannot stand in for a failed one",
         {{Campo::Titolo, "xyz"}, {Campo::Tipologia, "  "}},
         {{Campo::Titolo, "Abbey Road"}, {Campo::Tipologia, "LP  33 giri"}},
         false},
        {"leading blank of a filled-in filter is kept",
         {{Campo::Titolo, " blue"}},
         {{Campo::Titolo, "Kind of Blue"}},
         true},
        {"leading blank of a filled-in filter is kept, no match",
         {{Campo::Titolo, " blue"}},
         {{Campo::Titolo, "Blue Train"}},
         false},
        {"filter longer than the field", {{Campo::Anno, "19755"}}, {{Campo::Anno, "1975"}}, false},
        {"euro sign matches byte 80", {{Campo::Note, "€"}}, {{Campo::Note, "prezzo €"}}, true},
        {"character outside Windows-1252 matches nothing",
         {{Campo::Titolo, "日本"}},
         {{Campo::Titolo, "?? Tokyo"}},
         false},
        {"question mark is still a question mark", {{Campo::Titolo, "?"}}, {{Campo::Titolo, "Perché no?"}}, true},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchFilter filter;
        for (const auto& [campo, text] : c.filters)
            filter.add(campo, text);
        EXPECT_EQ(filter.matches(cardWith(c.card)), c.listed);
    }
}

TEST(HitRule, FilledCountIgnoresBlankFilters)
{
    SearchFilter filter;
    filter.add(Campo::Titolo, u"abc");
    filter.add(Campo::Tipologia, u"  ");
    filter.add(Campo::Editore, u"");
    // A lone tab also counts as blank, leaving only the title filter counted.
    filter.add(Campo::Anno, u"\t");
    EXPECT_EQ(filter.filledCount(), 1);
}

TEST(HitRule, FieldIsTestedAsStoredWithItsBlanks)
{
    // Stored with blanks at both ends and two between the words, so "e  t" matches only across the
    // double blank and "train " only against the trailing one.
    const TScheda s = cardWithRaw(Campo::Titolo, QByteArray(" Blue  Train "));
    SearchFilter twoBlanks;
    twoBlanks.add(Campo::Titolo, u"e  t");
    EXPECT_TRUE(twoBlanks.matches(s));
    SearchFilter trailing;
    trailing.add(Campo::Titolo, u"train ");
    EXPECT_TRUE(trailing.matches(s));
}

TEST(HitRule, OnSaleListsEverythingButNo)
{
    const struct {
        QByteArray mark;
        bool listed;
    } cases[] = {
        {"S\xEC", true}, {"No", false}, {"", true}, {"no", true}, {"NO", true}, {"N", true}, {"S", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark.toStdString());
        EXPECT_EQ(listedOnSale(cardWithRaw(Campo::InVendita, c.mark)), c.listed);
    }
}

TEST(HitRule, ContainsFoldedLowersTheHaystackOnly)
{
    // The haystack is lowered but the needle is taken as given: a capital needle never matches,
    // and an empty needle or haystack gives false.
    EXPECT_TRUE(containsFolded("ABBEY ROAD", "road"));
    EXPECT_FALSE(containsFolded("abbey road", "ROAD")); // needles come folded
    EXPECT_FALSE(containsFolded("abbey road", ""));
    EXPECT_FALSE(containsFolded("", "a"));
    // Only plain capitals are lowered, so the accented capital keeps its single capital byte; Ω
    // has no Windows-1252 byte and gives no needle at all.
    EXPECT_EQ(foldedNeedle(u"ÀBC"), std::string("\xC0") + "bc");
    EXPECT_FALSE(foldedNeedle(u"Ω").has_value());
}
