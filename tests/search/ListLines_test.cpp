/*
 * Tests ListLines, which pairs each card's list line with its archive position: add appends, sort
 * orders the pairs, and text and position read them back. It also tests findInList and
 * listArchive. Sorting folds only ASCII letters, keeps equal lines in the order they were added,
 * and puts a line before any longer line that it prefixes. findInList walks the matches with
 * wrap-around and keeps the text last searched in a string that the caller owns.
 */
#include "search/ListLines.h"

#include "ArchiveGenerator.h"
#include "SearchTestCards.h"
#include "search/HitRule.h"
#include "storage/Archivio.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Positions start at 1 and follow the order of the titles, so after sorting each position tells
// where a title came from.
ListLines linesOf(const std::vector<QString>& titles)
{
    ListLines lines;
    int position = 0;
    for (const QString& t : titles)
        lines.add(searchtest::titled(t), ++position);
    return lines;
}

QStringList titlesIn(const ListLines& lines)
{
    QStringList out;
    for (int i = 0; i < lines.count(); ++i)
        out << lines.text(i).left(32).trimmed();
    return out;
}

} // namespace

TEST(ListLines, SortIgnoresAsciiCaseOnly)
{
    // Several case variants of the same word, plus non-ASCII first letters, test which characters
    // the folding touches.
    ListLines lines = linesOf({"beta", "Alpha", "Zeta", "alpha", "ALPHA", "Èlite", "€uro", "Ümlaut", "zebra"});
    lines.sort();
    // Accented letters and the euro sign follow z, in the order of their characters.
    EXPECT_EQ(titlesIn(lines),
              QStringList({"Alpha", "alpha", "ALPHA", "beta", "zebra", "Zeta", "Èlite", "Ümlaut", "€uro"}));
}

TEST(ListLines, EqualLinesKeepArchiveOrderAndTheirPositions)
{
    ListLines lines = linesOf({"Gamma", "Uguale", "Alpha", "uguale", "Uguale"});
    lines.sort();
    ASSERT_EQ(lines.count(), 5);
    // Alpha (3) and Gamma (1) come first. The three case variants of uguale follow in the order
    // they were added: 2, 4, 5.
    EXPECT_EQ(lines.position(0), 3);
    EXPECT_EQ(lines.position(1), 1);
    EXPECT_EQ(lines.position(2), 2);
    EXPECT_EQ(lines.position(3), 4);
    EXPECT_EQ(lines.position(4), 5);
    EXPECT_EQ(lines.text(3).left(6), QStringLiteral("uguale"));
}

TEST(ListLines, ShorterLineFirstWhenOneIsThePrefixOfTheOther)
{
    ListLines lines;
    lines.add(searchtest::card({"A", "", "", "", "", "10,00"}), 1);
    lines.add(searchtest::card({"A", "", "", "", "", "1"}), 2);
    lines.add(searchtest::card({"A", "", "", "", "", ""}), 3);
    lines.sort();
    // The lines differ only in the value: "" is a prefix of "1", which is a prefix of "10,00", so
    // the order is 3, 2, 1.
    EXPECT_EQ(lines.position(0), 3);
    EXPECT_EQ(lines.position(1), 2);
    EXPECT_EQ(lines.position(2), 1);
}

// Lines are compared sixteen characters at a time: a line that ends exactly at the end
// of such a block must still be told apart from the longer lines that share it.
TEST(ListLines, LineEndingAtABlockEdgeIsOrderedWithTheLongerOnes)
{
    for (const char* shortest : {"5", "5,0", "5,000000000"}) {
        SCOPED_TRACE(shortest);
        const QString s = QString::fromLatin1(shortest);
        ListLines lines;
        lines.add(searchtest::card({"A", "", "", "", "", s}), 1);
        lines.add(searchtest::card({"A", "", "", "", "", s + QStringLiteral("5")}), 2);
        lines.add(searchtest::card({"A", "", "", "", "", s + QStringLiteral("0")}), 3);
        lines.sort();
        // The shortest value comes first, then the variant ending in '0', then the one ending in
        // '5'.
        EXPECT_EQ(lines.position(0), 1);
        EXPECT_EQ(lines.position(1), 3);
        EXPECT_EQ(lines.position(2), 2);
    }
}

