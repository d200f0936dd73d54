#include "backup/Make.h"

#include "backup/Check.h"
#include "backup/Digests.h"
#include "backup/Manifest.h"
#include "backup/Zip.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

constexpr qsizetype kBlock = 1 << 20;
// Fast deflate: archives and documents shrink nearly as much as at the default level, in
// a fraction of the time.
constexpr int kDeflateLevel = 1;

// A deflated file that would come out over the ratio a restore refuses: written again,
// stored.
struct StoreInstead {
    QString path;
};

// A file that could not be read to its end once its entry was begun: the ZIP file is
// written again without it.
struct LeaveOut {
    QString path;
};

// Whether an error opening or reading a file of the folder means the file cannot be read
// by us (no rights, a bad sector, a name the disk no longer finds), as opposed to our
// own failure.
bool unreadable(int error)
{
    return error == EACCES || error == EPERM || error == EIO || error == ENXIO || error == ENODEV ||
           error == EOVERFLOW || error == EINVAL;
}

[[noreturn]] void targetFailed(int error, const std::string& detail)
{
    const Failure::Reason reason = error == ENOSPC || error == EDQUOT ? Failure::Reason::TargetFull
                                   : error == EFBIG                   ? Failure::Reason::TargetTooBig
                                                                      : Failure::Reason::TargetWrite;
    throw Failure(reason, QString(), detail);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

qint64 mtimeMsOf(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// A file copied, its digest still being worked out.
struct Copied {
    FileRecord record;
    std::future<QByteArray> sha256;
};

// What the copy of the files found on the way.
struct Found {
    std::set<QString> unreadable;
    std::set<QString> partialCards;
};

// Copies one file of the program folder into the ZIP file; none when it has gone (or is
// no longer a plain file) since the folder was listed, or cannot be read (then listed in
// `found`).
std::optional<Copied> copyFile(const QString& programFolder, const SourceFile& source, zip::Writer& zip, bool deflate,
                               std::vector<char>& buffer, Digests& digests, Work& work, Found& found)
{
    const QString path = programFolder + source.path;
    const QByteArray native = fsName(path);
    const auto cannotRead = [&](int error, const char* what) -> std::optional<Copied> {
        if (!unreadable(error))
            throw Failure(Failure::Reason::SourceRead, source.path, what);
        found.unreadable.insert(source.path);
        return std::nullopt;
    };
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return cannotRead(errno, "lstat");
    }
    // An archive is read under its read lock, its size taken once the lock is held: a save
    // of another program waits until the copy is over, and the copy holds the cards from
    // before it.
    std::optional<TArchivioLettura> archive;
    std::optional<Descriptor> other;
    int fd = -1;
    // A name that is not UTF-8 is one no program of ours opens as an archive (they name
    // files as text): nobody saves into it, and it is read as any other file.
    const bool lockable = QFile::encodeName(QFile::decodeName(native)) == native;
    if (source.kind == Kind::Archive && lockable) {
        if (!S_ISREG(named.st_mode))
            return std::nullopt;
        if (::access(native.constData(), R_OK) != 0)
            return cannotRead(errno, "not readable");
        try {
            archive.emplace(QFile::decodeName(native));
        } catch (const EArchivioAccess&) {
            throw Failure(Failure::Reason::ArchiveBusy, source.path, "archive locked");
        }
        fd = archive->handle();
    } else {
        other.emplace(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        fd = other->get();
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP)
                return std::nullopt;
            return cannotRead(errno, "open");
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return cannotRead(errno, "stat");
    // Only the plain file that was listed, never what a link put in its place since.
    if (!S_ISREG(st.st_mode) || ::lstat(native.constData(), &named) != 0 || named.st_ino != st.st_ino ||
        named.st_dev != st.st_dev)
        return std::nullopt;

    FileRecord record;
    record.path = source.path;
    record.size = st.st_size;
    record.mtimeMs = mtimeMsOf(st);
    record.mode = int(st.st_mode & 0777);
    if (source.kind == Kind::Archive) {
        // Whole cards only: bytes after the last card are no card, and a restore takes
        // nothing else.
        record.cards = cardsOf(record.size);
        if (!wholeCards(record.size))
            found.partialCards.insert(source.path);
        record.size = record.cards * qint64(kSchedaSize);
    }

    work.file(source.path);
    digests.begin();
    zip.begin(native.mid(fsName(programFolder).size()), record.size, record.mtimeMs, deflate, record.mode);
    const qint64 start = zip.bytesOut();
    qint64 done = 0;
    while (done < record.size) {
        const auto want = static_cast<std::size_t>(std::min<qint64>(kBlock, record.size - done));
        const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A file cut short while it was copied cannot be copied whole.
        if (n == 0 || (n < 0 && !unreadable(errno)))
            throw Failure(Failure::Reason::SourceRead, source.path, "read");
        if (n < 0) {
            found.unreadable.insert(source.path);
            throw LeaveOut{source.path};
        }
        digests.add(buffer.data(), n);
        zip.write(buffer.data(), n);
        done += n;
        // Two blocks to spare: the restore measures as the data comes, a block at a time.
        if (deflate && ratioSuspicious(done + 2 * kBlock, zip.bytesOut() - start))
            throw StoreInstead{source.path};
        work.step(n);
    }
    zip.end();
    return Copied{std::move(record), digests.end()};
}

// One attempt at the whole ZIP file, from the start of `fd`.
Manifest writeZip(int fd, const QString& programFolder, const std::vector<SourceFile>& files,
                  const std::set<QString>& stored, const QDateTime& now, Work& work, Found& found)
{
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        targetFailed(errno, "truncate");
    qint64 total = 0;
    for (const SourceFile& f : files)
        total += f.size;
    work.start(Phase::Copy, total);

    Manifest manifest;
    manifest.program = programName();
    manifest.version = programVersion();
    manifest.date = now;
    std::vector<char> buffer(static_cast<std::size_t>(kBlock));
    try {
        zip::Writer zip(fd, kDeflateLevel);
        Digests digests;
        std::vector<std::future<QByteArray>> pending;
        for (const SourceFile& f : files) {
            if (found.unreadable.count(f.path))
                continue;
            const bool deflate = f.kind != Kind::Photo && !stored.count(f.path);
            if (auto copied = copyFile(programFolder, f, zip, deflate, buffer, digests, work, found)) {
                manifest.files.push_back(std::move(copied->record));
                pending.push_back(std::move(copied->sha256));
            }
        }
        for (std::size_t i = 0; i < pending.size(); ++i)
            manifest.files[i].sha256 = pending[i].get();
        const QByteArray json = toJson(manifest);
        zip.begin(kManifestName.toUtf8(), json.size(), now.toMSecsSinceEpoch(), true);
        zip.write(json.constData(), json.size());
        zip.end();
        zip.finish();
    } catch (const zip::Error& e) {
        targetFailed(e.sysError, e.what());
    }
    return manifest;
}

bool sameFiles(const Manifest& written, const Manifest& read)
{
    if (written.files.size() != read.files.size())
        return false;
    for (std::size_t i = 0; i < written.files.size(); ++i) {
        const FileRecord& a = written.files[i];
        const FileRecord& b = read.files[i];
        if (a.path != b.path || a.size != b.size || a.sha256 != b.sha256)
            return false;
    }
    return true;
}

} // namespace

QString defaultBackupFileName(const QDateTime& now)
{
    return QStringLiteral("Groovarium_Pro_backup_%1.zip")
        .arg(now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmm")));
}

bool isInsideFolder(const QString& path, const QString& programFolder)
{
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    QFileInfo where(QFileInfo(path).absolutePath());
    const QString target = where.canonicalFilePath();
    if (folder.isEmpty() || target.isEmpty())
        return false;
    return target == folder || target.startsWith(folder + u'/');
}

BackupResult makeBackup(const QString& programFolder, const QString& zipPath, Work& work, const QDateTime& now)
{
    QStringList leftOut;
    const std::vector<SourceFile> files = collectionFiles(programFolder, &leftOut);
    // A backup killed on its way left a temporary file as large as itself here.
    safefile::removeStaleTemporaries(QFileInfo(zipPath).absolutePath());
    SafeFile out(zipPath);
    if (!out.isOpen())
        targetFailed(errno, "create");

    std::set<QString> stored;
    Found found;
    Manifest manifest;
    for (;;) {
        try {
            manifest = writeZip(out.handle(), programFolder, files, stored, now, work, found);
            break;
        } catch (const StoreInstead& s) {
            stored.insert(s.path);
        } catch (const LeaveOut&) {
        }
    }

    // Read back from the disk itself, not from the copy the system keeps in memory: a
    // stick that takes more than it holds shows here.
    if (::fdatasync(out.handle()) != 0)
        targetFailed(errno, "sync");
    ::posix_fadvise(out.handle(), 0, 0, POSIX_FADV_DONTNEED);
    try {
        const Checked checked = checkBackup(out.handle(), work);
        if (!sameFiles(manifest, checked.manifest))
            throw Failure(Failure::Reason::VerifyFailed, QString(), "manifest read back differs");
    } catch (const Refused& r) {
        throw Failure(Failure::Reason::VerifyFailed, r.entry, r.what());
    }

    BackupResult result;
    result.path = zipPath;
    result.date = now;
    struct stat st {};
    if (::fstat(out.handle(), &st) == 0)
        result.zipBytes = st.st_size;
    std::vector<SourceFile> held;
    for (const FileRecord& f : manifest.files)
        held.push_back({f.path, *kindOf(f.path), f.size});
    result.contents = contentsOf(held);
    result.unreadable = leftOut;
    for (const QString& f : found.unreadable)
        result.unreadable << f;
    for (const QString& f : found.partialCards)
        result.partialCards << f;
    if (!out.commit())
        targetFailed(errno, "rename");
    return result;
}

} // namespace backup
