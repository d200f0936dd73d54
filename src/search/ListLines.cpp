#include "search/ListLines.h"

#include "platform/Cp1252.h"
#include "search/HitRule.h"
#include "search/ListLine.h"
#include "storage/Archivio.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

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

void ListLines::sort()
{
    static const std::array<unsigned char, 256> kRanks = makeRanks();
    std::string ranked(m_pool.size(), '\0');
    std::transform(m_pool.begin(), m_pool.end(), ranked.begin(),
                   [](char c) { return static_cast<char>(kRanks[static_cast<unsigned char>(c)]); });
    auto less = [&ranked](const Entry& a, const Entry& b) {
        const int c = std::memcmp(ranked.data() + a.offset, ranked.data() + b.offset, std::min(a.length, b.length));
        return c != 0 ? c < 0 : a.length < b.length;
    };
    std::stable_sort(m_entries.begin(), m_entries.end(), less);

    // Lay the bytes out in list order, so that showing and finding walk forwards.
    std::string pool;
    pool.reserve(m_pool.size());
    for (Entry& e : m_entries) {
        const std::size_t offset = pool.size();
        pool.append(m_pool, e.offset, e.length);
        e.offset = static_cast<std::uint32_t>(offset);
    }
    m_pool.swap(pool);
}

std::size_t ListLines::memoryUsed() const
{
    return m_pool.capacity() + m_entries.capacity() * sizeof(Entry);
}

void listArchive(const QString& path, ListLines& lines, const std::function<bool(const TScheda&)>& keep)
{
    TArchivio archivio;
    TScheda scheda;
    archivio.open(path);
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
