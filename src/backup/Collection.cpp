/*
 * Maps names between the disk's bytes and QString paths, sorts paths into the kinds a backup
 * holds, and lists the program folder's collection. fromFsName decodes each valid UTF-8 sequence
 * found by utf8Sequence and turns every other byte into one code unit U+DC00 plus the byte; fsName
 * turns those code units back into single bytes. kindOf refuses any text that does not survive
 * that round trip, then checks each part and where the path sits. collectionFiles walks the
 * folders through Listing, following no links, in the order the ZIP file takes.
 */
#include "backup/Collection.h"

#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Scheda.h"

#include <QRegularExpression>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

bool isArchiveFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".vin"), Qt::CaseInsensitive);
}

// The length of the UTF-8 sequence at `p` (of `left` bytes), or 0 when it is not one.
int utf8Sequence(const unsigned char* p, qsizetype left)
{
    const unsigned char c = p[0];
    int length = 0;
    char32_t min = 0;
    char32_t code = 0;
    // Any byte below 0x80, NUL included, is taken as one character.
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = c & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// As surrogates are never valid UTF-8, these code units in fromFsName's output stand only for
// escaped bytes.
constexpr char16_t kByteEscape = 0xDC00; // U+DC80..U+DCFF: the bytes 0x80..0xFF

// Only 0x80..0xFF are escaped: a lone byte below 0x80 is always valid UTF-8.
bool isEscapedByte(char16_t c)
{
    return c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF;
}

bool isPlainPart(const QString& path, qsizetype from, qsizetype to)
{
    const QStringView part = QStringView(path).mid(from, to - from);
    // An empty part comes from a leading '/', a trailing '/' or "//".
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    if (part.contains(QChar(0)))
        return false;
    // Measured in disk bytes, so an escaped byte counts as one and a non-ASCII letter as its UTF-8
    // length.
    return fsName(part.toString()).size() <= kMaxNamePartBytes;
}

} // namespace

QString fromFsName(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // For "Caf\xE9.vin", E9 starts a three-byte form but '.' is no continuation byte, so E9
        // becomes U+DCE9 and "Caf" and ".vin" stay as they are.
        const int n = utf8Sequence(p + i, size - i);
        if (n == 0) {
            out += QChar(char16_t(kByteEscape + p[i]));
            ++i;
        } else {
            out += QString::fromUtf8(reinterpret_cast<const char*>(p + i), n);
            i += n;
        }
    }
    return out;
}

QByteArray fsName(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype plainFrom = 0;
    // Runs of ordinary text are encoded in one toUtf8 call; only escapes break a run. A lone
    // surrogate outside the escape range goes through toUtf8 too, and kindOf's round trip refuses
    // such text.
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            out += QStringView(path).mid(plainFrom, to - plainFrom).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (isEscapedByte(c)) {
            flush(i);
            out += char(c - kByteEscape);
            plainFrom = i + 1;
        }
    }
    flush(path.size());
    return out;
}

QString shownName(const QString& path)
{
    // For display only: an escaped E9 shows as 'é', which cannot be told from a real 'é', so the
    // result is not fed back to fsName.
    QString shown = path;
    for (QChar& c : shown)
        if (isEscapedByte(c.unicode()))
            c = QChar(char16_t(c.unicode() - kByteEscape)); // the byte read as Latin-1
    return shown;
}

std::optional<Kind> kindOf(const QString& path)
{
    // Only text that stands for bytes: nothing but our escapes among the lone surrogates.
    if (path.isEmpty() || fromFsName(fsName(path)) != path || fsName(path).size() > kMaxPathBytes)
        return std::nullopt;
    QList<qsizetype> slashes;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path[i] == u'/')
            slashes << i;
    qsizetype from = 0;
    for (qsizetype slash : slashes) {
        if (!isPlainPart(path, from, slash))
            return std::nullopt;
        from = slash + 1;
    }
    if (!isPlainPart(path, from, path.size()))
        return std::nullopt;
    // A name directly in the folder is the password file or the settings file by exact name, or
    // else an archive by its ".vin" ending, in any case.
    if (slashes.isEmpty()) {
        if (path == programfiles::kPassword)
            return Kind::Password;
        if (path == programfiles::kImpostazioni)
            return Kind::Settings;
        if (isArchiveFileName(path))
            return Kind::Archive;
        return std::nullopt;
    }
    const QStringView top = QStringView(path).left(slashes.first());
    // A photo may sit at any depth under Foto_Vinili; a document only directly in
    // Documenti_Allegati.
    if (top == programfiles::kFotoVinili)
        return Kind::Photo;
    if (slashes.size() == 1 && top == programfiles::kDocumentiAllegati)
        return Kind::Document;
    return std::nullopt;
}

QString archiveName(const QString& archivePath)
{
    // Drops the last four characters, so the path must end in ".vin", as every Archive path does.
    return archivePath.left(archivePath.size() - 4);
}

