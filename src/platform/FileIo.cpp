/*
 * Wraps the Linux file calls the archive code needs: opens relative to a folder descriptor,
 * complete reads and writes, syncs, renames that do not replace, links, and folder listings. Each
 * call that can be swapped goes through the SystemCalls set that systemCalls() returns.
 * UseSystemCalls installs another set for its lifetime and puts back the previous one, so failures
 * can be injected. Fd owns one descriptor and Dir an open folder with its path, so names opened
 * through a Dir stay in that folder even if the path is later changed. Failures are sorted into
 * the Failure enum through optional out-parameters, and calls interrupted by a signal are retried.
 */
#include "platform/FileIo.h"

#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace fileio {

// Each member forwards straight to the system call of the same meaning, keeping its return value
// and errno.
int SystemCalls::openAt(int dir, const char* name, int flags, mode_t mode)
{
    return ::openat(dir, name, flags, mode);
}

ssize_t SystemCalls::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

ssize_t SystemCalls::writeAt(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

ssize_t SystemCalls::copyRange(int in, off_t* inOffset, int out, off_t* outOffset, std::size_t size)
{
    return ::copy_file_range(in, inOffset, out, outOffset, size, 0);
}

int SystemCalls::syncData(int fd)
{
    return ::fdatasync(fd);
}

int SystemCalls::sync(int fd)
{
    return ::fsync(fd);
}

int SystemCalls::truncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int SystemCalls::renameAt(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    return ::renameat2(fromDir, from, toDir, to, flags);
}

int SystemCalls::linkAt(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    return ::linkat(fromDir, from, toDir, to, flags);
}

int SystemCalls::unlinkAt(int dir, const char* name, int flags)
{
    return ::unlinkat(dir, name, flags);
}

int SystemCalls::mkdirAt(int dir, const char* name, mode_t mode)
{
    return ::mkdirat(dir, name, mode);
}

int SystemCalls::setLock(int fd, struct flock& lock)
{
    // An open-file-description lock set without waiting: a conflicting lock makes the call fail at
    // once instead of blocking. The lock belongs to this open of the file, not to the process.
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

namespace {

SystemCalls g_systemCalls;
// An atomic pointer, so swapping the set and reading it from different threads never tears the
// pointer.
std::atomic<SystemCalls*> g_inUse{&g_systemCalls};

// Repeats `call(done, left)`, one system call on the `left` bytes after the first
// `done`, until every byte has gone through; false on an error or when nothing moves.
template <class Call> bool everyByte(std::size_t size, Call call)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = call(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 also fails: a write that moves nothing, or a read that meets the end of
        // the file before size bytes, would otherwise loop forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Repeats a call that a signal interrupted.
template <class Call> bool restarted(Call call)
{
    for (;;) {
        // Suited to calls that return 0 on success and set errno on failure; any error other than
        // EINTR ends the retries.
        if (call() == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

SystemCalls& systemCalls()
{
    return *g_inUse.load();
}

// The constructor saves the set it replaces and the destructor restores it, so nested uses must
// end in reverse order.
UseSystemCalls::UseSystemCalls(SystemCalls& calls) : m_previous(g_inUse.exchange(&calls)) {}

UseSystemCalls::~UseSystemCalls()
{
    g_inUse.store(m_previous);
}

bool readFullyAt(int fd, char* dst, std::size_t size, off_t offset)
{
    return everyByte(size, [&](std::size_t done, std::size_t left) {
        // Reads go to pread directly, not through the swappable set. The offset moves on by done,
        // so a short read resumes where it stopped.
        return ::pread(fd, dst + done, left, offset + static_cast<off_t>(done));
    });
}

bool writeFullyAt(int fd, const char* src, std::size_t size, off_t offset)
{
    return everyByte(size, [&](std::size_t done, std::size_t left) {
        return systemCalls().writeAt(fd, src + done, left, offset + static_cast<off_t>(done));
    });
}

bool writeFully(int fd, const char* src, std::size_t size)
{
    return everyByte(size,
                     [&](std::size_t done, std::size_t left) { return systemCalls().write(fd, src + done, left); });
}

bool syncData(int fd)
{
    return restarted([&] { return systemCalls().syncData(fd); });
}

bool sync(int fd)
{
    return restarted([&] { return systemCalls().sync(fd); });
}

bool truncate(int fd, off_t length)
{
    return restarted([&] { return systemCalls().truncate(fd, length); });
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    // The descriptor this object held is closed and the other's taken over, leaving the other at
    // -1; assigning to itself keeps the descriptor.
    if (this != &other)
        reset(other.release());
    return *this;
}

int Fd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Fd::reset(int fd)
{
    // A negative value means no descriptor, so release() followed by destruction closes nothing.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

Failure failureOf(int error)
{
    switch (error) {
    // ENOTDIR counts as missing here because a component of the path that is not a folder means
    // the name cannot exist.
    case ENOENT:
    case ENOTDIR:
        return Failure::Missing;
    case ELOOP:
        return Failure::Link;
    case EISDIR: // a folder opened for writing
    case ENXIO: // a socket, or a FIFO without a reader opened for writing
    case ENODEV:
        return Failure::NotRegular;
    case EEXIST:
        return Failure::Exists;
    default:
        return Failure::Unreadable;
    }
}

FileId idOf(const struct stat& st)
{
    // Device and inode identify the file itself, whatever name it is reached by.
    return FileId{st.st_dev, st.st_ino};
}

QByteArray nativeName(const QString& name)
{
    // Uses Qt's local file name encoding; nameOf reverses it.
    return QFile::encodeName(name);
}

QString nameOf(const char* native)
{
    return QFile::decodeName(native);
}

namespace {

constexpr char kTempPrefix[] = ".groovarium-";
// 36^12 is about 4.7e18 and 2^64 about 1.8e19, so 13 base-36 digits are needed and are always
// enough.
constexpr int kRandomMaxChars = 13; // a 64-bit number in base 36

void set(Failure* failure, Failure value)
{
    if (failure)
        *failure = value;
}

// An open of one of our names, restarted after a signal.
int openNamed(int dir, const QString& name, int flags, mode_t mode)
{
    const QByteArray native = nativeName(name);
    for (;;) {
        // O_CLOEXEC is always added, so descriptors do not leak into programs this process starts.
        const int fd = systemCalls().openAt(dir, native.constData(), flags | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

} // namespace

QString temporaryName(const char* suffix)
{
    // Gives the prefix, up to 13 lowercase base-36 digits, then the suffix, for instance
    // .groovarium-k3x9q.tmp with the suffix .tmp.
    return QLatin1String(kTempPrefix) + QString::number(QRandomGenerator::global()->generate64(), 36) +
           QLatin1String(suffix);
}

bool isTemporaryName(const QString& fileName, const char* ending)
{
    const QLatin1StringView prefix(kTempPrefix), suffix(ending);
    // Accepts only what temporaryName builds: the prefix, 1 to 13 digits or lowercase letters,
    // then the ending. An uppercase letter or a dot in the middle rejects the name.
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

Dir Dir::open(const QString& path, Failure* failure)
{
    Fd fd(openNamed(AT_FDCWD, path, O_RDONLY | O_DIRECTORY, 0));
    if (!fd) {
        set(failure, errno == ENOTDIR ? Failure::NotRegular : failureOf(errno));
        return {};
    }
    set(failure, Failure::None);
    // The path always ends in a slash, so openIn can append a name directly.
    return Dir(std::move(fd), path.endsWith(u'/') ? path : path + u'/');
}

Dir Dir::openIn(const Dir& parent, const QString& name, bool create, Failure* failure)
{
    const auto opened = [&] { return openNamed(parent.fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0); };
    Fd fd(opened());
    // A folder is created only when it is missing and creation was asked for. On EEXIST another
    // process made it meanwhile, and the reopen below picks it up.
    if (!fd && errno == ENOENT && create) {
        const QByteArray native = nativeName(name);
        // After mkdirat the parent is synced so the new entry reaches the disk; the mode 0777 is
        // further reduced by the umask.
        if (restarted([&] { return systemCalls().mkdirAt(parent.fd(), native.constData(), 0777); }))
            parent.sync();
        else if (errno != EEXIST) {
            set(failure, Failure::Unreadable);
            return {};
        }
        fd.reset(opened());
    }
    if (!fd) {
        // O_NOFOLLOW answers ELOOP for a link, O_DIRECTORY ENOTDIR for anything else but
        // a folder (a link to a folder included, on some kernels).
        struct stat st {};
        // A stat that does not follow links tells a link apart from any other non-folder.
        if (errno == ENOTDIR || errno == ELOOP)
            set(failure, statAt(parent, name, st) && S_ISLNK(st.st_mode) ? Failure::Link : Failure::NotRegular);
        else
            set(failure, failureOf(errno));
        return {};
    }
    set(failure, Failure::None);
    return Dir(std::move(fd), parent.path() + name + u'/');
}

Dir Dir::duplicate() const
{
    // The copy shares the open folder but has its own descriptor; if fcntl fails, the Fd holds -1
    // and the result is not open.
    return isOpen() ? Dir(Fd(::fcntl(fd(), F_DUPFD_CLOEXEC, 0)), m_path) : Dir();
}

FileId Dir::id() const
{
    struct stat st {};
    // An empty FileId when the folder is not open or fstat fails.
    if (!isOpen() || ::fstat(fd(), &st) != 0)
        return {};
    return idOf(st);
}

bool Dir::stillAt(const Dir& parent, const QString& name) const
{
    struct stat st {};
    // Compares the entry now at that name, without following links, with the folder this object
    // holds open, so it fails once the folder has been moved away or replaced.
    return isOpen() && statAt(parent, name, st) && S_ISDIR(st.st_mode) && idOf(st) == id();
}

bool Dir::sync() const
{
    return isOpen() && fileio::sync(fd());
}

bool forEachName(const Dir& dir, const std::function<void(const char* name)>& each)
{
    // fdopendir takes the descriptor it is given: a copy, so that the folder stays open.
    const int copy = dir.isOpen() ? ::fcntl(dir.fd(), F_DUPFD_CLOEXEC, 0) : -1;
    // On success the listing owns the copy, and closedir closes it.
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!listing) {
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            each(entry->d_name);
    }
    ::closedir(listing);
    return true;
}

bool statAt(const Dir& dir, const QString& name, struct stat& st)
{
    // A link is reported as itself, not as the file it points to.
    return ::fstatat(dir.fd(), nativeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool nameTaken(const Dir& dir, const QString& name)
{
    struct stat st {};
    return statAt(dir, name, st);
}

Fd openRegular(const Dir& dir, const QString& name, int flags, Failure* failure, struct stat* st, mode_t mode)
{
    // O_NOFOLLOW refuses a link as the last name, O_NONBLOCK keeps the open of a FIFO from waiting
    // for a writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    Fd fd(openNamed(dir.fd(), name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode));
    if (!fd) {
        set(failure, failureOf(errno));
        return fd;
    }
    struct stat own {};
    struct stat& status = st ? *st : own;
    // The type is checked on what was actually opened, not on the name, which could change between
    // a stat and the open.
    if (::fstat(fd.get(), &status) != 0) {
        set(failure, Failure::Unreadable);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        set(failure, Failure::NotRegular);
        return {};
    }
    set(failure, Failure::None);
    return fd;
}

std::optional<QByteArray> readOpen(int fd, qint64 maxBytes, Failure* failure, struct stat* st)
{
    struct stat own {};
    struct stat& status = st ? *st : own;
    if (::fstat(fd, &status) != 0) {
        set(failure, Failure::Unreadable);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        set(failure, Failure::NotRegular);
        return std::nullopt;
    }
    // The size is checked before anything is allocated, so maxBytes bounds the memory used.
    if (status.st_size > maxBytes) {
        set(failure, Failure::TooLarge);
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Reading at an explicit offset leaves the descriptor's own position untouched.
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            set(failure, Failure::Unreadable);
            return std::nullopt;
        }
        if (n == 0)
            break; // shrank since it was measured: what it holds now
        done += n;
    }
    bytes.truncate(done);
    set(failure, Failure::None);
    return bytes;
}

bool copyData(int in, off_t inOffset, int out, off_t length, const std::function<bool(off_t)>& step)
{
    // Small enough that a stop is heard within a moment, large enough to cost nothing.
    constexpr off_t kBlock = 8 << 20;
    off_t done = 0;
    bool inKernel = true;
    QByteArray buffer;
    while (done < length) {
        const std::size_t want = static_cast<std::size_t>(std::min(kBlock, length - done));
        ssize_t n = -1;
        if (inKernel) {
            off_t from = inOffset + done;
            // The input offset is given explicitly; the null output offset makes the kernel write
            // at the output's current position and move it on.
            n = systemCalls().copyRange(in, &from, out, nullptr, want);
            if (n < 0 && errno == EINTR)
                continue;
            // Another file system, or one without the call: through this process instead.
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EBADF || errno == EPERM)) {
                // Once the kernel copy is refused, every remaining block goes through the buffer.
                inKernel = false;
                continue;
            }
        } else {
            if (buffer.isEmpty())
                buffer.resize(static_cast<qsizetype>(std::min(kBlock, std::max<off_t>(length, 1))));
            n = ::pread(in, buffer.data(), want, inOffset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0 && !writeFully(out, buffer.constData(), static_cast<std::size_t>(n)))
                return false;
        }
        if (n <= 0)
            return false; // an error, or the file shrank under the copy
        done += n;
        // step receives the bytes copied so far; answering false stops the copy and reports a
        // failure.
        if (step && !step(done))
            return false;
    }
    return true;
}

std::optional<QByteArray> readRegular(const Dir& dir, const QString& name, qint64 maxBytes, Failure* failure,
                                      struct stat* st)
{
    const Fd fd = openRegular(dir, name, O_RDONLY, failure, st);
    if (!fd)
        return std::nullopt;
    // The descriptor is closed when fd goes out of scope, after the read.
    return readOpen(fd.get(), maxBytes, failure, st);
}

namespace {

// A rename of ours, restarted after a signal (a network file system may be interrupted).
int renamed(const Dir& fromDir, const QByteArray& from, const Dir& toDir, const QByteArray& to, unsigned int flags)
{
    // Turns the result into 0 or -1 while keeping errno for the callers.
    return restarted([&] { return systemCalls().renameAt(fromDir.fd(), from.constData(), toDir.fd(), to.constData(), flags); })
               ? 0
               : -1;
}

} // namespace

bool rename(const Dir& fromDir, const QString& from, const Dir& toDir, const QString& to)
{
    return renamed(fromDir, nativeName(from), toDir, nativeName(to), 0) == 0;
}

namespace {

bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

} // namespace

RenameResult renameNoReplace(const Dir& fromDir, const QString& from, const Dir& toDir, const QString& to)
{
    const QByteArray a = nativeName(from), b = nativeName(to);
    // RENAME_NOREPLACE checks for the name and moves the file in one step, answering EEXIST if the
    // name is taken.
    if (renamed(fromDir, a, toDir, b, RENAME_NOREPLACE) == 0)
        return RenameResult::Done;
    if (errno == EEXIST)
        return RenameResult::NameTaken;
    if (!unsupported(errno))
        return RenameResult::Failed;
    // A file system without the no-replace rename (some shares): a hard link never
    // replaces either, and is looked up as the folder looks names up, case and all.
    if (!restarted([&] { return systemCalls().linkAt(fromDir.fd(), a.constData(), toDir.fd(), b.constData(), 0); })) {
        if (errno == EEXIST)
            return RenameResult::NameTaken;
        // EPERM is counted with the unsupported errors here, since a file system may refuse hard
        // links with it.
        return unsupported(errno) || errno == EPERM ? RenameResult::Unsupported : RenameResult::Failed;
    }
    // Both names hold the file now: the old one goes. Should that fail, the file has two
    // names, which loses nothing.
    restarted([&] { return systemCalls().unlinkAt(fromDir.fd(), a.constData(), 0); });
    return RenameResult::Done;
}

RenameResult exchange(const Dir& dirA, const QString& a, const Dir& dirB, const QString& b)
{
    // RENAME_EXCHANGE swaps the two names in one step, so both files must exist.
    if (renamed(dirA, nativeName(a), dirB, nativeName(b), RENAME_EXCHANGE) == 0)
        return RenameResult::Done;
    return unsupported(errno) ? RenameResult::Unsupported : RenameResult::Failed;
}

bool remove(const Dir& dir, const QString& name)
{
    const QByteArray native = nativeName(name);
    // A name already gone counts as removed, so removing twice succeeds.
    return restarted([&] { return systemCalls().unlinkAt(dir.fd(), native.constData(), 0); }) || errno == ENOENT;
}

bool tellsCaseApart(const Dir& dir)
{
    const QString probe = temporaryName();
    // The probe's random name is all lowercase and is created exclusively, so it cannot take over
    // an existing file; if it cannot be created, the answer is false.
    Fd fd(openNamed(dir.fd(), probe, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    if (!fd)
        return false;
    struct stat st {};
    // The uppercase form, for instance .GROOVARIUM-K3X9Q, is found only if the folder ignores
    // case.
    const bool apart = !statAt(dir, probe.toUpper(), st);
    // The probe is closed before it is removed.
    fd.reset();
    remove(dir, probe);
    return apart;
}

} // namespace fileio
