#include "storage/Archivio.h"

#include "storage/FileIo.h"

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

namespace {

constexpr std::int64_t kCardsPerBlock = (1 << 20) / kSchedaSize; // about 1 MiB

// A file just created keeps its name after a crash only once its folder is synced.
void syncFolderOf(const QByteArray& path)
{
    fileio::syncFolder(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()));
}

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
    close();
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    bool readOnly = false;
    if (fd < 0 && errno == ELOOP) {
        // A link at the archive's name: its cards are read, but none is ever written
        // through it, so a link planted in a shared folder cannot send a save elsewhere.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        readOnly = true;
    } else if (fd < 0 && errno == ENOENT) {
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            syncFolderOf(native);
    }
    if (fd < 0)
        fail("open");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail("not a regular file");
    }
    m_fd = fd;
    m_readOnly = readOnly;
    m_count = st.st_size / static_cast<off_t>(kSchedaSize);
    m_index = 0;
    m_bufFirst = 0;
    m_bufCount = 0;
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
    if (m_readOnly)
        fail("linked archive");
    if (m_held == Held::Read)
        fail("write under a read lock");
    if (m_held == Held::None) {
        const TArchivioLock lock(*this);
        write(scheda);
        return;
    }
    const off_t offset = static_cast<off_t>(m_index) * static_cast<off_t>(kSchedaSize);
    if (!fileio::writeFullyAt(m_fd, reinterpret_cast<const char*>(&scheda), kSchedaSize, offset))
        fail("write");
    if (fileio::systemCalls().syncData(m_fd) != 0)
        fail("sync");
    if (m_index >= m_bufFirst && m_index < m_bufFirst + m_bufCount)
        std::memcpy(m_buf.data() + (m_index - m_bufFirst) * kSchedaSize, &scheda, kSchedaSize);
    ++m_index;
    if (m_index > m_count)
        m_count = m_index;
}

void TArchivio::refresh()
{
    requireOpen();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail("stat");
    m_count = st.st_size / static_cast<off_t>(kSchedaSize);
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

// Takes the lock `type` on the open file within `wait`. False where the file system
// keeps no locks; throws EArchivioAccess when the lock stays taken past the wait or
// cannot be taken for any other reason.
//
// Polled rather than waited on with F_OFD_SETLKW: a blocking wait cannot be bounded
// without signals, and a save is short, so a few milliseconds between tries cost nothing
// a user could notice.
bool lockWithin(int fd, short type, std::chrono::milliseconds wait)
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
    m_held = lockWithin(archivio.m_fd, kind == Kind::Write ? F_WRLCK : F_RDLCK, wait);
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
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw EArchivioAccess("archive access failed: open");
    struct stat st {};
    try {
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            throw EArchivioAccess("archive access failed: not a regular file");
        m_locked = lockWithin(m_fd, F_RDLCK, wait);
        // The size once no writer can change it.
        if (::fstat(m_fd, &st) != 0)
            throw EArchivioAccess("archive access failed: stat");
    } catch (...) {
        ::close(m_fd);
        throw;
    }
    m_size = st.st_size;
}

TArchivioLettura::~TArchivioLettura()
{
    // Closing the file releases its lock.
    ::close(m_fd);
}
