#pragma once

#include "storage/Scheda.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a search or on-sale list, kept compact: the Windows-1252 bytes of all
// lines in one buffer, and per line its place in the buffer and the record position
// of the card that gave it, so that opening a line reads exactly that card.
class ListLines {
  public:
    void clear();
    // Room for the lines of `cards` cards, so that the buffer never moves while filling.
    void reserve(int cards);
    // Appends the list line of `scheda`, the card at record position `position`.
    void add(const TScheda& scheda, int position);

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    std::string_view bytes(int i) const;
    QString text(int i) const;
    int position(int i) const { return m_entries[static_cast<std::size_t>(i)].position; }
    // True when the folded `needle` (see foldedNeedle) occurs in line i.
    bool contains(int i, std::string_view needle) const;

    // Ascending order of the line texts, ASCII letter case ignored; lines that compare
    // equal keep their archive order. Called once, after loading.
    void sort();

    // Bytes of line data, for the memory figures.
    std::size_t memoryUsed() const;

  private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        std::int32_t position;
    };
    std::string m_pool;
    std::vector<Entry> m_entries;
};

// Reads the archive at `path` from the first card to the last and adds the line of
// every card that `keep` accepts. Throws EArchivioAccess; the lines added before a
// failure stay in `lines`.
void listArchive(const QString& path, ListLines& lines, const std::function<bool(const TScheda&)>& keep);

// Find in list: the line to select after a press of "Trova" with `text` in the find
// edit, `selected` the selected line (-1 for none) and `lastText` the last find text
// of the window, which it updates. A new text starts at the top and may stay on the
// first line; the same text again moves on from the selected line, wrapping round to
// the top. Without a match the selection stays (line 0 when there was none). An empty
// text never matches. Returns -1 only for an empty list.
int findInList(const ListLines& lines, int selected, QStringView text, QString& lastText);
