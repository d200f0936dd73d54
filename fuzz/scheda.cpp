// The card decoder, the list line and the hit rule: any bytes as the cards of an archive
// file (damaged, or written by another program), a last partial card filled with zeros.
// Beside "no crash": every field reads within its own bytes, whatever its length byte;
// the text shown is the stored bytes, trimmed, one character each; the list line keeps
// its fixed columns; and the byte-wise search finds exactly what a plain search of the
// decoded, lower-cased text finds.

#include "FuzzSupport.h"

#include "platform/Cp1252.h"
#include "search/HitRule.h"
#include "search/ListLine.h"
#include "storage/Scheda.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string asciiFolded(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool plainContains(std::string_view haystack, std::string_view foldedNeedle)
{
    return !foldedNeedle.empty() && asciiFolded(haystack).find(foldedNeedle) != std::string::npos;
}

void checkFields(const TScheda& card)
{
    const auto* begin = reinterpret_cast<const char*>(&card);
    for (const CampoInfo& info : kCampi) {
        const std::string_view raw = rawText(card, info.campo);
        FUZZ_CHECK(raw.data() == begin + info.offset + 1);
        FUZZ_CHECK(raw.size() <= static_cast<std::size_t>(info.capacity));

        const std::string_view trimmed = trimmedRawText(card, info.campo);
        const QString text = takeText(card, info.campo);
        FUZZ_CHECK(text.size() == static_cast<qsizetype>(trimmed.size()));
        FUZZ_CHECK(text == trimControls(text));
        FUZZ_CHECK(cp1252::encode(text) == QByteArray(trimmed.data(), static_cast<qsizetype>(trimmed.size())));
    }
}

void checkListLine(const TScheda& card)
{
    const std::string_view value = trimmedRawText(card, Campo::Valore);
    std::string bytes = "prima";
    appendListLine(bytes, card);
    FUZZ_CHECK(bytes.starts_with("prima"));
    bytes.erase(0, 5);
    FUZZ_CHECK(bytes.size() == kListLineFixedWidth + value.size());
    FUZZ_CHECK(std::string_view(bytes).ends_with(value));
    const std::string_view title = trimmedRawText(card, Campo::Titolo);
    FUZZ_CHECK(std::string_view(bytes).substr(0, std::min<std::size_t>(title.size(), 32)) ==
               title.substr(0, std::min<std::size_t>(title.size(), 32)));
    FUZZ_CHECK(std::string_view(bytes).substr(32, 2) == "  ");
    FUZZ_CHECK(listLine(card) == cp1252::decode(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The needle as the user types it: the text of the last field of the card, decoded as
// the archive's code page and, to reach characters the code page lacks, as UTF-8.
void checkSearch(const TScheda& card)
{
    const std::string_view source = rawText(card, Campo::Desc03);
    const QString typed[] = {cp1252::decode(source.data(), static_cast<qsizetype>(source.size())),
                             QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size()))};
    for (const QString& needle : typed) {
        const std::optional<std::string> folded = foldedNeedle(needle);
        FUZZ_CHECK(folded.has_value() == (cp1252::firstUnencodable(needle) < 0));
        FUZZ_CHECK(foldedNeedle(asciiLower(needle)) == folded);
        if (folded)
            FUZZ_CHECK(*folded == asciiFolded(cp1252::encode(needle).toStdString()));

        SearchFilter filter;
        filter.add(Campo::Titolo, needle);
        filter.add(Campo::Note, needle);
        const bool filled = !trimControls(needle).isEmpty();
        FUZZ_CHECK(filter.filledCount() == (filled ? 2 : 0));
        bool expected = true;
        for (const CampoInfo& info : kCampi) {
            const std::string_view raw = rawText(card, info.campo);
            const bool found = folded && plainContains(raw, *folded);
            FUZZ_CHECK(found == (folded && containsFolded(raw, *folded)));
            if (filled && (info.campo == Campo::Titolo || info.campo == Campo::Note))
                expected = expected && found;
        }
        FUZZ_CHECK(filter.matches(card) == expected);
    }
    FUZZ_CHECK(listedOnSale(card) == (takeText(card, Campo::InVendita) != kInVenditaNo));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 0; at == 0 || at < size; at += kSchedaSize) {
        TScheda card = emptyScheda();
        std::memcpy(&card, data + at, std::min(kSchedaSize, size - at));
        checkFields(card);
        checkListLine(card);
        checkSearch(card);
    }
    return 0;
}
