#pragma once

#include "storage/Scheda.h"

#include <QStringView>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text matching of the search and of find in list. Lower-casing touches the ASCII
// letters A-Z only, so the rule works byte by byte on Windows-1252 text and the cards
// are matched without decoding them.

// The Windows-1252 bytes of `text` with A-Z lower-cased; empty when `text` holds a
// character that Windows-1252 cannot represent (such a text occurs in no card).
std::optional<std::string> foldedNeedle(QStringView text);

// `text` with A-Z lower-cased, every other character unchanged.
QString asciiLower(QStringView text);

// True when `needle` (already folded) occurs in `haystack` with A-Z of the haystack
// lower-cased. An empty needle occurs nowhere.
bool containsFolded(std::string_view haystack, std::string_view needle);

// The search's filters: a card is listed when every filled-in filter occurs in its
// field. A filter is filled in when its trimmed text is not empty; it is tested as
// typed, with its own leading and trailing blanks. A filter of blanks only is ignored.
class SearchFilter {
  public:
    void add(Campo campo, QStringView typed);
    // Filled-in filters added so far.
    int filledCount() const { return static_cast<int>(m_keys.size()); }
    bool matches(const TScheda& scheda) const;

  private:
    struct Key {
        Campo campo;
        std::optional<std::string> needle; // empty: can match no card
    };
    std::vector<Key> m_keys;
};

// The on-sale list's rule: every card whose trimmed for-sale mark is not exactly "No",
// an empty or unknown mark included.
bool listedOnSale(const TScheda& scheda);
