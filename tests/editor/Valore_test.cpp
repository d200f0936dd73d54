/*
 * Checks the price-field helpers. Normalization turns typed text into a comma amount with two
 * decimals and turns anything that is not digits with at most one comma into 0,00. Rounding works
 * on the exact binary value of the double and rounds halves away from zero. Parsing accepts only
 * comma decimals, and formatting gives the shortest comma text. The key filter passes digits, the
 * comma and four editing keys, and the part helpers take text from either end.
 */
#include "editor/Valore.h"

#include <gtest/gtest.h>

namespace {

// One normalization case: the text as typed and the text the field must show afterwards.
struct Caso {
    const char* typed;
    const char* shown;
};

TEST(Valore, NormalizesEveryTypedForm)
{
    // "2,675" gives "2,67" because the nearest double lies just below 2.675. "12,345" lies just
    // above its half and gives "12,35". "1,999" carries into the whole part and gives "2,00". A
    // period, a second comma, letters, signs or an exponent turn the whole input into "0,00".
    const Caso casi[] = {
        {"", "0,00"},
        {"   ", "0,00"},
        {"0", "0,00"},
        {"12", "12,00"},
        {"12,5", "12,50"},
        {"12,345", "12,35"},
        {"2,675", "2,67"},
        {"9,995", "9,99"},
        {"99,995", "100,00"},
        {"1,2,3", "0,00"},
        {",", "0,00"},
        {",5", "0,50"},
        {"12,", "12,00"},
        {"0,05", "0,05"},
        {"007", "7,00"},
        {"1,005", "1,00"},
        {"abc", "0,00"},
        {"12.5", "0,00"},
        {"12,50", "12,50"},
        {"1,999", "2,00"},
        {"999999999999", "999999999999,00"},
        {" 3,1 ", "3,10"},
        // Pasted text: digits and one comma only, so no exponent and no sign.
        {"1e5", "0,00"},
        {"5e-3", "0,00"},
        {"1E5", "0,00"},
        {"-5", "0,00"},
        {"+5", "0,00"},
        {"12,5e1", "0,00"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(valore::normalize(QString::fromUtf8(c.typed)).toStdString(), c.shown);
    }
}

TEST(Valore, NormalizingTwiceChangesNothing)
{
    // Each result is already in the shown form, so normalizing it again returns it unchanged. For
    // example, "1,2,3" gives "0,00" and then "0,00" again.
    for (const char* typed : {"12,5", "2,675", "99,995", "0", "1,2,3", "123456,789"}) {
        SCOPED_TRACE(typed);
        const QString once = valore::normalize(QString::fromLatin1(typed));
        EXPECT_EQ(valore::normalize(once), once);
    }
}

// The rounding follows the exact binary value of the double, which plain double
// arithmetic would not: 2.675 * 100 + 0.5 is exactly 268 in doubles.
TEST(Valore, RoundingKeepsTheExactBinaryValue)
{
    EXPECT_DOUBLE_EQ(valore::roundToDecimals(2.675, 2), 2.67);
    EXPECT_DOUBLE_EQ(valore::roundToDecimals(12.345, 2), 12.35);
    EXPECT_DOUBLE_EQ(valore::roundToDecimals(99.995, 2), 100.0);
    // Exact halves such as 1.5 and 0.25 round away from zero, to 2 and 0.3, rather than to even.
    EXPECT_DOUBLE_EQ(valore::roundToDecimals(1.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(valore::roundToDecimals(0.25, 1), 0.3);
    EXPECT_DOUBLE_EQ(valore::roundToDecimals(7.0, 3), 7.0);
}

TEST(Valore, FormatIsShortestWithComma)
{
    EXPECT_EQ(valore::format(3), QStringLiteral("3"));
    EXPECT_EQ(valore::format(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(valore::format(0.05), QStringLiteral("0,05"));
    EXPECT_EQ(valore::format(2.67), QStringLiteral("2,67"));
    // Whole amounts lose the comma entirely, and twelve digits still come out without an exponent.
    EXPECT_EQ(valore::format(123456789012.0), QStringLiteral("123456789012"));
}

TEST(Valore, ParseAcceptsOnlyCommaDecimals)
{
    double x = 0;
    EXPECT_TRUE(valore::parse(QStringLiteral("12,5"), x));
    EXPECT_DOUBLE_EQ(x, 12.5);
    // "1 000" fails, so a space inside the number is refused, even though normalize trims spaces
    // around it.
    for (const char* bad : {"", ",", "1,2,3", "12.5", "1 000", "12a", "--1", "1e5", "5e-3", "-5", "+5", "inf", "nan"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(valore::parse(QString::fromLatin1(bad), x));
    }
}

TEST(Valore, KeyFilterLetsDigitsCommaAndEditingKeysThrough)
{
    for (char c = '0'; c <= '9'; ++c)
        EXPECT_TRUE(valore::keyAccepted(Qt::Key_0 + (c - '0'), QString(QChar(c))));
    EXPECT_TRUE(valore::keyAccepted(Qt::Key_Comma, QStringLiteral(",")));
    // Editing keys pass with empty text. Home, End, Up and Down are refused below, even though
    // they also carry no text.
    for (int key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right})
        EXPECT_TRUE(valore::keyAccepted(key, QString()));
    const std::pair<int, const char*> refused[] = {{Qt::Key_A, "a"},     {Qt::Key_Minus, "-"}, {Qt::Key_Period, "."},
                                                   {Qt::Key_Space, " "}, {Qt::Key_Home, ""},   {Qt::Key_End, ""},
                                                   {Qt::Key_Up, ""},     {Qt::Key_Down, ""},   {Qt::Key_E, "e"}};
    for (const auto& [key, text] : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(valore::keyAccepted(key, QString::fromLatin1(text)));
    }
}

TEST(Valore, LeftAndRightParts)
{
    // leftPart and rightPart take the first or last n characters. When the text is shorter than n,
    // it comes back whole, as with "1" and 3.
    EXPECT_EQ(valore::leftPart(QStringLiteral("12,50"), 2), QStringLiteral("12"));
    EXPECT_EQ(valore::leftPart(QStringLiteral("1"), 3), QStringLiteral("1"));
    EXPECT_EQ(valore::rightPart(QStringLiteral("12,50"), 2), QStringLiteral("50"));
    EXPECT_EQ(valore::rightPart(QStringLiteral("5"), 2), QStringLiteral("5"));
}

} // namespace
