/*
 * A seam of system calls that numbers each counted call, logs it, and at the chosen number
 * crashes, fails with an error, interrupts, or halves a write. With the power-cut model on, it
 * also records what losing power before a sync would undo. Before a file's first write after a
 * sync it keeps that file's bytes and a duplicate descriptor. Each name it makes, renames or
 * removes is logged with its folder, and a removed or replaced file is kept alive under a
 * hard-linked shadow name. A file's sync forgets its saved bytes, a folder's sync forgets that
 * folder's name changes, and powerCut restores whatever is still remembered.
 */
#include "support/ScriptedCalls.h"

#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

fileio::FileId idOfFd(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? fileio::idOf(st) : fileio::FileId{};
}

bool isFolder(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(int dir, const char* name)
{
    struct stat st {};
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isRegularOrLink(int dir, const char* name)
{
    struct stat st {};
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode);
}

// Reads the descriptor's path from /proc/self/fd for the log and keeps only its last component;
// when that fails the log shows the descriptor number.
QString fileOf(int fd)
{
    char target[512] = {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0)
        return QStringLiteral("fd %1").arg(fd);
    const QString path = QFile::decodeName(QByteArray(target, static_cast<qsizetype>(n)));
    return path.section(u'/', -1);
}

} // namespace

ScriptedCalls::ScriptedCalls(bool powerCutModel) : m_model(powerCutModel) {}

ScriptedCalls::~ScriptedCalls() = default;

void ScriptedCalls::faultAt(int n, Fault fault, int error)
{
    m_faultAt = n;
    m_fault = fault;
    m_error = error;
}

ScriptedCalls::Verdict ScriptedCalls::next(const char* call, const QString& detail)
{
    // After a crash every later call fails, as if the process had stopped at the crashing call.
    if (m_crashed)
        return Verdict::Fail;
    // A counting filter can let calls through without a number; powerCut installs one that counts
    // nothing.
    if (m_count && !m_count(call))
        return Verdict::Real;
    ++m_calls;
    m_log << QStringLiteral("%1 %2 %3").arg(m_calls).arg(QLatin1String(call), detail);
    // With m_faultAt at 0 no call is faulted, since the first call is numbered 1.
    if (m_calls != m_faultAt)
        return Verdict::Real;
    switch (m_fault) {
    case Fault::Crash:
        m_crashed = true;
        return Verdict::Fail;
    case Fault::Error:
        errno = m_error;
        return Verdict::Fail;
    case Fault::Interrupt:
        errno = EINTR;
        return Verdict::Fail;
    case Fault::Short:
        return Verdict::Half;
    }
    return Verdict::Real;
}

int ScriptedCalls::failWith(int error)
{
    // After a crash the error is always EIO, whatever was asked.
    errno = m_crashed ? EIO : error;
    return -1;
}

fileio::Fd ScriptedCalls::copyOf(int fd)
{
    // The duplicate keeps the file or folder reachable for restoring after the code under test
    // closes its own descriptor.
    return fileio::Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

void ScriptedCalls::beforeWrite(int fd)
{
    // Only the first write to a regular file since its last sync saves its bytes, so powerCut
    // returns the file to its state at that sync; folders and special files are skipped.
    if (!m_model)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // Keyed by device and inode, so two descriptors of the same file share one saved copy.
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (m_unsynced.count(key))
        return;
    Unsynced u{copyOf(fd), QByteArray(static_cast<qsizetype>(st.st_size), Qt::Uninitialized)};
    fileio::readFullyAt(fd, u.contents.data(), static_cast<std::size_t>(u.contents.size()), 0);
    m_unsynced.emplace(key, std::move(u));
}

void ScriptedCalls::synced(int fd)
{
    if (!m_model)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        const fileio::FileId dir = fileio::idOf(st);
        // A folder sync makes every name change inside it durable; a shadow kept for a removed or
        // replaced name is no longer needed and is unlinked.
        std::erase_if(m_names, [&](const NameChange& c) {
            if (!(c.dir == dir))
                return false;
            if (!c.shadow.isEmpty())
                ::unlinkat(c.kind == NameChange::Removed ? c.fromDir.get() : c.toDir.get(), c.shadow.constData(), 0);
            return true;
        });
        return;
    }
    // A file sync makes its current bytes durable, so its saved copy is dropped.
    m_unsynced.erase(std::make_pair(st.st_dev, st.st_ino));
}

QByteArray ScriptedCalls::shadowOf(int dir, const char* name)
{
    // Only a name that is not a folder can be hard-linked; an absent name or a folder gets no
    // shadow.
    if (!isRegularOrLink(dir, name))
        return {};
    const QByteArray shadow = ".gp-powercut-" + QByteArray::number(++m_shadows);
    if (::linkat(dir, name, dir, shadow.constData(), 0) != 0)
        return {};
    return shadow;
}

