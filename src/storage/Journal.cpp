/*
 * Keeps a journal of one change to an archive file, so that the change can be undone after a
 * crash. The journal is a hidden file named after the archive in the archive's folder. encode lays
 * out a record with its total size and a SHA-256 digest, and decode checks both, along with every
 * name in the record. inspect sorts out what lies at the journal's name. recover removes a torn or
 * foreign journal, or else undoes the change through rollBack. tidy opens every archive that has a
 * journal and then clears stale temporary and aside files.
 */
#include "storage/Journal.h"

#include "platform/ProgramFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace journal {

namespace {

constexpr char kMagic[4] = {'G', 'P', 'J', '1'};
constexpr char kSuffix[] = "-journal";
constexpr qsizetype kDigest = 32;
// Far beyond any journal of ours: one card and two photo names.
constexpr qint64 kMaxJournal = 64 << 10;

template <class T> void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void putText(QByteArray& out, const QString& text)
{
    const QByteArray native = fileio::nativeName(text);
    // A length in two little-endian bytes, then the name in the file-system encoding.
    put<quint16>(out, static_cast<quint16>(native.size()));
    out += native;
}

// Reads from the bytes in order; any read past the end makes it fail for good.
class Reader {
  public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }

    // After any failure every get returns T{} and every bytes or text returns empty, so decode can
    // read on and check ok() once at the end.
    template <class T> T get()
    {
        if (!need(sizeof(T)))
            return T{};
        const T value = qFromLittleEndian<T>(m_bytes.data() + m_at);
        m_at += sizeof(T);
        return value;
    }
    QByteArray bytes(qsizetype n)
    {
        if (n < 0 || !need(n))
            return {};
        const QByteArray out(m_bytes.data() + m_at, n);
        m_at += n;
        return out;
    }
    QString text() { return fileio::nameOf(bytes(get<quint16>()).constData()); }

  private:
    bool need(qsizetype n)
    {
        m_ok = m_ok && m_bytes.size() - m_at >= n;
        return m_ok;
    }
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// A name as a journal may hold it: one name of the folder, never a path.
bool plainName(const QString& name)
{
    // Rejects empty names, any slash, "." and "..", so a name cannot reach outside its folder.
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

} // namespace

QString fileName(const QString& archiveFileName)
{
    return u'.' + archiveFileName + QLatin1String(kSuffix);
}

std::optional<QString> archiveOf(const QString& journalFileName)
{
    const QLatin1StringView suffix(kSuffix);
    // The size check refuses ".-journal", which would give an empty archive name.
    if (!journalFileName.startsWith(u'.') || !journalFileName.endsWith(suffix) ||
        journalFileName.size() <= 1 + suffix.size())
        return std::nullopt;
    return journalFileName.sliced(1, journalFileName.size() - 1 - suffix.size());
}

QByteArray encode(const Record& record)
{
    // Layout: magic, total size, archive name, offset, old length, the old bytes after their
    // count, the photo count, then for each photo its name, an existed byte, the aside name and
    // the incoming name, all little-endian, then a 32-byte SHA-256 of everything before it.
    QByteArray out(kMagic, sizeof kMagic);
    put<quint32>(out, 0); // the size, once known
    putText(out, record.archive);
    put<qint64>(out, record.offset);
    put<qint64>(out, record.oldLength);
    put<quint32>(out, static_cast<quint32>(record.oldBytes.size()));
    out += record.oldBytes;
    put<quint8>(out, static_cast<quint8>(record.photos.size()));
    for (const Photo& p : record.photos) {
        putText(out, p.name);
        put<quint8>(out, p.existed ? 1 : 0);
        putText(out, p.aside);
        putText(out, p.incoming);
    }
    // The size includes the digest: archive a.vin with no old bytes and no photos takes 36 bytes,
    // plus 32 for the digest, so 68 is stored. The hash is taken after the size is filled in.
    qToLittleEndian<quint32>(static_cast<quint32>(out.size() + kDigest), out.data() + sizeof kMagic);
    out += QCryptographicHash::hash(out, QCryptographicHash::Sha256);
    return out;
}

std::optional<Record> decode(const QByteArray& bytes)
{
    // Anything shorter than magic, size and digest together (40 bytes) cannot be a record.
    if (bytes.size() < qsizetype(sizeof kMagic) + 4 + kDigest || std::memcmp(bytes.constData(), kMagic, 4) != 0)
        return std::nullopt;
    const qsizetype body = bytes.size() - kDigest;
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size()) ||
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), body), QCryptographicHash::Sha256) !=
            QByteArrayView(bytes.constData() + body, kDigest))
        return std::nullopt;
    Reader in(QByteArrayView(bytes.constData() + 8, body - 8));
    Record r;
    r.archive = in.text();
    r.offset = in.get<qint64>();
    r.oldLength = in.get<qint64>();
    r.oldBytes = in.bytes(in.get<quint32>());
    const int photos = in.get<quint8>();
    // A failed read ends the loop; the limit of two photos is checked afterwards.
    for (int i = 0; i < photos && in.ok(); ++i) {
        Photo p;
        p.name = in.text();
        p.existed = in.get<quint8>() != 0;
        p.aside = in.text();
        p.incoming = in.text();
        r.photos.push_back(p);
    }
    // Checked even under a right checksum: the names are used relative to our folders.
    bool sane = in.ok() && in.atEnd() && plainName(r.archive) && r.offset >= 0 && r.oldLength >= 0 &&
                r.oldBytes.size() <= qsizetype(kSchedaSize) && photos <= 2;
    for (const Photo& p : r.photos)
        sane = sane && plainName(p.name) && (!p.existed || plainName(p.aside)) && plainName(p.incoming);
    if (!sane)
        return std::nullopt;
    return r;
}

