#include "backup/Restore.h"

#include "backup/Sha256.h"
#include "backup/Zip.h"
#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

// Room left beside the files restored: the folder's other writers need some too.
constexpr qint64 kSpareBytes = qint64(16) << 20;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool nameTaken(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

bool isRegular(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

[[noreturn]] void folderFailed(int error, const QString& file, const char* what)
{
    throw Failure(error == ENOSPC || error == EDQUOT ? Failure::Reason::NoSpace : Failure::Reason::FolderWrite, file,
                  what);
}

std::optional<QByteArray> sha256Of(const QByteArray& path)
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

// What the restore has done so far, to be undone unless it all goes through.
class Journal {
  public:
    Journal(QString programFolder, QString safetyName)
        : m_folder(std::move(programFolder)), m_safetyName(std::move(safetyName))
    {
    }
    ~Journal()
    {
        if (!m_finished)
            rollBack();
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Creates the folder `relative` of the program folder when it is missing.
    void ensureFolder(const QString& relative, const QString& file)
    {
        std::lock_guard lock(m_mutex);
        const QByteArray path = native(m_folder + relative);
        if (::mkdir(path.constData(), 0755) == 0)
            m_createdFolders.push_back(path);
        else if (errno != EEXIST)
            folderFailed(errno, file, "mkdir");
    }

    // Moves whatever stands at `relative` into the safety folder, keeping its place below
    // it. Returns the step, for placed().
    std::size_t moveAside(const QString& relative)
    {
        std::lock_guard lock(m_mutex);
        const QByteArray target = native(m_folder + relative);
        const std::size_t step = m_steps.size();
        m_steps.push_back({target, {}, false});
        if (!nameTaken(target))
            return step;
        const qsizetype slash = relative.lastIndexOf(u'/');
        ensureSafetyFolder(QString());
        if (slash > 0)
            ensureSafetyFolder(relative.left(slash));
        const QByteArray aside = native(m_folder + m_safetyName + u'/' + relative);
        if (::rename(target.constData(), aside.constData()) != 0)
            folderFailed(errno, relative, "move aside");
        m_steps.back().aside = aside;
        ++m_replaced;
        return step;
    }

    // The restored file of `step` now has its name.
    void placed(std::size_t step)
    {
        std::lock_guard lock(m_mutex);
        m_steps[step].placed = true;
    }

    int replaced() const { return m_replaced; }
    QString safetyFolder() const { return m_replaced > 0 ? m_safetyName : QString(); }

    // Keeps everything and makes the new names last through a crash.
    void finish()
    {
        m_finished = true;
        for (const QByteArray& folder : m_touchedFolders)
            safefile::syncFolder(folder);
    }

  private:
    struct Step {
        QByteArray target;
        QByteArray aside; // where the earlier file went; empty when there was none
        bool placed;
    };

    void ensureSafetyFolder(const QString& relative)
    {
        const QString path = m_folder + m_safetyName + (relative.isEmpty() ? QString() : u'/' + relative);
        const QByteArray n = native(path);
        if (m_touchedFolders.contains(n))
            return;
        if (::mkdir(n.constData(), 0755) != 0)
            folderFailed(errno, relative, "safety folder");
        m_createdFolders.push_back(n);
        m_touchedFolders.push_back(n);
        const QByteArray source = native(m_folder + relative);
        if (!m_touchedFolders.contains(source))
            m_touchedFolders.push_back(source);
    }

    void rollBack()
    {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
            if (!it->aside.isEmpty())
                ::rename(it->aside.constData(), it->target.constData());
            else if (it->placed)
                ::unlink(it->target.constData());
        }
        for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it)
            ::rmdir(it->constData());
        safefile::syncFolder(native(m_folder));
    }

    std::mutex m_mutex; // files are named on several threads
    QString m_folder;
    QString m_safetyName;
    std::vector<Step> m_steps;
    std::vector<QByteArray> m_createdFolders;
    QList<QByteArray> m_touchedFolders;
    int m_replaced = 0;
    bool m_finished = false;
};

// A file of the backup written under a temporary name beside its place.
struct Staged {
    const FileRecord* record;
    std::unique_ptr<SafeFile> file;
};

// Writes one file of the backup under a temporary name beside its place, its size checked
// (libarchive checks its CRC-32 as it reads). Its digest was checked with the whole backup,
// from this same open file, unchanged since.
Staged stage(zip::Reader& reader, const FileRecord& f, const QString& programFolder, Journal& journal, Work& work)
{
    work.file(f.path);
    const Kind kind = *kindOf(f.path);
    if (kind == Kind::Photo || kind == Kind::Document)
        journal.ensureFolder(f.path.left(f.path.indexOf(u'/')), f.path);
    auto out = std::make_unique<SafeFile>(programFolder + f.path);
    if (!out->isOpen())
        folderFailed(errno, f.path, "create");

    qint64 produced = 0;
    const char* data = nullptr;
    qsizetype size = 0;
    while (reader.read(data, size)) {
        produced += size;
        if (produced > f.size)
            throw Failure(Failure::Reason::Changed, f.path, "larger than checked");
        if (!out->write(data, size))
            folderFailed(errno, f.path, "write");
        work.step(size);
    }
    if (produced != f.size)
        throw Failure(Failure::Reason::Changed, f.path, "smaller than checked");
    const qint64 seconds = f.mtimeMs >= 0 ? f.mtimeMs / 1000 : (f.mtimeMs - 999) / 1000;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, (f.mtimeMs - seconds * 1000) * 1000000}};
    ::futimens(out->handle(), times);
    return Staged{&f, std::move(out)};
}

