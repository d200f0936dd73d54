#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <cstdint>
#include <vector>

// Realistic archives for benchmarks and tests: N cards from a fixed seed, accented
// Windows-1252 text, about 30% for sale.
namespace generator {

TScheda card(std::uint32_t seed, int index);
// Writes an archive of `count` cards to `path` (replacing it); returns false on failure.
bool writeArchive(const QString& path, int count, std::uint32_t seed = 1);

// A collection as a collector keeps it, for the statistics and inventory: `count`
// generated cards with states and rarities of every kind; from 13 cards on, two values
// another program left unreadable, one card without a value and one without a genre.
std::vector<TScheda> collection(int count);

} // namespace generator
