#include "backup/Restore.h"

#include "backup/Sha256.h"
#include "backup/Zip.h"
#include "platform/Cp1252.h"
#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"
#include "storage/Scheda.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

// Room left beside the files restored: the folder's other writers need some too.
constexpr qint64 kSpareBytes = qint64(16) << 20;
// The journal of a restore under way, in the program folder. Never one of the names the
// clean-up of stale temporary files removes: only the restore that wrote it, or the next
// start, may act on it.
const QString kJournalName = QStringLiteral(".groovarium-ripristino");
constexpr char kJournalHeader[] = "groovarium-ripristino 1";
constexpr char kStagedPrefix[] = ".groovarium-ripristino-";

QByteArray native(const QString& path)
{
    return fsName(path);
}

ChangeHook g_changeHook = nullptr;

void changing()
{
    if (g_changeHook)
        g_changeHook();
}

bool exists(const QByteArray& path, struct stat* out = nullptr)
{
    struct stat st {};
    const bool there = ::lstat(path.constData(), &st) == 0;
    if (out)
        *out = st;
    return there;
}

bool nameTaken(const QByteArray& path)
{
    return exists(path);
}

[[noreturn]] void folderFailed(int error, const QString& file, const char* what)
{
    throw Failure(error == ENOSPC || error == EDQUOT   ? Failure::Reason::NoSpace
                  : error == EROFS || error == EACCES ? Failure::Reason::ReadOnly
                                                      : Failure::Reason::FolderWrite,
                  file, what);
}

QString parentOf(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    return slash < 0 ? QString() : relative.left(slash);
}

bool noSuchCall(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Renames `from` to `to` only while nothing stands at `to`: false with EEXIST otherwise.
// Where the disk has no such rename, a hard link never replaces either; where it has no
// hard links (FAT, exFAT) the name is looked up first: a file that differs only in case
// counts as there on such a disk.
bool renameNew(const QByteArray& from, const QByteArray& to)
{
    changing();
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (!noSuchCall(errno))
        return false;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST || !(errno == EPERM || noSuchCall(errno) || errno == EMLINK))
        return false;
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

// Exchanges the files at `a` and `b`; false with errno ENOSYS where the disk cannot.
bool exchange(const QByteArray& a, const QByteArray& b)
{
    changing();
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
        return true;
    if (noSuchCall(errno))
        errno = ENOSYS;
    return false;
}

QByteArray stagedName()
{
    return kStagedPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

// Whether the folder's disk exchanges two names in one step: tried on two files of ours.
bool exchangesNames(const QString& folder)
{
    const QByteArray a = native(folder) + '/' + stagedName(), b = native(folder) + '/' + stagedName();
    bool works = false;
    const int fa = ::open(a.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int fb = ::open(b.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fa >= 0 && fb >= 0)
        works = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0;
    for (int fd : {fa, fb})
        if (fd >= 0)
            ::close(fd);
    ::unlink(a.constData());
    ::unlink(b.constData());
    return works;
}

bool copyWhole(const QByteArray& from, const QByteArray& to)
{
    changing();
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    QFile source;
    source.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    SafeFile out(QFile::decodeName(to));
    if (!out.isOpen())
        return false;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const qint64 n = source.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!out.write(buffer.data(), n))
            return false;
    }
    return out.commitNew() == SafeFile::NewResult::Done;
}

} // namespace

static std::optional<QByteArray> sha256Of(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Whatever stands at the name now: a FIFO put there since it was looked at is not read.
    struct stat st {};
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    Sha256 sha;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const qint64 n = file.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return sha.result();
        sha.addData(QByteArrayView(buffer.data(), n));
    }
}