bool pending(const fileio::Dir& folder, const QString& archiveFileName)
{
    return fileio::nameTaken(folder, fileName(archiveFileName));
}

State inspect(const fileio::Dir& folder, const QString& archiveFileName, Record* record)
{
    fileio::Failure why = fileio::Failure::None;
    const auto bytes = fileio::readRegular(folder, fileName(archiveFileName), kMaxJournal, &why);
    if (why == fileio::Failure::Missing)
        return State::None;
    if (why == fileio::Failure::Link || why == fileio::Failure::NotRegular)
        return State::Foreign;
    // Bytes that could not be read mean a foreign file, unless the file was too large, which makes
    // it torn.
    if (!bytes)
        return why == fileio::Failure::TooLarge ? State::Torn : State::Foreign;
    const auto decoded = decode(*bytes);
    // A journal whose record names another archive is treated as torn.
    if (!decoded || decoded->archive != archiveFileName)
        return State::Torn;
    if (record)
        *record = *decoded;
    return State::Complete;
}

bool rollBack(TArchivio& archive, const Record& record)
{
    const fileio::Dir& folder = archive.folder();
    // Photos are undone first, in the reverse of their order in the record, then the archive
    // bytes, and the journal is removed last. Any failure returns false and leaves the journal in
    // place for a later recovery.
    if (!record.photos.empty()) {
        fileio::Failure why = fileio::Failure::None;
        const fileio::Dir photos = fileio::Dir::openIn(folder, programfiles::kFotoVinili, false, &why);
        // A missing photo folder leaves no photo to restore; any other failure to open it stops
        // the rollback.
        if (!photos.isOpen() && why != fileio::Failure::Missing)
            return false;
        if (photos.isOpen()) {
            for (auto p = record.photos.rbegin(); p != record.photos.rend(); ++p) {
                // The old file back at its name, over the new one; a photo that did not
                // exist goes (under the archive's lock, only this change made it).
                if (p->existed) {
                    // When the aside name is already gone, nothing is renamed, so a rollback cut
                    // short after this step can run again.
                    if (fileio::nameTaken(photos, p->aside) && !fileio::rename(photos, p->aside, photos, p->name))
                        return false;
                } else if (!fileio::remove(photos, p->name)) {
                    return false;
                }
                if (!fileio::remove(photos, p->incoming))
                    return false;
            }
            if (!photos.sync())
                return false;
        }
    }
    const int fd = archive.handle();
    if (!record.oldBytes.isEmpty() &&
        !fileio::writeFullyAt(fd, record.oldBytes.constData(), static_cast<std::size_t>(record.oldBytes.size()),
                              record.offset))
        return false;
    struct stat st {};
    // The truncate runs only when the length differs: a file grown from 4096 to 4608 bytes is cut
    // back to 4096.
    if (::fstat(fd, &st) != 0 || (st.st_size != record.oldLength && !fileio::truncate(fd, record.oldLength)))
        return false;
    if (!fileio::syncData(fd))
        return false;
    // The folder sync makes the journal's removal last across a crash.
    return fileio::remove(folder, fileName(record.archive)) && folder.sync();
}

