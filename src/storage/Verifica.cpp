/*
 * Checks a program folder and reports what it finds without changing it, and offers two repairs.
 * Checker::run lists the folder's archives and journals and opens the photo and documents
 * subfolders. It then reads each archive in blocks under its read lock, testing every card's
 * length bytes and for-sale field, and matches the store-named photo files to cards. The photos
 * are read on up to four threads, and stale temporary files are counted. Links and special files
 * are recorded as foreign and never followed. Progress and cancellation go through Options
 * throughout. rollBack and moveTornTail repair by opening the archive, which rolls a complete
 * journal back, or by copying a torn tail to a safety folder before cutting it off.
 */
#include "storage/Verifica.h"

#include "platform/FileIo.h"
#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Archivi.h"
#include "storage/Archivio.h"
#include "storage/Journal.h"
#include "storage/VerificaFoto.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <tuple>
#include <unistd.h>

namespace verifica {

namespace {

constexpr qint64 kCard = static_cast<qint64>(kSchedaSize);
// 1048576 / 3376 gives 310 cards, so a block is 1046560 bytes.
constexpr qint64 kCardsPerBlock = (qint64{1} << 20) / kCard; // reads of about 1 MiB, as the archive does
// No photo of a card is this large: reading it would only exhaust the memory.
constexpr qint64 kMaxPhotoBytes = qint64{1} << 30;

// Appended to the archive's file name for the copied tail, so "Rock.vin" becomes "Rock.vin.coda".
const QString kTailSuffix = QStringLiteral(".coda");

using fileio::Fd;

Entry entryOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Entry::File;
    if (S_ISDIR(mode))
        return Entry::Folder;
    if (S_ISLNK(mode))
        return Entry::Link;
    if (S_ISFIFO(mode))
        return Entry::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Entry::Device;
    if (S_ISSOCK(mode))
        return Entry::Socket;
    return Entry::Other;
}

// What stands at `name` in the folder `dirFd`, the name itself, never what a link points to.
Entry entryAt(int dirFd, const QString& name, struct stat* st = nullptr)
{
    struct stat own {};
    struct stat& s = st ? *st : own;
    // Any failure of the stat, not only absence, reports Missing.
    if (::fstatat(dirFd, fileio::nativeName(name).constData(), &s, AT_SYMLINK_NOFOLLOW) != 0)
        return Entry::Missing;
    return entryOf(s.st_mode);
}

// The journal beside an archive, as the next opening of the archive would find it; a
// link or a special file at its name is a foreign name, which the opening ignores too.
Journal journalOf(const fileio::Dir& dir, const QString& archiveFile, Entry& foreignEntry)
{
    // Stays Missing unless the journal's name is foreign; the caller then lists that name, and the
    // archive counts as having no journal. When the stat fails after inspect saw a name there, the
    // entry is Other.
    foreignEntry = Entry::Missing;
    switch (journal::inspect(dir, archiveFile)) {
    case journal::State::None:
        return Journal::None;
    case journal::State::Complete:
        return Journal::Complete;
    case journal::State::Torn:
        return Journal::Torn;
    case journal::State::Foreign:
        break;
    }
    struct stat st {};
    foreignEntry = fileio::statAt(dir, journal::fileName(archiveFile), st) ? entryOf(st.st_mode) : Entry::Other;
    return Journal::None;
}

// The archive's advisory lock on the open file, waited for as a save waits for it (the
// archive's own lock, so a save of another program is never read half done).
enum class Lock { Held, NoLocks, Busy };
// Each try asks for the whole file without blocking, since l_start and l_len are zero. EINTR is
// retried at once. Contention is retried with pauses of 1, 2, 4, 8 and then 10 ms until the
// deadline, after which the result is Busy. Errors meaning the file system keeps no locks give
// NoLocks, which callers treat as going ahead. Any other error gives Busy at once.
Lock lockWithin(int fd, short type, std::chrono::milliseconds wait, const std::atomic<bool>* cancel = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw Cancelled();
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        if (fileio::systemCalls().setLock(fd, fl) == 0)
            return Lock::Held;
        if (errno == EINTR)
            continue;
        if (errno == ENOLCK || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return Lock::NoLocks;
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline)
            return Lock::Busy;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

struct DirEntry {
    QString name;
    unsigned char type; // d_type; DT_UNKNOWN where the file system does not say
};

std::vector<DirEntry> listFolder(int dirFd)
{
    std::vector<DirEntry> out;
    // The copy is what closedir closes, so the Dir's own descriptor stays open. The copy shares
    // its read position with the original, hence the rewind. Any failure returns an empty list,
    // just as an empty folder does.
    const int own = ::dup(dirFd);
    if (own < 0)
        return out;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return out;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        out.push_back({QFile::decodeName(e->d_name), e->d_type});
    }
    ::closedir(dir);
    return out;
}

// d_type is used when the file system gives it; DT_UNKNOWN and anything else fall back to a stat
// of the name.
Entry entryOfListed(int dirFd, const DirEntry& e)
{
    switch (e.type) {
    case DT_REG:
        return Entry::File;
    case DT_DIR:
        return Entry::Folder;
    case DT_LNK:
        return Entry::Link;
    case DT_FIFO:
        return Entry::Fifo;
    case DT_CHR:
    case DT_BLK:
        return Entry::Device;
    case DT_SOCK:
        return Entry::Socket;
    default:
        return entryAt(dirFd, e.name);
    }
}

// A temporary file of ours that no write holds and that is older than any write lasts.
bool staleTemporary(int dirFd, const QString& name, std::chrono::seconds age, qint64& bytes)
{
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO at the name from stalling the open;
    // only a regular file can count.
    const Fd fd(::openat(dirFd, fileio::nativeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // By the change time: a photo moved aside by a save keeps its old modification time.
    if (now.tv_sec - st.st_ctim.tv_sec < age.count())
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // An existing write lock of any other open file description means a write still holds the
    // file. `bytes` is set only when the file counts as stale.
    if (::fcntl(fd.get(), F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
        return false;
    bytes = st.st_size;
    return true;
}

// "Rock_Foto_A_12.jpg" -> archive "Rock", cover, 12: a name the photo store writes.
struct PhotoName {
    QString archive;
    fotostore::Lato lato;
    qint64 position;
};
// Traced on "Rock_Foto_A_12.jpg": end is 14, the last '_' before it is at 11, the digits are "12",
// and sideStart is 12 - 8 = 4. The side is "_Foto_A_" and the archive is "Rock". A leading zero is
// refused, so each position has one name. At most 18 digits keeps toLongLong in range. sideStart
// of 0 would mean an empty archive name.
std::optional<PhotoName> parsePhotoName(const QString& name)
{
    static const QLatin1StringView jpg(".jpg"), a("_Foto_A_"), b("_Foto_B_");
    if (!name.endsWith(jpg))
        return std::nullopt;
    const qsizetype end = name.size() - jpg.size();
    const qsizetype underscore = name.lastIndexOf(u'_', end - 1);
    if (underscore < 0)
        return std::nullopt;
    const QStringView digits = QStringView(name).sliced(underscore + 1, end - underscore - 1);
    if (digits.isEmpty() || digits.size() > 18 || digits.front() == u'0' ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qsizetype sideStart = underscore + 1 - a.size();
    if (sideStart <= 0)
        return std::nullopt;
    const QStringView side = QStringView(name).sliced(sideStart, a.size());
    if (side != a && side != b)
        return std::nullopt;
    return PhotoName{name.left(sideStart), side == a ? fotostore::Lato::Copertina : fotostore::Lato::Disco,
                     digits.toLongLong()};
}

// run fills its members in order: the folders, m_photos, the archive reports, then m_toRead.
// m_toRead keeps pointers into m_photos' vectors and indices into the reports, so neither may be
// resized after matchPhotos.
class Checker {
  public:
    Checker(const QString& programFolder, const Options& options) : m_folder(programFolder), m_options(options) {}

    Report run();

  private:
    void cancelPoint() const
    {
        // The Cancelled exception leaves run, and check, unhandled here.
        if (m_options.cancel && m_options.cancel->load(std::memory_order_relaxed))
            throw Cancelled();
    }
    void report(Progress::Phase phase, const QString& file)
    {
        m_progress.phase = phase;
        m_progress.file = file;
        if (m_options.onProgress)
            m_options.onProgress(m_progress);
        cancelPoint();
    }
    void foreign(const QString& path, Entry entry) { m_report.foreign.push_back({path, entry}); }
    // Every problem is counted, but at most kMaxListed are listed. Foreign photos are counted
    // apart because they also stand in the report's foreign list.
    static void addPhotoProblem(ArchiveReport& a, const PhotoProblem& problem)
    {
        ++a.photoProblemCount;
        a.foreignPhotos += problem.fault == PhotoFault::Foreign;
        if (a.photoProblems.size() < kMaxListed)
            a.photoProblems.push_back(problem);
    }

    void listProgramFolder(std::vector<QString>& archives);
    void openSubfolder(const QString& name, Entry& entry, fileio::Dir& dir);
    void listPhotoFolder();
    void checkArchive(ArchiveReport& a);
    void checkCards(ArchiveReport& a, int fd);
    void matchPhotos(ArchiveReport& a);
    void checkPhotos();
    void countTemporaries(int dirFd);

    QString m_folder;
    const Options& m_options;
    Report m_report;
    Progress m_progress;
    fileio::Dir m_dir;
    fileio::Dir m_photoDir;
    fileio::Dir m_documentDir;

    // The photo folder's files of the store's naming, by archive name.
    struct Photo {
        QString name;
        fotostore::Lato lato;
        qint64 position;
        Entry entry;
        bool taken = false;
    };
    QHash<QString, std::vector<Photo>> m_photos;
    // The photos to read: the archive they belong to (index) and the photo.
    struct ToRead {
        std::size_t archive;
        const Photo* photo;
    };
    std::vector<ToRead> m_toRead;
};

void Checker::listProgramFolder(std::vector<QString>& archives)
{
    std::vector<QString> journals;
    for (const DirEntry& e : listFolder(m_dir.fd())) {
        // Temporary names are neither archives nor journals. A journal name yields its archive,
        // and any other name ending in ".vin", in any case, with something before it is an
        // archive.
        if (safefile::isTemporaryName(e.name))
            continue; // counted below, with those of the subfolders
        if (const std::optional<QString> archive = journal::archiveOf(e.name)) {
            journals.push_back(*archive);
            continue;
        }
        if (e.name.size() > 4 && e.name.endsWith(QLatin1String(".vin"), Qt::CaseInsensitive))
            archives.push_back(e.name);
    }
    std::sort(archives.begin(), archives.end(), precedeNelCatalogo);
    // A journal is an orphan when no listed archive has exactly its name.
    for (const QString& j : journals)
        if (std::find(archives.begin(), archives.end(), j) == archives.end())
            m_report.orphanJournals << journal::fileName(j);

    for (const QString& name : {programfiles::kImpostazioni, programfiles::kPassword}) {
        // These two files may be absent or regular; anything else at their names is foreign.
        const Entry entry = entryAt(m_dir.fd(), name);
        if (entry != Entry::Missing && entry != Entry::File)
            foreign(name, entry);
    }
}

void Checker::openSubfolder(const QString& name, Entry& entry, fileio::Dir& dir)
{
    entry = entryAt(m_dir.fd(), name);
    if (entry == Entry::Missing)
        return;
    if (entry != Entry::Folder) {
        foreign(name, entry);
        return;
    }
    // Through the door: never a link put at the name after it was looked at.
    fileio::Failure why = fileio::Failure::None;
    // The entry was looked at first, then opened with links refused. When what was seen as a
    // folder cannot be opened as one, it was replaced in between, and it is reported as Other
    // rather than Folder.
    dir = fileio::Dir::openIn(m_dir, name, false, &why);
    if (!dir.isOpen() && (why == fileio::Failure::Link || why == fileio::Failure::NotRegular)) {
        entry = entryAt(m_dir.fd(), name);
        foreign(name, entry == Entry::Folder ? Entry::Other : entry);
    }
}

void Checker::listPhotoFolder()
{
    if (!m_photoDir.isOpen())
        return;
    // Only names of the store's pattern are kept, grouped by their archive prefix; each entry's
    // type comes from the listing where it can.
    for (DirEntry& e : listFolder(m_photoDir.fd())) {
        std::optional<PhotoName> parsed = parsePhotoName(e.name);
        if (!parsed)
            continue;
        const Entry entry = entryOfListed(m_photoDir.fd(), e);
        m_photos[parsed->archive].push_back({std::move(e.name), parsed->lato, parsed->position, entry});
    }
}

void Checker::checkArchive(ArchiveReport& a)
{
    struct stat st {};
    a.entry = entryAt(m_dir.fd(), a.file, &st);
    if (a.entry != Entry::File) {
        foreign(a.file, a.entry);
        return;
    }
    fileio::Failure why = fileio::Failure::None;
    // Opening refuses a link or non-regular file put at the name after the stat; that is reported
    // as foreign, and any other failure as unreadable.
    const Fd fd = fileio::openRegular(m_dir, a.file, O_RDONLY, &why, &st);
    if (!fd.isOpen()) {
        if (why == fileio::Failure::Link || why == fileio::Failure::NotRegular) {
            a.entry = entryAt(m_dir.fd(), a.file);
            foreign(a.file, a.entry);
        } else {
            a.unreadable = true;
        }
        return;
    }
    // Under the read lock, nobody is saving: a journal seen now is one left behind.
    if (lockWithin(fd.get(), F_RDLCK, TArchivioLock::defaultWait(), m_options.cancel) == Lock::Busy) {
        a.busy = true;
        return;
    }
    Entry journalEntry = Entry::Missing;
    a.journal = journalOf(m_dir, a.file, journalEntry);
    if (journalEntry != Entry::Missing)
        foreign(journal::fileName(a.file), journalEntry);
    checkCards(a, fd.get());
}

void Checker::checkCards(ArchiveReport& a, int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        a.unreadable = true;
        return;
    }
    a.size = st.st_size;
    a.links = static_cast<qint64>(st.st_nlink);
    // 10000 bytes, for example, give 2 cards and 3248 tail bytes.
    a.cards = a.size / kCard;
    a.tailBytes = a.size % kCard;

    // The length bytes to look at: the fields' offsets and capacities, in card order.
    std::array<std::pair<std::size_t, int>, kCampiCount> fields{};
    for (int i = 0; i < kCampiCount; ++i)
        fields[i] = {kCampi[i].offset, kCampi[i].capacity};
    const std::size_t sale = campoInfo(Campo::InVendita).offset;

    std::vector<char> block(static_cast<std::size_t>(kCardsPerBlock * kCard));
    for (qint64 first = 0; first < a.cards; first += kCardsPerBlock) {
        const qint64 n = std::min(kCardsPerBlock, a.cards - first);
        if (!fileio::readFullyAt(fd, block.data(), static_cast<std::size_t>(n * kCard), first * kCard)) {
            a.unreadable = true;
            return;
        }
        for (qint64 c = 0; c < n; ++c) {
            const auto* card = reinterpret_cast<const unsigned char*>(block.data()) + c * kCard;
            const qint64 position = first + c + 1;
            bool bad = false;
            for (int f = 0; f < kCampiCount; ++f) {
                // A length byte above its field's capacity. Each such field is listed, up to
                // kMaxListed, but the card is counted once.
                const int length = card[fields[f].first];
                if (length <= fields[f].second)
                    continue;
                if (a.badLengths.size() < kMaxListed)
                    a.badLengths.push_back({position, static_cast<Campo>(f), length});
                bad = true;
            }
            a.badLengthCards += bad;
            const unsigned char* s = card + sale;
            // Fast path: length 2 followed exactly by the bytes of one of the two texts. Otherwise
            // the trimmed bytes are compared, so text padded with spaces or controls still passes.
            const bool saleOk = (s[0] == 2 && ((s[1] == 'S' && s[2] == 0xEC) || (s[1] == 'N' && s[2] == 'o'))) ||
                                [&] {
                                    // What the readers accept: the text trimmed as every reader trims it.
                                    const TScheda& whole = *reinterpret_cast<const TScheda*>(card);
                                    const std::string_view t = trimmedRawText(whole, Campo::InVendita);
                                    return t == "S\xEC" || t == "No";
                                }();
            if (!saleOk) {
                ++a.badSaleCards;
                if (a.badSale.size() < kMaxListed)
                    a.badSale.push_back(position);
            }
        }
        // Progress counts bytes. Adding the tail afterwards makes done reach the file's size,
        // which run added to the total.
        m_progress.done += n * kCard;
        report(Progress::Phase::Archives, a.file);
    }
    m_progress.done += a.tailBytes;
}

void Checker::matchPhotos(ArchiveReport& a)
{
    const auto found = m_photos.find(a.name);
    // One bitmask per position from 1 to cards: 1 for the cover, 2 for the disc. Photos past the
    // last card stay untaken and become orphans in run.
    std::vector<unsigned char> sides(static_cast<std::size_t>(a.cards) + 1, 0);
    if (found != m_photos.end()) {
        for (Photo& p : found.value()) {
            if (p.position > a.cards)
                continue;
            p.taken = true;
            sides[p.position] |= p.lato == fotostore::Lato::Copertina ? 1 : 2;
            if (p.entry != Entry::File) {
                foreign(programfiles::kFotoVinili + u'/' + p.name, p.entry);
                addPhotoProblem(a, {p.position, p.lato, PhotoFault::Foreign});
            } else {
                // The archive's index comes from its address, because the reports' storage was
                // reserved and does not move.
                m_toRead.push_back({static_cast<std::size_t>(&a - m_report.archives.data()), &p});
            }
        }
    }
    for (qint64 pos = 1; pos <= a.cards; ++pos) {
        switch (sides[pos]) {
        case 0:
            ++a.cardsWithoutPhotos;
            break;
        case 3:
            ++a.cardsWithPhotos;
            break;
        default:
            // A card with one side only: a mask of 1 means the disc photo is missing, 2 the cover.
            addPhotoProblem(a, {pos, sides[pos] == 1 ? fotostore::Lato::Disco : fotostore::Lato::Copertina,
                                PhotoFault::Missing});
        }
    }
}

// One photo, on any thread: what is wrong with it, and what stands at its name.
struct PhotoResult {
    std::optional<PhotoFault> fault;
    Entry entry = Entry::File;
    bool read = false;
};
PhotoResult checkPhoto(const fileio::Dir& dir, const QString& name, bool decode)
{
    PhotoResult r;
    fileio::Failure why = fileio::Failure::None;
    struct stat st {};
    const Fd fd = fileio::openRegular(dir, name, O_RDONLY, &why, &st);
    // A name that became a link or special file after listing is foreign. If a re-stat finds a
    // file or nothing there, it changed again, and it is reported as Other.
    if (why == fileio::Failure::Link || why == fileio::Failure::NotRegular) {
        r.fault = PhotoFault::Foreign;
        r.entry = entryAt(dir.fd(), name);
        if (r.entry == Entry::File || r.entry == Entry::Missing)
            r.entry = Entry::Other; // changed since it was opened
    } else if (why == fileio::Failure::Missing) {
        r.fault = PhotoFault::Missing; // gone since the folder was listed
    } else if (!fd.isOpen()) {
        r.fault = PhotoFault::Unreadable;
    } else if (decode) {
        r.read = true;
        // A file above 1 GiB is called damaged without reading it. When `decode` is false, only
        // the open is tested.
        if (st.st_size > kMaxPhotoBytes) {
            r.fault = PhotoFault::Damaged;
        } else {
            QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
            if (!fileio::readFullyAt(fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size()), 0))
                r.fault = PhotoFault::Unreadable;
            else if (const PhotoRead read = readPhoto(bytes); read != PhotoRead::Whole)
                r.fault = read == PhotoRead::TooLarge ? PhotoFault::TooLarge : PhotoFault::Damaged;
        }
    }
    return r;
}

void Checker::checkPhotos()
{
    // In the order of the folder's archives and their cards, as the report lists them.
    std::sort(m_toRead.begin(), m_toRead.end(), [](const ToRead& x, const ToRead& y) {
        return std::tie(x.archive, x.photo->position, x.photo->lato) < std::tie(y.archive, y.photo->position, y.photo->lato);
    });
    const std::size_t n = m_toRead.size();
    m_progress = Progress{Progress::Phase::Photos, QString(), 0, static_cast<qint64>(n)};
    std::vector<PhotoResult> results(n);

    // Reading a photo waits for the disk and walking it for the processor: helpers take
    // photos from the same queue, this thread reports the progress and answers "Annulla".
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto work = [&](bool reporting) {
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            const std::size_t i = next.fetch_add(1);
            if (i >= n)
                return;
            const QString& name = m_toRead[i].photo->name;
            if (reporting) {
                m_progress.done = static_cast<qint64>(i);
                report(Progress::Phase::Photos, programfiles::kFotoVinili + u'/' + name);
            }
            results[i] = checkPhoto(m_photoDir, name, m_options.photos);
        }
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Helpers are added while h is below min(cores, 4) and n exceeds 8h. With 20 photos and 8
    // cores, h = 1 and 2 qualify (20 > 8, 20 > 16) but 3 does not (20 > 24), so three threads
    // work. fetch_add hands each index out once, and each result goes to its own slot.
    for (unsigned h = 1; h < std::min(cores, 4u) && n > 8 * h; ++h)
        helpers.emplace_back(work, false);
    try {
        // Only this thread reports, so a cancellation is thrown here. `stop` makes the helpers end
        // after their current photo, and they are joined before rethrowing because they use this
        // frame's locals by reference.
        work(true);
    } catch (...) {
        stop = true;
        for (std::thread& t : helpers)
            t.join();
        throw;
    }
    for (std::thread& t : helpers)
        t.join();
    m_progress.done = static_cast<qint64>(n);

    // Results are folded into the reports on this thread alone, after every helper has ended.
    for (std::size_t i = 0; i < n; ++i) {
        const Photo& p = *m_toRead[i].photo;
        ArchiveReport& a = m_report.archives[m_toRead[i].archive];
        const PhotoResult& r = results[i];
        a.photosChecked += r.read;
        if (r.fault == PhotoFault::Foreign)
            foreign(programfiles::kFotoVinili + u'/' + p.name, r.entry);
        if (r.fault)
            addPhotoProblem(a, {p.position, p.lato, *r.fault});
    }
    for (ArchiveReport& a : m_report.archives)
        std::sort(a.photoProblems.begin(), a.photoProblems.end(), [](const PhotoProblem& x, const PhotoProblem& y) {
            return std::tie(x.position, x.lato) < std::tie(y.position, y.lato);
        });
}

void Checker::countTemporaries(int dirFd)
{
    if (dirFd < 0)
        return;
    for (const DirEntry& e : listFolder(dirFd)) {
        qint64 bytes = 0;
        // Counts only; nothing is removed.
        if (safefile::isTemporaryName(e.name) && staleTemporary(dirFd, e.name, m_options.temporaryAge, bytes)) {
            ++m_report.staleTemporaries;
            m_report.staleTemporaryBytes += bytes;
        }
    }
}

Report Checker::run()
{
    m_dir = fileio::Dir::open(m_folder);
    if (!m_dir.isOpen())
        throw EArchivioAccess("archive access failed: program folder");
    // Read before reports are built, so `report` calls from run already see the total.
    m_report.photosChecked = m_options.photos;

    std::vector<QString> files;
    listProgramFolder(files);
    openSubfolder(programfiles::kFotoVinili, m_report.photoFolder, m_photoDir);
    openSubfolder(programfiles::kDocumentiAllegati, m_report.documentFolder, m_documentDir);
    listPhotoFolder();

    m_report.archives.reserve(files.size());
    for (const QString& file : files) {
        ArchiveReport a;
        a.file = file;
        a.name = nomeArchivio(file);
        struct stat st {};
        // The total is summed before any archive is read, so progress has its whole size from the
        // first report.
        if (entryAt(m_dir.fd(), file, &st) == Entry::File)
            m_progress.total += st.st_size;
        m_report.archives.push_back(std::move(a));
    }
    for (ArchiveReport& a : m_report.archives) {
        report(Progress::Phase::Archives, a.file);
        checkArchive(a);
        if (a.entry == Entry::File && !a.unreadable && !a.busy)
            matchPhotos(a);
    }
    // Photos of no card: of an archive that is not there, or past its last card. The
    // photos of an archive that could not be read are not counted either way.
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it) {
        const auto a = std::find_if(m_report.archives.begin(), m_report.archives.end(),
                                    [&](const ArchiveReport& r) { return r.name == it.key(); });
        // An archive with no report leaves all its photos orphaned; one that could not be read has
        // its photos skipped.
        if (a != m_report.archives.end() && (a->entry != Entry::File || a->unreadable || a->busy))
            continue;
        for (const Photo& p : it.value()) {
            if (p.taken)
                continue;
            ++m_report.orphanPhotos;
            struct stat st {};
            // Re-stated now, for the bytes of a file or the entry of a foreign name; a name gone
            // since listing is counted but adds nothing.
            const Entry entry = entryAt(m_photoDir.fd(), p.name, &st);
            if (entry == Entry::File)
                m_report.orphanPhotoBytes += st.st_size;
            else if (entry != Entry::Missing)
                foreign(programfiles::kFotoVinili + u'/' + p.name, entry);
        }
    }
    checkPhotos();
    for (const fileio::Dir* dir : {&m_dir, &m_photoDir, &m_documentDir})
        if (dir->isOpen())
            countTemporaries(dir->fd());
    cancelPoint();
    std::sort(m_report.foreign.begin(), m_report.foreign.end(),
              [](const Foreign& x, const Foreign& y) { return x.path < y.path; });
    return std::move(m_report);
}

} // namespace

qint64 ArchiveReport::problems() const
{
    // An archive that could not be checked counts as one problem.
    if (entry != Entry::File || unreadable || busy)
        return 1;
    // A torn journal is a save that never began: the next opening removes it, nothing lost.
    return (tailBytes > 0) + (journal == Journal::Complete) + badLengthCards + badSaleCards + photoProblemCount;
}

qint64 Report::cards() const
{
    qint64 n = 0;
    for (const ArchiveReport& a : archives)
        n += a.cards;
    return n;
}

qint64 Report::photos() const
{
    qint64 n = 0;
    for (const ArchiveReport& a : archives)
        n += a.photosChecked;
    return n;
}

qint64 Report::problems() const
{
    // Every foreign name once, with the foreign archives and photos among them.
    qint64 n = orphanJournals.size() + static_cast<qint64>(foreign.size());
    for (const ArchiveReport& a : archives)
        n += a.entry == Entry::File ? a.problems() - a.foreignPhotos : 0;
    return n;
}

bool Report::repairable() const
{
    return std::any_of(archives.begin(), archives.end(), [](const ArchiveReport& a) {
        // A complete journal is rolled back; a tail is moved only when no journal waits, as
        // moveTornTail requires.
        return a.journal == Journal::Complete || (a.tailBytes > 0 && a.journal == Journal::None);
    });
}

Report check(const QString& programFolder, const Options& options)
{
    return Checker(programFolder, options).run();
}

namespace {

// The archive `file` of the folder, opened as every window opens it: a journal left by a
// save that did not end is rolled back first, under the write lock. Never made when missing.
bool openArchive(const fileio::Dir& dir, const QString& file, TArchivio& archivio)
{
    struct stat st {};
    // Stated first so that open never creates an archive at a missing name, and only a regular
    // file is opened.
    if (!fileio::statAt(dir, file, st) || !S_ISREG(st.st_mode))
        return false;
    try {
        archivio.open(dir, file);
        return true;
    } catch (const EArchivioAccess&) {
        return false;
    }
}

} // namespace

bool rollBack(const QString& programFolder, const QString& file)
{
    const fileio::Dir dir = fileio::Dir::open(programFolder);
    if (!dir.isOpen() || journal::inspect(dir, file) != journal::State::Complete)
        return false;
    TArchivio archivio;
    // True only if the journal was complete before and no longer waits after the open, which did
    // the rollback.
    return openArchive(dir, file, archivio) && !journal::pending(dir, file);
}

QString moveTornTail(const QString& programFolder, const QString& file, const QString& safetyFolder)
{
    const fileio::Dir dir = fileio::Dir::open(programFolder);
    TArchivio archivio;
    if (!dir.isOpen() || !openArchive(dir, file, archivio))
        return {};
    try {
        // A save of another program ends first; the tail is looked at once none can begin.
        const TArchivioLock lock(archivio, TArchivioLock::Kind::Write);
        const std::int64_t size = archivio.sizeBytes();
        // A 10000-byte archive, for example, has a 3248-byte tail, which is copied before the
        // archive is cut to 6752 bytes.
        const qint64 tail = size % kCard;
        if (tail == 0 || journal::pending(dir, file))
            return {};
        QByteArray bytes(static_cast<qsizetype>(tail), Qt::Uninitialized);
        if (!fileio::readFullyAt(archivio.handle(), bytes.data(), static_cast<std::size_t>(tail), size - tail))
            return {};

        fileio::Failure why = fileio::Failure::None;
        const fileio::Dir safety = fileio::Dir::openIn(dir, safetyFolder, true, &why);
        if (!safety.isOpen())
            return {};
        const QString kept = file + kTailSuffix;
        SafeFile copy(safety, kept);
        // Anything other than Done from commitNew stops the repair before the archive is touched.
        if (!copy.write(bytes) || copy.commitNew() != SafeFile::NewResult::Done)
            return {};
        // Only once the bytes are safe elsewhere do they leave the archive; the other names
        // of a file copied with its hard links keep theirs.
        if (archivio.shared())
            archivio.makePrivate();
        // The length is synced before the copy's path is returned as proof of the repair.
        if (!fileio::truncate(archivio.handle(), size - tail) || !fileio::syncData(archivio.handle()))
            return {};
        return safetyFolder + u'/' + kept;
    } catch (const EArchivioAccess&) {
        return {};
    }
}

} // namespace verifica