namespace {

// One file of the restore: the backup's file written under a name of its own beside its
// place, then exchanged with whatever stands at the place, which goes into the safety
// folder.
struct Move {
    QString target;      // in the program folder: where the file goes
    QByteArray staged;   // the bare name it is written under, beside the target
    ino_t ino = 0;       // of the staged file, once written
    const FileRecord* record = nullptr;
};

struct Journal {
    QString safety;
    std::vector<Move> moves;
    bool committed = false;
    // Whether the disk exchanges two names in one step. Where it does not (FAT, exFAT,
    // whose inode numbers need not last), a staged file still at its name is never placed.
    bool exchanges = true;
};

QByteArray journalText(const Journal& j)
{
    QByteArray text = QByteArray(kJournalHeader) + '\n';
    text += "cartella\t" + escapedPath(j.safety).toUtf8() + '\n';
    for (const Move& m : j.moves)
        text += "file\t" + escapedPath(m.target).toUtf8() + '\t' + m.staged + '\t' + QByteArray::number(quint64(m.ino)) +
                '\n';
    if (j.committed)
        text += QByteArray("scritto\t") + (j.exchanges ? "scambio" : "copia") + '\n';
    return text;
}

// A journal that is not whole, or not ours, counts as none: it is written whole by a
// rename, so a torn one never shows.
std::optional<Journal> readJournal(const QString& programFolder)
{
    const QByteArray path = native(programFolder + kJournalName);
    struct stat st {};
    if (!exists(path, &st) || !S_ISREG(st.st_mode) || st.st_size > (qint64(256) << 20))
        return std::nullopt;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines[0] != kJournalHeader)
        return std::nullopt;
    Journal j;
    try {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines[i].split('\t');
            if (f[0] == "cartella" && f.size() == 2) {
                j.safety = unescapedPath(QString::fromUtf8(f[1]));
            } else if (f[0] == "file" && f.size() == 4) {
                Move m;
                m.target = unescapedPath(QString::fromUtf8(f[1]));
                m.staged = f[2];
                m.ino = ino_t(f[3].toULongLong());
                if (!kindOf(m.target) || !m.staged.startsWith(kStagedPrefix) || m.staged.contains('/'))
                    return std::nullopt;
                j.moves.push_back(m);
            } else if (f[0] == "scritto" && f.size() == 2) {
                j.committed = true;
                j.exchanges = f[1] == "scambio";
            }
        }
    } catch (const BadManifest&) {
        return std::nullopt;
    }
    if (!j.safety.startsWith(QStringLiteral("Ripristino_")) || j.safety.contains(u'/'))
        return std::nullopt;
    return j;
}

// Replaces the journal in one step and makes it last.
void writeJournal(const QString& programFolder, const Journal& j)
{
    changing();
    SafeFile out(programFolder + kJournalName);
    if (!out.isOpen() || !out.write(journalText(j)) || !out.commit())
        folderFailed(errno, QString(), "journal");
}

void removeJournal(const QString& programFolder)
{
    ::unlink(native(programFolder + kJournalName).constData());
    safefile::syncFolder(native(programFolder));
}

// The moves of a journal, done or undone, as the files on the disk show them.
class Mover {
  public:
    Mover(QString programFolder, Journal& journal) : m_folder(std::move(programFolder)), m_journal(journal) {}

    enum class State {
        Staged,    // the staged file waits beside its place
        Exchanged, // the backup's file has the name, the earlier one still has the staged name
        Done,      // the backup's file has the name, the earlier one is in the safety folder
        Lost,      // neither: something else removed the staged file
    };

    QByteArray target(const Move& m) const { return native(m_folder + m.target); }
    QByteArray staged(const Move& m) const
    {
        const QString parent = parentOf(m.target);
        return native(m_folder + (parent.isEmpty() ? QString() : parent + u'/')) + m.staged;
    }
    QByteArray aside(const Move& m) const { return native(m_folder + m_journal.safety + u'/' + m.target); }

    State stateOf(const Move& m) const
    {
        struct stat st {};
        if (exists(staged(m), &st))
            return !m_journal.exchanges || st.st_ino == m.ino ? State::Staged : State::Exchanged;
        if (!m_journal.exchanges || (exists(target(m), &st) && st.st_ino == m.ino))
            return State::Done;
        return State::Lost;
    }