Recovery recover(TArchivio& archive)
{
    Record record;
    switch (inspect(archive.folder(), archive.fileName(), &record)) {
    case State::None:
        return Recovery::Nothing;
    case State::Foreign:
        // A link or a special file named like a journal is none of ours: not read
        // through, and out of the way of the next save.
    case State::Torn:
        // TornRemoved only when both the removal and the folder sync succeed; otherwise Failed.
        return fileio::remove(archive.folder(), fileName(archive.fileName())) && archive.folder().sync()
                   ? Recovery::TornRemoved
                   : Recovery::Failed;
    case State::Complete:
        break;
    }
    return rollBack(archive, record) ? Recovery::RolledBack : Recovery::Failed;
}

int removeStaleAsides(const fileio::Dir& folder, const fileio::Dir& photos, std::chrono::seconds age)
{
    // A journal waiting for its archive to be opened may still need an old photo.
    bool waiting = false;
    if (!fileio::forEachName(folder, [&](const char* name) {
            // Any hidden name that archiveOf reads as a journal counts as waiting.
            waiting = waiting || (name[0] == '.' && archiveOf(fileio::nameOf(name)).has_value());
        }) ||
        waiting)
        return 0;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    fileio::forEachName(photos, [&](const char* native) {
        if (native[0] != '.')
            return;
        const QString name = fileio::nameOf(native);
        struct stat st {};
        // The rename that moved it aside is its last change: the time to go by.
        if (fileio::isTemporaryName(name, fileio::kAsideSuffix) && fileio::statAt(photos, name, st) &&
            now.tv_sec - st.st_ctim.tv_sec >= age.count() && fileio::remove(photos, name))
            ++removed;
    });
    return removed;
}

void tidy(const ProgramFolder& folder, std::chrono::seconds age)
{
    const fileio::Dir& root = folder.root();
    if (!root.isOpen())
        return;
    QStringList archives;
    // The journal names are gathered first, and the archives are opened only after the listing
    // ends, because each opening may remove its journal.
    fileio::forEachName(root, [&](const char* name) {
        if (name[0] == '.')
            if (const auto archive = archiveOf(fileio::nameOf(name)))
                archives << *archive;
    });
    for (const QString& archive : archives) {
        try {
            TArchivio opened;
            opened.open(root, archive); // rolls the change back
        } catch (const EArchivioAccess&) {
            // Busy, foreign or failing: its next opening tries again.
        }
    }
    safefile::removeStaleTemporaries(root, age);
    for (const auto sub : {ProgramFolder::Sub::Foto, ProgramFolder::Sub::Documenti})
        if (const auto dir = folder.existingSub(sub))
            safefile::removeStaleTemporaries(*dir, age);
    // Asides go last, after the openings above, so that journals already rolled back no longer
    // hold them. The count of removed files is not used.
    if (const auto photos = folder.existingSub(ProgramFolder::Sub::Foto))
        removeStaleAsides(root, *photos, age);
}

} // namespace journal
