#include "storage/Archivio.h"

#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFile.h"
#include "storage/Journal.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

const QString kMsgArchivioAccesso = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");

EArchivioEstraneo::EArchivioEstraneo(const QString& fileName)
    : EArchivioAccess("archive access failed: not a regular file"), m_message(ProgramFolder::foreignFile(fileName))
{
}

QString messaggioArchivio(const EArchivioAccess& failure)
{
    if (const auto* estraneo = dynamic_cast<const EArchivioEstraneo*>(&failure))
        return estraneo->message();
    return kMsgArchivioAccesso;
}

namespace {

constexpr std::int64_t kCardsPerBlock = (1 << 20) / kSchedaSize; // about 1 MiB

} // namespace

TArchivio::~TArchivio()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TArchivio::fail(const char* what) const
{
    throw EArchivioAccess(std::string("archive access failed: ") + what);
}

void TArchivio::requireOpen() const
{
    if (m_fd < 0)
        fail("not open");
}

void TArchivio::open(const QString& path)
{
    const QFileInfo info(path);
    close();
    m_dir = fileio::Dir::open(info.absolutePath());
    if (!m_dir.isOpen())
        fail("folder");
    m_name = info.fileName();
    if (m_name.isEmpty())
        fail("no name");
    openAtName(true);
    recoverPending();
}

void TArchivio::open(const fileio::Dir& folder, const QString& fileName)
{
    close();
    m_dir = folder.duplicate();
    if (!m_dir.isOpen())
        fail("folder");
    m_name = fileName;
    openAtName(true);
    recoverPending();
}

void TArchivio::recoverPending()
{
    m_index = 0;
    // The one look that an archive with nothing to recover costs.
    if (!journal::pending(m_dir, m_name))
        return;
    // Looked at again under the lock: the journal of another program's save in progress
    // is gone once that save is done.
    const TArchivioLock lock(*this);
    if (journal::recover(*this) == journal::Recovery::Failed)
        fail("recovery");
}

bool TArchivio::openAtName(bool create)
{
    fileio::Failure why = fileio::Failure::None;
    struct stat st {};
    fileio::Fd fd = fileio::openRegular(m_dir, m_name, O_RDWR, &why, &st);
    bool made = false;
    if (!fd && why == fileio::Failure::Missing && create) {
        fd = fileio::openRegular(m_dir, m_name, O_RDWR | O_CREAT | O_EXCL, &why, &st);
        made = fd.isOpen();
        // Made by another program in the meantime: that one is the archive.
        if (!fd && why == fileio::Failure::Exists)
            fd = fileio::openRegular(m_dir, m_name, O_RDWR, &why, &st);
    }
    if (!fd) {
        if (why == fileio::Failure::Link || why == fileio::Failure::NotRegular)
            throw EArchivioEstraneo(m_name);
        if (why == fileio::Failure::Missing && !create)
            return false;
        fail("open");
    }
    // A file just created keeps its name after a crash only once its folder is synced.
    if (made)
        m_dir.sync();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd.release();
    m_size = st.st_size;
    m_links = st.st_nlink;
    m_count = m_size / static_cast<off_t>(kSchedaSize);
    m_bufFirst = 0;
    m_bufCount = 0;
    return true;
}

bool TArchivio::stillAtName() const
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(m_fd, &opened) == 0 && fileio::statAt(m_dir, m_name, named) &&
           fileio::idOf(opened) == fileio::idOf(named);
}

int TArchivio::count() const
{
    requireOpen();
    return static_cast<int>(m_count);
}

int TArchivio::position() const
{
    requireOpen();
    return static_cast<int>(m_index);
}

void TArchivio::seek(int index)
{
    requireOpen();
    if (index < 0 || index > m_count)
        fail("seek");
    m_index = index;
}

bool TArchivio::atEnd() const
{
    requireOpen();
    return m_index >= m_count;
}