    // Gives the staged file of `m` its name. An archive at the name is locked for the whole
    // exchange, so that no save of another program is half way through it.
    void place(const Move& m)
    {
        const QByteArray to = target(m);
        const QByteArray from = staged(m);
        struct stat st {};
        if (!exists(to, &st)) {
            if (!renameNew(from, to))
                folderFailed(errno, m.target, "rename");
            return;
        }
        std::optional<TArchivio> archive;
        std::optional<TArchivioLock> lock;
        if (kindOf(m.target) == Kind::Archive && S_ISREG(st.st_mode)) {
            try {
                archive.emplace();
                archive->open(QFile::decodeName(to));
                lock.emplace(*archive);
            } catch (const EArchivioAccess&) {
                throw Failure(Failure::Reason::ArchiveBusy, m.target, "archive locked");
            }
            const auto before = m_archives.find(m.target);
            struct stat now {};
            if (before != m_archives.end() && ::stat(to.constData(), &now) == 0 &&
                (now.st_size != before->second.st_size || now.st_mtim.tv_sec != before->second.st_mtim.tv_sec ||
                 now.st_mtim.tv_nsec != before->second.st_mtim.tv_nsec)) {
                std::lock_guard guard(m_mutex);
                m_savedDuring << m.target;
            }
        }
        ensureSafetyFolder(parentOf(m.target));
        const QByteArray safe = aside(m);
        if (m_journal.exchanges) {
            if (!exchange(from, to))
                folderFailed(errno, m.target, "exchange");
            if (!renameNew(from, safe))
                folderFailed(errno, m.target, "move aside");
            counted();
            return;
        }
        // A disk that cannot exchange two names (FAT, exFAT): an archive is copied aside
        // and the backup's renamed over it, so that the name is never empty; any other
        // file moves aside first.
        if (archive) {
            if (!exists(safe) && !copyWhole(to, safe))
                folderFailed(errno, m.target, "copy aside");
            changing();
            if (::rename(from.constData(), to.constData()) != 0)
                folderFailed(errno, m.target, "rename");
        } else {
            if (!renameNew(to, safe) || !renameNew(from, to))
                folderFailed(errno, m.target, "move aside");
        }
        counted();
    }

    // Finishes a move that the journal says was under way.
    bool finish(const Move& m)
    {
        switch (stateOf(m)) {
        case State::Staged:
            place(m);
            return true;
        case State::Exchanged:
            ensureSafetyFolder(parentOf(m.target));
            if (!renameNew(staged(m), aside(m)))
                folderFailed(errno, m.target, "move aside");
            counted();
            return true;
        case State::Done:
            if (exists(aside(m)))
                counted();
            return true;
        case State::Lost:
            return false;
        }
        return false;
    }

    // Removes the staged file of a move that never went further.
    void unstage(const Move& m) { ::unlink(staged(m).constData()); }

    // Puts back what a move did; the file names that could not be put back.
    void undo(const Move& m, QStringList& missing)
    {
        const QByteArray to = target(m), from = staged(m), safe = aside(m);
        switch (stateOf(m)) {
        case State::Staged:
            if (exists(safe)) {
                if (!exists(to))
                    renameNew(safe, to);
                else
                    ::unlink(safe.constData()); // a copy of the archive still at its name
            }
            ::unlink(from.constData());
            break;
        case State::Exchanged:
            if (exchange(from, to))
                ::unlink(from.constData());
            else
                missing << m.target;
            break;
        case State::Done:
        case State::Lost:
            if (exists(safe)) {
                if (::rename(safe.constData(), to.constData()) != 0)
                    missing << m.target;
            } else if (struct stat st {}; exists(to, &st) && st.st_ino == m.ino) {
                ::unlink(to.constData());
            }
            break;
        }
        touched(parentOf(m.target));
    }

    // Removes the safety folders that hold nothing, and makes every name last.
    void settle()
    {
        std::sort(m_created.begin(), m_created.end(), [](const QString& a, const QString& b) { return a > b; });
        for (const QString& f : m_created)
            ::rmdir(native(m_folder + f).constData());
        for (const QString& f : m_touched)
            safefile::syncFolder(native(m_folder + f));
        safefile::syncFolder(native(m_folder));
    }

    void touched(const QString& relative)
    {
        std::lock_guard guard(m_mutex);
        if (!m_touched.contains(relative))
            m_touched << relative;
    }

    int replaced() const { return m_replaced; }
    const QStringList& savedDuring() const { return m_savedDuring; }
    std::map<QString, struct stat> m_archives; // the folder's archives before the restore

  private:
    void counted()
    {
        std::lock_guard guard(m_mutex);
        ++m_replaced;
    }

    void ensureSafetyFolder(const QString& relative)
    {
        std::lock_guard guard(m_mutex);
        QString path = m_journal.safety;
        const QStringList parts = relative.isEmpty() ? QStringList() : relative.split(u'/');
        for (qsizetype i = -1; i < parts.size(); ++i) {
            if (i >= 0)
                path += u'/' + parts[i];
            if (m_made.contains(path))
                continue;
            if (::mkdir(native(m_folder + path).constData(), 0755) == 0)
                m_created << path;
            else if (errno != EEXIST)
                folderFailed(errno, relative, "safety folder");
            m_made << path;
            if (!m_touched.contains(path))
                m_touched << path;
        }
        if (!m_touched.contains(relative))
            m_touched << relative;
    }

