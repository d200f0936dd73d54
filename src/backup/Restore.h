#pragma once

#include "backup/Check.h"
#include "backup/Collection.h"
#include "backup/Work.h"

#include <QDateTime>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Restoring a checked backup into the program folder, never losing what the folder holds:
// every file that a restored one replaces is moved into a safety folder
// (Ripristino_<yyyy-mm-dd_hhmm>) inside the program folder, and a journal beside them lets
// the next start finish or undo a restore that was killed half way.
namespace backup {

// How an archive of the backup stands against the archive of that name in the folder.
enum class Comparison {
    Absent,    // no such archive in the folder
    Same,      // the same bytes
    Newer,     // the backup's was changed later
    Older,     // the folder's was changed later
    Different, // different bytes, changed at the same moment
};

struct ArchiveState {
    QString path; // "Rock.vin"
    qint64 cards = 0;
    Comparison comparison = Comparison::Absent;
    qint64 currentCards = -1; // of the folder's archive; -1 when absent
};

// Each archive of the backup, in the manifest's order, against the folder's.
std::vector<ArchiveState> compareArchives(const Checked& checked, const QString& programFolder);

// What to restore: everything, or the chosen archives (paths as in the backup) with their
// photos and the documents their cards name.
struct Selection {
    bool everything = true;
    QStringList archives;
};

std::vector<const FileRecord*> filesToRestore(const Checked& checked, const Selection& selection);
Contents contentsOf(const std::vector<const FileRecord*>& files);

// "Ripristino_2024-03-24_1030", from the local time of `now`; "_2", "_3"... added while
// the folder already holds something of that name.
QString safetyFolderName(const QString& programFolder, const QDateTime& now);

// Whether the folder takes "a.pdf" and "A.PDF" for one name (FAT and exFAT sticks, most
// network shares). Finds out by making a file of ours there for a moment.
bool foldsCase(const QString& folder);

// The names the files of a backup get in a folder that does not tell case apart: two
// documents whose names differ only in case are both kept, the later as
// "Ricevuta (2).pdf", and the cards that name it are changed to the new name. Any other
// such pair (two archives, two photos) cannot be kept apart: refused with CaseClash,
// before anything is written. Keys are the paths in the backup.
std::map<QString, QString> namesInFolder(const Checked& checked, const std::vector<const FileRecord*>& files,
                                         const QString& programFolder, bool folderFoldsCase);

struct RestoreResult {
    Contents contents;    // what was restored
    int replaced = 0;     // files moved into the safety folder
    QString safetyFolder; // its name in the program folder; empty when nothing was replaced
    // Archives that another program saved into while the restore was under way: those
    // cards are in the archive moved into the safety folder.
    QStringList savedDuring;
    // Documents restored under another name (backup path -> path in the folder).
    std::map<QString, QString> renamed;
};

// Restores the selection from the checked backup behind `zipFd`, which must not have
// changed since its check. Before anything is written: the room, a read-only archive or
// folder, and names that clash where the folder does not tell case apart. Then every
// file is written under a temporary name beside its place and synced, the journal says
// so, and each takes its name: an archive is exchanged with the one at its name under
// that archive's lock, so that the name always holds a whole archive and a save of
// another program lands either before (and moves into the safety folder) or after (in the
// restored archive). Nothing is ever renamed over a name. On any failure, and on
// Cancelled, the folder is put back as it was. Throws Failure, Refused or Cancelled.
RestoreResult restore(int zipFd, const Checked& checked, const Selection& selection, const QString& programFolder,
                      Work& work, const QDateTime& now = QDateTime::currentDateTimeUtc());

// A restore killed half way, as the next start finds it: finished when every file had been
// written and synced (the safety folder then holds what was replaced), otherwise undone.
// `missing` names the files that neither could put back (none unless something else
// removed them meanwhile).
struct Resumed {
    bool finished = false;
    QString safetyFolder;
    QStringList missing;
};
// Finishes or undoes the restore whose journal is in the program folder; none when there
// is none.
std::optional<Resumed> resumeInterruptedRestore(const QString& programFolder);

// Called before each change a restore makes to the folder: a test stops the process
// there, to see that the next start finishes or undoes what was left. None in the program.
using ChangeHook = void (*)();
void setChangeHook(ChangeHook hook);

} // namespace backup
