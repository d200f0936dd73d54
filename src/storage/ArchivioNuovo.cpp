#include "storage/ArchivioNuovo.h"

#include "storage/FileIo.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCardsPerBlock = (1 << 20) / kSchedaSize; // about 1 MiB

// A file without a name can be linked to one only through /proc without privileges.
bool canLinkUnnamedFile()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

} // namespace

TArchivioNuovo::TArchivioNuovo(QString path, Mode mode) : m_path(QFile::encodeName(path))
{
    m_folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (mode == Mode::Automatic && canLinkUnnamedFile())
        m_fd = ::open(m_folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    // Hidden, and named so that no listing of archives ("*.vin") takes it for one.
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_tempPath =
            m_folder + "/.importazione-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        m_fd = ::open(m_tempPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempPath.clear();
        throw EArchivioAccess("new archive: cannot create the file");
    }
    m_buf.reserve(kCardsPerBlock * kSchedaSize);
}

TArchivioNuovo::~TArchivioNuovo()
{
    discard();
}

void TArchivioNuovo::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
    std::vector<char>().swap(m_buf);
}

void TArchivioNuovo::fail(const char* what)
{
    discard();
    throw EArchivioAccess(std::string("new archive: ") + what);
}

void TArchivioNuovo::flush()
{
    if (!m_buf.empty() && !fileio::writeFully(m_fd, m_buf.data(), m_buf.size()))
        fail("write");
    m_buf.clear();
}

void TArchivioNuovo::append(const TScheda& scheda)
{
    if (m_fd < 0 || m_finished)
        fail("not open");
    const char* bytes = reinterpret_cast<const char*>(&scheda);
    m_buf.insert(m_buf.end(), bytes, bytes + kSchedaSize);
    ++m_count;
    if (m_buf.size() >= kCardsPerBlock * kSchedaSize)
        flush();
}

void TArchivioNuovo::finish()
{
    if (m_fd < 0)
        fail("not open");
    flush();
    // The one sync of the whole archive.
    if (::fdatasync(m_fd) != 0)
        fail("sync");
    m_finished = true;
}

void TArchivioNuovo::publish()
{
    if (m_fd < 0 || !m_finished)
        fail("not finished");
    int result = 0;
    if (m_tempPath.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        result = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_path.constData(), AT_SYMLINK_FOLLOW);
    } else {
        result = ::renameat2(AT_FDCWD, m_tempPath.constData(), AT_FDCWD, m_path.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a hard link never replaces
            // either; the hidden name then goes.
            result = ::link(m_tempPath.constData(), m_path.constData());
            if (result == 0)
                ::unlink(m_tempPath.constData());
        }
        if (result == 0)
            m_tempPath.clear();
    }
    if (result != 0) {
        const bool exists = errno == EEXIST;
        discard();
        if (exists)
            throw EArchivioEsistente("new archive: the name is taken");
        throw EArchivioAccess("new archive: cannot give the file its name");
    }
    fileio::syncFolder(m_folder);
    ::close(m_fd);
    m_fd = -1;
    std::vector<char>().swap(m_buf);
}