    QString m_folder;
    Journal& m_journal;
    std::mutex m_mutex;
    QSet<QString> m_made;
    QStringList m_created;
    QStringList m_touched;
    QStringList m_savedDuring;
    int m_replaced = 0;
};

// The cards of an archive as they stream in, with the documents renamed by the restore
// changed on them.
class CardRenamer {
  public:
    explicit CardRenamer(const std::map<QString, QString>& bareNames) : m_names(bareNames) {}
    bool active() const { return !m_names.empty(); }

    // Adds bytes; `out` gets the whole cards among them, changed.
    void add(const char* data, qsizetype size, QByteArray& out)
    {
        m_pending.append(data, size);
        const qsizetype whole = m_pending.size() / qsizetype(kSchedaSize) * qsizetype(kSchedaSize);
        for (qsizetype at = 0; at < whole; at += qsizetype(kSchedaSize)) {
            TScheda card;
            std::memcpy(&card, m_pending.constData() + at, kSchedaSize);
            for (Campo c : {Campo::File01, Campo::File02, Campo::File03}) {
                const auto it = m_names.find(takeText(card, c));
                if (it != m_names.end())
                    putText(card, c, it->second);
            }
            out.append(reinterpret_cast<const char*>(&card), kSchedaSize);
        }
        m_pending.remove(0, whole);
    }

  private:
    const std::map<QString, QString>& m_names;
    QByteArray m_pending;
};

// Syncs the staged files on a few threads of its own while the next ones are written: the
// disk syncs several files at once far faster than one after the other.
class Syncer {
  public:
    Syncer()
    {
        for (int i = 0; i < kThreads; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    ~Syncer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
        for (int fd : m_queue)
            ::close(fd);
    }
    Syncer(const Syncer&) = delete;
    Syncer& operator=(const Syncer&) = delete;

    // Takes the descriptor, to sync and close. Throws the first failure.
    void add(int fd)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error != 0 || m_queue.size() < kWaiting; });
        if (m_error != 0) {
            ::close(fd);
            folderFailed(m_error, QString(), "sync");
        }
        m_queue.push_back(fd);
        m_changed.notify_all();
    }
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error != 0 || (m_queue.empty() && m_busy == 0); });
        if (m_error != 0)
            folderFailed(m_error, QString(), "sync");
    }

  private:
    static constexpr int kThreads = 8;
    static constexpr std::size_t kWaiting = 32;

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            const int fd = m_queue.front();
            m_queue.pop_front();
            ++m_busy;
            lock.unlock();
            const int error = ::fdatasync(fd) == 0 ? 0 : errno;
            ::close(fd);
            lock.lock();
            --m_busy;
            if (error != 0 && m_error == 0)
                m_error = error;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<int> m_queue;
    int m_busy = 0;
    bool m_stop = false;
    int m_error = 0;
    std::vector<std::thread> m_threads;
};

// Writes one file of the backup under its staged name, its size checked (libarchive checks
// its CRC-32 as it reads). Its digest was checked with the whole backup, from this same
// open file, unchanged since.
int stage(zip::Reader& reader, Move& m, Mover& mover, const QString& programFolder, CardRenamer* renamer,
          Work& work)
{
    const FileRecord& f = *m.record;
    work.file(f.path);
    const QString parent = parentOf(m.target);
    if (!parent.isEmpty()) {
        QString made;
        for (const QString& part : parent.split(u'/')) {
            made += (made.isEmpty() ? QString() : QStringLiteral("/")) + part;
            if (::mkdir(native(programFolder + made).constData(), 0755) != 0 && errno != EEXIST)
                folderFailed(errno, f.path, "mkdir");
            mover.touched(made.contains(u'/') ? parentOf(made) : QString());
        }
    }
    const QByteArray path = mover.staged(m);
    const int mode = f.mode >= 0 ? ((f.mode & 0666) | 0600) : 0644;
    changing();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        folderFailed(errno, f.path, "create");
    ::fchmod(fd, mode_t(mode));
    const auto write = [&](const char* data, qsizetype size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, std::size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int error = n < 0 ? errno : ENOSPC;
                ::close(fd);
                folderFailed(error, f.path, "write");
            }
            data += n;
            size -= n;
        }
    };
    qint64 produced = 0;
    const char* data = nullptr;
    qsizetype size = 0;
    QByteArray changed;
    while (reader.read(data, size)) {
        produced += size;
        if (produced > f.size) {
            ::close(fd);
            throw Failure(Failure::Reason::Changed, f.path, "larger than checked");
        }
        if (renamer) {
            changed.clear();
            renamer->add(data, size, changed);
            write(changed.constData(), changed.size());
        } else {
            write(data, size);
        }
        work.step(size);
    }
    if (produced != f.size) {
        ::close(fd);
        throw Failure(Failure::Reason::Changed, f.path, "smaller than checked");
    }
    const qint64 seconds = f.mtimeMs >= 0 ? f.mtimeMs / 1000 : (f.mtimeMs - 999) / 1000;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, (f.mtimeMs - seconds * 1000) * 1000000}};
    ::futimens(fd, times);
    struct stat st {};
    ::fstat(fd, &st);
    m.ino = st.st_ino;
    return fd;
}

} // namespace