void TArchivio::read(TScheda& scheda)
{
    requireOpen();
    if (m_index >= m_count)
        fail("read past end");
    if (m_index < m_bufFirst || m_index >= m_bufFirst + m_bufCount) {
        // A read right after the buffered block is a sequential scan: fetch a big block.
        // Anything else (a read after open or seek) fetches the one card asked for.
        const bool sequential = m_bufCount > 0 && m_index == m_bufFirst + m_bufCount;
        const std::int64_t want = std::min(sequential ? kCardsPerBlock : 1, m_count - m_index);
        if (m_held == Held::None) {
            const TArchivioLock lock(*this, TArchivioLock::Kind::Read);
            fetch(m_index, want);
        } else {
            fetch(m_index, want);
        }
    }
    std::memcpy(&scheda, m_buf.data() + (m_index - m_bufFirst) * kSchedaSize, kSchedaSize);
    ++m_index;
}

void TArchivio::fetch(std::int64_t first, std::int64_t count)
{
    m_buf.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 1)) * kSchedaSize);
    m_bufCount = 0;
    if (!fileio::readFullyAt(m_fd, m_buf.data(), static_cast<std::size_t>(count) * kSchedaSize,
                             static_cast<off_t>(first) * static_cast<off_t>(kSchedaSize)))
        fail("read");
    m_bufFirst = first;
    m_bufCount = count;
}

void TArchivio::write(const TScheda& scheda)
{
    requireOpen();
    if (m_held == Held::Read)
        fail("write under a read lock");
    if (m_held == Held::None) {
        const TArchivioLock lock(*this);
        write(scheda);
        return;
    }
    if (m_links > 1)
        makePrivate();
    const off_t offset = static_cast<off_t>(m_index) * static_cast<off_t>(kSchedaSize);
    if (!fileio::writeFullyAt(m_fd, reinterpret_cast<const char*>(&scheda), kSchedaSize, offset))
        fail("write");
    if (!fileio::syncData(m_fd))
        fail("sync");
    if (m_index >= m_bufFirst && m_index < m_bufFirst + m_bufCount)
        std::memcpy(m_buf.data() + (m_index - m_bufFirst) * kSchedaSize, &scheda, kSchedaSize);
    ++m_index;
    m_size = std::max<std::int64_t>(m_size, offset + static_cast<off_t>(kSchedaSize));
    if (m_index > m_count)
        m_count = m_index;
}

// A write in place would reach every name of the file. The cards are copied into a new
// file of ours, which takes the name; the other names keep the old file as it was. The
// copy is locked for writing before it takes the name (the lock of its temporary file,
// kept by a second descriptor), so no other program can slip in between.
void TArchivio::makePrivate()
{
    SafeFile copy(m_dir, m_name);
    if (!copy.isOpen() || !fileio::copyData(m_fd, 0, copy.handle(), m_size) || !copy.syncOnly())
        fail("private copy");
    fileio::Fd locked(::fcntl(copy.handle(), F_DUPFD_CLOEXEC, 0));
    if (!locked || !fileio::rename(m_dir, copy.temporaryName(), m_dir, m_name))
        fail("private copy");
    copy.release();
    m_dir.sync();
    ::close(m_fd);
    m_fd = locked.release();
    m_links = 1;
}

void TArchivio::refresh()
{
    requireOpen();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail("stat");
    m_size = st.st_size;
    m_links = st.st_nlink;
    m_count = m_size / static_cast<off_t>(kSchedaSize);
    if (m_index > m_count)
        m_index = m_count;
    m_bufFirst = 0;
    m_bufCount = 0;
}

void TArchivio::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_dir = fileio::Dir();
    m_bufCount = 0;
    std::vector<char>().swap(m_buf);
}

