/*
 * Reads and writes the backup manifest as JSON whose keys are Italian words. toJson builds the
 * text by hand, one file record a line; fromJson parses it with QJsonDocument and throws
 * BadManifest on any field that is missing, malformed, out of range or repeated. escapedPath and
 * unescapedPath carry names through the text: the code units 0xDC80–0xDCFF stand for raw bytes
 * 0x80–0xFF, and controls, DEL and '%' become "%XX" escapes. manifestLimit bounds the size a
 * manifest may have for a given number and length of names.
 */
#include "backup/Manifest.h"

#include "backup/Collection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QSet>
#include <cmath>

namespace backup {

namespace {

// Exactly representable in a JSON number, and more than any disk holds.
constexpr double kMaxSize = 9007199254740991.0;

// Gives both the manifest date and each file's modification time in UTC with milliseconds, the
// form timeOf reads back.
QString isoUtc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QByteArray quoted(const QString& text)
{
    // QJsonDocument escapes a lone string as JSON does; taking it from an array of one
    // keeps every escape in one place.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Strips the brackets of the compact one-element array but keeps the quotes, e.g. ["a\"b"]
    // gives "a\"b".
    return array.mid(1, array.size() - 2);
}

// A line of the manifest without its name: the longest numbers, a date, a digest, the
// cards and the permissions.
constexpr qint64 kLineBytes = 320;
constexpr qint64 kHeaderBytes = 4096;

// Accepts both cases of hex digit; -1 for anything else makes the caller refuse the escape.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

[[noreturn]] void bad(const QString& what)
{
    throw BadManifest(what.toStdString());
}

qint64 wholeNumber(const QJsonObject& o, const char* key, const QString& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > kMaxSize || std::floor(d) != d)
        bad(QStringLiteral("%1: %2 is not a whole number").arg(path, QLatin1String(key)));
    return static_cast<qint64>(d);
}

// The message names `what`, a field or a file path.
qint64 timeOf(const QString& text, const QString& what)
{
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        bad(what + QStringLiteral(": not a date"));
    return t.toMSecsSinceEpoch();
}

} // namespace

qint64 manifestLimit(qint64 entries, qint64 nameBytes)
{
    // Names count three times because one escaped byte takes three characters ("%E8"); e.g. 1000
    // entries with 50,000 name bytes give 4096 + 320,000 + 150,000 = 474,096, capped at
    // kMaxManifestBytes.
    return std::min(kMaxManifestBytes, kHeaderBytes + entries * kLineBytes + 3 * nameBytes);
}

QString escapedPath(const QString& path)
{
    QString out;
    out.reserve(path.size());
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        int byte = -1;
        // U+DCE8 maps to byte 0xE8 and so is written "%E8"; '%' is written "%25", and a newline
        // "%0A".
        if (u >= 0xDC80 && u <= 0xDCFF)
            byte = u - 0xDC00;
        else if (u < 0x20 || u == 0x7F || u == u'%')
            byte = u;
        if (byte < 0)
            out += c;
        else
            out += u'%' + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString unescapedPath(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        // The escape needs two characters after '%'. The low digit is read only when the high one
        // is valid, so a string ending in "%4" stops here instead of reading past its end.
        const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low < 0)
            bad(QStringLiteral("a name with a broken escape"));
        const int byte = high * 16 + low;
        // Bytes below 0x80 come back as themselves ("%25" gives '%'), higher ones as 0xDC00 +
        // byte, undoing escapedPath.
        out += QChar(char16_t(byte < 0x80 ? byte : 0xDC00 + byte));
        i += 2;
    }
    return out;
}

QString programName()
{
    return QStringLiteral("Groovarium Pro");
}

QString programVersion()
{
    return QStringLiteral(GP_VERSION);
}

