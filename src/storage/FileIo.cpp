/*
 * Retries every read and write until all bytes have moved, and sends locking and data sync through
 * a SystemCalls object reached by an atomic pointer, which tests can swap for a while; syncFolder
 * passes its work to safefile.
 */
#include "storage/FileIo.h"

#include "platform/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fileio {

namespace {

// Repeats `call(done, left)`, one system call on the `left` bytes after the first
// `done`, until every byte has gone through; false on an error or when nothing moves.
template <class Call> bool everyByte(std::size_t size, Call call)
{
    std::size_t done = 0;
    while (done < size) {
        // For size 10, a first call that moves 4 bytes leaves done at 4, and the next call gets
        // the 6 bytes from there.
        const ssize_t n = call(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero count, as pread gives at the end of the file, would otherwise repeat the same
        // call forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool readFullyAt(int fd, char* dst, std::size_t size, off_t offset)
{
    return everyByte(size, [&](std::size_t done, std::size_t left) {
        return ::pread(fd, dst + done, left, offset + static_cast<off_t>(done));
    });
}

bool writeFullyAt(int fd, const char* src, std::size_t size, off_t offset)
{
    return everyByte(size, [&](std::size_t done, std::size_t left) {
        return ::pwrite(fd, src + done, left, offset + static_cast<off_t>(done));
    });
}

bool writeFully(int fd, const char* src, std::size_t size)
{
    return everyByte(size, [&](std::size_t done, std::size_t left) { return ::write(fd, src + done, left); });
}

int SystemCalls::setLock(int fd, struct flock& lock)
{
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

int SystemCalls::syncData(int fd)
{
    return ::fdatasync(fd);
}

namespace {

SystemCalls g_systemCalls;
std::atomic<SystemCalls*> g_inUse{&g_systemCalls};

} // namespace

SystemCalls& systemCalls()
{
    return *g_inUse.load();
}

// Each destructor restores the pointer its constructor found, so nested swaps must end in reverse
// order.
UseSystemCalls::UseSystemCalls(SystemCalls& calls) : m_previous(g_inUse.exchange(&calls)) {}

UseSystemCalls::~UseSystemCalls()
{
    g_inUse.store(m_previous);
}

void syncFolder(const QByteArray& folder)
{
    safefile::syncFolder(folder);
}

} // namespace fileio
