/*
 * Checks the password cipher and the password file around it. EncryptText turns text into two
 * upper-case hex digits per Windows-1252 byte, and DecryptText reverses it, using either the
 * build's constants or an explicit CryptKey. storedPassword normalises what the user typed, and
 * passwordCharacterRefused names a character the code page lacks. scriviPassword and leggiPassword
 * store and read the encrypted stored form in an INI file at passwordFilePath inside the fixture's
 * program folder. Hex that is not well formed, whether passed directly or read from the file, must
 * raise ECryptFormat.
 */
#include "app/Crypt.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "support/Fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

class CryptTest : public ProgramFolderTest {};

// The 256 characters the password file can hold: every byte read as Windows-1252.
QString allBytes()
{
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return cp1252::decode(bytes);
}

} // namespace

TEST_F(CryptTest, EveryByteValueComesBackAtEveryPosition)
{
    const QString text = allBytes();
    const QString hex = EncryptText(text);
    // 256 characters at two hex digits each give 512 digits.
    EXPECT_EQ(hex.size(), 512);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(hex).hasMatch()) << hex.toStdString();
    EXPECT_EQ(DecryptText(hex), text);
    // Reversed, each value meets another key.
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(DecryptText(EncryptText(reversed)), reversed);
    // Lower-case digits read the same.
    EXPECT_EQ(DecryptText(hex.toLower()), text);
}

TEST_F(CryptTest, RoundTripsOfEveryLength)
{
    for (int length : {0, 1, 255, 300}) {
        SCOPED_TRACE(length);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(static_cast<char16_t>(u'A' + i % 26 + (i % 3 == 0 ? 32 : 0)));
        const QString hex = EncryptText(text);
        EXPECT_EQ(hex.size(), 2 * length);
        EXPECT_EQ(DecryptText(hex), text);
    }
}

TEST_F(CryptTest, TheCipherByteFeedsTheKey)
{
    // With multiplier 256 the next key's high byte is the low byte of (cipher + key), so
    // feeding the plain byte instead would change the third digit pair.
    const CryptKey key{0, 256, 0};
    // With a start key of 0 the first pair is the plain byte 0x41 of 'A'; the later pairs depend
    // on keys built from earlier cipher bytes.
    EXPECT_EQ(EncryptText(QStringLiteral("ABC"), key), "410340");
    EXPECT_EQ(DecryptText(QStringLiteral("410340"), key), "ABC");
    // The configured constants are the ones of this build, and the result depends on them.
    EXPECT_NE(EncryptText(QStringLiteral("VINILE")), EncryptText(QStringLiteral("VINILE"), key));
}

// With a start key of 0 the first cipher byte is the plain byte itself.
TEST_F(CryptTest, EachCharacterIsItsWindows1252Byte)
{
    const CryptKey key{0, 256, 0};
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("€"), "80"}, {QStringLiteral("Œ"), "8C"}, {QStringLiteral("ë"), "EB"},
        {QStringLiteral("A"), "41"}, {QStringLiteral("¬"), "AC"},
    };
    for (const auto& [plain, hex] : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(EncryptText(plain, key), QString::fromLatin1(hex));
        EXPECT_EQ(DecryptText(QString::fromLatin1(hex), key), plain);
    }
    // Not one character that the code page lacks lands on the euro sign's byte.
    EXPECT_EQ(EncryptText(QStringLiteral("Ω"), key), "3F");
}

TEST_F(CryptTest, ACharacterTheFileCannotHoldIsNamed)
{
    // The refused value is a character outside Windows-1252, or empty when all fit: in "ab€cΩdΣ"
    // it is Ω, which comes before Σ. The emoji comes back whole, and a literal '?' is accepted.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Caff€"), ""},  {QStringLiteral("Œuvre"), ""},    {QStringLiteral("Zoë"), ""},
        {QStringLiteral("Ωmega"), "Ω"}, {QStringLiteral("ab€cΩdΣ"), "Ω"}, {QStringLiteral("disco😀"), "😀"},
        {QStringLiteral("what?"), ""},
    };
    for (const auto& [password, refused] : cases) {
        SCOPED_TRACE(password.toStdString());
        EXPECT_EQ(passwordCharacterRefused(password), refused);
    }
}

TEST_F(CryptTest, AnOddLastDigitIsIgnored)
{
    const QString hex = EncryptText(QStringLiteral("VINILE"));
    // A lone trailing digit is dropped, so a single digit decodes to empty text.
    EXPECT_EQ(DecryptText(hex + u'7'), "VINILE");
    EXPECT_EQ(DecryptText(QStringLiteral("F")), "");
}

TEST_F(CryptTest, APairThatIsNotHexadecimalRaisesTheError)
{
    const QString good = EncryptText(QStringLiteral("AB"));
    // A sign or a blank counts as a non-hex digit too.
    for (const QString& bad :
         {good + "G0", good + "0g", QStringLiteral("+1"), QStringLiteral(" 1"), QStringLiteral("  ")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(DecryptText(bad), ECryptFormat);
    }
}

TEST_F(CryptTest, StoredFormUpperCasesAsciiLettersOnlyAndTrims)
{
    // Only ASCII letters are upper-cased, so 'é' and 'à' stay as typed; outer blanks, tabs
    // included, are trimmed and inner runs of spaces are kept.
    const std::pair<QString, QString> cases[] = {
        {"vinile", "VINILE"}, {"  ViNiLe \t", "VINILE"},
        {"a b  c", "A B  C"}, {QStringLiteral("perché àè"), QStringLiteral("PERCHé àè")},
        {"   ", ""},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(storedPassword(typed), stored);
    }
}

TEST_F(CryptTest, PasswordFileRoundTripAndFormat)
{
    EXPECT_EQ(leggiPassword(platform.programFolder), "") << "a missing file reads as empty";
    scriviPassword(platform.programFolder, QStringLiteral("  Giradischi 33 "));
    EXPECT_EQ(leggiPassword(platform.programFolder), "GIRADISCHI 33");
    // The file holds, under section Accesso and key Valore, the cipher of the trimmed, upper-cased
    // form rather than of the typed text.
    const QString hex = TIniFile(passwordFilePath(platform.programFolder)).readString("Accesso", "Valore");
    EXPECT_EQ(hex, EncryptText(QStringLiteral("GIRADISCHI 33")));
    for (const QString& typed : {QStringLiteral("Caff€"), QStringLiteral("Œuvre"), QStringLiteral("Zoë")}) {
        SCOPED_TRACE(typed.toStdString());
        scriviPassword(platform.programFolder, typed);
        EXPECT_EQ(leggiPassword(platform.programFolder), storedPassword(typed));
    }

    QFile f(passwordFilePath(platform.programFolder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A value that is not hex makes reading throw instead of returning text.
    f.write("[Accesso]\nValore=ZZ\n");
    f.close();
    EXPECT_THROW(leggiPassword(platform.programFolder), ECryptFormat);
}
