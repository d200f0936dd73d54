#pragma once

#include "platform/FileIo.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QIODevice;
class SeamDevice;

// How every file of ours is written: never by its final name. The bytes go to a hidden
// temporary file in the same folder, named so that it is plainly ours
// (".groovarium-<random>.tmp") and held under a write lock while it is written; commit()
// syncs it, renames it over the final name and syncs the folder. A rename replaces
// whatever stands at the name, a symbolic link too, without touching the link's target,
// so a link planted in a shared folder never sends a write elsewhere. Until commit()
// succeeds the final name keeps its earlier file byte for byte, and a failed or
// abandoned write leaves no temporary file behind.
//
// Every call that changes the disk goes through the system-call seam (fileio), the
// writes of device() too, so that the tests of crashes and failing disks reach them.
//
// Writers of every kind use it: a whole buffer (safefile::writeBytes), Qt's writers of
// pictures and PDFs (device()), a streaming writer or a copy on the raw descriptor
// (handle()), and a writer that reads back what it wrote before it decides (handle() or
// temporaryPath(), then commit() or discard()).
class SafeFile {
  public:
    // What is done with the folder before the temporary file is made there: a folder the
    // user chose (a PDF, a backup, an export, a saved photo) loses the temporary files of
    // ours that a program ended during a write left there (older than an hour, held by no
    // writer); the program folder's own folders are cleaned when an archive is opened, and
    // a cache's folder never needs it.
    enum class Clean { No, StaleTemporaries };

    // Creates the temporary file beside `finalPath` (its folder is opened by path);
    // isOpen() tells whether that worked.
    explicit SafeFile(QString finalPath, Clean clean = Clean::No);
    // Creates the temporary file for `name` in the folder `dir`, which must outlive this.
    SafeFile(const fileio::Dir& dir, QString name);
    // Discards whatever was not committed.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    bool isOpen() const { return m_fd.isOpen(); }
    QString finalPath() const;
    const fileio::Dir& folder() const { return *m_dir; }
    const QString& name() const { return m_name; }
    // The temporary file while it is open; empty otherwise.
    QString temporaryPath() const;
    // Its name in folder(), while it is open; empty otherwise.
    const QString& temporaryName() const { return m_tempName; }

    // The temporary file, open for reading and writing: for fileio's calls, sync_file_range,
    // copy_file_range, or pread to check what was written. -1 when not open.
    int handle() const { return m_fd.get(); }
    // The same file for Qt's writers (QImageWriter, QPdfWriter); buffered, flushed by
    // commit(). Use either this or handle() for writing, not both.
    QIODevice& device();

    // Appends `size` bytes through handle(); false on a failure (a full disk).
    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }

    // Whether commit() waits for the disk: every file the program keeps is synced with its
    // folder; a cache's file (a thumbnail), which a crash only makes to be made again, is
    // just renamed.
    enum class Sync { Disk, None };
    // Syncs the file, gives it the final name, replacing what stood there, and syncs the
    // folder. False on any failure: the final name is then untouched and the temporary
    // file is gone. The file is closed either way.
    bool commit(Sync sync = Sync::Disk);

    enum class NewResult { Done, NameTaken, Failed };
    // As commit(), but never replaces: when anything, a link too, stands at the final
    // name (or, on a disk that ignores case, a name that differs in case alone) it is
    // left alone and the result is NameTaken.
    NewResult commitNew();

    // Syncs the file and leaves it under its temporary name, open, for a caller that
    // renames it itself as part of a larger change (a card and its photos). False on a
    // failure. release() then gives the temporary name up: it is the caller's.
    bool syncOnly();
    QString release();

    // Drops the temporary file. Safe to call at any time.
    void discard();

  private:
    void create(mode_t mode);
    bool syncForCommit(Sync sync = Sync::Disk);
    void closeFile();

    std::optional<fileio::Dir> m_ownDir; // the folder opened by path, when given one
    const fileio::Dir* m_dir = nullptr;
    QString m_name;
    QString m_tempName;
    fileio::Fd m_fd;
    std::unique_ptr<SeamDevice> m_device;
};

namespace safefile {

// Writes `bytes` as the whole content of `path` through a SafeFile; false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The same for `name` in a folder held open.
bool writeBytes(const fileio::Dir& dir, const QString& name, const QByteArray& bytes);

// Whether anything stands at `path` itself: a file, a folder or a link, a dangling one
// too. Checks before a "replace?" question use this, never a test that follows links.
bool nameTaken(const QString& path);

// Whether a file name (without folder) is one of our hidden files: a temporary file, or
// an old photo moved aside during a save. Neither is part of the collection.
bool isTemporaryName(const QString& fileName);

// Syncs the folder itself, so that a file just named in it keeps that name after a
// crash. Best effort: a folder that cannot be opened is left as it is.
void syncFolder(const QByteArray& folder);

// A temporary file is stale when older than this: no write of ours lasts an hour.
inline constexpr std::chrono::seconds kStaleAfter{3600};

// Removes the temporary files of ours in `folder` (not below it) left by a program that
// ended during a write: older than `age` and held by no writer. Nothing else in the
// folder is touched. Returns how many were removed.
int removeStaleTemporaries(const fileio::Dir& folder, std::chrono::seconds age = kStaleAfter);
int removeStaleTemporaries(const QString& folder, std::chrono::seconds age = kStaleAfter);

} // namespace safefile
