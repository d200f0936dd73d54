#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// The calls on raw descriptors that every file of ours is written and read with, and the
// folders they live in, held open as descriptors so that no name is looked up twice and
// no link is ever followed inside the program folder.
namespace fileio {

// Every call that changes a file or a folder goes through this one seam (and the opens,
// which may create), so that tests can stop a write at any call, make any call fail as a
// failing disk or a network share without locks would, or lose what was not synced as a
// power cut does. The program uses the system's own calls. Each returns what the system
// call returns, with errno set on a failure.
class SystemCalls {
  public:
    virtual ~SystemCalls() = default;
    // openat(dir, name, flags, mode)
    virtual int openAt(int dir, const char* name, int flags, mode_t mode);
    // write(fd, data, size)
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    // pwrite(fd, data, size, offset)
    virtual ssize_t writeAt(int fd, const void* data, std::size_t size, off_t offset);
    // copy_file_range(in, &inOffset, out, &outOffset, size, 0)
    virtual ssize_t copyRange(int in, off_t* inOffset, int out, off_t* outOffset, std::size_t size);
    // fdatasync(fd): a file's bytes
    virtual int syncData(int fd);
    // fsync(fd): a file with its size and times, or a folder with its names
    virtual int sync(int fd);
    // ftruncate(fd, length)
    virtual int truncate(int fd, off_t length);
    // renameat2(fromDir, from, toDir, to, flags): flags 0, RENAME_NOREPLACE or RENAME_EXCHANGE
    virtual int renameAt(int fromDir, const char* from, int toDir, const char* to, unsigned int flags);
    // linkat(fromDir, from, toDir, to, flags)
    virtual int linkAt(int fromDir, const char* from, int toDir, const char* to, int flags);
    // unlinkat(dir, name, flags)
    virtual int unlinkAt(int dir, const char* name, int flags);
    // mkdirat(dir, name, mode)
    virtual int mkdirAt(int dir, const char* name, mode_t mode);
    // fcntl(fd, F_OFD_SETLK, &lock)
    virtual int setLock(int fd, struct flock& lock);
};

// The calls in use.
SystemCalls& systemCalls();

// Puts other calls in use for as long as it lives (tests).
class UseSystemCalls {
  public:
    explicit UseSystemCalls(SystemCalls& calls);
    ~UseSystemCalls();
    UseSystemCalls(const UseSystemCalls&) = delete;
    UseSystemCalls& operator=(const UseSystemCalls&) = delete;

  private:
    SystemCalls* m_previous;
};

// Reads `size` bytes from `offset`; false on an error or on the end of the file first.
bool readFullyAt(int fd, char* dst, std::size_t size, off_t offset);
// Writes `size` bytes at `offset`; false on an error. A signal that interrupts a call
// restarts it and a short write goes on from where it stopped, here and below.
bool writeFullyAt(int fd, const char* src, std::size_t size, off_t offset);
// Writes `size` bytes at the file's position; false on an error.
bool writeFully(int fd, const char* src, std::size_t size);
// fdatasync / fsync / ftruncate through the seam, restarted after a signal; false on an error.
bool syncData(int fd);
bool sync(int fd);
bool truncate(int fd, off_t length);

// An owned descriptor, closed when it goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return isOpen(); }
    int release();
    void reset(int fd = -1);

  private:
    int m_fd = -1;
};

// Why a file or folder could not be opened as one of ours.
enum class Failure {
    None,
    Missing,    // nothing at the name
    Link,       // a symbolic link at the name: never followed
    NotRegular, // a FIFO, a device, a socket (or, for a folder, anything but a folder)
    TooLarge,   // larger than the caller's limit; nothing read
    Exists,     // made with O_EXCL where something stands already
    Unreadable, // no permission, an I/O error
};

// The failure an open that returned -1 stands for, from errno.
Failure failureOf(int error);

// The identity of a file: the device and inode it lives on.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
FileId idOf(const struct stat& st);

// A folder held open by its descriptor: every name below is looked up relative to it,
// so that a folder renamed, or a link put in place of one of its parents, never sends
// a read or a write elsewhere. Movable, not copyable; closed when it goes.
class Dir {
  public:
    Dir() = default;

    // The folder at `path` (links in the path followed: it is where the program or the
    // user chose to work). Closed, with `failure` set, when it cannot be opened.
    static Dir open(const QString& path, Failure* failure = nullptr);
    // The folder `name` directly in `parent`, opened with O_DIRECTORY | O_NOFOLLOW: a link
    // or anything but a folder at the name is refused (Link, NotRegular). With `create`
    // a missing folder is made with mkdirat first (and the parent synced).
    static Dir openIn(const Dir& parent, const QString& name, bool create, Failure* failure = nullptr);

