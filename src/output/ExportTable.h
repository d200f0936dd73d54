#pragma once

#include "storage/Scheda.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One column of the export grid: its control name, the header and width in the grid,
// whether it can be typed into, the field that fills it (none for the record position)
// and the width its header cell declares in the spreadsheet file (0: not written).
struct ExportColumn {
    const char* name;
    const char* header;
    int width;
    bool readOnly;
    std::optional<Campo> campo;
    int fileWidth;
};

inline constexpr int kExportColumns = 23;
// The cells that go into the file: every column but the first.
inline constexpr int kExportCells = kExportColumns - 1;
// Rows of the grid before any card is read, and for an empty archive.
inline constexpr int kExportEmptyRows = 10;

extern const std::array<ExportColumn, kExportColumns> kExportColumnTable;

// The grid's contents, kept compact: the trimmed Windows-1252 bytes of the 22 fields of
// every card read, one after another in one buffer, and beside them only the cells the
// user has typed into. A grid of 100,000 cards costs the bytes of their texts.
class ExportTable {
  public:
    ExportTable() { reset(kExportEmptyRows); }

    // `rows` empty rows; typed cells are dropped.
    void reset(int rows);
    // Room for the texts of `cards` cards of about `bytesPerCard` bytes.
    void reserve(int cards, std::size_t bytesPerCard);
    // Fills the first row not yet filled with `scheda`; false when every row is filled.
    bool append(const TScheda& scheda);

    int rowCount() const { return m_rows; }
    int filledRows() const { return static_cast<int>(m_rowStart.size()); }

    // What the cell shows: the text typed into it, or the text of the card. Column 0
    // holds the record position of a filled row.
    QString text(int row, int column) const;
    // Types `text` into a cell of a column that is not read-only (the archive is never
    // touched). False for a read-only column or a cell outside the table.
    bool setText(int row, int column, const QString& text);

    // For the writer: the typed text of a cell, or null when none was typed...
    const QString* typed(int row, int column) const;
    // ...and otherwise the card's trimmed Windows-1252 bytes (empty for an empty row).
    std::string_view bytes(int row, int column) const;
    // The card's bytes of the 22 cells of a row at once (columns 1..22).
    std::array<std::string_view, kExportCells> rowBytes(int row) const;
    bool hasTyped() const { return !m_typed.isEmpty(); }

    // Bytes held, for the memory figures.
    std::size_t memoryUsed() const;

  private:
    static std::uint64_t key(int row, int column)
    {
        return (static_cast<std::uint64_t>(row) << 8) | static_cast<std::uint64_t>(column);
    }

    int m_rows = 0;
    // Per filled row: its fields in column order, each as one length byte and the bytes.
    std::string m_pool;
    std::vector<std::size_t> m_rowStart;
    QHash<std::uint64_t, QString> m_typed;
};

// Fills the table from the archive at `path` (created empty when missing, as every
// open does): an empty archive leaves the 10 empty rows, otherwise one row per card in
// file order. Throws EArchivioAccess; the rows filled before a failure stay.
void fillExportTable(const QString& path, ExportTable& table);
