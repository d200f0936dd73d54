#pragma once

#include "platform/FileIo.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class ProgramFolder;
class TArchivio;

// The rollback journal of a change to a card and its photos: a small hidden file beside
// the archive, ".<archive>.vin-journal", written and synced before the first byte of the
// change reaches the archive or the photo folder, and removed once the change is whole
// (its removal is the change's commit). It holds what the change overwrites: the card's
// old bytes (or, for a new card, the archive's old length), and for each photo whether a
// file stood at its name and the hidden name that old file was moved aside to.
//
// The archive's byte format does not change: all the safety lives beside it.
//
// Layout (little-endian integers; texts as a u16 byte count then the file system's bytes):
//   "GPJ1"           magic
//   u32              the journal's whole size, checksum included
//   text             the archive's file name ("Rock.vin")
//   i64              the card's offset in the archive
//   i64              the archive's length before the change
//   u32 + bytes      the archive's bytes from the offset as they were (at most one card;
//                    none for a card appended at the end)
//   u8               photos (0-2), each: text name in Foto_Vinili; u8 1 if a file stood
//                    there; text the hidden name it is moved aside to (".groovarium-*.old",
//                    empty when none stood there); text the hidden name the new photo is
//                    written under (".groovarium-*.tmp")
//   32 bytes         SHA-256 of everything before
//
// A journal that is complete (size and checksum right) means that a change may be half
// done: it is rolled back. A torn one (short, or a wrong checksum) was never synced, so
// nothing of its change was touched yet: it is removed.
namespace journal {

struct Photo {
    QString name;     // in Foto_Vinili: "Rock_Foto_A_12.jpg"
    bool existed = false;
    QString aside;    // where the old file goes, when one existed
    QString incoming; // the new photo's temporary name
    bool operator==(const Photo&) const = default;
};

struct Record {
    QString archive; // the archive's file name
    std::int64_t offset = 0;
    std::int64_t oldLength = 0;
    QByteArray oldBytes;
    std::vector<Photo> photos;
    bool operator==(const Record&) const = default;
};

// ".Rock.vin-journal" for "Rock.vin".
QString fileName(const QString& archiveFileName);
// Whether a journal name is that of some archive's journal, and the archive's file name.
std::optional<QString> archiveOf(const QString& journalFileName);

QByteArray encode(const Record& record);
// The record of a complete journal; nothing for a torn or foreign one.
std::optional<Record> decode(const QByteArray& bytes);

// Whether a journal waits beside the archive: one fstatat.
bool pending(const fileio::Dir& folder, const QString& archiveFileName);

// What a look at a journal found, for a checker that reports before it repairs.
enum class State { None, Complete, Torn, Foreign };
State inspect(const fileio::Dir& folder, const QString& archiveFileName, Record* record = nullptr);

enum class Recovery {
    Nothing,    // no journal
    RolledBack, // a complete journal: the card and its photos are back as they were
    TornRemoved,
    Failed, // a step failed (an I/O error): the journal stays for the next open
};

// Rolls back or removes the archive's journal. The archive must be open and held under its
// write lock (TArchivioLock). TArchivio::open calls this itself when a journal waits, so a
// caller that only opens archives never needs it; a checker that wants to roll back
// explicitly opens the archive, takes the write lock and calls it.
Recovery recover(TArchivio& archive);

// Rolls back the change `record` describes on the archive held under its write lock:
// the photos put back, the card's old bytes written and the old length restored, each
// synced, then the journal removed. False when a step failed: the journal then stays.
bool rollBack(TArchivio& archive, const Record& record);

// The hidden files a journal's change leaves when the program stops between the commit
// and their removal: old photos moved aside (".groovarium-*.old"). Removed from `photos`
// once older than an hour, when no journal waits in `folder` that could still need them.
// Returns how many.
int removeStaleAsides(const fileio::Dir& folder, const fileio::Dir& photos,
                      std::chrono::seconds age = std::chrono::seconds(3600));

// The clean-up when an archive is opened: every journal waiting in the program folder is
// rolled back (each under its archive's lock; an archive another program is saving
// into is left to that program), then the stale temporary files of ours go from the
// folder and its two folders, and the old photos moved aside by an interrupted change,
// once older than `age` (an hour; tests give 0).
void tidy(const ProgramFolder& folder, std::chrono::seconds age = std::chrono::seconds(3600));

} // namespace journal
