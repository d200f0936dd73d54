#pragma once

#include <QString>

#include <optional>
#include <string_view>

// A strict reader of one cell of the exported spreadsheet, to check that what the cell
// writer writes reads back as the text it was given. It accepts only what a cell may
// hold: the cell's opening and closing markup around Windows-1252 bytes, with no bare
// '<' or '>', and '&' only as &amp;, &lt;, &gt;, &nbsp; (read as a blank, as
// spreadsheets read it) or a decimal reference to a Unicode character. Nothing when the
// markup is anything else.
namespace exportcheck {

std::optional<QString> readCell(std::string_view markup);

} // namespace exportcheck
