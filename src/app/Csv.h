#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading a CSV file as spreadsheets and Discogs write it: UTF-8 with or without a
// byte order mark, or Windows-1252, decided line by line; ',' or ';' between the cells,
// or what Excel's first line "sep=;" names; cells in double quotes may hold separators,
// doubled quotes and line breaks. No widgets.
namespace csv {

// Larger files are refused unread: a collection of a hundred thousand records takes
// a few tens of megabytes.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// More rows than any collection has: a file of more records than that (a line naming
// the columns aside) is refused rather than turned into millions of cards.
inline constexpr int kMaxRows = 1000000;
// Far more columns than the fields of a card: a row with more is no record of a collection.
inline constexpr int kMaxColumns = 256;

// How the lines with letters beyond ASCII were read: all as UTF-8, all as Windows-1252,
// or some each way (a file put together from two programs).
enum class Encoding { Utf8, Windows1252, Mixed };

// Why a file cannot be read. `line` is the line of the file (1-based, as a text editor
// counts them) where the trouble begins, 0 where no line applies.
class Error : public std::runtime_error {
  public:
    enum class Kind {
        Unreadable,     // the file cannot be opened or read
        TooLarge,       // larger than kMaxFileBytes
        Empty,          // nothing but blanks
        Binary,         // a NUL byte: not a text file
        Utf16,          // a UTF-16 text, which spreadsheets write as "Unicode text"
        UnclosedQuote,  // a quoted cell never closed
        TextAfterQuote, // a closing quote followed by more text in the same cell
        ColumnCount,    // a row with more cells than the first
        TooManyRows,    // more than kMaxRows rows besides the first
        TooManyColumns, // a row of more than kMaxColumns cells
    };
    Error(Kind kind, int line = 0, int cells = 0, int expected = 0);

    Kind kind() const { return m_kind; }
    int line() const { return m_line; }
    int cells() const { return m_cells; }
    int expected() const { return m_expected; }

  private:
    Kind m_kind;
    int m_line;
    int m_cells;
    int m_expected;
};

// The message a user reads: Italian, naming the line.
QString message(const Error& error);

// The cells of a file, kept compact: every cell's text, quotes undone, in UTF-8, one
// after another in one buffer. Every row has the cells of the first row: a row with
// fewer (some exporters drop empty cells at the end) gets empty ones and is marked as
// padded; one with more is an error unless the extra cells are empty (spreadsheets write
// trailing separators). Rows with nothing but blanks are left out, as blank lines are.
class Table {
  public:
    Encoding encoding() const;
    // In a file that is not UTF-8 throughout, the lines holding letters beyond ASCII
    // read as UTF-8 and those read as Windows-1252.
    int utf8Lines() const { return m_utf8Lines; }
    int windows1252Lines() const { return m_windows1252Lines; }
    char separator() const { return m_separator; }
    int rows() const { return static_cast<int>(m_lines.size()); }
    int columns() const { return m_columns; }
    // The line of the file on which a row begins.
    int line(int row) const { return m_lines[static_cast<std::size_t>(row)]; }
    // Whether a row had fewer cells than the first and was padded with empty ones.
    bool padded(int row) const;

    // A cell's bytes, in UTF-8.
    std::string_view bytes(int row, int column) const;
    // A cell's text.
    QString text(int row, int column) const;

    // The bytes of every cell together.
    std::size_t textBytes() const { return m_text.size(); }
    std::size_t memoryUsed() const;

  private:
    friend Table parse(const QByteArray& bytes);
    int m_utf8Lines = 0;
    int m_windows1252Lines = 0;
    char m_separator = ',';
    int m_columns = 0;
    std::string m_text;
    std::vector<std::uint32_t> m_cellEnd; // rows * columns ends in m_text
    std::vector<int> m_lines;
    std::vector<int> m_padded; // rows, ascending
};

// Reads a whole file's bytes. Throws Error.
Table parse(const QByteArray& bytes);
// Reads the file at `path`, refusing it unread when it is larger than kMaxFileBytes or
// not a regular file. Throws Error.
Table read(const QString& path);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

} // namespace csv
