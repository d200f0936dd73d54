/*
 * Implements the password cipher and the password file. EncryptText and DecryptText run the same
 * key stream, and each advances the key from the enciphered byte, so both sides' keys stay in
 * step. leggiPassword and scriviPassword read and write the hex text as one INI entry, always
 * through the stored form that storedPassword gives.
 */
#include "app/Crypt.h"

#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/ProgramFiles.h"
#include "storage/Scheda.h"

namespace {

std::uint16_t nextKey(std::uint16_t key, std::uint8_t cipher, const CryptKey& k)
{
    // Unsigned 32-bit arithmetic: the product wraps harmlessly before the 16-bit cut.
    return static_cast<std::uint16_t>((std::uint32_t{cipher} + key) * k.mult + k.add);
}

// Returns the value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

CryptKey defaultCryptKey()
{
    return {GP_CIPHER_START, GP_CIPHER_MULT, GP_CIPHER_ADD};
}

QString EncryptText(const QString& plain, const CryptKey& k)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(plain.size() * 2);
    std::uint16_t key = k.start;
    for (QChar ch : plain) {
        // Only the key's high byte masks the character; the masked byte is then what feeds
        // nextKey.
        const auto c = static_cast<std::uint8_t>(cp1252::fromUnicode(ch.unicode()) ^ (key >> 8));
        out += QLatin1Char(kHex[c >> 4]);
        out += QLatin1Char(kHex[c & 0x0F]);
        key = nextKey(key, c, k);
    }
    return out;
}

QString DecryptText(const QString& hex, const CryptKey& k)
{
    QString out;
    out.reserve(hex.size() / 2);
    std::uint16_t key = k.start;
    // Pairs are read while two characters remain, so a 5-digit value yields two characters and the
    // fifth digit is dropped.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw ECryptFormat("Il valore della password non è in formato esadecimale");
        const auto c = static_cast<std::uint8_t>(hi * 16 + lo);
        out += QChar(cp1252::toUnicode(static_cast<unsigned char>(c ^ (key >> 8))));
        // The key advances from the byte as read, before unmasking, matching EncryptText, which
        // feeds the masked byte.
        key = nextKey(key, c, k);
    }
    return out;
}

QString passwordCharacterRefused(const QString& password)
{
    const qsizetype i = cp1252::firstUnencodable(password);
    if (i < 0)
        return {};
    // A character outside the basic plane is shown whole.
    const bool pair = password[i].isHighSurrogate() && i + 1 < password.size() && password[i + 1].isLowSurrogate();
    // A lone high surrogate, or one not followed by a low surrogate, returns just that one unit.
    return password.mid(i, pair ? 2 : 1);
}

QString storedPassword(const QString& typed)
{
    QString upper = typed;
    for (QChar& ch : upper)
        if (ch.unicode() >= u'a' && ch.unicode() <= u'z')
            ch = QChar(static_cast<char16_t>(ch.unicode() - 32));
    return trimControls(upper);
}

namespace {
const QString kSezione = QStringLiteral("Accesso");
const QString kChiave = QStringLiteral("Valore");
} // namespace

QString passwordFilePath(const QString& programFolder)
{
    return programFolder + programfiles::kPassword;
}

QString leggiPassword(const QString& programFolder)
{
    const QString hex = TIniFile(passwordFilePath(programFolder)).readString(kSezione, kChiave);
    // An empty value deciphers to an empty string.
    return trimControls(DecryptText(hex));
}

void scriviPassword(const QString& programFolder, const QString& typed)
{
    TIniFile(passwordFilePath(programFolder))
        .writeString(kSezione, kChiave, EncryptText(storedPassword(typed)).trimmed());
}
