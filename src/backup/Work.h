#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>

// A long task of the backup layer as its window sees it: what it is doing, how far it
// has gone, and the cancel button. The task runs on a thread of its own.
namespace backup {

enum class Phase {
    Copy,    // the files go into the backup
    Verify,  // the backup is read back and every file checked
    Restore, // the backup's files go into the program folder
};

struct Progress {
    Phase phase = Phase::Copy;
    QString file; // the file being handled, as in the backup
    qint64 done = 0;
    qint64 total = 0;
};

// The user pressed "Annulla": the task stops at the next block and leaves nothing behind.
class Cancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "cancelled"; }
};

class Work {
  public:
    // Told of every step, on the task's thread.
    std::function<void(const Progress&)> onProgress;
    // Set from any thread; the task throws Cancelled at its next step.
    std::atomic<bool> cancel{false};

    void start(Phase phase, qint64 total)
    {
        m_progress = Progress{phase, QString(), 0, total};
        report();
    }
    void file(const QString& path)
    {
        m_progress.file = path;
        step(0);
    }
    // Adds `bytes` to what is done. Throws Cancelled.
    void step(qint64 bytes)
    {
        m_progress.done += bytes;
        report();
        if (cancel.load(std::memory_order_relaxed))
            throw Cancelled();
    }
    const Progress& progress() const { return m_progress; }

  private:
    void report()
    {
        if (onProgress)
            onProgress(m_progress);
    }
    Progress m_progress;
};

// Why a backup or a restore did not go through. `file` is the file concerned, when one is.
class Failure : public std::runtime_error {
  public:
    enum class Reason {
        TargetFull,   // the backup's disk filled up
        TargetTooBig, // the backup's disk takes no file this large (FAT32: 4 GiB), or a file-size limit
        TargetWrite,  // the backup could not be written: no such folder, no rights, a stick pulled out
        SourceRead,   // a file of the program folder could not be read
        ArchiveBusy,  // another program kept an archive locked past the wait
        VerifyFailed, // what was written did not read back the same
        NoSpace,      // the program folder's disk cannot take the files to restore
        FolderWrite,  // the program folder could not be written
        ReadOnly,     // an archive to replace, or the program folder, is read-only
        Changed,      // the backup file changed after it was checked
    };
    Failure(Reason reason, QString file, const std::string& detail)
        : std::runtime_error(detail), reason(reason), file(std::move(file))
    {
    }
    Reason reason;
    QString file;
};

} // namespace backup
