#include "storage/FileIo.h"

#include "platform/SafeFile.h"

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
        const ssize_t n = call(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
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

void syncFolder(const QByteArray& folder)
{
    safefile::syncFolder(folder);
}

} // namespace fileio
