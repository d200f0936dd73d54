#pragma once

#include <QByteArray>

#include <cstddef>
#include <fcntl.h>
#include <sys/types.h>

// The calls on raw file descriptors that the archive files are written and read with,
// each carried through to the end: a signal that interrupts one restarts it, and a
// short read or write goes on from where it stopped.
namespace fileio {

// Reads `size` bytes from `offset`; false on an error or on the end of the file first.
bool readFullyAt(int fd, char* dst, std::size_t size, off_t offset);
// Writes `size` bytes at `offset`; false on an error.
bool writeFullyAt(int fd, const char* src, std::size_t size, off_t offset);
// Writes `size` bytes at the file's position; false on an error.
bool writeFully(int fd, const char* src, std::size_t size);

// The calls that lock and sync the archive files. They go through this one seam so that
// tests can make them fail as a network share without a lock service, or a failing
// disk, would; the program uses the system's own calls.
class SystemCalls {
  public:
    virtual ~SystemCalls() = default;
    // fcntl(fd, F_OFD_SETLK, &lock): 0, or -1 with errno set.
    virtual int setLock(int fd, struct flock& lock);
    // fdatasync(fd): 0, or -1 with errno set.
    virtual int syncData(int fd);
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

// Syncs the folder itself, so that a file just created or named in it keeps its name
// after a crash. Best effort: a folder that cannot be opened is left as it is.
void syncFolder(const QByteArray& folder);

} // namespace fileio
