// A backup to restore: any bytes as the ZIP file a user picks (copied from a stick, sent by
// someone). Beside "no crash and no hang": the check either refuses it or accepts a backup
// whose every file has a name of the collection; an accepted backup restored into an
// empty folder puts there exactly the files of its manifest, with their sizes, and nothing
// anywhere else.

#include "FuzzSupport.h"

#include "backup/Check.h"
#include "backup/Collection.h"
#include "backup/Restore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString zip = fuzz::programFolder() + QStringLiteral("backup.zip");
    fuzz::writeInput(zip, data, size);
    const int fd = ::open(QFile::encodeName(zip).constData(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    backup::Work work;
    try {
        const backup::Checked checked = backup::checkBackup(fd, work);
        qint64 total = 0;
        for (const backup::FileRecord& f : checked.manifest.files) {
            FUZZ_CHECK(backup::kindOf(f.path).has_value());
            total += f.size;
        }
        // Restored into a folder of its own inside a folder that holds nothing else, so
        // that a file written outside it would show.
        const QString around = fuzz::programFolder() + QStringLiteral("intorno/");
        const QString target = around + QStringLiteral("cartella/");
        QDir(around).removeRecursively();
        FUZZ_CHECK(QDir().mkpath(target));
        if (total < (qint64(64) << 20)) {
            backup::restore(fd, checked, backup::Selection{}, target, work);
            qsizetype files = 0;
            QDirIterator it(around, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                FUZZ_CHECK(path.startsWith(target));
                const backup::FileRecord* f = checked.find(path.mid(target.size()));
                FUZZ_CHECK(f != nullptr);
                FUZZ_CHECK(QFileInfo(path).size() == f->size);
                ++files;
            }
            FUZZ_CHECK(files == qsizetype(checked.manifest.files.size()));
        }
        QDir(around).removeRecursively();
    } catch (const backup::Refused&) {
    } catch (const backup::Failure&) {
    }
    ::close(fd);
    return 0;
}
