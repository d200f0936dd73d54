// The cell writer of the exported spreadsheet, as a round trip: any card bytes, and any
// text typed into the export grid, written as a cell must read back through a strict
// reader of the cell (export_cell_check) as the text itself: the card's bytes decoded,
// or the typed text trimmed.

#include "FuzzSupport.h"
#include "export_cell_check.h"

#include "output/ExportFile.h"
#include "platform/Cp1252.h"
#include "storage/Scheda.h"

#include <QString>

#include <string>
#include <string_view>

namespace {

// A cell is appended to what the row holds so far, never in its place.
constexpr std::string_view kBefore = "<tr>";

// A surrogate without its other half, and a control character other than a tab or a
// line break (which a cell holds as references), read back as the replacement character.
QString asRead(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate() || (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F))
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string out(kBefore);
    QString expected;
    if (data[0] & 1) {
        // Typed text: UTF-16 code units as a line edit may hold them, pasted halves of a
        // pair of surrogates included.
        const QString typed =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(rest.data()), static_cast<qsizetype>(rest.size() / 2));
        exportfile::appendCell(out, QStringView(typed));
        expected = asRead(trimControls(typed));
    } else {
        exportfile::appendCell(out, rest);
        expected = asRead(cp1252::decode(rest.data(), static_cast<qsizetype>(rest.size())));
    }
    FUZZ_CHECK(std::string_view(out).starts_with(kBefore));
    const std::optional<QString> read = exportcheck::readCell(std::string_view(out).substr(kBefore.size()));
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(*read == expected);
    return 0;
}
