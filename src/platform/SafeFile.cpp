#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// A file for Qt's writers whose writes go through the system-call seam, gathered in
// blocks so that a writer of many small pieces (a PDF) makes few calls.
class SeamDevice : public QIODevice {
  public:
    // What is still gathered when it goes is dropped: commit() flushes, discard() drops.
    explicit SeamDevice(int fd) : m_fd(fd) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        struct stat st {};
        const qint64 onDisk = ::fstat(m_fd, &st) == 0 ? st.st_size : 0;
        return std::max(onDisk, m_blockAt + m_block.size());
    }
    bool seek(qint64 pos) override { return flushBlock() && QIODevice::seek(pos); }
    // False when a write failed, now or earlier.
    bool flushBlock()
    {
        if (!m_block.isEmpty()) {
            m_failed = m_failed || !fileio::writeFullyAt(m_fd, m_block.constData(),
                                                         static_cast<std::size_t>(m_block.size()), m_blockAt);
            m_block.clear();
        }
        return !m_failed;
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!flushBlock())
            return -1;
        for (;;) {
            const ssize_t n = ::pread(m_fd, data, static_cast<size_t>(maxSize), pos());
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        if (m_block.isEmpty() || m_blockAt + m_block.size() != pos()) {
            if (!flushBlock())
                return -1;
            m_blockAt = pos();
        }
        m_block.append(data, size);
        if (m_block.size() >= kBlock && !flushBlock())
            return -1;
        return size;
    }

  private:
    static constexpr qsizetype kBlock = 256 << 10;
    int m_fd;
    QByteArray m_block;
    qint64 m_blockAt = 0;
    bool m_failed = false;
};

namespace {

// An advisory write lock on the whole file, tied to this open file: it tells the clean-up
// of another program that the temporary file is being written. A file system without
// locks simply goes without. Not an archive's lock: it never fails a write, and it takes
// no part in the seam.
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

SafeFile::SafeFile(QString finalPath, Clean clean)
{
    const QFileInfo info(finalPath);
    m_ownDir = fileio::Dir::open(info.absolutePath());
    m_dir = &*m_ownDir;
    m_name = info.fileName();
    if (!m_dir->isOpen() || m_name.isEmpty())
        return;
    if (clean == Clean::StaleTemporaries)
        safefile::removeStaleTemporaries(*m_dir);
    create(0666);
}

SafeFile::SafeFile(const fileio::Dir& dir, QString name) : m_dir(&dir), m_name(std::move(name))
{
    if (m_dir->isOpen() && !m_name.isEmpty())
        create(0666);
}

void SafeFile::create(mode_t mode)
{
    for (int attempt = 0; !m_fd && attempt < 100; ++attempt) {
        m_tempName = fileio::temporaryName();
        m_fd = fileio::openRegular(*m_dir, m_tempName, O_RDWR | O_CREAT | O_EXCL, nullptr, nullptr, mode);
        if (!m_fd && errno != EEXIST)
            break;
    }
    if (!m_fd) {
        m_tempName.clear();
        return;
    }
    lockWhileWriting(m_fd.get());
    // A file replaced keeps who may read it: a file the user made private stays private.
    struct stat st {};
    if (fileio::statAt(*m_dir, m_name, st) && S_ISREG(st.st_mode))
        ::fchmod(m_fd.get(), st.st_mode & 0777);
}

SafeFile::~SafeFile()
{
    discard();
}

QString SafeFile::finalPath() const
{
    return m_dir->path() + m_name;
}

QString SafeFile::temporaryPath() const
{
    return m_tempName.isEmpty() ? QString() : m_dir->path() + m_tempName;
}

QIODevice& SafeFile::device()
{
    if (!m_device)
        m_device = std::make_unique<SeamDevice>(m_fd.get());
    return *m_device;
}

bool SafeFile::write(const char* data, qsizetype size)
{
    return m_fd && fileio::writeFully(m_fd.get(), data, static_cast<std::size_t>(size));
}

void SafeFile::closeFile()
{
    // The device first: it may still write into the descriptor.
    m_device.reset();
    m_fd.reset();
}

void SafeFile::discard()
{
    closeFile();
    if (!m_tempName.isEmpty()) {
        fileio::remove(*m_dir, m_tempName);
        m_tempName.clear();
    }
}

bool SafeFile::syncForCommit(Sync sync)
{
    if (!m_fd)
        return false;
    if (m_device && !m_device->flushBlock())
        return false;
    return sync == Sync::None || fileio::syncData(m_fd.get());
}

bool SafeFile::commit(Sync sync)
{
    if (!syncForCommit(sync) || !fileio::rename(*m_dir, m_tempName, *m_dir, m_name)) {
        discard();
        return false;
    }
    m_tempName.clear();
    // The file has its name: a folder that fails to sync still shows it, so the write is
    // done, as the user will see it.
    if (sync == Sync::Disk)
        m_dir->sync();
    closeFile();
    return true;
}

SafeFile::NewResult SafeFile::commitNew()
{
    if (!syncForCommit()) {
        discard();
        return NewResult::Failed;
    }
    switch (fileio::renameNoReplace(*m_dir, m_tempName, *m_dir, m_name)) {
    case fileio::RenameResult::Done:
        break;
    case fileio::RenameResult::NameTaken:
        discard();
        return NewResult::NameTaken;
    case fileio::RenameResult::Unsupported:
    case fileio::RenameResult::Failed:
        discard();
        return NewResult::Failed;
    }
    m_tempName.clear();
    m_dir->sync();
    closeFile();
    return NewResult::Done;
}

bool SafeFile::syncOnly()
{
    return syncForCommit();
}

QString SafeFile::release()
{
    closeFile();
    return std::exchange(m_tempName, QString());
}

namespace safefile {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    SafeFile file(path);
    return file.write(bytes) && file.commit();
}

bool writeBytes(const fileio::Dir& dir, const QString& name, const QByteArray& bytes)
{
    SafeFile file(dir, name);
    return file.write(bytes) && file.commit();
}

bool nameTaken(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isTemporaryName(const QString& fileName)
{
    return fileio::isTemporaryName(fileName) || fileio::isTemporaryName(fileName, fileio::kAsideSuffix);
}

void syncFolder(const QByteArray& folder)
{
    const fileio::Dir dir = fileio::Dir::open(QFile::decodeName(folder));
    dir.sync();
}

int removeStaleTemporaries(const fileio::Dir& folder, std::chrono::seconds age)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    constexpr char kPrefix[] = ".groovarium-";
    fileio::forEachName(folder, [&](const char* native) {
        // A photo folder holds two files a card: most names are turned away here, cheaply.
        if (std::strncmp(native, kPrefix, sizeof kPrefix - 1) != 0)
            return;
        const QString name = fileio::nameOf(native);
        if (!fileio::isTemporaryName(name))
            return;
        struct stat opened {};
        const fileio::Fd fd = fileio::openRegular(folder, name, O_RDONLY, nullptr, &opened);
        struct stat named {};
        // Still the file that was looked at, not one put in its place meanwhile.
        if (fd && now.tv_sec - opened.st_mtim.tv_sec >= age.count() && !heldByAWriter(fd.get()) &&
            fileio::statAt(folder, name, named) && fileio::idOf(named) == fileio::idOf(opened) &&
            fileio::remove(folder, name))
            ++removed;
    });
    return removed;
}

int removeStaleTemporaries(const QString& folder, std::chrono::seconds age)
{
    return removeStaleTemporaries(fileio::Dir::open(folder), age);
}

} // namespace safefile
