#pragma once

#include "backup/Manifest.h"
#include "backup/Work.h"

#include <QStringList>

#include <ctime>
#include <map>
#include <stdexcept>

// Reading a backup back and checking it against its manifest, before anything of it is
// written anywhere: the same check closes a new backup and opens one to restore.
namespace backup {

// A ZIP file refused: damaged, or made to harm. `entry` names the entry concerned.
class Refused : public std::runtime_error {
  public:
    enum class Reason {
        NotAFile,    // what was picked is no regular file
        Damaged,     // not a ZIP file, or cut short, or data that does not decompress
        NoManifest,  // no manifest of ours
        BadManifest, // a manifest that cannot be trusted (or of a newer program)
        BadName,     // "..", an absolute path, a name outside the expected folders
        NotRegular,  // a link, a folder or anything but a plain file
        Encrypted,
        NotListed, // an entry the manifest does not list, or one entry twice
        Missing,   // a file of the manifest missing from the ZIP file
        Size,      // an entry larger (or smaller) than the manifest says
        Ratio,     // compressed over 100:1, as a ZIP bomb is
        Digest,    // a SHA-256 that does not match
        CaseClash, // two names that differ only in case, where the folder does not tell them apart
    };
    Refused(Reason reason, QString entry, const std::string& detail)
        : std::runtime_error(detail), reason(reason), entry(std::move(entry))
    {
    }
    Reason reason;
    QString entry;
};

// No backup of ours has more entries than this.
inline constexpr int kMaxEntries = 2'000'000;

// The compression a backup of ours never exceeds: more than `kMaxRatio` bytes out for
// each byte in, beyond the first few megabytes, which no bomb can do harm with.
inline constexpr qint64 kMaxRatio = 100;
inline constexpr qint64 kRatioAllowance = qint64(4) << 20;
inline bool ratioSuspicious(qint64 produced, qint64 compressed)
{
    return produced > kMaxRatio * compressed + kRatioAllowance;
}

struct Checked {
    Manifest manifest;
    qint64 zipSize = 0;
    struct timespec zipModified {};
    // The documents each archive's cards name (bare names), by the archive's path.
    std::map<QString, QStringList> documentsNamed;

    const FileRecord* find(const QString& path) const;
};

// Checks the whole ZIP file behind `fd` (a descriptor open for reading): every entry a
// plain file under a name a backup holds, exactly the manifest's files, none larger than
// it says or compressed like a bomb, every SHA-256 as recorded. Reports Phase::Verify.
// Throws Refused, or Cancelled.
Checked checkBackup(int fd, Work& work);

} // namespace backup
