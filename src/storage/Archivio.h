#pragma once

#include "platform/FileIo.h"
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

// An archive's name holds a link, a FIFO, a device or a folder: refused, never read
// through nor written. message() is the Italian notice that names it.
class EArchivioEstraneo : public EArchivioAccess {
  public:
    explicit EArchivioEstraneo(const QString& fileName);
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

// The message shown when an archive operation fails.
extern const QString kMsgArchivioAccesso;
// The message for this failure: a foreign file's own notice, otherwise kMsgArchivioAccesso.
QString messaggioArchivio(const EArchivioAccess& failure);

// One open archive file: a headerless sequence of 3376-byte cards. Opened and closed
// within one user action. Sequential reads are served from a block buffer of about
// 1 MiB; a read after a seek reads one card only, so navigation costs one read.
//
// Several programs may share one program folder over a network, so no card is ever read
// while another program writes it: a read from the file takes the archive's read lock
// for itself, and a write its write lock, unless a TArchivioLock already holds the
// archive (a whole pass, a save).
//
// The file is opened relative to its folder, held open as a descriptor, without following
// a link and without waiting: a link, a FIFO or anything but a regular file at the name is
// refused (EArchivioEstraneo). A file with other hard links (a folder copied with
// "cp -al") is made a file of its own before its first write, so that the other copy
// keeps its cards.
class TArchivio {
  public:
    TArchivio() = default;
    ~TArchivio();
    TArchivio(const TArchivio&) = delete;
    TArchivio& operator=(const TArchivio&) = delete;

    // Opens the file for reading and writing; creates it empty when it does not exist.
    void open(const QString& path);
    // The same for the archive `fileName` ("Rock.vin") in a folder held open.
    void open(const fileio::Dir& folder, const QString& fileName);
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

    // The open file and where it lives: for the work done under a TArchivioLock (a card
    // saved with its photos, a rollback).
    int handle() const { return m_fd; }
    const fileio::Dir& folder() const { return m_dir; }
    const QString& fileName() const { return m_name; }
    // Bytes in the file, as of the lock taken or the last write.
    std::int64_t sizeBytes() const { return m_size; }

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
    // Opens the file at the name; false when it is missing. Throws for anything else.
    bool openAtName(bool create);
    // Whether the open file is still the file at the name: another program may have put
    // a new file there (a restore) while this one waited for the lock.
    bool stillAtName() const;
    // Rolls back a change that a program ended in the middle of (see Journal.h).
    void recoverPending();

  public:
    // Gives a file with other hard links a file of its own; under the write lock. The
    // first write does it by itself; a change of several files does it before it starts.
    void makePrivate();
    bool shared() const { return m_links > 1; }

  private:

    int m_fd = -1;
    fileio::Dir m_dir;
    QString m_name;
    Held m_held = Held::None; // the lock a TArchivioLock holds on this archive
    std::int64_t m_size = 0;
    nlink_t m_links = 1;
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
// EArchivioAccess: the user sees the archive notice, never a hang. Once taken, the
// locked file is checked against the file at the name (fstat against fstatat): when
// another program has put a new file there meanwhile, that one is opened and locked
// instead, so that no card is written into a file that has lost its name.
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

// Takes the lock `type` (F_RDLCK, F_WRLCK) on the open file within `wait`. False where the
// file system keeps no locks; throws EArchivioAccess when the lock stays taken past the
// wait or cannot be taken for any other reason.
bool lockArchiveFile(int fd, short type, std::chrono::milliseconds wait);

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
// never created nor followed through a link. Throws EArchivioAccess when it cannot be
// opened, is not a regular file, or a writer holds the lock past `wait`.
class TArchivioLettura {
  public:
    explicit TArchivioLettura(const QString& path, std::chrono::milliseconds wait = TArchivioLock::defaultWait());
    TArchivioLettura(const fileio::Dir& folder, const QString& fileName,
                     std::chrono::milliseconds wait = TArchivioLock::defaultWait());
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
