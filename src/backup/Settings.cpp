/*
 * Keeps the backup folder and the time of the last verified backup in the Backup section of the
 * program folder's settings file, and turns that time into the start screen's texts. Times are
 * stored as ISO text in UTC but compared by calendar days of local time. A backup made at 23:50
 * therefore reads as yesterday ten minutes later.
 */
#include "backup/Settings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFiles.h"

#include <QLocale>

namespace backup {

namespace {

const QString kSection = QStringLiteral("Backup");
const QString kFolderKey = QStringLiteral("Cartella");
const QString kLastKey = QStringLiteral("UltimoVerificato");

TIniFile settingsFile(const QString& programFolder)
{
    return TIniFile(programFolder + programfiles::kImpostazioni);
}

qint64 daysSince(const QDateTime& last, const QDateTime& now)
{
    // Counts midnights crossed in local time, not 24-hour spans, so 23:50 to 00:10 the next day
    // gives 1. A last time in the future, as after a clock set back, is clamped to 0 and reads as
    // today.
    return std::max<qint64>(0, last.toLocalTime().date().daysTo(now.toLocalTime().date()));
}

} // namespace

BackupSettings readBackupSettings(const QString& programFolder)
{
    BackupSettings s;
    try {
        const TIniFile ini = settingsFile(programFolder);
        s.folder = ini.readString(kSection, kFolderKey);
        // An empty or malformed value parses to an invalid QDateTime, which stands for no backup
        // at all.
        s.lastVerified = QDateTime::fromString(ini.readString(kSection, kLastKey), Qt::ISODate);
        if (s.lastVerified.isValid())
            s.lastVerified = s.lastVerified.toUTC();
    } catch (const EIniFile&) {
        // Anything read before the failure is dropped, so a folder is never returned without the
        // time that goes with it.
        s = BackupSettings();
    }
    return s;
}

void writeBackupSettings(const QString& programFolder, const BackupSettings& s)
{
    TIniFile ini = settingsFile(programFolder);
    ini.writeString(kSection, kFolderKey, s.folder);
    // An invalid time is stored as an empty string, which the read above turns back into an
    // invalid time.
    ini.writeString(kSection, kLastKey,
                    s.lastVerified.isValid() ? s.lastVerified.toUTC().toString(Qt::ISODate) : QString());
}

QString lastBackupText(const QDateTime& last, const QDateTime& now)
{
    if (!last.isValid())
        return QStringLiteral("Ultimo backup: mai");
    const qint64 days = daysSince(last, now);
    if (days == 0)
        return QStringLiteral("Ultimo backup: oggi");
    if (days == 1)
        return QStringLiteral("Ultimo backup: ieri");
    return QStringLiteral("Ultimo backup: %1 giorni fa").arg(QLocale(QLocale::Italian).toString(days));
}

bool backupSuggested(const QDateTime& last, const QDateTime& now)
{
    // The comparison is strictly greater: with kSuggestAfterDays at 30, a backup 30 days old is
    // not suggested yet, and one 31 days old is.
    return !last.isValid() || daysSince(last, now) > kSuggestAfterDays;
}

QString suggestionText(const QDateTime& last, const QDateTime& now)
{
    if (!last.isValid())
        return QStringLiteral("Non è ancora stato fatto nessun backup della collezione: conviene farne uno ora.");
    return QStringLiteral("L'ultimo backup ha %1 giorni: conviene farne uno nuovo.")
        .arg(QLocale(QLocale::Italian).toString(daysSince(last, now)));
}

} // namespace backup
