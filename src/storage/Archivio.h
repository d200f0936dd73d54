#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// The one failure of every archive operation.
class EArchivioAccess : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message shown when an archive operation fails.
extern const QString kMsgArchivioAccesso;

// One open archive file: a headerless sequence of 3376-byte cards. Opened and closed
// within one user action. Sequential reads are served from a block buffer of about
// 1 MiB; a read after a seek reads one card only, so navigation costs one read.
class TArchivio {
public:
    TArchivio() = default;
    ~TArchivio();
    TArchivio(const TArchivio&) = delete;
    TArchivio& operator=(const TArchivio&) = delete;

    // Opens the file for reading and writing; creates it empty when it does not exist.
    void open(const QString& path);
    // Whole cards in the file; a partial card at the end is not counted.
    int count() const;
    // 0-based index of the next card: the position of the card last read or written.
    int position() const;
    void seek(int index);
    void read(TScheda& scheda);
    // Writes at the current index and syncs to disk before returning.
    void write(const TScheda& scheda);
    bool atEnd() const;
    void close();
    bool isOpen() const { return m_fd >= 0; }

private:
    void requireOpen() const;
    [[noreturn]] void fail(const char* what) const;

    int m_fd = -1;
    std::int64_t m_count = 0;
    std::int64_t m_index = 0;
    // Cards [m_bufFirst, m_bufFirst + m_bufCount) are in m_buf.
    std::vector<char> m_buf;
    std::int64_t m_bufFirst = 0;
    std::int64_t m_bufCount = 0;
};