void ScriptedCalls::powerCut()
{
    // Each saved file is cut to its saved length and rewritten through the duplicate descriptor,
    // bringing back its bytes as of its last sync.
    for (auto& [key, u] : m_unsynced) {
        (void)key;
        if (::ftruncate(u.fd.get(), u.contents.size()) != 0)
            continue;
        ssize_t done = 0;
        while (done < u.contents.size()) {
            const ssize_t n = ::pwrite(u.fd.get(), u.contents.constData() + done,
                                       static_cast<size_t>(u.contents.size() - done), done);
            if (n <= 0)
                break;
            done += n;
        }
    }
    m_unsynced.clear();
    // Undone newest first: a temporary file made and then renamed over a target is renamed back
    // and its shadow restored as the target before the temporary name is removed.
    for (auto c = m_names.rbegin(); c != m_names.rend(); ++c) {
        switch (c->kind) {
        case NameChange::Made:
            ::unlinkat(c->fromDir.get(), c->from.constData(), 0);
            break;
        case NameChange::FolderMade:
            ::unlinkat(c->fromDir.get(), c->from.constData(), AT_REMOVEDIR);
            break;
        // The renamed file goes back to its old name, and the file it replaced comes back from its
        // shadow.
        case NameChange::Renamed:
            ::renameat(c->toDir.get(), c->to.constData(), c->fromDir.get(), c->from.constData());
            if (!c->shadow.isEmpty())
                ::renameat(c->toDir.get(), c->shadow.constData(), c->toDir.get(), c->to.constData());
            break;
        case NameChange::Exchanged:
            ::renameat2(c->fromDir.get(), c->from.constData(), c->toDir.get(), c->to.constData(), RENAME_EXCHANGE);
            break;
        case NameChange::Removed:
            // A removed file comes back from its shadow; one removed without a shadow stays gone.
            if (!c->shadow.isEmpty())
                ::renameat(c->fromDir.get(), c->shadow.constData(), c->fromDir.get(), c->from.constData());
            break;
        }
    }
    m_names.clear();
    // Faults, the model and counting are all turned off, so the recovery that follows runs on real
    // calls, with no number and no record.
    m_crashed = false;
    m_faultAt = 0;
    m_model = false;
    m_count = [](const char*) { return false; };
}

int ScriptedCalls::openAt(int dir, const char* name, int flags, mode_t mode)
{
    if (next("openAt", QString::fromUtf8(name)) == Verdict::Fail)
        return failWith(errno);
    // Whether the name is new is checked before the open, since it exists afterwards; only a newly
    // made name is recorded for removal.
    const bool mayMake = m_model && (flags & O_CREAT) && !exists(dir, name);
    const int fd = SystemCalls::openAt(dir, name, flags, mode);
    if (fd >= 0 && mayMake)
        m_names.push_back({NameChange::Made, idOfFd(dir), copyOf(dir), name, {}, {}, {}});
    return fd;
}

ssize_t ScriptedCalls::write(int fd, const void* data, std::size_t size)
{
    const Verdict v = next("write", fileOf(fd) + QStringLiteral(" %1 bytes").arg(size));
    if (v == Verdict::Fail)
        return failWith(errno);
    // The file's bytes are saved before the real write changes them.
    beforeWrite(fd);
    // A halved write moves size / 2 bytes, 2 of 5 for example; a one-byte write is never halved,
    // so it cannot become a write of zero bytes.
    return SystemCalls::write(fd, data, v == Verdict::Half && size > 1 ? size / 2 : size);
}

ssize_t ScriptedCalls::writeAt(int fd, const void* data, std::size_t size, off_t offset)
{
    const Verdict v = next("writeAt", fileOf(fd) + QStringLiteral(" %1 bytes at %2").arg(size).arg(offset));
    if (v == Verdict::Fail)
        return failWith(errno);
    beforeWrite(fd);
    return SystemCalls::writeAt(fd, data, v == Verdict::Half && size > 1 ? size / 2 : size, offset);
}

ssize_t ScriptedCalls::copyRange(int in, off_t* inOffset, int out, off_t* outOffset, std::size_t size)
{
    const Verdict v = next("copyRange", fileOf(out) + QStringLiteral(" %1 bytes").arg(size));
    if (v == Verdict::Fail)
        return failWith(errno);
    beforeWrite(out);
    return SystemCalls::copyRange(in, inOffset, out, outOffset, v == Verdict::Half && size > 1 ? size / 2 : size);
}

