/*
 * Reads a CSV file into a compact Table of UTF-8 cell text. read loads the bytes, capped at
 * kMaxFileBytes, and parse rejects UTF-16 and binary data, drops a UTF-8 byte order mark and
 * trailing DOS marks, and re-encodes Windows-1252 lines. It then takes the separator from a "sep="
 * line or from the first record and splits records while honouring quotes. All cell text sits in
 * m_text, and m_cellEnd holds each cell's end offset row after row; the width m_columns, fixed by
 * the first non-blank record, locates any cell.
 */
#include "app/Csv.h"

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace csv {

// what() is the same for every kind; the detail is in kind, line and the two cell counts, which
// message reads only for ColumnCount.
Error::Error(Kind kind, int line, int cells, int expected)
    : std::runtime_error("csv: cannot read the file"), m_kind(kind), m_line(line), m_cells(cells), m_expected(expected)
{
}

namespace {

const QString kCorreggi = QStringLiteral("\r\n\r\nCorreggere il file e ripetere l'importazione.");

QString colonne(int n)
{
    return n == 1 ? QStringLiteral("1 colonna") : QStringLiteral("%1 colonne").arg(n);
}

} // namespace

QString message(const Error& error)
{
    switch (error.kind()) {
    case Error::Kind::Unreadable:
        return QStringLiteral("Attenzione: non è stato possibile leggere il file scelto.\r\n\r\nAccertarsi che il "
                              "file esista ancora e di avere il permesso di leggerlo.");
    case Error::Kind::TooLarge:
        // The limit is shown in whole megabytes, rounded down by the integer division.
        return QStringLiteral("Attenzione: il file scelto è troppo grande per essere importato: supera i %1 MB."
                              "\r\n\r\nIl file CSV di una collezione di dischi occupa di solito pochi megabyte: "
                              "controllare di aver scelto il file giusto.")
            .arg(kMaxFileBytes / (1024 * 1024));
    case Error::Kind::Empty:
        return QStringLiteral("Attenzione: il file scelto è vuoto: non contiene nessuna riga da importare.");
    case Error::Kind::Binary:
        return QStringLiteral("Attenzione: il file scelto non è un file di testo CSV: alla riga %1 contiene dati "
                              "binari.\r\n\r\nScegliere il file CSV esportato da Discogs o salvato da un foglio di "
                              "calcolo.")
            .arg(error.line());
    case Error::Kind::Utf16:
        return QStringLiteral("Attenzione: il file scelto è un testo Unicode (UTF-16), un formato che l'importazione "
                              "non legge.\r\n\r\nDal foglio di calcolo salvarlo di nuovo come \"CSV UTF-8\" oppure "
                              "come \"CSV (delimitato dal separatore di elenco)\".");
    case Error::Kind::UnclosedQuote:
        return QStringLiteral("Attenzione: alla riga %1 del file si aprono delle virgolette che non vengono mai "
                              "chiuse.")
                   .arg(error.line()) +
               kCorreggi;
    case Error::Kind::TextAfterQuote:
        return QStringLiteral("Attenzione: alla riga %1 del file un testo tra virgolette è seguito da altri "
                              "caratteri prima del separatore: probabilmente mancano o sono di troppo delle "
                              "virgolette.")
                   .arg(error.line()) +
               kCorreggi;
    case Error::Kind::TooManyRows:
        // The Italian locale groups digits with a dot, so 100000 would read "100.000".
        return QStringLiteral("Attenzione: il file scelto contiene più di %1 righe, troppe per un archivio di dischi "
                              "in vinile: alla riga %2 l'importazione si è fermata.\r\n\r\nControllare di aver "
                              "scelto il file giusto.")
            .arg(QLocale(QLocale::Italian).toString(kMaxRows))
            .arg(error.line());
    case Error::Kind::TooManyColumns:
        return QStringLiteral("Attenzione: la riga %1 del file contiene più di %2 colonne, troppe per le schede di un "
                              "archivio di dischi in vinile.\r\n\r\nControllare di aver scelto il file giusto.")
            .arg(error.line())
            .arg(kMaxColumns);
    case Error::Kind::ColumnCount:
        return QStringLiteral("Attenzione: la riga %1 del file contiene %2, mentre la prima riga ne contiene soltanto "
                              "%3.")
                   .arg(error.line())
                   .arg(colonne(error.cells()), QString::number(error.expected())) +
               kCorreggi;
    }
    return {};
}

// Strict UTF-8 check. Lead bytes C0, C1 and F5 to FF fail, as do stray continuation bytes, cut-off
// sequences, overlong forms, surrogates and values past U+10FFFF; an empty view passes.
bool isUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t w;
            // memcpy reads eight bytes whatever their alignment; the mask tests the top bit of
            // each byte.
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and all `more` continuation bytes must lie before end, so E2 82 at the
        // very end fails here.
        if (end - p <= more)
            return false;
        // E2 82 AC builds cp as 0x2, then 0x82, then 0x20AC, the euro sign.
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

std::string_view Table::bytes(int row, int column) const
{
    // Cells lie row after row. With 3 columns, row 1 column 2 is i = 5, the text between
    // m_cellEnd[4] and m_cellEnd[5]; cell 0 starts at offset 0.
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + column;
    const std::uint32_t begin = i == 0 ? 0 : m_cellEnd[i - 1];
    return std::string_view(m_text).substr(begin, m_cellEnd[i] - begin);
}

QString Table::text(int row, int column) const
{
    const std::string_view b = bytes(row, column);
    // m_text is UTF-8 throughout, since parse re-encodes each Windows-1252 line before splitting.
    return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
}

Encoding Table::encoding() const
{
    // The counts come from perLine; when the whole file was valid UTF-8 it never ran, both stay 0
    // and the result is Utf8.
    if (m_windows1252Lines == 0)
        return Encoding::Utf8;
    return m_utf8Lines == 0 ? Encoding::Windows1252 : Encoding::Mixed;
}

bool Table::padded(int row) const
{
    // binary_search needs m_padded sorted, and parse appends padded rows in increasing order.
    return std::binary_search(m_padded.begin(), m_padded.end(), row);
}

std::size_t Table::memoryUsed() const
{
    return m_text.capacity() + m_cellEnd.capacity() * sizeof(std::uint32_t) +
           (m_lines.capacity() + m_padded.capacity()) * sizeof(int);
}

namespace {

bool isBlank(std::string_view b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) > 32)
            return false;
    return true;
}