    // Another descriptor of the same folder, for an owner of its own.
    Dir duplicate() const;

    bool isOpen() const { return m_fd.isOpen(); }
    int fd() const { return m_fd.get(); }
    // The folder's path, for what is shown to the user or handed to the desktop; ends
    // with '/'. Never used to reach a file: names go through fd().
    const QString& path() const { return m_path; }
    // The identity of the folder opened.
    FileId id() const;
    // Whether the folder opened is still the folder at its name in `parent`: one fstatat.
    bool stillAt(const Dir& parent, const QString& name) const;

    // fsync of the folder: the names made, renamed or removed in it survive a crash.
    bool sync() const;

  private:
    Dir(Fd fd, QString path) : m_fd(std::move(fd)), m_path(std::move(path)) {}
    Fd m_fd;
    QString m_path;
};

// A file name in the file system's bytes, and back.
QByteArray nativeName(const QString& name);
QString nameOf(const char* native);

// The hidden files of ours, ".groovarium-<random><suffix>": a temporary file being
// written (".tmp"), or an old file moved aside during a change of several files (".old").
// A new random name, and whether a file name (without folder) is one.
inline constexpr char kTemporarySuffix[] = ".tmp";
inline constexpr char kAsideSuffix[] = ".old";
QString temporaryName(const char* suffix = kTemporarySuffix);
bool isTemporaryName(const QString& fileName, const char* suffix = kTemporarySuffix);

// Calls `each` with every name in the folder but "." and "..", in the folder's order, as
// the file system's bytes. False when the folder cannot be listed.
bool forEachName(const Dir& dir, const std::function<void(const char* name)>& each);

// The status of the name itself (a link is a link); false when nothing stands there.
bool statAt(const Dir& dir, const QString& name, struct stat& st);
// Whether anything stands at the name itself: a file, a folder or a link, a dangling one too.
bool nameTaken(const Dir& dir, const QString& name);

// Opens the regular file `name` in `dir` without following a link and without waiting
// (a FIFO is never waited on), and checks it on the descriptor: anything but a regular
// file is refused. `flags` adds to O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC (O_RDONLY,
// O_RDWR, O_CREAT...). `st`, when given, receives the status of the file opened.
Fd openRegular(const Dir& dir, const QString& name, int flags, Failure* failure = nullptr, struct stat* st = nullptr,
               mode_t mode = 0644);

// Copies `length` bytes of `in` from `inOffset` to the end of `out` (its position), in the
// kernel where the file systems allow it; `step`, when given, hears the bytes copied so far
// after each block and stops the copy by answering false. False on a failure or a stop.
bool copyData(int in, off_t inOffset, int out, off_t length, const std::function<bool(off_t)>& step = {});

// The whole content of the regular file `name` in `dir`, as openRegular opens it; exactly
// the size seen at opening is read. Nothing, with the reason, otherwise.
std::optional<QByteArray> readRegular(const Dir& dir, const QString& name, qint64 maxBytes,
                                      Failure* failure = nullptr, struct stat* st = nullptr);
// The same for a file already open.
std::optional<QByteArray> readOpen(int fd, qint64 maxBytes, Failure* failure = nullptr, struct stat* st = nullptr);

// rename within or between folders, replacing what stands at `to` (a link is replaced,
// never followed). False on a failure.
bool rename(const Dir& fromDir, const QString& from, const Dir& toDir, const QString& to);

enum class RenameResult { Done, NameTaken, Unsupported, Failed };
// A rename that never replaces: anything at `to`, a link, or a name that the folder does
// not tell apart from `to` (another case on a disk that ignores case), is left alone and
// the answer is NameTaken. Uses RENAME_NOREPLACE; where the file system lacks it, a hard
// link then the removal of the old name; where it has neither, Unsupported.
RenameResult renameNoReplace(const Dir& fromDir, const QString& from, const Dir& toDir, const QString& to);
// Swaps the two names at once (RENAME_EXCHANGE): neither is ever missing. Unsupported
// where the file system cannot (FAT, exFAT, some shares): the caller then does without.
RenameResult exchange(const Dir& dirA, const QString& a, const Dir& dirB, const QString& b);

// unlinkat of a file; true when it is gone (or was never there).
bool remove(const Dir& dir, const QString& name);

// Whether the folder tells apart two names that differ only in letter case. Probed by
// making a hidden file of ours and looking it up in the other case; a folder that cannot
// be written is taken to ignore case, the safe answer.
bool tellsCaseApart(const Dir& dir);

} // namespace fileio
