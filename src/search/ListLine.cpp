/*
 * Builds one card's list line as Windows-1252 bytes: five trimmed fields cut or padded to fixed
 * columns, joined by labels, then the value at its full length. listLine decodes those bytes into
 * text for display.
 */
#include "search/ListLine.h"

#include "platform/Cp1252.h"

#include <string_view>

namespace {

// Exactly `width` characters: cut when longer, filled with spaces when shorter.
void appendFitted(std::string& out, std::string_view text, std::size_t width)
{
    // One byte per character: "1979" fits width 4 exactly, "79" becomes "79" plus two spaces, and
    // a 40-byte title is cut to 32.
    const std::size_t n = std::min(text.size(), width);
    out.append(text.data(), n);
    out.append(width - n, ' ');
}

} // namespace

void appendListLine(std::string& out, const TScheda& scheda)
{
    appendFitted(out, trimmedRawText(scheda, Campo::Titolo), 32);
    out.append("  ");
    appendFitted(out, trimmedRawText(scheda, Campo::Editore), 30);
    out.append("  Anno: ");
    appendFitted(out, trimmedRawText(scheda, Campo::Anno), 4);
    out.append("  Genere: ");
    appendFitted(out, trimmedRawText(scheda, Campo::Carta), 20);
    out.append("  Nazione: ");
    appendFitted(out, trimmedRawText(scheda, Campo::Mittente), 22);
    out.append("  \x80 "); // the euro sign is byte 80 in Windows-1252
    out.append(trimmedRawText(scheda, Campo::Valore));
}

QString listLine(const TScheda& scheda)
{
    std::string bytes;
    // The fixed part is 32+2+30+8+4+10+20+11+22+4 = 143 bytes; 12 more cover a short value, and a
    // longer value makes the string grow.
    bytes.reserve(kListLineFixedWidth + 12);
    appendListLine(bytes, scheda);
    return cp1252::decode(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
