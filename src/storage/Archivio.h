#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <chrono>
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
    // A symbolic link at the name is opened for reading only: every write through it
    // fails.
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
    friend class TArchivioLock;
    // Rereads the card count from the file and forgets the buffered cards: another
    // program may have written since the file was opened.
    void refresh();

    void requireOpen() const;
    [[noreturn]] void fail(const char* what) const;

    int m_fd = -1;
    bool m_readOnly = false;
    std::int64_t m_count = 0;
    std::int64_t m_index = 0;
    // Cards [m_bufFirst, m_bufFirst + m_bufCount) are in m_buf.
    std::vector<char> m_buf;
    std::int64_t m_bufFirst = 0;
    std::int64_t m_bufCount = 0;
};

// Reads every card of the archive at `path` in file order, in the large blocks of a
// sequential scan: first `begin(count)` with the number of cards, to size what they go
// into, then `each(scheda, position)` for every card with its position (from 1). Throws
// EArchivioAccess; the cards read before a failure have been handed on.
template <class Begin, class Each> void forEachCard(const QString& path, Begin&& begin, Each&& each)
{
    TArchivio archivio;
    archivio.open(path);
    begin(archivio.count());
    TScheda scheda;
    while (!archivio.atEnd()) {
        archivio.read(scheda);
        each(static_cast<const TScheda&>(scheda), archivio.position());
    }
    archivio.close();
}

template <class Each> void forEachCard(const QString& path, Each&& each)
{
    const auto nothingToSize = [](int) {};
    forEachCard(path, nothingToSize, each);
}

// The archive's write lock, held from construction to destruction. Several programs may
// share one program folder over a network: every action that writes cards holds this
// lock around its writes, and reads the card count only after taking it, so that two
// saves of a new card at the same moment each get a position of their own. It is an
// advisory lock on the open file (fcntl, per open file, so it also keeps apart two
// archive values of one program); readers need none. A lock another program holds
// past `wait` raises EArchivioAccess: the user sees the archive notice, never a hang.
class TArchivioLock {
public:
    static constexpr std::chrono::milliseconds kWait{4000};

    explicit TArchivioLock(TArchivio& archivio, std::chrono::milliseconds wait = defaultWait());
    ~TArchivioLock();
    TArchivioLock(const TArchivioLock&) = delete;
    TArchivioLock& operator=(const TArchivioLock&) = delete;

    // How long a lock is waited for when none is given: kWait, unless tests shorten it.
    static std::chrono::milliseconds defaultWait();
    static void setDefaultWait(std::chrono::milliseconds wait);

private:
    TArchivio& m_archivio;
};