namespace {

std::atomic<std::int64_t> g_defaultWaitMs{TArchivioLock::kWait.count()};

bool setLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file, as far as it ever grows
    for (;;) {
        if (fileio::systemCalls().setLock(fd, fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// The answers of a file system that keeps no locks at all.
bool noLocksHere(int error)
{
    return error == ENOLCK || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

// Polled rather than waited on with F_OFD_SETLKW: a blocking wait cannot be bounded
// without signals, and a save is short, so a few milliseconds between tries cost nothing
// a user could notice.
bool lockArchiveFile(int fd, short type, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    while (!setLock(fd, type)) {
        if (noLocksHere(errno))
            return false;
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline)
            throw EArchivioAccess("archive access failed: lock");
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
    return true;
}

namespace {

// How many times a lock follows a file newly put at the name before it gives up: a
// restore puts one file there, not a stream of them.
constexpr int kNameChanges = 8;

} // namespace

std::chrono::milliseconds TArchivioLock::defaultWait()
{
    return std::chrono::milliseconds(g_defaultWaitMs.load());
}

void TArchivioLock::setDefaultWait(std::chrono::milliseconds wait)
{
    g_defaultWaitMs.store(wait.count());
}

TArchivioLock::TArchivioLock(TArchivio& archivio, Kind kind, std::chrono::milliseconds wait) : m_archivio(archivio)
{
    archivio.requireOpen();
    if (archivio.m_held != TArchivio::Held::None)
        archivio.fail("locked twice");
    const short type = kind == Kind::Write ? F_WRLCK : F_RDLCK;
    for (int change = 0;; ++change) {
        m_held = lockArchiveFile(archivio.m_fd, type, wait);
        if (archivio.stillAtName())
            break;
        // Another file has taken the name while this one waited: the archive is that one.
        if (m_held)
            setLock(archivio.m_fd, F_UNLCK);
        if (change == kNameChanges || !archivio.openAtName(false))
            archivio.fail("the file has left its name");
    }
    archivio.m_held = kind == Kind::Write ? TArchivio::Held::Write : TArchivio::Held::Read;
    try {
        archivio.refresh();
    } catch (...) {
        archivio.m_held = TArchivio::Held::None;
        if (m_held)
            setLock(archivio.m_fd, F_UNLCK);
        throw;
    }
}

TArchivioLock::~TArchivioLock()
{
    m_archivio.m_held = TArchivio::Held::None;
    // Closing the file would release the lock as well; this keeps it short when the
    // archive stays open after the writes.
    if (m_held && m_archivio.m_fd >= 0)
        setLock(m_archivio.m_fd, F_UNLCK);
}

TArchivioLettura::TArchivioLettura(const QString& path, std::chrono::milliseconds wait)
    : TArchivioLettura(fileio::Dir::open(QFileInfo(path).absolutePath()), QFileInfo(path).fileName(), wait)
{
}

TArchivioLettura::TArchivioLettura(const fileio::Dir& folder, const QString& fileName, std::chrono::milliseconds wait)
{
    // A change left half done is rolled back before the file is read.
    if (journal::pending(folder, fileName)) {
        TArchivio archive;
        archive.open(folder, fileName);
    }
    struct stat st {};
    for (int change = 0;; ++change) {
        fileio::Failure why = fileio::Failure::None;
        fileio::Fd fd = fileio::openRegular(folder, fileName, O_RDONLY, &why);
        if (!fd && (why == fileio::Failure::Link || why == fileio::Failure::NotRegular))
            throw EArchivioEstraneo(fileName);
        if (!fd)
            throw EArchivioAccess("archive access failed: open");
        m_locked = lockArchiveFile(fd.get(), F_RDLCK, wait);
        // The size once no writer can change it, of the file that still has the name.
        struct stat named {};
        if (::fstat(fd.get(), &st) != 0)
            throw EArchivioAccess("archive access failed: stat");
        if (fileio::statAt(folder, fileName, named) && fileio::idOf(named) == fileio::idOf(st)) {
            m_fd = fd.release();
            break;
        }
        if (change == kNameChanges)
            throw EArchivioAccess("archive access failed: the file has left its name");
    }
    m_size = st.st_size;
}

TArchivioLettura::~TArchivioLettura()
{
    // Closing the file releases its lock.
    ::close(m_fd);
}