// Gives a staged file its name: whatever stood there goes into the safety folder first.
void place(Staged& staged, const QString& programFolder, Journal& journal)
{
    const FileRecord& f = *staged.record;
    // A save of another program that is under way ends before the archive moves aside.
    std::optional<TArchivio> archive;
    std::optional<TArchivioLock> lock;
    const QString target = programFolder + f.path;
    if (kindOf(f.path) == Kind::Archive && isRegular(native(target))) {
        try {
            archive.emplace();
            archive->open(target);
            lock.emplace(*archive);
        } catch (const EArchivioAccess&) {
            throw Failure(Failure::Reason::ArchiveBusy, f.path, "archive locked");
        }
    }
    const std::size_t step = journal.moveAside(f.path);
    if (!staged.file->commit())
        folderFailed(errno, f.path, "rename");
    journal.placed(step);
}

// Names the staged files on a few threads of its own while the next ones are written:
// naming a file syncs it and its folder, and the disk does that far faster for several
// files at once than for one after the other.
class Placer {
  public:
    Placer(QString programFolder, Journal& journal) : m_folder(std::move(programFolder)), m_journal(journal)
    {
        for (int i = 0; i < kThreads; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    // Stops; files staged and not yet named are dropped.
    ~Placer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    Placer(const Placer&) = delete;
    Placer& operator=(const Placer&) = delete;

    // Waits while many files are waiting. Throws the first failure of any file.
    void add(Staged staged)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error || m_queue.size() < kWaiting; });
        if (m_error)
            std::rethrow_exception(m_error);
        m_queue.push_back(std::move(staged));
        m_changed.notify_all();
    }
    // Waits until every file has its name. Throws the first failure of any file.
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error || (m_queue.empty() && m_busy == 0); });
        if (m_error)
            std::rethrow_exception(m_error);
    }

  private:
    static constexpr int kThreads = 8;
    static constexpr std::size_t kWaiting = 32; // each an open file

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_error || !m_queue.empty(); });
            if (m_stop || m_error)
                return;
            Staged staged = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
            lock.unlock();
            std::exception_ptr error;
            try {
                place(staged, m_folder, m_journal);
            } catch (...) {
                error = std::current_exception();
            }
            staged.file.reset();
            lock.lock();
            --m_busy;
            if (error && !m_error)
                m_error = error;
            m_changed.notify_all();
        }
    }

    QString m_folder;
    Journal& m_journal;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Staged> m_queue;
    int m_busy = 0;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

} // namespace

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

RestoreResult restore(int zipFd, const Checked& checked, const Selection& selection, const QString& programFolder,
                      Work& work, const QDateTime& now)
{
    const std::vector<const FileRecord*> files = filesToRestore(checked, selection);
    QHash<QString, const FileRecord*> wanted;
    qint64 total = 0;
    for (const FileRecord* f : files) {
        wanted.insert(f->path, f);
        total += f->size;
    }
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

    Journal journal(programFolder, safetyFolderName(programFolder, now));
    work.start(Phase::Restore, total);
    qsizetype restored = 0;
    QString current;
    try {
        zip::Reader reader(zipFd);
        Placer placer(programFolder, journal);
        zip::Reader::Entry e;
        while (reader.next(e)) {
            const FileRecord* f = wanted.value(e.path);
            if (!f) {
                reader.skip();
                continue;
            }
            current = f->path;
            placer.add(stage(reader, *f, programFolder, journal, work));
            ++restored;
        }
        placer.finish();
    } catch (const zip::Error& e) {
        throw Failure(Failure::Reason::Changed, current, e.what());
    }
    if (restored != static_cast<qsizetype>(files.size()))
        throw Failure(Failure::Reason::Changed, QString(), "files missing");
    journal.finish();

    RestoreResult result;
    result.contents = contentsOf(files);
    result.replaced = journal.replaced();
    result.safetyFolder = journal.safetyFolder();
    return result;
}

} // namespace backup
