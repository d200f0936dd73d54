#include "storage/ArchivioNuovo.h"

#include "platform/SafeFile.h"
#include "platform/FileIo.h"

#include <QFileInfo>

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

TArchivioNuovo::TArchivioNuovo(QString path, Mode mode)
    : m_dir(fileio::Dir::open(QFileInfo(path).absolutePath())), m_name(QFileInfo(path).fileName())
{
    if (!m_dir.isOpen())
        throw EArchivioAccess("new archive: cannot open the folder");
    if (mode == Mode::Automatic && canLinkUnnamedFile())
        m_fd = fileio::systemCalls().openAt(m_dir.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        // Hidden, and named so that no listing of archives ("*.vin") takes it for one.
        m_named = std::make_unique<SafeFile>(m_dir, m_name);
        if (!m_named->isOpen()) {
            m_named.reset();
            throw EArchivioAccess("new archive: cannot create the file");
        }
        m_fd = m_named->handle();
    }
    m_buf.reserve(kCardsPerBlock * kSchedaSize);
}

TArchivioNuovo::~TArchivioNuovo()
{
    discard();
}

QString TArchivioNuovo::temporaryPath() const
{
    return m_named ? m_named->temporaryPath() : QString();
}

void TArchivioNuovo::discard()
{
    if (m_named) {
        m_named.reset(); // closes and removes the named file
    } else if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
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
    if (!fileio::syncData(m_fd))
        fail("sync");
    m_finished = true;
}

void TArchivioNuovo::publish()
{
    if (m_fd < 0 || !m_finished)
        fail("not finished");
    if (m_named) {
        // Synced once more by the commit: nothing left to write, so it costs nothing.
        const SafeFile::NewResult result = m_named->commitNew();
        m_named.reset();
        m_fd = -1;
        std::vector<char>().swap(m_buf);
        if (result == SafeFile::NewResult::NameTaken)
            throw EArchivioEsistente("new archive: the name is taken");
        if (result == SafeFile::NewResult::Failed)
            throw EArchivioAccess("new archive: cannot give the file its name");
        return;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    // A link never replaces: a file, a link or a name that differs in case alone (on a
    // disk that ignores case) keeps its place.
    if (fileio::systemCalls().linkAt(AT_FDCWD, self.constData(), m_dir.fd(), fileio::nativeName(m_name).constData(),
                                     AT_SYMLINK_FOLLOW) != 0) {
        const bool exists = errno == EEXIST;
        discard();
        if (exists)
            throw EArchivioEsistente("new archive: the name is taken");
        throw EArchivioAccess("new archive: cannot give the file its name");
    }
    m_dir.sync();
    ::close(m_fd);
    m_fd = -1;
    std::vector<char>().swap(m_buf);
}