// Lines that end within [from, to): LF, CR LF and a lone CR each end one.
int linesIn(std::string_view b, std::size_t from, std::size_t to)
{
    // A CR followed directly by LF is not counted, but its LF is, so "a\r\nb\rc\n" holds three
    // line ends.
    int lines = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (b[i] == '\n')
            ++lines;
        else if (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n'))
            ++lines;
    }
    return lines;
}

// The cells of the record that begins at `pos` when `sep` separates them (quotes
// respected); stops at the end of the text.
int cellsOfRecord(std::string_view b, std::size_t pos, char sep)
{
    // A doubled quote flips the flag twice and leaves it unchanged; "a;\"b;c\";d" with ';' gives 3
    // cells.
    int cells = 1;
    bool quoted = false;
    for (std::size_t i = pos; i < b.size(); ++i) {
        const char c = b[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == sep)
            ++cells;
        else if (!quoted && (c == '\r' || c == '\n'))
            break;
    }
    return cells;
}

// Italian spreadsheets separate with ';' because ',' is their decimal comma: whichever
// splits the first non-blank record into more cells.
char detectSeparator(std::string_view b)
{
    std::size_t pos = 0;
    while (pos < b.size() && static_cast<unsigned char>(b[pos]) <= 32)
        ++pos;
    // Ties go to ','. For example, "a;b,c" splits into two cells either way, and an empty or
    // all-blank text also gives ','.
    return cellsOfRecord(b, pos, ';') > cellsOfRecord(b, pos, ',') ? ';' : ',';
}

// Excel's first line "sep=;" names the separator and is no row. The separator, or 0
// when the file has no such line; `b` then begins after it.
char separatorLine(std::string_view& b)
{
    if (b.size() < 5 || (b.substr(0, 4) != "sep=" && b.substr(0, 4) != "SEP="))
        return 0;
    const char sep = b[4];
    if (sep != ',' && sep != ';' && sep != '\t' && sep != '|')
        return 0;
    // The line may end in CR LF, LF, a lone CR or the end of the text: "sep=;\r\nA;B" returns ';'
    // and leaves b as "A;B".
    std::size_t end = 5;
    if (end < b.size() && b[end] == '\r')
        ++end;
    if (end < b.size() && b[end] == '\n')
        ++end;
    else if (end < b.size() && b[end - 1] != '\r')
        return 0; // more text on the line: a cell that happens to begin so
    b.remove_prefix(end);
    return sep;
}

