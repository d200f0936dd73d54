#pragma once

// Temporary: the safe-write helper and the archive's shared lock that the rest of the
// program is getting, reduced to what the backup uses, until they are in place.

#include <QByteArray>
#include <QString>

#include <chrono>

namespace backup {

class SafeFile {
  public:
    explicit SafeFile(QString finalPath);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString temporaryPath() const { return QString::fromLocal8Bit(m_tempPath); }
    int handle() const { return m_fd; }
    bool commit();
    void discard();

  private:
    QString m_finalPath;
    QByteArray m_folder;
    QByteArray m_tempPath;
    int m_fd = -1;
};

namespace safefile {
bool isTemporaryName(const QString& fileName);
} // namespace safefile

// A shared lock on the whole archive behind `fd`, waited for as a save waits for its own.
class SharedArchiveLock {
  public:
    SharedArchiveLock(int fd, std::chrono::milliseconds wait);
    ~SharedArchiveLock();
    SharedArchiveLock(const SharedArchiveLock&) = delete;
    SharedArchiveLock& operator=(const SharedArchiveLock&) = delete;
    bool held() const { return m_held; }

  private:
    int m_fd;
    bool m_held = false;
};

} // namespace backup
