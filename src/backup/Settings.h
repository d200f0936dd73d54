#pragma once

#include <QDateTime>
#include <QString>

// What the program remembers of its backups, in the settings file of the program folder,
// and what the start screen says of them.
namespace backup {

struct BackupSettings {
    QString folder;         // where the last backup went
    QDateTime lastVerified; // UTC; invalid when no backup was ever made and verified
};

// A settings file that cannot be read counts as holding nothing.
BackupSettings readBackupSettings(const QString& programFolder);
// Throws EIniFile.
void writeBackupSettings(const QString& programFolder, const BackupSettings& settings);

// "Ultimo backup: oggi", "... ieri", "... 12 giorni fa", "... mai", by the calendar days
// of the local time.
QString lastBackupText(const QDateTime& lastVerified, const QDateTime& now);
// A backup is suggested when none was ever made or the last is over this many days old.
inline constexpr int kSuggestAfterDays = 30;
bool backupSuggested(const QDateTime& lastVerified, const QDateTime& now);
// The suggestion itself.
QString suggestionText(const QDateTime& lastVerified, const QDateTime& now);

} // namespace backup
