#pragma once

#include "backup/Check.h"
#include "backup/Make.h"
#include "backup/Restore.h"
#include "support/Collezione.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

// A descriptor open for reading, closed with the object.
class ReadOnly {
  public:
    explicit ReadOnly(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnly()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

// A program folder and a second folder, the stick the backups go to.
class BackupTest : public ProgramFolderTest {
  protected:
    // A fixed moment, so that the names made from it are known.
    const QDateTime now{QDate(2024, 3, 24), QTime(10, 30, 15)};

    QString stickPath(const QString& name) const { return stick.path() + u'/' + name; }
    QString zipPath() const { return stickPath(QStringLiteral("backup.zip")); }

    backup::BackupResult make() { return backup::makeBackup(platform.programFolder, zipPath(), work, now); }

    backup::Checked check(const QString& zip)
    {
        ReadOnly file(zip);
        return backup::checkBackup(file.fd(), work);
    }

    backup::RestoreResult restoreInto(const QString& folder, const backup::Selection& selection = {})
    {
        ReadOnly file(zipPath());
        const backup::Checked checked = backup::checkBackup(file.fd(), work);
        return backup::restore(file.fd(), checked, selection, folder, work, now);
    }

    QTemporaryDir stick;
    backup::Work work;
};
