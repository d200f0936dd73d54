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
//
// Several programs may share one program folder over a network, so no card is ever read
// while another program writes it: a read from the file takes the archive's read lock
// for itself, and a write its write lock, unless a TArchivioLock already holds the
// archive (a whole pass, a save).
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
    // Writes at the current index and syncs to disk before returning. Fails under a
    // read lock.
    void write(const TScheda& scheda);
    bool atEnd() const;
    void close();
    bool isOpen() const { return m_fd >= 0; }

  private:
    friend class TArchivioLock;
    enum class Held { None, Read, Write };

    // Rereads the card count from the file and forgets the buffered cards: another
    // program may have written since the file was opened.
    void refresh();
    // Reads `count` cards from `first` into the buffer.
    void fetch(std::int64_t first, std::int64_t count);

    void requireOpen() const;
    [[noreturn]] void fail(const char* what) const;

    int m_fd = -1;
    bool m_readOnly = false;
    Held m_held = Held::None; // the lock a TArchivioLock holds on this archive
    std::int64_t m_count = 0;
    std::int64_t m_index = 0;
    // Cards [m_bufFirst, m_bufFirst + m_bufCount) are in m_buf.
    std::vector<char> m_buf;
    std::int64_t m_bufFirst = 0;
    std::int64_t m_bufCount = 0;
};

// The archive's lock, held from construction to destruction: an advisory lock on the
// whole open file (fcntl, per open file, so it also keeps apart two archive values of one
// program). Writers hold the write lock around a save and read the card count only after
// taking it, so that two saves of a new card at the same moment each get a position of
// their own; readers hold the read lock around a whole pass, once, not card by card.
// Taking it rereads the card count. A lock another program holds past `wait` raises
// EArchivioAccess: the user sees the archive notice, never a hang.
//
// Where the file system keeps no locks at all (a network share without a lock service),
// the archive is used without, as it was before it had one; held() then says so, so
// that a save can tell the user once that two programs must not save at the same time.
class TArchivioLock {
  public:
    enum class Kind { Read, Write };
    static constexpr std::chrono::milliseconds kWait{4000};

    // The write lock.
    explicit TArchivioLock(TArchivio& archivio, std::chrono::milliseconds wait = defaultWait())
        : TArchivioLock(archivio, Kind::Write, wait)
    {
    }
    TArchivioLock(TArchivio& archivio, Kind kind, std::chrono::milliseconds wait = defaultWait());
    ~TArchivioLock();
    TArchivioLock(const TArchivioLock&) = delete;
    TArchivioLock& operator=(const TArchivioLock&) = delete;

    // False where the file system keeps no locks: the archive is used without.
    bool held() const { return m_held; }

    // How long a lock is waited for when none is given: kWait, unless tests shorten it.
    static std::chrono::milliseconds defaultWait();
    static void setDefaultWait(std::chrono::milliseconds wait);

  private:
    TArchivio& m_archivio;
    bool m_held = false;
};

// Reads every card of the archive at `path` in file order, in the large blocks of a
// sequential scan, under one read lock for the whole pass: first `begin(count)` with the
// number of cards, to size what they go into, then `each(scheda, position)` for every
// card with its position (from 1). Throws EArchivioAccess; the cards read before a
// failure have been handed on.
template <class Begin, class Each> void forEachCard(const QString& path, Begin&& begin, Each&& each)
{
    TArchivio archivio;
    archivio.open(path);
    const TArchivioLock lock(archivio, TArchivioLock::Kind::Read);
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

// The archive file at `path`, open for reading under the archive's read lock for as long
// as this lives: for a caller that reads the whole file by its own means (a backup
// copying it), so that no save of another program changes a card meanwhile. The file is
// never created. Throws EArchivioAccess when it cannot be opened, is not a regular file,
// or a writer holds the lock past `wait`.
class TArchivioLettura {
  public:
    explicit TArchivioLettura(const QString& path, std::chrono::milliseconds wait = TArchivioLock::defaultWait());
    ~TArchivioLettura();
    TArchivioLettura(const TArchivioLettura&) = delete;
    TArchivioLettura& operator=(const TArchivioLettura&) = delete;

    // The open file, to read with pread: it stays the file that is locked whatever
    // happens to its name meanwhile.
    int handle() const { return m_fd; }
    // Its size in bytes once the lock was taken.
    std::int64_t size() const { return m_size; }
    // False where the file system keeps no locks: the file is read all the same.
    bool locked() const { return m_locked; }

  private:
    int m_fd = -1;
    std::int64_t m_size = 0;
    bool m_locked = false;
};