// Spreadsheets save "Unicode text" as UTF-16, a NUL byte beside every ASCII letter;
// without a byte order mark it is told by the NUL bytes all on one side of each pair.
bool looksUtf16(std::string_view b)
{
    // Looks at no more than the first 4096 bytes, rounded down to an even count so that every pair
    // is whole; fewer than two pairs never count as UTF-16.
    const std::size_t n = std::min<std::size_t>(b.size(), 4096) & ~std::size_t(1);
    if (n < 4)
        return false;
    std::size_t nulEven = 0;
    std::size_t nulOdd = 0;
    for (std::size_t i = 0; i < n; i += 2) {
        nulEven += b[i] == '\0' ? 1 : 0;
        nulOdd += b[i + 1] == '\0' ? 1 : 0;
    }
    const std::size_t pairs = n / 2;
    // One side must hold no NUL and the other must hold a NUL in at least a quarter of the pairs:
    // "A\0B\0" gives nulOdd 2 of 2 pairs.
    return (nulEven == 0 && nulOdd * 4 >= pairs) || (nulOdd == 0 && nulEven * 4 >= pairs);
}

bool isAscii(std::string_view b)
{
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A file put together from two programs may hold lines of both encodings: each line
// that is valid UTF-8 is UTF-8, another is Windows-1252. Returns the file all in UTF-8
// and counts the lines with letters beyond ASCII read each way.
std::string perLine(std::string_view b, int& utf8Lines, int& windows1252Lines)
{
    std::string out;
    out.reserve(b.size() + b.size() / 4);
    std::size_t start = 0;
    // Each CR and each LF ends a line and is copied as it stands. CR LF therefore yields an empty
    // line between them, which is ASCII and counted neither way.
    while (start < b.size()) {
        std::size_t end = start;
        while (end < b.size() && b[end] != '\n' && b[end] != '\r')
            ++end;
        const std::string_view line = b.substr(start, end - start);
        if (isAscii(line)) {
            out.append(line);
        } else if (isUtf8(line)) {
            out.append(line);
            ++utf8Lines;
        } else {
            out.append(cp1252::decode(line.data(), static_cast<qsizetype>(line.size())).toStdString());
            ++windows1252Lines;
        }
        if (end < b.size())
            out.push_back(b[end]);
        start = end + 1;
    }
    return out;
}

} // namespace

