/*
 * Checks one exported spreadsheet cell by reading it back into text. The cell's fixed opening and
 * closing markup are stripped first. The body between them is then walked byte by byte: a plain
 * byte becomes one character through the Windows-1252 table, and an '&' must begin one of four
 * named entities or a decimal reference, which numericReference parses. Any other shape makes the
 * whole read return nothing, so a caller can tell markup the reader refuses from markup that gives
 * empty text.
 */
#include "export_cell_check.h"

#include "output/ExportFile.h"
#include "platform/Cp1252.h"

namespace exportcheck {

namespace {

// The code point of "&#NNN;" at the start of `s`, and its length in bytes.
std::optional<std::pair<char32_t, std::size_t>> numericReference(std::string_view s)
{
    if (!s.starts_with("&#"))
        return std::nullopt;
    std::size_t i = 2;
    char32_t value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // A leading zero is refused, so "&#065;" and "&#0;" both fail.
        if (i == 2 && s[i] == '0')
            return std::nullopt; // leading zeros: not as the writer writes
        value = value * 10 + static_cast<char32_t>(s[i] - '0');
        // Checked after each digit, so the value never grows past 1114111 * 10 + 9 = 11141119,
        // which fits easily in char32_t.
        if (value > 0x10FFFF)
            return std::nullopt;
        ++i;
    }
    // Refuses "&#;" (no digits), "&#65" at the end of the input and "&#65x" (no closing ';').
    if (i == 2 || i >= s.size() || s[i] != ';')
        return std::nullopt;
    // A surrogate is no character: HTML reads it as U+FFFD.
    if (value >= 0xD800 && value <= 0xDFFF)
        return std::nullopt;
    // The length counts the ';': "&#233;" gives {233, 6}.
    return std::pair{value, i + 1};
}

} // namespace

std::optional<QString> readCell(std::string_view markup)
{
    if (!markup.starts_with(exportfile::kCellOpen) || !markup.ends_with(exportfile::kCellClose))
        return std::nullopt;
    // Without this, markup shorter than both tags together could pass both tests with the tags
    // overlapping, and the length below would underflow.
    if (markup.size() < exportfile::kCellOpen.size() + exportfile::kCellClose.size())
        return std::nullopt;
    std::string_view body = markup.substr(exportfile::kCellOpen.size(),
                                          markup.size() - exportfile::kCellOpen.size() - exportfile::kCellClose.size());
    QString text;
    while (!body.empty()) {
        const char c = body.front();
        if (c == '<' || c == '>')
            return std::nullopt;
        if (c != '&') {
            text += QChar(cp1252::toUnicode(static_cast<unsigned char>(c)));
            body.remove_prefix(1);
            continue;
        }
        if (body.starts_with("&amp;")) {
            text += u'&';
            body.remove_prefix(5);
        } else if (body.starts_with("&lt;")) {
            text += u'<';
            body.remove_prefix(4);
        } else if (body.starts_with("&gt;")) {
            text += u'>';
            body.remove_prefix(4);
        } else if (body.starts_with("&nbsp;")) {
            text += u' ';
            body.remove_prefix(6);
        } else if (const auto reference = numericReference(body)) {
            // Appended unit by unit: QString::fromUcs4 would drop a U+FEFF as a byte order mark.
            const char32_t codePoint = reference->first;
            // For example, 128512 needs two UTF-16 units, while 233 fits in one.
            if (QChar::requiresSurrogates(codePoint)) {
                text += QChar(QChar::highSurrogate(codePoint));
                text += QChar(QChar::lowSurrogate(codePoint));
            } else {
                text += QChar(static_cast<char16_t>(codePoint));
            }
            body.remove_prefix(reference->second);
        } else {
            // An '&' that starts none of the accepted forms makes the whole cell unreadable.
            return std::nullopt;
        }
    }
    return text;
}

} // namespace exportcheck
