#include "output/ExportFile.h"

#include "output/ExportTable.h"
#include "platform/Cp1252.h"
#include "storage/Scheda.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace exportfile {

namespace {

constexpr std::string_view kWorkbook =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>Archivio Vinili</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>";

// The entity for a markup character, or null for any other byte.
const char* entity(unsigned char b)
{
    switch (b) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

char* put(char* p, std::string_view s)
{
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

char* putEscaped(char* p, std::string_view bytes)
{
    for (const char b : bytes) {
        if (const char* e = entity(static_cast<unsigned char>(b)))
            p = put(p, e);
        else
            *p++ = b;
    }
    return p;
}

void appendReference(std::string& out, char32_t codePoint)
{
    out.append("&#");
    out.append(std::to_string(static_cast<std::uint32_t>(codePoint)));
    out.push_back(';');
}

} // namespace

std::string header()
{
    std::string out(kWorkbook);
    for (int c = 1; c < kExportColumns; ++c) {
        const ExportColumn& col = kExportColumnTable[c];
        out.append("<td style=\"text-align: left; font-weight: bold;\" width=");
        out.append(std::to_string(col.fileWidth));
        out.push_back('>');
        out.append(cp1252::encode(QString::fromUtf8(col.header)).toStdString());
        out.append("</td>");
    }
    out.append("</tr>");
    return out;
}

void appendCell(std::string& out, std::string_view bytes)
{
    const std::size_t at = out.size();
    out.resize(at + kCellOpen.size() + 5 * bytes.size() + kCellClose.size());
    char* p = put(out.data() + at, kCellOpen);
    p = put(putEscaped(p, bytes), kCellClose);
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void appendCell(std::string& out, QStringView text)
{
    const QString t = trimControls(text);
    out.append(kCellOpen);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t ch = t[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
            appendReference(out, QChar::surrogateToUcs4(ch, t[i + 1].unicode()));
            ++i;
            continue;
        }
        const unsigned char b = cp1252::fromUnicode(ch);
        if (b == '?' && ch != u'?') {
            appendReference(out, ch);
        } else if (const char* e = entity(b)) {
            out.append(e);
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    out.append(kCellClose);
}

namespace {

// A row is written straight into the output buffer: the fixed markup between two cells
// is one copy, and a text without markup characters another.
struct Row {
    std::array<std::string_view, kExportCells> bytes;
    std::array<std::string, kExportCells> typed; // encoded cells of typed texts
    std::array<bool, kExportCells> isTyped{};
    std::size_t room = 0; // bytes the row may take at most

    Row(const ExportTable& table, int row) : bytes(table.rowBytes(row))
    {
        room = 9;
        for (std::size_t c = 0; c < kExportCells; ++c) {
            if (table.hasTyped()) {
                if (const QString* t = table.typed(row, static_cast<int>(c) + 1)) {
                    appendCell(typed[c], *t);
                    isTyped[c] = true;
                    room += typed[c].size();
                    continue;
                }
            }
            room += kCellOpen.size() + 5 * bytes[c].size() + kCellClose.size();
        }
    }

    char* putInto(char* p) const
    {
        p = put(p, "<tr>");
        for (std::size_t c = 0; c < kExportCells; ++c) {
            if (isTyped[c]) {
                p = put(p, typed[c]);
                continue;
            }
            p = put(p, kCellOpen);
            const std::string_view b = bytes[c];
            if (std::none_of(b.begin(), b.end(), [](char x) { return x == '&' || x == '<' || x == '>'; }))
                p = put(p, b);
            else
                p = putEscaped(p, b);
            p = put(p, kCellClose);
        }
        return put(p, "</tr>");
    }
};

} // namespace

void appendRow(std::string& out, const ExportTable& table, int row)
{
    const Row r(table, row);
    const std::size_t at = out.size();
    out.resize(at + r.room);
    out.resize(static_cast<std::size_t>(r.putInto(out.data() + at) - out.data()));
}

bool write(const QString& path, const ExportTable& table)
{
    // QSaveFile writes an unnamed file in the same folder and gives it the name only on
    // commit; a failed or abandoned write leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    constexpr std::size_t kChunk = 1 << 20;
    std::vector<char> buffer(2 * kChunk);
    std::size_t used = 0;
    auto flush = [&] {
        const bool ok = file.write(buffer.data(), static_cast<qint64>(used)) == static_cast<qint64>(used);
        used = 0;
        return ok;
    };
    const std::string head = header();
    used = static_cast<std::size_t>(put(buffer.data(), head) - buffer.data());
    for (int row = 0; row < table.rowCount(); ++row) {
        const Row r(table, row);
        if (used + r.room > buffer.size()) {
            if (!flush())
                return false;
            if (r.room > buffer.size())
                buffer.resize(r.room);
        }
        used = static_cast<std::size_t>(r.putInto(buffer.data() + used) - buffer.data());
        if (used >= kChunk && !flush())
            return false;
    }
    if (used + kFooter.size() > buffer.size() && !flush())
        return false;
    used = static_cast<std::size_t>(put(buffer.data() + used, kFooter) - buffer.data());
    return flush() && file.commit();
}

} // namespace exportfile