Table parse(const QByteArray& bytes)
{
    std::string_view b(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF"))
        throw Error(Error::Kind::Utf16);
    if (b.starts_with("\xEF\xBB\xBF"))
        b.remove_prefix(3);
    if (looksUtf16(b))
        throw Error(Error::Kind::Utf16);
    // Checked after the UTF-16 test, so a NUL here means binary data; the reported line is 1 plus
    // the line ends before it.
    if (const std::size_t nul = b.find('\0'); nul != std::string_view::npos)
        throw Error(Error::Kind::Binary, 1 + linesIn(b, 0, nul));
    // The end-of-file mark of old DOS programs.
    while (!b.empty() && b.back() == '\x1A')
        b.remove_suffix(1);

    Table t;
    // b points into `converted` after the swap below, so converted is declared here to outlive
    // every later use of b.
    std::string converted;
    if (!isUtf8(b)) {
        converted = perLine(b, t.m_utf8Lines, t.m_windows1252Lines);
        b = converted;
    }
    const char named = separatorLine(b);
    t.m_separator = named ? named : detectSeparator(b);
    const char sep = t.m_separator;
    // Most of the file's bytes become cell text.
    t.m_text.reserve(b.size());

    const std::size_t n = b.size();
    std::size_t pos = 0;
    // Lines count from 1, or from 2 when the "sep=" line was consumed, so errors name the line as
    // it stands in the file.
    int line = named ? 2 : 1;
    while (pos < n) {
        // recordLine stays at the record's first line, while `line` follows line breaks inside
        // quoted cells.
        const int recordLine = line;
        // Where this record's cells and text begin, so that a blank or trimmed record can be
        // rolled back.
        const std::size_t firstCell = t.m_cellEnd.size();
        const std::size_t textStart = t.m_text.size();
        for (;;) {
            // `start` only serves to find an opening quote; an unquoted cell is copied from `pos`
            // and keeps its leading blanks. A tab counts as blank unless it is the separator.
            std::size_t start = pos;
            // Blanks before an opening quote do not count ("a", "b").
            while (start < n && (b[start] == ' ' || (b[start] == '\t' && sep != '\t')))
                ++start;
            if (start < n && b[start] == '"') {
                const int quoteLine = line;
                pos = start + 1;
                for (;;) {
                    // Line breaks inside quotes stay in the cell text and advance `line`. An
                    // opening quote that is never closed is reported at the line where it opened.
                    const std::size_t q = b.find('"', pos);
                    if (q == std::string_view::npos)
                        throw Error(Error::Kind::UnclosedQuote, quoteLine);
                    line += linesIn(b, pos, q);
                    t.m_text.append(b.substr(pos, q - pos));
                    pos = q + 1;
                    // A doubled quote inside quotes stands for one quote character, so
                    // "\"a\"\"b\"" gives a"b.
                    if (pos < n && b[pos] == '"') {
                        t.m_text.push_back('"');
                        ++pos;
                        continue;
                    }
                    break;
                }
                // Blanks after the closing quote are dropped; after them only the separator, a
                // line break or the end may follow.
                while (pos < n && (b[pos] == ' ' || (b[pos] == '\t' && sep != '\t')))
                    ++pos;
                if (pos < n && b[pos] != sep && b[pos] != '\r' && b[pos] != '\n')
                    throw Error(Error::Kind::TextAfterQuote, quoteLine);
            } else {
                std::size_t e = pos;
                while (e < n && b[e] != sep && b[e] != '\r' && b[e] != '\n')
                    ++e;
                t.m_text.append(b.substr(pos, e - pos));
                pos = e;
            }
            t.m_cellEnd.push_back(static_cast<std::uint32_t>(t.m_text.size()));
            if (t.m_cellEnd.size() - firstCell > static_cast<std::size_t>(kMaxColumns))
                throw Error(Error::Kind::TooManyColumns, recordLine);
            // A separator always starts another cell, so "a,b," ends with an empty third cell.
            if (pos < n && b[pos] == sep) {
                ++pos;
                continue;
            }
            // CR LF, a lone CR and LF each end both the record and the line; at the end of the
            // text the record simply ends.
            if (pos < n && b[pos] == '\r') {
                ++pos;
                if (pos < n && b[pos] == '\n')
                    ++pos;
                ++line;
            } else if (pos < n && b[pos] == '\n') {
                ++pos;
                ++line;
            }
            break;
        }

        const int cells = static_cast<int>(t.m_cellEnd.size() - firstCell);
        // A record whose cells hold only blanks, an empty line among them, is removed and never
        // becomes a row; `line` has already moved past it.
        if (isBlank(std::string_view(t.m_text).substr(textStart))) {
            t.m_cellEnd.resize(firstCell);
            t.m_text.resize(textStart);
            continue;
        }
        if (t.m_columns == 0)
            t.m_columns = cells;
        if (cells < t.m_columns) {
            // Short rows are filled by repeating the last end offset, which makes the missing
            // cells empty, and the row is noted for padded().
            t.m_cellEnd.resize(firstCell + static_cast<std::size_t>(t.m_columns), t.m_cellEnd.back());
            t.m_padded.push_back(t.rows());
        }
        if (cells > t.m_columns) {
            // Extra cells are accepted only when all their text is blank. With 3 columns,
            // "a,b,c,," keeps a, b and c, while "a,b,c,d" throws ColumnCount with 4 cells against
            // 3.
            const std::uint32_t lastKept = t.m_cellEnd[firstCell + static_cast<std::size_t>(t.m_columns) - 1];
            if (!isBlank(std::string_view(t.m_text).substr(lastKept)))
                throw Error(Error::Kind::ColumnCount, recordLine, cells, t.m_columns);
            t.m_cellEnd.resize(firstCell + static_cast<std::size_t>(t.m_columns));
            t.m_text.resize(lastKept);
        }
        // The first row may name the columns: it does not count.
        if (t.rows() > kMaxRows)
            throw Error(Error::Kind::TooManyRows, recordLine);
        t.m_lines.push_back(recordLine);
    }
    // A file with only blank records, or with no bytes at all, is Empty.
    if (t.m_lines.empty())
        throw Error(Error::Kind::Empty);
    return t;
}

Table read(const QString& path)
{
    regularfile::Failure failure = regularfile::Failure::None;
    // The read is capped at kMaxFileBytes; only a TooLarge failure is told apart, and any other
    // missing data becomes Unreadable.
    std::optional<QByteArray> data = regularfile::read(path, kMaxFileBytes, &failure);
    if (failure == regularfile::Failure::TooLarge)
        throw Error(Error::Kind::TooLarge);
    // A folder, a FIFO or a device is no file to import.
    if (!data)
        throw Error(Error::Kind::Unreadable);
    return parse(*data);
}

} // namespace csv