bool isPhotoOf(const QString& photoPath, const QString& archive)
{
    // Static, so the pattern is compiled once; it is case-sensitive and takes ".jpg" only.
    static const QRegularExpression position(QStringLiteral("^_Foto_[AB]_[0-9]+\\.jpg$"));
    const QString prefix = programfiles::kFotoVinili + u'/' + archive;
    // For "Rock", "Foto_Vinili/Rock_Foto_A_1.jpg" leaves "_Foto_A_1.jpg", which matches. A photo
    // of "Rock 2" leaves " 2_Foto_…", and one of "Rock_Foto_A" leaves "_Foto_A_Foto_A_…", and
    // neither matches.
    return photoPath.startsWith(prefix) && position.match(QStringView(photoPath).mid(prefix.size())).hasMatch();
}

QString bareName(const QString& path)
{
    // Without a slash, lastIndexOf gives -1 and the whole path comes back.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

namespace {

class Listing {
  public:
    Listing(std::vector<SourceFile>& out, QStringList* leftOut) : m_out(out), m_leftOut(leftOut) {}

    // The regular files in the folder `dfd` (closed here), as SourceFiles under `prefix`;
    // with `below`, the files of its subfolders too.
    void add(int dfd, const QString& prefix, Kind kind, bool below)
    {
        // Once fdopendir succeeds the descriptor belongs to dir and closedir closes it; on failure
        // it is closed here.
        DIR* dir = ::fdopendir(dfd);
        if (!dir) {
            ::close(dfd);
            return;
        }
        std::vector<SourceFile> here;
        std::vector<QString> subfolders;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray raw(entry->d_name);
            if (raw == "." || raw == "..")
                continue;
            const QString name = fromFsName(raw);
            struct stat st {};
            // Without following links, so a link is seen as a link and skipped as no regular file.
            // A name that vanishes meanwhile is skipped too.
            if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QString path = prefix + name;
            // Subfolders are kept only with `below`; otherwise a folder falls through to the
            // regular-file test and is skipped.
            if (S_ISDIR(st.st_mode) && below) {
                subfolders.push_back(name);
                continue;
            }
            if (!S_ISREG(st.st_mode) || safefile::isTemporaryName(name))
                continue;
            const std::optional<Kind> k = kindOf(path);
            // Top-level files of another kind are skipped here; the pass for their own kind picks
            // them up. Unclassifiable names are reported only from the photo tree.
            if (k == kind)
                here.push_back({path, kind, st.st_size});
            else if (!k && below && m_leftOut)
                *m_leftOut << path;
        }
        // Case-insensitive first, then exact, so "a.jpg" and "A.jpg" always come out in the same
        // order.
        std::sort(here.begin(), here.end(), [](const SourceFile& a, const SourceFile& b) {
            const int c = a.path.compare(b.path, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.path < b.path;
        });
        // A folder's own files come before those of its subfolders.
        m_out.insert(m_out.end(), here.begin(), here.end());
        std::sort(subfolders.begin(), subfolders.end());
        for (const QString& sub : subfolders) {
            // O_NOFOLLOW keeps a link put in place of a subfolder from being entered; fsName gives
            // back the name's original bytes.
            const int fd = ::openat(dfd, fsName(sub).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                add(fd, prefix + sub + u'/', kind, below);
        }
        ::closedir(dir);
    }

  private:
    std::vector<SourceFile>& m_out;
    QStringList* m_leftOut;
};

int openFolder(const QString& path)
{
    return ::open(fsName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

std::vector<SourceFile> collectionFiles(const QString& programFolder, QStringList* leftOut)
{
    std::vector<SourceFile> files;
    Listing listing(files, leftOut);
    const auto addFolder = [&](const QString& sub, Kind kind, bool below) {
        // programFolder is joined to the subfolder as it stands, so it must end with '/'. A folder
        // that cannot be opened adds nothing.
        const int fd = openFolder(programFolder + sub);
        if (fd >= 0)
            listing.add(fd, sub.isEmpty() ? QString() : sub + u'/', kind, below);
    };
    // These calls fix the order of the ZIP file. The top-level folder is read once for each of its
    // three kinds.
    addFolder(QString(), Kind::Archive, false);
    addFolder(programfiles::kDocumentiAllegati, Kind::Document, false);
    addFolder(QString(), Kind::Password, false);
    addFolder(QString(), Kind::Settings, false);
    addFolder(programfiles::kFotoVinili, Kind::Photo, true);
    return files;
}

bool wholeCards(qint64 size)
{
    return size % static_cast<qint64>(kSchedaSize) == 0;
}

qint64 cardsOf(qint64 size)
{
    // Whole cards only: a size of two and a half cards gives 2.
    return size / static_cast<qint64>(kSchedaSize);
}

Contents contentsOf(const std::vector<SourceFile>& files)
{
    Contents c;
    for (const SourceFile& f : files) {
        // Bytes count whole files, bytes after the last card included, while cards count whole
        // cards only.
        c.bytes += f.size;
        switch (f.kind) {
        case Kind::Archive:
            ++c.archives;
            c.cards += cardsOf(f.size);
            break;
        case Kind::Photo:
            ++c.photos;
            break;
        case Kind::Document:
            ++c.documents;
            break;
        case Kind::Password:
            c.password = true;
            break;
        case Kind::Settings:
            c.settings = true;
            break;
        }
    }
    return c;
}

} // namespace backup