void setChangeHook(ChangeHook hook)
{
    g_changeHook = hook;
}

bool foldsCase(const QString& folder)
{
    const QByteArray name = QByteArray(".groovarium-") +
                            QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
    const QByteArray lower = native(folder) + '/' + name;
    const QByteArray upper = native(folder) + '/' + name.toUpper();
    const int fd = ::open(lower.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Nobody else makes a name like ours: the upper-case one is found only as this file.
    // (FUSE file systems give one file another inode number under each name.)
    struct stat b {};
    const bool folds = ::lstat(upper.constData(), &b) == 0;
    ::close(fd);
    ::unlink(lower.constData());
    return folds;
}

std::map<QString, QString> namesInFolder(const Checked& checked, const std::vector<const FileRecord*>& files,
                                         const QString& programFolder, bool folderFoldsCase)
{
    std::map<QString, QString> renamed;
    if (!folderFoldsCase)
        return renamed;
    QHash<QString, QString> taken; // folded path -> the path that has it
    QSet<QString> archivesRestored;
    for (const FileRecord* f : files)
        if (kindOf(f->path) == Kind::Archive)
            archivesRestored.insert(f->path);
    for (const FileRecord* f : files) {
        const QString folded = f->path.toCaseFolded();
        if (!taken.contains(folded)) {
            taken.insert(folded, f->path);
            continue;
        }
        if (kindOf(f->path) != Kind::Document)
            throw Refused(Refused::Reason::CaseClash, shownName(f->path), "names differ only in case");
        // "Ricevuta.pdf" -> "Ricevuta (2).pdf": the first name free in the backup and in
        // the folder, as the folder compares names.
        const QString bare = bareName(f->path);
        const qsizetype dot = bare.lastIndexOf(u'.');
        const QString stem = dot > 0 ? bare.left(dot) : bare;
        const QString extension = dot > 0 ? bare.mid(dot) : QString();
        QString free;
        for (int n = 2; n < 1000 && free.isEmpty(); ++n) {
            const QString candidate =
                programfiles::kDocumentiAllegati + u'/' + stem + QStringLiteral(" (%1)").arg(n) + extension;
            if (!taken.contains(candidate.toCaseFolded()) && kindOf(candidate) &&
                !nameTaken(native(programFolder + candidate)))
                free = candidate;
        }
        // The cards that name the document must be able to hold its new name.
        const QString newBare = bareName(free);
        const bool named = std::any_of(archivesRestored.begin(), archivesRestored.end(), [&](const QString& a) {
            const auto it = checked.documentsNamed.find(a);
            return it != checked.documentsNamed.end() && it->second.contains(bare);
        });
        const bool fits = std::all_of(newBare.begin(), newBare.end(), [](QChar c) { return cp1252::canEncode(c.unicode()); }) &&
                          newBare.size() <= campoInfo(Campo::File01).capacity;
        if (free.isEmpty() || (named && !fits))
            throw Refused(Refused::Reason::CaseClash, shownName(f->path), "no name to keep both");
        taken.insert(free.toCaseFolded(), free);
        renamed[f->path] = free;
    }
    return renamed;
}

std::vector<ArchiveState> compareArchives(const Checked& checked, const QString& programFolder)
{
    std::vector<ArchiveState> states;
    for (const FileRecord& f : checked.manifest.files) {
        if (kindOf(f.path) != Kind::Archive)
            continue;
        ArchiveState s;
        s.path = f.path;
        s.cards = f.cards;
        const QByteArray path = native(programFolder + f.path);
        struct stat st {};
        if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            s.currentCards = cardsOf(st.st_size);
            const qint64 mtimeMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            if (st.st_size == f.size && sha256Of(path) == f.sha256)
                s.comparison = Comparison::Same;
            else if (f.mtimeMs > mtimeMs)
                s.comparison = Comparison::Newer;
            else if (f.mtimeMs < mtimeMs)
                s.comparison = Comparison::Older;
            else
                s.comparison = Comparison::Different;
        }
        states.push_back(s);
    }
    return states;
}

