#pragma once

#include "platform/FileIo.h"

#include <cerrno>

// The archive's lock and sync calls made to fail, as on a network share without a lock
// service (lockError ENOLCK, ...) or a disk that fails (syncError EIO), for as long as
// the object lives. An error of 0 lets the real call through.
class FailingCalls : public fileio::SystemCalls {
  public:
    explicit FailingCalls(int lockError = 0, int syncError = 0) : lockError(lockError), syncError(syncError) {}

    int setLock(int fd, struct flock& lock) override
    {
        ++lockCalls;
        if (lockError == 0)
            return SystemCalls::setLock(fd, lock);
        errno = lockError;
        return -1;
    }
    int syncData(int fd) override
    {
        if (syncError == 0)
            return SystemCalls::syncData(fd);
        errno = syncError;
        return -1;
    }

    int lockError;
    int syncError;
    int lockCalls = 0;

  private:
    fileio::UseSystemCalls m_inUse{*this};
};