QByteArray toJson(const Manifest& m)
{
    // Written by hand, one file a line: a manifest of 200,000 files would take a few
    // hundred megabytes as a QJsonArray of objects.
    QByteArray out;
    // About 180 bytes a record plus 256 for the header, to avoid repeated regrowth.
    out.reserve(static_cast<qsizetype>(m.files.size()) * 180 + 256);
    out += "{\n\"formato\": " + QByteArray::number(kManifestFormat) + ",\n";
    out += "\"programma\": " + quoted(m.program) + ",\n";
    out += "\"versione\": " + quoted(m.version) + ",\n";
    out += "\"data\": " + quoted(isoUtc(m.date.toMSecsSinceEpoch())) + ",\n";
    out += "\"file\": [";
    bool first = true;
    for (const FileRecord& f : m.files) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "{\"percorso\": " + quoted(escapedPath(f.path)) + ", \"dimensione\": " + QByteArray::number(f.size) +
               ", \"modificato\": " + quoted(isoUtc(f.mtimeMs)) + ", \"sha256\": \"" + f.sha256.toHex() + '"';
        if (f.cards >= 0)
            out += ", \"schede\": " + QByteArray::number(f.cards);
        if (f.mode >= 0)
            out += ", \"permessi\": \"" + QByteArray::number(f.mode, 8).rightJustified(4, '0') + '"';
        out += '}';
    }
    out += "\n]\n}\n";
    return out;
}

Manifest fromJson(const QByteArray& json)
{
    // Refused before parsing, so an oversized file is never handed to the JSON parser.
    if (json.size() > kMaxManifestBytes)
        bad(QStringLiteral("too large"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        bad(QStringLiteral("not a JSON object (at byte %1)").arg(error.offset));
    const QJsonObject root = doc.object();
    // A missing or non-numeric "formato" reads as -1 and is refused; format 1 names are taken as
    // written, without unescaping.
    const int format = root.value(QLatin1String("formato")).toInt(-1);
    if (format != 1 && format != kManifestFormat)
        bad(QStringLiteral("unknown format"));
    Manifest m;
    m.program = root.value(QLatin1String("programma")).toString();
    m.version = root.value(QLatin1String("versione")).toString();
    if (m.program != programName())
        bad(QStringLiteral("another program"));
    m.date = QDateTime::fromMSecsSinceEpoch(
        timeOf(root.value(QLatin1String("data")).toString(), QStringLiteral("data")), Qt::UTC);
    const QJsonValue list = root.value(QLatin1String("file"));
    if (!list.isArray())
        bad(QStringLiteral("no file list"));
    const QJsonArray files = list.toArray();
    m.files.reserve(static_cast<std::size_t>(files.size()));
    // Duplicates are found after unescaping, so two spellings of one name count as the same file.
    QSet<QString> seen;
    for (const QJsonValue& v : files) {
        const QJsonObject o = v.toObject();
        FileRecord f;
        const QString written = o.value(QLatin1String("percorso")).toString();
        f.path = format == 1 ? written : unescapedPath(written);
        const std::optional<Kind> kind = kindOf(f.path);
        if (!kind)
            bad(QStringLiteral("a path a backup never holds: ") + f.path);
        if (seen.contains(f.path))
            bad(QStringLiteral("listed twice: ") + f.path);
        seen.insert(f.path);
        f.size = wholeNumber(o, "dimensione", f.path);
        f.mtimeMs = timeOf(o.value(QLatin1String("modificato")).toString(), f.path);
        const QString hex = o.value(QLatin1String("sha256")).toString();
        f.sha256 = QByteArray::fromHex(hex.toLatin1());
        // fromHex skips characters that are not hex, so the length and the re-encoding comparison
        // catch strays and upper case as well as short digests.
        if (hex.size() != 64 || f.sha256.size() != 32 || f.sha256.toHex() != hex.toLatin1())
            bad(f.path + QStringLiteral(": not a SHA-256"));
        if (*kind == Kind::Archive) {
            f.cards = wholeNumber(o, "schede", f.path);
            // An archive must list cards, and they must match its size exactly.
            if (f.cards != cardsOf(f.size) || !wholeCards(f.size))
                bad(f.path + QStringLiteral(": card count and size disagree"));
        }
        const QJsonValue mode = o.value(QLatin1String("permessi"));
        if (!mode.isUndefined()) {
            bool ok = false;
            const QString text = mode.toString();
            f.mode = text.toInt(&ok, 8);
            // Exactly four octal digits within 0777: "0755" passes, while "755" and "0800" are
            // refused.
            if (!ok || text.size() != 4 || f.mode < 0 || f.mode > 0777)
                bad(f.path + QStringLiteral(": permissions"));
        }
        m.files.push_back(std::move(f));
    }
    return m;
}

} // namespace backup
