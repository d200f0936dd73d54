#include "output/ExportFile.h"

#include "output/ExportTable.h"
#include "platform/Cp1252.h"
#include "storage/Scheda.h"

#include <QSaveFile>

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

void appendEscaped(std::string& out, std::string_view bytes)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (const char* e = entity(static_cast<unsigned char>(bytes[i]))) {
            out.append(bytes.substr(from, i - from));
            out.append(e);
            from = i + 1;
        }
    }
    out.append(bytes.substr(from));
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
    out.append(kCellOpen);
    appendEscaped(out, bytes);
    out.append(kCellClose);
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

void appendRow(std::string& out, const ExportTable& table, int row)
{
    out.append("<tr>");
    for (int c = 1; c < kExportColumns; ++c) {
        if (const QString* typed = table.typed(row, c))
            appendCell(out, *typed);
        else
            appendCell(out, table.bytes(row, c));
    }
    out.append("</tr>");
}

bool write(const QString& path, const ExportTable& table)
{
    // QSaveFile writes an unnamed file in the same folder and gives it the name only on
    // commit; a failed or abandoned write leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    constexpr std::size_t kChunk = 1 << 20;
    std::string out = header();
    out.reserve(kChunk + 64 * 1024);
    auto flush = [&] {
        const bool ok = file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
        out.clear();
        return ok;
    };
    for (int row = 0; row < table.rowCount(); ++row) {
        appendRow(out, table, row);
        if (out.size() >= kChunk && !flush())
            return false;
    }
    out.append(kFooter);
    return flush() && file.commit();
}

} // namespace exportfile
