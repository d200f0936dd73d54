#pragma once

#include "backup/Check.h"
#include "backup/Collection.h"
#include "backup/Work.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

// Restoring a checked backup into the program folder, never losing what the folder holds:
// every file that a restored one replaces is first moved into a safety folder
// (Ripristino_<yyyy-mm-dd_hhmm>) inside the program folder.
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

struct RestoreResult {
    Contents contents;    // what was restored
    int replaced = 0;     // files moved into the safety folder
    QString safetyFolder; // its name in the program folder; empty when nothing was replaced
};

// Restores the selection from the checked backup behind `zipFd`, which must not have
// changed since its check. Each file is written under a temporary name beside its place;
// then the file at its name, if any, goes into the safety folder, and the new one takes
// the name.
// An archive is swapped under its lock, so a save in progress ends before it moves. On
// any failure, and on Cancelled, everything moved is put back and everything restored
// removed. Throws Failure or Cancelled.
RestoreResult restore(int zipFd, const Checked& checked, const Selection& selection, const QString& programFolder,
                      Work& work, const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace backup
