#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

#include <QList>
#include <QStringDecoder>

#include <optional>

namespace {

struct Line {
    QByteArray text;   // without its line break
    QByteArray ending; // "\r\n", "\n" or "" for a last line without one
};

QList<Line> splitLines(const QByteArray& content)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        if (nl < 0) {
            lines.append({content.mid(start), {}});
            break;
        }
        const bool crlf = nl > start && content[nl - 1] == '\r';
        lines.append({content.mid(start, nl - start - (crlf ? 1 : 0)), crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = nl + 1;
    }
    return lines;
}

bool sameName(const QByteArray& a, const QString& b)
{
    return QString::fromUtf8(a).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line.
std::optional<QByteArray> sectionOf(const QByteArray& line)
{
    // A file saved by a Windows editor may begin with a UTF-8 byte order mark.
    const QByteArray t = (line.startsWith("\xEF\xBB\xBF") ? line.mid(3) : line).trimmed();
    if (t.size() >= 2 && t.front() == '[') {
        const qsizetype close = t.indexOf(']');
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return std::nullopt;
}

bool isComment(const QByteArray& t)
{
    return t.startsWith(';') || t.startsWith('#');
}

// The key of a "key=value" line.
std::optional<QByteArray> keyOf(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    const qsizetype eq = t.indexOf('=');
    if (t.isEmpty() || isComment(t) || eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

struct Found {
    qsizetype sectionLine = -1; // the section header
    qsizetype lastLine = -1;    // the last non-blank line of that section
    qsizetype keyLine = -1;     // the key's line, when present
};

Found find(const QList<Line>& lines, const QString& section, const QString& key)
{
    Found f;
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionOf(lines[i].text)) {
            if (inside)
                break; // only the first section of that name counts
            inside = sameName(*name, section);
            if (inside)
                f.sectionLine = f.lastLine = i;
            continue;
        }
        if (!inside)
            continue;
        if (!lines[i].text.trimmed().isEmpty())
            f.lastLine = i;
        if (f.keyLine < 0) {
            if (const auto k = keyOf(lines[i].text); k && sameName(*k, key))
                f.keyLine = i;
        }
    }
    return f;
}

QByteArray lineEnding(const QList<Line>& lines)
{
    for (const Line& l : lines)
        if (!l.ending.isEmpty())
            return l.ending;
    return "\n";
}

// Our own files are UTF-8; one saved by a Windows editor may be in its code page,
// Windows-1252. The line decides, so that a value written by us into such a file reads
// back as written, and so do the values of the editor.
QString decodeValue(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? cp1252::decode(bytes) : text;
}

} // namespace

namespace ini {

QString read(const QByteArray& content, const QString& section, const QString& key, const QString& fallback)
{
    const QList<Line> lines = splitLines(content);
    const Found f = find(lines, section, key);
    if (f.keyLine < 0)
        return fallback;
    const QByteArray& t = lines[f.keyLine].text;
    return decodeValue(t.mid(t.indexOf('=') + 1).trimmed());
}

QByteArray write(const QByteArray& content, const QString& section, const QString& key, const QString& value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw EIniFile("Un valore del file INI non può contenere interruzioni di riga");
    QList<Line> lines = splitLines(content);
    const QByteArray eol = lineEnding(lines);
    const Found f = find(lines, section, key);
    if (f.keyLine >= 0) {
        // Keep the key as it was spelt and any indentation before it.
        QByteArray& t = lines[f.keyLine].text;
        t = t.left(t.indexOf('=') + 1) + value.toUtf8();
    } else {
        const Line entry{key.toUtf8() + '=' + value.toUtf8(), eol};
        if (f.sectionLine >= 0) {
            if (lines[f.lastLine].ending.isEmpty())
                lines[f.lastLine].ending = eol;
            lines.insert(f.lastLine + 1, entry);
        } else {
            if (!lines.isEmpty() && lines.back().ending.isEmpty())
                lines.back().ending = eol;
            if (!lines.isEmpty() && !lines.back().text.trimmed().isEmpty())
                lines.append({{}, eol});
            lines.append({'[' + section.toUtf8() + ']', eol});
            lines.append(entry);
        }
    }
    QByteArray out;
    for (const Line& l : lines)
        out += l.text + l.ending;
    return out;
}

} // namespace ini

namespace {

QByteArray readAll(const QString& path, bool& exists)
{
    // Far beyond any settings or password file: a larger file is not one of ours.
    constexpr qint64 kMaxBytes = 16 << 20;
    regularfile::Failure failure = regularfile::Failure::None;
    std::optional<QByteArray> content = regularfile::read(path, kMaxBytes, &failure);
    exists = failure != regularfile::Failure::Missing;
    if (!exists)
        return {};
    if (!content)
        throw EIniFile(("Impossibile leggere il file " + path).toStdString());
    return *std::move(content);
}

} // namespace

QString TIniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    bool exists = false;
    const QByteArray content = readAll(m_path, exists);
    return exists ? ini::read(content, section, key, fallback) : fallback;
}

void TIniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    bool exists = false;
    const QByteArray content = ini::write(readAll(m_path, exists), section, key, value);
    if (!safefile::writeBytes(m_path, content))
        throw EIniFile(("Impossibile scrivere il file " + m_path).toStdString());
}
