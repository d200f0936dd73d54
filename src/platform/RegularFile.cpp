/*
 * Reads a whole file in three steps: open it once, check the open descriptor with fstat, and read
 * it with pread up to the size measured then. read wraps the open and close around readOpen and
 * reports the reason and the file's status through optional out-parameters.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

namespace {

std::optional<QByteArray> readOpen(int fd, qint64 maxBytes, Failure& failure, struct stat& st)
{
    if (::fstat(fd, &st) != 0) {
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        failure = Failure::NotRegular;
        return std::nullopt;
    }
    // The size is checked before any buffer is allocated. With maxBytes 1000, a 1001-byte file
    // gives TooLarge and nothing is read.
    if (st.st_size > maxBytes) {
        failure = Failure::TooLarge;
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Reads at offset done, so the descriptor's file position plays no part. An EINTR retries
        // the same range.
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = Failure::Unreadable;
            return std::nullopt;
        }
        if (n == 0)
            break; // shrank since it was measured: what it holds now
        done += n;
    }
    // Drops the unread tail when the file shrank after fstat.
    bytes.truncate(done);
    return bytes;
}

} // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Failure* failure, struct stat* opened)
{
    Failure why = Failure::None;
    struct stat st {};
    std::optional<QByteArray> bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOENT, or ENOTDIR for a path component that is not a folder, counts as Missing. Any
        // other open error counts as Unreadable.
        why = errno == ENOENT || errno == ENOTDIR ? Failure::Missing : Failure::Unreadable;
    } else {
        bytes = readOpen(fd, maxBytes, why, st);
        ::close(fd);
    }
    if (failure)
        *failure = why;
    // st stays zeroed when the open failed. It is filled as soon as fstat succeeds, even when the
    // read then fails.
    if (opened)
        *opened = st;
    return bytes;
}

} // namespace regularfile