std::vector<const FileRecord*> filesToRestore(const Checked& checked, const Selection& selection)
{
    std::vector<const FileRecord*> files;
    if (selection.everything) {
        for (const FileRecord& f : checked.manifest.files)
            files.push_back(&f);
        return files;
    }
    QSet<QString> documents;
    QStringList archives;
    for (const QString& a : selection.archives) {
        const auto named = checked.documentsNamed.find(a);
        if (named == checked.documentsNamed.end())
            continue; // not an archive of this backup
        archives << archiveName(a);
        for (const QString& d : named->second)
            documents.insert(programfiles::kDocumentiAllegati + u'/' + d);
    }
    for (const FileRecord& f : checked.manifest.files) {
        const Kind kind = *kindOf(f.path);
        bool take = false;
        if (kind == Kind::Archive)
            take = selection.archives.contains(f.path) && checked.documentsNamed.count(f.path);
        else if (kind == Kind::Photo)
            take =
                std::any_of(archives.begin(), archives.end(), [&](const QString& a) { return isPhotoOf(f.path, a); });
        else if (kind == Kind::Document)
            take = documents.contains(f.path);
        if (take)
            files.push_back(&f);
    }
    return files;
}

Contents contentsOf(const std::vector<const FileRecord*>& files)
{
    std::vector<SourceFile> list;
    list.reserve(files.size());
    for (const FileRecord* f : files)
        list.push_back({f->path, *kindOf(f->path), f->size});
    return contentsOf(list);
}

