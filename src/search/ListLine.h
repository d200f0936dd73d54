#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <string>

// The list line of one card, as the search and on-sale lists show it: six fields in
// fixed columns (title 32, artist 30, year 4, genre 20, country 22), then the whole
// trimmed value after "€". Every character of it is a Windows-1252 character, so the
// line is built and kept as Windows-1252 bytes and decoded only when shown.
inline constexpr int kListLineFixedWidth = 143;

// Appends the line's Windows-1252 bytes to `out`.
void appendListLine(std::string& out, const TScheda& scheda);

// The line as text.
QString listLine(const TScheda& scheda);