int ScriptedCalls::syncData(int fd)
{
    if (next("syncData", fileOf(fd)) == Verdict::Fail)
        return failWith(errno);
    const int r = SystemCalls::syncData(fd);
    // Only a sync that succeeds counts as durable; after a failed one the saved state is still
    // restored at a power cut.
    if (r == 0)
        synced(fd);
    return r;
}

int ScriptedCalls::sync(int fd)
{
    // Folder syncs are logged under their own name, so a log tells a folder's sync from a file's.
    if (next(isFolder(fd) ? "syncFolder" : "sync", fileOf(fd)) == Verdict::Fail)
        return failWith(errno);
    const int r = SystemCalls::sync(fd);
    if (r == 0)
        synced(fd);
    return r;
}

int ScriptedCalls::truncate(int fd, off_t length)
{
    if (next("truncate", fileOf(fd) + QStringLiteral(" to %1").arg(length)) == Verdict::Fail)
        return failWith(errno);
    beforeWrite(fd);
    return SystemCalls::truncate(fd, length);
}

int ScriptedCalls::renameAt(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    if (next("renameAt", QStringLiteral("%1 -> %2%3")
                             .arg(QString::fromUtf8(from), QString::fromUtf8(to),
                                  flags & RENAME_EXCHANGE    ? QStringLiteral(" (exchange)")
                                  : flags & RENAME_NOREPLACE ? QStringLiteral(" (no replace)")
                                                             : QString())) == Verdict::Fail)
        return failWith(errno);
    if (!m_model)
        return SystemCalls::renameAt(fromDir, from, toDir, to, flags);
    // Only a plain rename can replace its target, so only then is the target shadowed; an exchange
    // keeps both files, and a no-replace rename has nothing to overwrite.
    const QByteArray shadow = flags == 0 ? shadowOf(toDir, to) : QByteArray();
    const int r = SystemCalls::renameAt(fromDir, from, toDir, to, flags);
    // A failed rename changed nothing, so the shadow made for it is removed and nothing is
    // recorded.
    if (r != 0) {
        if (!shadow.isEmpty())
            ::unlinkat(toDir, shadow.constData(), 0);
        return r;
    }
    // Filed under the target folder, the one whose sync makes the change durable.
    m_names.push_back({flags & RENAME_EXCHANGE ? NameChange::Exchanged : NameChange::Renamed, idOfFd(toDir),
                       copyOf(fromDir), from, copyOf(toDir), to, shadow});
    return r;
}

int ScriptedCalls::linkAt(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (next("linkAt", QStringLiteral("%1 -> %2").arg(QString::fromUtf8(from), QString::fromUtf8(to))) ==
        Verdict::Fail)
        return failWith(errno);
    const int r = SystemCalls::linkAt(fromDir, from, toDir, to, flags);
    // A new hard link is recorded like a newly made name, undone by unlinking it.
    if (r == 0 && m_model)
        m_names.push_back({NameChange::Made, idOfFd(toDir), copyOf(toDir), to, {}, {}, {}});
    return r;
}

int ScriptedCalls::unlinkAt(int dir, const char* name, int flags)
{
    if (next("unlinkAt", QString::fromUtf8(name)) == Verdict::Fail)
        return failWith(errno);
    // Folder removals pass through unrecorded, since a folder cannot be hard-linked into a shadow.
    if (!m_model || (flags & AT_REMOVEDIR))
        return SystemCalls::unlinkAt(dir, name, flags);
    const QByteArray shadow = shadowOf(dir, name);
    const int r = SystemCalls::unlinkAt(dir, name, flags);
    if (r != 0) {
        if (!shadow.isEmpty())
            ::unlinkat(dir, shadow.constData(), 0);
        return r;
    }
    m_names.push_back({NameChange::Removed, idOfFd(dir), copyOf(dir), name, {}, {}, shadow});
    return r;
}

int ScriptedCalls::mkdirAt(int dir, const char* name, mode_t mode)
{
    if (next("mkdirAt", QString::fromUtf8(name)) == Verdict::Fail)
        return failWith(errno);
    const int r = SystemCalls::mkdirAt(dir, name, mode);
    // Undoing newest first removes what was made inside the folder before the folder itself.
    if (r == 0 && m_model)
        m_names.push_back({NameChange::FolderMade, idOfFd(dir), copyOf(dir), name, {}, {}, {}});
    return r;
}

int ScriptedCalls::setLock(int fd, struct flock& lock)
{
    // Locks are numbered and can be faulted but take no part in the power-cut model.
    if (next("setLock", fileOf(fd)) == Verdict::Fail)
        return failWith(errno);
    return SystemCalls::setLock(fd, lock);
}
