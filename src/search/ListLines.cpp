#include "search/ListLines.h"

#include "platform/Cp1252.h"
#include "search/HitRule.h"
#include "search/ListLine.h"
#include "storage/Archivio.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// Each byte's rank in the sorted order of the characters it stands for, ASCII letter
// case ignored. Comparing ranks with memcmp orders lines as their decoded, case-folded
// texts would be ordered (the bytes 80-9F decode to characters above U+00FF).
std::array<unsigned char, 256> makeRanks()
{
    std::array<char16_t, 256> key{};
    for (int b = 0; b < 256; ++b)
        key[b] = b >= 'A' && b <= 'Z' ? char16_t(b + ('a' - 'A')) : cp1252::toUnicode(static_cast<unsigned char>(b));
    std::array<char16_t, 256> sorted = key;
    std::sort(sorted.begin(), sorted.end());
    const auto end = std::unique(sorted.begin(), sorted.end());
    std::array<unsigned char, 256> rank{};
    for (int b = 0; b < 256; ++b)
        rank[b] = static_cast<unsigned char>(std::lower_bound(sorted.begin(), end, key[b]) - sorted.begin());
    return rank;
}

} // namespace

void ListLines::clear()
{
    std::string().swap(m_pool);
    std::vector<Entry>().swap(m_entries);
}

void ListLines::add(const TScheda& scheda, int position)
{
    const std::size_t offset = m_pool.size();
    appendListLine(m_pool, scheda);
    m_entries.push_back(Entry{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(m_pool.size() - offset),
                              static_cast<std::int32_t>(position)});
}

std::string_view ListLines::bytes(int i) const
{
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    return {m_pool.data() + e.offset, e.length};
}

QString ListLines::text(int i) const
{
    const std::string_view b = bytes(i);
    return cp1252::decode(b.data(), static_cast<qsizetype>(b.size()));
}

bool ListLines::contains(int i, std::string_view needle) const
{
    return containsFolded(bytes(i), needle);
}

void ListLines::reserve(int cards)
{
    // The longest line: the fixed columns and a full value. Reserving it up front
    // costs address space only; a page is touched when a line is written into it.
    m_pool.reserve(static_cast<std::size_t>(cards) *
                   (kListLineFixedWidth + static_cast<std::size_t>(campoInfo(Campo::Valore).capacity)));
}

void ListLines::sort()
{
    static const std::array<unsigned char, 256> kRanks = makeRanks();
    // The lines as ranks compare with memcmp. Each key carries its line's first sixteen
    // ranks, which decide most comparisons without touching the lines themselves.
    const std::unique_ptr<unsigned char[]> ranked(new unsigned char[m_pool.size()]); // filled right away
    std::transform(m_pool.begin(), m_pool.end(), ranked.get(),
                   [](char c) { return kRanks[static_cast<unsigned char>(c)]; });
    const unsigned char* rank = ranked.get();
    constexpr std::uint32_t kPrefix = 16;
    struct Key {
        std::uint64_t prefix[2];
        std::uint32_t entry;
    };
    std::vector<Key> keys(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        Key& key = keys[i];
        for (std::uint32_t w = 0; w < 2; ++w) {
            std::uint64_t part = 0;
            // Ranks count from 1 here, so that a line that ends sorts before any longer one.
            for (std::uint32_t k = w * 8; k < w * 8 + 8; ++k)
                part = (part << 8) | (k < e.length ? rank[e.offset + k] + 1u : 0u);
            key.prefix[w] = part;
        }
        key.entry = static_cast<std::uint32_t>(i);
    }
    auto less = [&](const Key& a, const Key& b) {
        if (a.prefix[0] != b.prefix[0])
            return a.prefix[0] < b.prefix[0];
        if (a.prefix[1] != b.prefix[1])
            return a.prefix[1] < b.prefix[1];
        const Entry& ea = m_entries[a.entry];
        const Entry& eb = m_entries[b.entry];
        const std::uint32_t n = std::min(ea.length, eb.length);
        const int c =
            n > kPrefix ? std::memcmp(rank + ea.offset + kPrefix, rank + eb.offset + kPrefix, n - kPrefix) : 0;
        return c != 0 ? c < 0 : ea.length < eb.length;
    };
    std::stable_sort(keys.begin(), keys.end(), less);
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (const Key& k : keys)
        sorted.push_back(m_entries[k.entry]);
    m_entries.swap(sorted);
}

std::size_t ListLines::memoryUsed() const
{
    return m_pool.size() + m_entries.size() * sizeof(Entry);
}

void listArchive(const QString& path, ListLines& lines, const std::function<bool(const TScheda&)>& keep)
{
    TArchivio archivio;
    TScheda scheda;
    archivio.open(path);
    lines.reserve(archivio.count());
    while (!archivio.atEnd()) {
        archivio.read(scheda);
        if (keep(scheda))
            lines.add(scheda, archivio.position());
    }
    archivio.close();
}

int findInList(const ListLines& lines, int selected, QStringView text, QString& lastText)
{
    const int n = lines.count();
    if (n == 0)
        return -1;
    if (selected < 0 || selected >= n)
        selected = 0;
    const QString lowered = asciiLower(text);
    const std::optional<std::string> needle = foldedNeedle(text);
    auto matches = [&](int i) { return needle && lines.contains(i, *needle); };

    const bool repeated = lowered == lastText;
    lastText = lowered;
    const int start = repeated ? selected : 0;
    if (!repeated && matches(start))
        return start;
    int i = start;
    do {
        i = (i + 1) % n;
        if (matches(i))
            return i;
    } while (i != start);
    return selected;
}
