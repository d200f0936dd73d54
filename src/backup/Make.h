#pragma once

#include "backup/Collection.h"
#include "backup/Work.h"

#include <QDateTime>
#include <QString>

// Making a backup: the whole collection into one ZIP file, read back and checked before
// it takes its name.
namespace backup {

struct BackupResult {
    QString path;      // the ZIP file
    Contents contents; // what it holds
    qint64 zipBytes = 0;
    QDateTime date; // UTC, as in its manifest
    // Files of the collection that could not be read, and so are not in the backup; the
    // backup is then not the whole collection, and the window says so.
    QStringList unreadable;
    // Archives that end in less than a card (a save cut short): the whole cards are in the
    // backup, the bytes after them are not.
    QStringList partialCards;
};

// Writes the backup of `programFolder` to `zipPath`. The ZIP file is written under a
// temporary name in its folder, synced, read back from the disk and checked against its
// manifest, and only then renamed to `zipPath` (replacing a file of that name). Our
// temporary files left in that folder by a backup that was killed go first. Each
// archive is read under its shared lock, so a save by another program waits for the
// copy instead of being caught half written. Archives, documents and the two small files
// are deflated, photos stored. On any failure, and on Cancelled, nothing is left in the
// target folder and the program folder is as it was. Throws Failure or Cancelled.
BackupResult makeBackup(const QString& programFolder, const QString& zipPath, Work& work,
                        const QDateTime& now = QDateTime::currentDateTimeUtc());

// "Groovarium_Pro_backup_2024-03-24_1030.zip", from the local time of `now`.
QString defaultBackupFileName(const QDateTime& now);

// Whether `path` lies in `programFolder` or below it, links resolved: a backup kept there
// goes with the folder it should save.
bool isInsideFolder(const QString& path, const QString& programFolder);

} // namespace backup
