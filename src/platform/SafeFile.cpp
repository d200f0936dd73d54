#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr char kTempPrefix[] = ".groovarium-";
constexpr char kTempSuffix[] = ".tmp";
constexpr int kRandomMaxChars = 13; // a 64-bit number in base 36

// An advisory write lock on the whole file, tied to this open file: it tells the clean-up
// of another program that the temporary file is being written. A file system without
// locks simply goes without.
void lockWhileWriting(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

// Whether a writer holds a lock on the file; false where the file system cannot tell.
bool heldByAWriter(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

} // namespace

SafeFile::SafeFile(QString finalPath) : m_finalPath(std::move(finalPath))
{
    m_folder = QFile::encodeName(QFileInfo(m_finalPath).absolutePath());
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_tempPath = m_folder + '/' + kTempPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                     kTempSuffix;
        m_fd = ::open(m_tempPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempPath.clear();
        return;
    }
    lockWhileWriting(m_fd);
    // A file replaced keeps who may read it: a file the user made private stays private.
    struct stat st {};
    if (::lstat(QFile::encodeName(m_finalPath).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(m_fd, st.st_mode & 0777);
}

SafeFile::~SafeFile()
{
    discard();
}

QString SafeFile::temporaryPath() const
{
    return QFile::decodeName(m_tempPath);
}

QIODevice& SafeFile::device()
{
    if (!m_device) {
        m_device = std::make_unique<QFile>();
        if (m_fd >= 0)
            m_device->open(m_fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle);
    }
    return *m_device;
}

bool SafeFile::write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

void SafeFile::closeFile()
{
    // The device first: it may still flush into the descriptor.
    m_device.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void SafeFile::discard()
{
    closeFile();
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
}

bool SafeFile::syncForCommit(Sync sync)
{
    if (m_fd < 0)
        return false;
    if (m_device && (!m_device->flush() || m_device->error() != QFileDevice::NoError))
        return false;
    return sync == Sync::None || ::fdatasync(m_fd) == 0;
}

bool SafeFile::commit(Sync sync)
{
    if (!syncForCommit(sync) || ::rename(m_tempPath.constData(), QFile::encodeName(m_finalPath).constData()) != 0) {
        discard();
        return false;
    }
    m_tempPath.clear();
    if (sync == Sync::Disk)
        safefile::syncFolder(m_folder);
    closeFile();
    return true;
}

SafeFile::NewResult SafeFile::commitNew()
{
    if (!syncForCommit()) {
        discard();
        return NewResult::Failed;
    }
    const QByteArray target = QFile::encodeName(m_finalPath);
    int result = ::renameat2(AT_FDCWD, m_tempPath.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link never replaces either;
        // the temporary name then goes.
        result = ::link(m_tempPath.constData(), target.constData());
        if (result == 0)
            ::unlink(m_tempPath.constData());
    }
    if (result != 0) {
        const bool taken = errno == EEXIST;
        discard();
        return taken ? NewResult::NameTaken : NewResult::Failed;
    }
    m_tempPath.clear();
    safefile::syncFolder(m_folder);
    closeFile();
    return NewResult::Done;
}

namespace safefile {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    SafeFile file(path);
    return file.write(bytes) && file.commit();
}

bool nameTaken(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isTemporaryName(const QString& fileName)
{
    const QLatin1StringView prefix(kTempPrefix), suffix(kTempSuffix);
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return false;
    const QStringView middle =
        QStringView(fileName).sliced(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    if (middle.isEmpty() || middle.size() > kRandomMaxChars)
        return false;
    for (const QChar c : middle)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

void syncFolder(const QByteArray& folder)
{
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

int removeStaleTemporaries(const QString& folder, std::chrono::seconds age)
{
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return 0;
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        ::close(dfd);
        return 0;
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // A photo folder holds two files a card: most names are turned away here, cheaply.
        if (std::strncmp(entry->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0 ||
            !isTemporaryName(QFile::decodeName(entry->d_name)))
            continue;
        const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        const bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           now.tv_sec - opened.st_mtim.tv_sec > age.count() && !heldByAWriter(fd);
        // Still the file that was looked at, not one put in its place meanwhile.
        if (stale && ::fstatat(dfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && ::unlinkat(dfd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

} // namespace safefile
