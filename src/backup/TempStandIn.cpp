/*
 * Writes a file under a unique hidden temporary name beside its final path, then on commit syncs
 * it, renames it over the final path and syncs the folder. SharedArchiveLock takes an
 * open-file-description read lock on a whole file, retries until a deadline, and drops the lock
 * when destroyed.
 */
#include "backup/TempStandIn.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace backup {

SafeFile::SafeFile(QString finalPath) : m_finalPath(std::move(finalPath))
{
    m_folder = QFile::encodeName(QFileInfo(m_finalPath).absolutePath());
    // O_EXCL makes a name clash fail with EEXIST, and a clash is retried with a fresh random name
    // up to 100 times. Any other error stops at once and leaves no temporary path.
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_tempPath =
            m_folder + "/.groovarium-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        m_fd = ::open(m_tempPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_tempPath.clear();
}

SafeFile::~SafeFile()
{
    discard();
}

bool SafeFile::commit()
{
    // The data is flushed before the rename, so the final name is not given to unwritten content.
    // Any failed step removes the temporary file and leaves the final path as it was.
    if (m_fd < 0 || ::fdatasync(m_fd) != 0 ||
        ::rename(m_tempPath.constData(), QFile::encodeName(m_finalPath).constData()) != 0) {
        discard();
        return false;
    }
    m_tempPath.clear();
    ::close(m_fd);
    m_fd = -1;
    // Syncing the folder makes the rename itself durable. A failure here no longer changes the
    // result, because the rename has already happened.
    const int dfd = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void SafeFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
    m_tempPath.clear();
}

namespace safefile {
bool isTemporaryName(const QString& fileName)
{
    return fileName.startsWith(QLatin1String(".groovarium-")) && fileName.endsWith(QLatin1String(".tmp"));
}
} // namespace safefile

SharedArchiveLock::SharedArchiveLock(int fd, std::chrono::milliseconds wait) : m_fd(fd)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        struct flock fl {};
        fl.l_type = F_RDLCK;
        // l_start and l_len stay 0, which covers the whole file however far it grows.
        fl.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
            m_held = true;
            return;
        }
        // A busy or interrupted attempt is retried every 5 ms until the deadline. Any other error
        // gives up at once, and held() stays false.
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SharedArchiveLock::~SharedArchiveLock()
{
    if (!m_held)
        return;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(m_fd, F_OFD_SETLK, &fl);
}

} // namespace backup
