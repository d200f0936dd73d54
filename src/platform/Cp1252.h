#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the single-byte code of every text in an archive file.
// All 256 bytes decode; the five bytes the code page leaves undefined (81, 8D, 8F,
// 90, 9D) decode to the control characters of the same code and encode back to
// themselves. A character the code page cannot hold encodes as '?'.
namespace cp1252 {

QString decode(const char* bytes, qsizetype length);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

// Encodes at most maxChars characters (every character is one byte); -1 means all.
QByteArray encode(QStringView text, qsizetype maxChars = -1);

char16_t toUnicode(unsigned char byte);
// The byte for one UTF-16 code unit, or '?' when the code page has none.
unsigned char fromUnicode(char16_t ch);
// Whether the code page has a byte for the character.
bool canEncode(char16_t ch);
// The index of the first character of `text` that the code page cannot hold, -1 when
// every character fits.
qsizetype firstUnencodable(QStringView text);

} // namespace cp1252
