#include "search/ListLines.h"

#include "platform/Cp1252.h"
#include "search/HitRule.h"
#include "search/ListLine.h"
#include "storage/Archivio.h"

#include <algorithm>
#include <array>

namespace {

// Each byte's rank in the sorted order of the characters it stands for, ASCII letter
// case ignored. Comparing ranks orders lines as their decoded, case-folded texts would
// be ordered (the bytes 80-9F decode to characters above U+00FF).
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

namespace {

// Sixteen ranks of a line from `depth` on, as two numbers that compare like the ranks.
// Ranks count from 1 here, so that a line that ends sorts before any longer one.
struct SortKey {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t entry;
};

constexpr std::uint32_t kKeyWidth = 16;

void fillKey(SortKey& key, const std::array<unsigned char, 256>& ranks, const unsigned char* line, std::uint32_t length,
             std::uint32_t depth)
{
    std::uint64_t part[2] = {0, 0};
    if (depth + kKeyWidth <= length) {
        const unsigned char* at = line + depth;
        for (std::uint32_t k = 0; k < 8; ++k)
            part[0] = (part[0] << 8) | (ranks[at[k]] + 1u);
        for (std::uint32_t k = 8; k < kKeyWidth; ++k)
            part[1] = (part[1] << 8) | (ranks[at[k]] + 1u);
    } else {
        for (std::uint32_t k = 0; k < kKeyWidth; ++k) {
            const std::uint32_t at = depth + k;
            part[k / 8] = (part[k / 8] << 8) | (at < length ? ranks[line[at]] + 1u : 0u);
        }
    }
    key.high = part[0];
    key.low = part[1];
}

} // namespace

void ListLines::sort()
{
    static const std::array<unsigned char, 256> kRanks = makeRanks();
    const auto* pool = reinterpret_cast<const unsigned char*>(m_pool.data());

    // Sixteen characters at a time: sort by the keys, then sort each group of equal
    // keys by the next sixteen characters, until the lines differ or end. Every
    // comparison is between two numbers; stable sorting keeps equal lines in archive order.
    std::vector<SortKey> keys(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        keys[i].entry = static_cast<std::uint32_t>(i);
        fillKey(keys[i], kRanks, pool + m_entries[i].offset, m_entries[i].length, 0);
    }
    auto byKey = [](const SortKey& a, const SortKey& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; };
    auto sortGroup = [&](auto& self, SortKey* first, SortKey* last, std::uint32_t depth) -> void {
        std::stable_sort(first, last, byKey);
        for (SortKey* group = first; group != last;) {
            SortKey* end = group + 1;
            while (end != last && end->high == group->high && end->low == group->low)
                ++end;
            // Equal keys of lines that all end within these sixteen characters are equal
            // lines: nothing left to order. A line ending exactly at the block's end has
            // the same key as a longer one that goes on, so every length is looked at.
            const bool goesOn = std::any_of(group, end, [&](const SortKey& k) {
                return m_entries[k.entry].length > depth + kKeyWidth;
            });
            if (end - group > 1 && goesOn) {
                for (SortKey* k = group; k != end; ++k) {
                    const Entry& e = m_entries[k->entry];
                    fillKey(*k, kRanks, pool + e.offset, e.length, depth + kKeyWidth);
                }
                self(self, group, end, depth + kKeyWidth);
            }
            group = end;
        }
    };
    sortGroup(sortGroup, keys.data(), keys.data() + keys.size(), 0);

    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (const SortKey& k : keys)
        sorted.push_back(m_entries[k.entry]);
    m_entries.swap(sorted);
    // A search that listed few cards gives back the room reserved for all of them.
    if (m_pool.capacity() > m_pool.size() + m_pool.size() / 4)
        m_pool.shrink_to_fit();
}

std::size_t ListLines::memoryUsed() const
{
    return m_pool.size() + m_entries.size() * sizeof(Entry);
}

void listArchive(const QString& path, ListLines& lines, const std::function<bool(const TScheda&)>& keep)
{
    forEachCard(
        path, [&](int count) { lines.reserve(count); },
        [&](const TScheda& scheda, int position) {
            if (keep(scheda))
                lines.add(scheda, position);
        });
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