// Each test gets a fresh fixture, so `last` starts empty and is shared only by the calls within
// one test.
class FindInList : public ::testing::Test {
  protected:
    // Matches for "chiave" at lines 2 and 5.
    ListLines lines = linesOf({"a uno", "b due", "c chiave", "d tre", "e quattro", "f CHIAVE bis", "g sei"});
    QString last;
};

TEST_F(FindInList, RepeatedFindWalksTheMatchesAndWraps)
{
    int selected = -1;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Each call starts from the line the previous call returned; -1 means nothing is selected
        // yet.
        selected = findInList(lines, selected, u"Chiave", last);
        seen.push_back(selected);
    }
    // "Chiave" matches "c chiave" and "f CHIAVE bis" regardless of case. After 5 the search wraps
    // back to 2.
    EXPECT_EQ(seen, (std::vector<int>{2, 5, 2}));
}

TEST_F(FindInList, NewTextStartsFromTheTopAndTestsLineZero)
{
    EXPECT_EQ(findInList(lines, 4, u"chiave", last), 2);
    EXPECT_EQ(findInList(lines, 2, u"a uno", last), 0);
    // The searched text is remembered, so the next call with the same text continues after the
    // selection.
    EXPECT_EQ(last, QStringLiteral("a uno"));
}

TEST_F(FindInList, NoMatchKeepsTheSelection)
{
    EXPECT_EQ(findInList(lines, -1, u"assente", last), 0);
    EXPECT_EQ(findInList(lines, 4, u"assente", last), 4);
    EXPECT_EQ(findInList(lines, 4, u"assente", last), 4);
}

TEST_F(FindInList, EmptyTextNeverMatches)
{
    // An empty text returns the selection unchanged, every time.
    EXPECT_EQ(findInList(lines, 3, u"", last), 3);
    EXPECT_EQ(findInList(lines, 3, u"", last), 3);
}

TEST_F(FindInList, OnlyMatchStaysSelected)
{
    EXPECT_EQ(findInList(lines, -1, u"quattro", last), 4);
    EXPECT_EQ(findInList(lines, 4, u"quattro", last), 4);
}

TEST_F(FindInList, EmptyList)
{
    // An empty list has no line to return, so the result is -1.
    EXPECT_EQ(findInList(ListLines(), -1, u"x", last), -1);
}

TEST(ListArchive, FailureKeepsNothingForAMissingFolder)
{
    ListLines lines;
    // The archive lies in a folder that does not exist, so listArchive throws EArchivioAccess and
    // adds no line.
    EXPECT_THROW(listArchive(QStringLiteral("/nonexistent-folder/x.vin"), lines, [](const TScheda&) { return true; }),
                 EArchivioAccess);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(ListLines, SortOfAGeneratedArchiveMatchesACaseFoldedTextSort)
{
    // Cross-check the byte ranks against the decoded texts on realistic accented data.
    ListLines lines;
    // 400 generated cards, with positions 1 to 400.
    for (int i = 0; i < 400; ++i)
        lines.add(generator::card(7, i), i + 1);
    lines.sort();
    for (int i = 1; i < lines.count(); ++i) {
        // asciiLower folds only ASCII letters, and QString's operator< then compares UTF-16 code
        // units. Ties must keep increasing positions, which shows the sort is stable.
        const QString a = asciiLower(lines.text(i - 1));
        const QString b = asciiLower(lines.text(i));
        ASSERT_TRUE(a < b || (a == b && lines.position(i - 1) < lines.position(i))) << i;
    }
}
