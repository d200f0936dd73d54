#pragma once

#include "storage/Scheda.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <vector>

// Files that tests set up and read back whole.

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes `bytes` as the file's whole content; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);
// Writes an archive file of these cards, in this order; false when that fails.
bool writeCards(const QString& path, const std::vector<TScheda>& cards);

// A disk that fills up, for as long as the object lives: no file of this process grows
// past `bytes`, and a write beyond fails (EFBIG) instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit holds; a test goes on only when it does.
    bool active() const { return m_active; }

  private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_read = false;
    bool m_active = false;
};
