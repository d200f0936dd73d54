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
        m_buf.resize(static_cast<std::size_t>(std::max<std::int64_t>(want, 1)) * kSchedaSize);
        m_bufCount = 0;
        if (!fileio::readFullyAt(m_fd, m_buf.data(), static_cast<std::size_t>(want) * kSchedaSize,
                                 static_cast<off_t>(m_index) * static_cast<off_t>(kSchedaSize)))
            fail("read");
        m_bufFirst = m_index;
        m_bufCount = want;
    }
    std::memcpy(&scheda, m_buf.data() + (m_index - m_bufFirst) * kSchedaSize, kSchedaSize);
    ++m_index;
}

void TArchivio::write(const TScheda& scheda)
{
    requireOpen();
    if (m_readOnly)
        fail("linked archive");
    const off_t offset = static_cast<off_t>(m_index) * static_cast<off_t>(kSchedaSize);
    if (!fileio::writeFullyAt(m_fd, reinterpret_cast<const char*>(&scheda), kSchedaSize, offset))
        fail("write");
    if (::fdatasync(m_fd) != 0)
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

// A write lock on the whole file, tied to this open file (not to the process).
bool tryLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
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

TArchivioLock::TArchivioLock(TArchivio& archivio, std::chrono::milliseconds wait) : m_archivio(archivio)
{
    archivio.requireOpen();
    // Polled rather than waited on with F_OFD_SETLKW: a blocking wait cannot be bounded
    // without signals, and a save is short, so a few milliseconds between tries cost
    // nothing a user could notice.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    while (!tryLock(archivio.m_fd, F_WRLCK)) {
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline)
            archivio.fail("lock");
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
    try {
        archivio.refresh();
    } catch (...) {
        tryLock(archivio.m_fd, F_UNLCK);
        throw;
    }
}

TArchivioLock::~TArchivioLock()
{
    // Closing the file would release the lock as well; this keeps it short when the
    // archive stays open after the writes.
    if (m_archivio.m_fd >= 0)
        tryLock(m_archivio.m_fd, F_UNLCK);
}
