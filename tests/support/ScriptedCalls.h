#pragma once

#include "platform/FileIo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <map>
#include <vector>

// The system-call seam in a test's hands, for as long as the object lives: every call of
// fileio's seam is counted (and named in log()), and one of them can be made to fail, to
// be interrupted, to write half its bytes, or to be the moment the machine stops.
//
// A crash freezes the disk: the call it falls on and every call after it fail with EIO
// and change nothing, so that the code runs on to its end (and its clean-up does nothing),
// as if the process had been killed there. With the power-cut model on, powerCut() then
// also loses what a machine losing its power may lose: the bytes written to a file since
// its last fsync/fdatasync, and the names made, renamed or removed in a folder since that
// folder's last fsync.
class ScriptedCalls : public fileio::SystemCalls {
  public:
    enum class Fault {
        Error,     // the call fails with `error` and changes nothing
        Interrupt, // the call fails with EINTR and changes nothing
        Short,     // a write moves half its bytes (at least one); other calls are untouched
        Crash,     // the machine stops before the call: it and every later call fail
    };

    explicit ScriptedCalls(bool powerCutModel = false);
    ~ScriptedCalls() override;

    // The `n`th call (from 1) gets `fault`. One fault at a time.
    void faultAt(int n, Fault fault, int error = EIO);
    // Calls made so far.
    int calls() const { return m_calls; }
    // One line per call, "renameAt .groovarium-x.tmp -> Rock_Foto_A_1.jpg", for the
    // messages of a failing test.
    const QStringList& log() const { return m_log; }
    bool crashed() const { return m_crashed; }
    // Only the calls that `count` accepts (by name: "openAt", "write"...) are counted and
    // can take the fault; the others go through. All by default.
    void countOnly(std::function<bool(const char* call)> count) { m_count = std::move(count); }

    // With the power-cut model: drops every write and every name not synced, as the disk
    // holds them after the power comes back. Ends the crash: the seam lets calls through
    // again, uncounted.
    void powerCut();

    int openAt(int dir, const char* name, int flags, mode_t mode) override;
    ssize_t write(int fd, const void* data, std::size_t size) override;
    ssize_t writeAt(int fd, const void* data, std::size_t size, off_t offset) override;
    ssize_t copyRange(int in, off_t* inOffset, int out, off_t* outOffset, std::size_t size) override;
    int syncData(int fd) override;
    int sync(int fd) override;
    int truncate(int fd, off_t length) override;
    int renameAt(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) override;
    int linkAt(int fromDir, const char* from, int toDir, const char* to, int flags) override;
    int unlinkAt(int dir, const char* name, int flags) override;
    int mkdirAt(int dir, const char* name, mode_t mode) override;
    int setLock(int fd, struct flock& lock) override;

  private:
    enum class Verdict { Real, Fail, Half };
    // Counts the call and says what becomes of it.
    Verdict next(const char* call, const QString& detail);
    int failWith(int error);

    // The power-cut model's memory.
    struct Unsynced {
        fileio::Fd fd;       // a descriptor of the file, to put its synced bytes back
        QByteArray contents; // as of its last sync
    };
    struct NameChange {
        enum Kind { Made, Renamed, Exchanged, Removed, FolderMade } kind;
        fileio::FileId dir;   // the folder whose sync makes it last
        fileio::Fd fromDir;   // where the name was (Renamed, Exchanged), or is (Made, Removed)
        QByteArray from;
        fileio::Fd toDir;
        QByteArray to;
        QByteArray shadow; // a hard link keeping the file replaced or removed, in toDir (or fromDir)
    };
    void beforeWrite(int fd);
    void synced(int fd);
    QByteArray shadowOf(int dir, const char* name);
    static fileio::Fd copyOf(int fd);

    bool m_model;
    int m_calls = 0;
    int m_faultAt = 0;
    Fault m_fault = Fault::Error;
    int m_error = EIO;
    bool m_crashed = false;
    std::function<bool(const char*)> m_count;
    QStringList m_log;
    std::map<std::pair<dev_t, ino_t>, Unsynced> m_unsynced;
    std::vector<NameChange> m_names;
    int m_shadows = 0;
    fileio::UseSystemCalls m_inUse{*this};
};
