#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

class ExportTable;

// The spreadsheet file: an HTML table with the markup that spreadsheet programs read
// as one worksheet, in Windows-1252 without a byte order mark, on one single line.
namespace exportfile {

// The name of the file in the program folder, replaced on every export.
inline const QString kFileName = QStringLiteral("Archivio_Vinili.xls");

// Everything before the first body row: the workbook markup and the header row.
std::string header();
// Everything after the last body row.
inline constexpr std::string_view kFooter = "</table></body></html>";
// How every body cell opens. The sdnum mark asks LibreOffice to keep the cell as text
// (it ignores the table's x:str), so that a code such as 0012 or a title such as =1+1
// reads back exactly as written; programs that do not know the mark ignore it.
inline constexpr std::string_view kCellOpen = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
inline constexpr std::string_view kCellClose = "</td>";

// Appends a cell holding the card's trimmed Windows-1252 bytes, with &, < and > written
// as entities and the second and later blanks of a run as &nbsp;, so that the text
// reaches the worksheet as it is; a tab or a line break of a damaged card goes as a
// numeric character reference, any other control byte as the replacement character.
void appendCell(std::string& out, std::string_view bytes);
// Appends a cell holding text typed into the grid in the same way, in Windows-1252, a
// character the code page cannot hold written as a numeric character reference.
void appendCell(std::string& out, QStringView text);
// Appends body row `row` of the table: its 22 cells, all columns but the first.
void appendRow(std::string& out, const ExportTable& table, int row);

// Writes the whole file for `table` to `path`. The text goes to a temporary file in the
// same folder that takes the name only when it is complete, so that a failure leaves
// an earlier file exactly as it was. False on any failure.
bool write(const QString& path, const ExportTable& table);

} // namespace exportfile
