/*
 * Converts between Windows-1252 bytes and UTF-16 code units, one for one. Bytes outside 0x80..0x9F
 * have the same value as their code unit; that range goes through the 32-entry table, and encoding
 * searches the same table backwards, so every byte survives a decode and encode. encode adds a
 * length cap and treats a surrogate pair as one character.
 */
#include "platform/Cp1252.h"

#include <array>

namespace cp1252 {
namespace {

// 0x80..0x9F; the undefined bytes map to the C1 control of the same code.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

unsigned char fromUnicode(char16_t ch)
{
    // These two ranges share their values with Unicode; everything else must be found in the
    // table.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    // A linear search, which is enough for only 32 entries.
    for (unsigned i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

bool canEncode(char16_t ch)
{
    // '?' is the failure answer of fromUnicode, so the real question mark has to be let through by
    // name.
    return ch == u'?' || fromUnicode(ch) != '?';
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!canEncode(text[i].unicode()))
            return i;
    return -1;
}

QString decode(const char* bytes, qsizetype length)
{
    // Exactly one code unit per byte, so the string has the byte count as its length.
    QString out(length, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < length; ++i)
        dst[i] = toUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

QByteArray encode(QStringView text, qsizetype maxChars)
{
    QByteArray out;
    out.reserve(maxChars < 0 ? text.size() : std::min(maxChars, text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The cap counts output bytes, so a surrogate pair, which gives one byte, counts once.
        if (maxChars >= 0 && out.size() >= maxChars)
            break;
        const char16_t ch = text[i].unicode();
        // A character outside the basic plane is two code units but one character.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        out.append(static_cast<char>(fromUnicode(QChar::isSurrogate(ch) ? u'\xFFFF' : ch)));
    }
    return out;
}

} // namespace cp1252
