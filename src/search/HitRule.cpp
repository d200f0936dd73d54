/*
 * Matches typed text against card text as raw Windows-1252 bytes. Both sides are lower-cased
 * through one 256-entry table built at compile time, which changes only A-Z. SearchFilter keeps
 * one folded needle per filled-in field, and a card matches only if every needle occurs in its
 * field.
 */
#include "search/HitRule.h"

#include "platform/Cp1252.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> makeFold()
{
    std::array<unsigned char, 256> t{};
    // Only bytes 'A'-'Z' change; every other byte, accented letters included, maps to itself.
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    return t;
}
constexpr std::array<unsigned char, 256> kFold = makeFold();

} // namespace

std::optional<std::string> foldedNeedle(QStringView text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        const unsigned char b = cp1252::fromUnicode(ch.unicode());
        // A '?' coming from any character other than '?' itself marks a character Windows-1252
        // lacks, so no card can contain the text.
        if (b == '?' && ch != u'?')
            return std::nullopt;
        out.push_back(static_cast<char>(kFold[b]));
    }
    return out;
}

QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar& ch : out)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    return out;
}

bool containsFolded(std::string_view haystack, std::string_view needle)
{
    // Also keeps haystack.size() - m from wrapping around below zero.
    if (needle.empty() || needle.size() > haystack.size())
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(haystack.data());
    const auto* n = reinterpret_cast<const unsigned char*>(needle.data());
    const std::size_t m = needle.size();
    const std::size_t last = haystack.size() - m;
    // Only the haystack is folded here; the needle must already be folded.
    for (std::size_t i = 0; i <= last; ++i) {
        if (kFold[h[i]] != n[0])
            continue;
        std::size_t k = 1;
        while (k < m && kFold[h[i + k]] == n[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

void SearchFilter::add(Campo campo, QStringView typed)
{
    // A blank filter adds no key, so filledCount counts only filled-in filters; the untrimmed text
    // is what gets folded.
    if (trimControls(typed).isEmpty())
        return;
    m_keys.push_back(Key{campo, foldedNeedle(typed)});
}

bool SearchFilter::matches(const TScheda& scheda) const
{
    for (const Key& key : m_keys)
        if (!key.needle || !containsFolded(rawText(scheda, key.campo), *key.needle))
            return false;
    return true;
}

bool listedOnSale(const TScheda& scheda)
{
    // Compared as raw bytes, so "no" or "NO" still lists the card.
    return trimmedRawText(scheda, Campo::InVendita) != "No";
}
