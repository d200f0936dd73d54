#include "search/ListLine.h"

#include "platform/Cp1252.h"

#include <string_view>

namespace {

// The field's bytes with bytes of code 32 or less removed at both ends: the same as
// trimming the decoded text, since Windows-1252 keeps the codes 0-127 unchanged.
std::string_view trimmedRaw(const TScheda& scheda, Campo campo)
{
    std::string_view raw = rawText(scheda, campo);
    while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 32)
        raw.remove_prefix(1);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 32)
        raw.remove_suffix(1);
    return raw;
}

// Exactly `width` characters: cut when longer, filled with spaces when shorter.
void appendFitted(std::string& out, std::string_view text, std::size_t width)
{
    const std::size_t n = std::min(text.size(), width);
    out.append(text.data(), n);
    out.append(width - n, ' ');
}

} // namespace

void appendListLine(std::string& out, const TScheda& scheda)
{
    appendFitted(out, trimmedRaw(scheda, Campo::Titolo), 32);
    out.append("  ");
    appendFitted(out, trimmedRaw(scheda, Campo::Editore), 30);
    out.append("  Anno: ");
    appendFitted(out, trimmedRaw(scheda, Campo::Anno), 4);
    out.append("  Genere: ");
    appendFitted(out, trimmedRaw(scheda, Campo::Carta), 20);
    out.append("  Nazione: ");
    appendFitted(out, trimmedRaw(scheda, Campo::Mittente), 22);
    out.append("  \x80 "); // the euro sign is byte 80 in Windows-1252
    out.append(trimmedRaw(scheda, Campo::Valore));
}

QString listLine(const TScheda& scheda)
{
    std::string bytes;
    bytes.reserve(kListLineFixedWidth + 12);
    appendListLine(bytes, scheda);
    return cp1252::decode(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