QString safetyFolderName(const QString& programFolder, const QDateTime& now)
{
    const QString base = QStringLiteral("Ripristino_") + now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    QString name = base;
    for (int n = 2; nameTaken(native(programFolder + name)); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

namespace {

// Gives every move its place, or puts everything back and says what could not be.
void finishOrUndo(Mover& mover, Journal& journal, const QString& programFolder, QStringList& missing, bool& finished)
{
    finished = true;
    try {
        for (const Move& m : journal.moves)
            if (!mover.finish(m)) {
                finished = false;
                break;
            }
    } catch (const Failure&) {
        finished = false;
    }
    if (!finished)
        for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it)
            mover.undo(*it, missing);
    for (const Move& m : journal.moves)
        mover.touched(parentOf(m.target));
    mover.settle();
    removeJournal(programFolder);
}

} // namespace

RestoreResult restore(int zipFd, const Checked& checked, const Selection& selection, const QString& programFolder,
                      Work& work, const QDateTime& now)
{
    const std::vector<const FileRecord*> files = filesToRestore(checked, selection);
    qint64 total = 0;
    for (const FileRecord* f : files)
        total += f->size;
    // The earlier files stay on the disk, in the safety folder: the restored ones need
    // room of their own.
    struct statvfs vfs {};
    if (::statvfs(native(programFolder).constData(), &vfs) == 0 &&
        qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < total + kSpareBytes)
        throw Failure(Failure::Reason::NoSpace, QString(), "not enough room");

    // The backup is read again as it was checked, or not at all.
    struct stat st {};
    if (::fstat(zipFd, &st) != 0 || st.st_size != checked.zipSize || st.st_mtim.tv_sec != checked.zipModified.tv_sec ||
        st.st_mtim.tv_nsec != checked.zipModified.tv_nsec)
        throw Failure(Failure::Reason::Changed, QString(), "the backup changed after its check");

    // A read-only folder or archive is said as such, before any lock is waited for.
    if (::access(native(programFolder).constData(), W_OK) != 0)
        folderFailed(errno == EROFS || errno == EACCES || errno == EPERM ? EROFS : errno, QString(), "folder");
    if (readJournal(programFolder))
        throw Failure(Failure::Reason::FolderWrite, QString(), "a restore is still pending");
    Journal journal;
    journal.safety = safetyFolderName(programFolder, now);
    Mover mover(programFolder, journal);
    for (const FileRecord* f : files) {
        if (kindOf(f->path) != Kind::Archive)
            continue;
        const QByteArray path = native(programFolder + f->path);
        struct stat a {};
        if (!exists(path, &a) || !S_ISREG(a.st_mode))
            continue;
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            throw Failure(Failure::Reason::ReadOnly, f->path, "read-only archive");
        if (fd >= 0)
            ::close(fd);
        mover.m_archives[f->path] = a;
    }
    const std::map<QString, QString> renamed = namesInFolder(checked, files, programFolder, foldsCase(programFolder));
    std::map<QString, QString> bareRenamed;
    for (const auto& [from, to] : renamed)
        bareRenamed[bareName(from)] = bareName(to);

    QHash<QString, std::size_t> wanted;
    for (const FileRecord* f : files) {
        Move m;
        m.record = f;
        const auto r = renamed.find(f->path);
        m.target = r == renamed.end() ? f->path : r->second;
        m.staged = stagedName();
        wanted.insert(f->path, journal.moves.size());
        journal.moves.push_back(m);
    }

    // The journal names every staged file before the first is made, so that whatever is
    // left of a restore killed from here on can be found and undone.
    writeJournal(programFolder, journal);
    work.start(Phase::Restore, total);
    qsizetype restored = 0;
    QString current;
    try {
        try {
            zip::Reader reader(zipFd);
            Syncer syncer;
            zip::Reader::Entry e;
            while (reader.next(e)) {
                const auto it = wanted.constFind(fromFsName(e.raw));
                if (it == wanted.constEnd()) {
                    reader.skip();
                    continue;
                }
                Move& m = journal.moves[*it];
                current = m.record->path;
                CardRenamer renamer(bareRenamed);
                const bool rename = renamer.active() && kindOf(current) == Kind::Archive;
                syncer.add(stage(reader, m, mover, programFolder, rename ? &renamer : nullptr, work));
                ++restored;
            }
            syncer.finish();
        } catch (const zip::Error& e) {
            throw Failure(Failure::Reason::Changed, current, e.what());
        }
        if (restored != static_cast<qsizetype>(files.size()))
            throw Failure(Failure::Reason::Changed, QString(), "files missing");
        for (const Move& m : journal.moves)
            mover.touched(parentOf(m.target));
        mover.settle();
        // Every file is written and synced: from here on the restore is finished, by this
        // program or by the next start.
        journal.exchanges = exchangesNames(programFolder);
        journal.committed = true;
        writeJournal(programFolder, journal);
        for (const Move& m : journal.moves)
            mover.place(m);
    } catch (...) {
        QStringList missing;
        for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it) {
            if (journal.committed)
                mover.undo(*it, missing);
            else
                mover.unstage(*it);
        }
        mover.settle();
        removeJournal(programFolder);
        throw;
    }
    mover.settle();
    removeJournal(programFolder);

    RestoreResult result;
    result.contents = contentsOf(files);
    result.replaced = mover.replaced();
    result.safetyFolder = mover.replaced() > 0 ? journal.safety : QString();
    result.savedDuring = mover.savedDuring();
    result.renamed = renamed;
    return result;
}

std::optional<Resumed> resumeInterruptedRestore(const QString& programFolder)
{
    std::optional<Journal> journal = readJournal(programFolder);
    if (!journal) {
        // A journal that cannot be read is not left to stop every later restore.
        if (exists(native(programFolder + kJournalName)))
            removeJournal(programFolder);
        return std::nullopt;
    }
    Mover mover(programFolder, *journal);
    Resumed resumed;
    if (journal->committed) {
        finishOrUndo(mover, *journal, programFolder, resumed.missing, resumed.finished);
    } else {
        // Killed while the files were being written: nothing at any name was touched.
        for (const Move& m : journal->moves)
            mover.unstage(m);
        mover.settle();
        removeJournal(programFolder);
    }
    if (resumed.finished && mover.replaced() > 0)
        resumed.safetyFolder = journal->safety;
    return resumed;
}

} // namespace backup
