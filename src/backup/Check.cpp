/*
 * Checks a backup ZIP file in three passes and turns every way it can fail into a Refused. First
 * the central directory alone bounds the number of entries and the manifest's size. Then a
 * streaming pass notes each entry's declared size and reads the manifest. Last, after the entries
 * are matched against the parsed manifest both ways, a second streaming pass decompresses every
 * file, hands its bytes to Digests for hashing on other threads and, for archives, to
 * DocumentNames. Digests are compared only once all entries are read. A zip::Error from any pass
 * becomes Damaged, naming the entry of the last pass, if any, that was being read.
 */
#include "backup/Check.h"

#include "backup/Collection.h"
#include "backup/Digests.h"
#include "backup/Zip.h"
#include "platform/Cp1252.h"
#include "storage/Scheda.h"

#include <QHash>
#include <QSet>

#include <cstring>
#include <sys/stat.h>

namespace backup {

namespace {

// Marked noreturn so that callers can refuse inside a plain if and go on as if the condition held.
[[noreturn]] void refuse(Refused::Reason reason, const QString& entry, const std::string& detail)
{
    throw Refused(reason, entry, detail);
}

// The names of the attached documents on the cards of an archive, as its data streams by.
class DocumentNames {
  public:
    // Chunks from the reader do not line up with cards, so bytes gather in m_card until a whole
    // card is there. A chunk that ends 10 bytes into a card leaves m_fill at 10, and the next call
    // first fills the rest of that card. A partial card at the end of the data is never read.
    void add(const char* data, qsizetype size)
    {
        while (size > 0) {
            // At most what is missing from the current card, so one copy never runs past m_card.
            const qsizetype take = std::min<qsizetype>(size, qsizetype(kSchedaSize) - m_fill);
            std::memcpy(reinterpret_cast<char*>(&m_card) + m_fill, data, static_cast<std::size_t>(take));
            m_fill += take;
            data += take;
            size -= take;
            if (m_fill == qsizetype(kSchedaSize)) {
                // Each complete card yields up to three names; empty fields are skipped, and the
                // set drops a name that several cards share.
                for (Campo c : {Campo::File01, Campo::File02, Campo::File03}) {
                    const std::string_view raw = trimmedRawText(m_card, c);
                    if (!raw.empty())
                        m_names.insert(cp1252::decode(raw.data(), static_cast<qsizetype>(raw.size())));
                }
                m_fill = 0;
            }
        }
    }
    QStringList names() const
    {
        // Sorted, so the list does not depend on the set's order.
        QStringList list(m_names.begin(), m_names.end());
        list.sort();
        return list;
    }

  private:
    TScheda m_card{};
    qsizetype m_fill = 0;
    QSet<QString> m_names;
};

// What the central directory says of each entry, checked one by one as it is read.
struct Directory {
    QHash<QString, qint64> sizes; // by path; -1 when not given
    QByteArray manifest;
};

// The limits that hold whatever the entries say of themselves, checked on the central
// directory alone before any data is read: the number of entries, and the size of the
// manifest against what so many names can need.
qint64 manifestBound(int fd)
{
    // Only the central directory is read here, so a ZIP file that lies in its local headers is
    // still bounded by what its directory declares.
    const std::vector<zip::Listed> listed = zip::centralDirectory(fd);
    if (listed.size() > std::size_t(kMaxEntries))
        refuse(Refused::Reason::NotListed, QString(), "too many entries");
    qint64 nameBytes = 0;
    for (const zip::Listed& l : listed)
        nameBytes += l.raw.size();
    // The bound grows with the number of entries and the bytes of their names, which is what a
    // manifest listing them needs.
    const qint64 bound = manifestLimit(qint64(listed.size()), nameBytes);
    for (const zip::Listed& l : listed)
        if (l.raw == kManifestName.toUtf8() && l.size > bound)
            refuse(Refused::Reason::BadManifest, kManifestName, "manifest too large for its entries");
    return bound;
}

// Every entry but the manifest is skipped unread. The manifest is decompressed chunk by chunk and
// measured against the bound as it grows, so a declared size that lies cannot make it buffer more.
Directory readDirectory(int fd)
{
    const qint64 bound = manifestBound(fd);
    Directory dir;
    zip::Reader reader(fd);
    zip::Reader::Entry e;
    while (reader.next(e)) {
        const QString path = fromFsName(e.raw);
        const QString name = shownName(path);
        const bool isManifest = path == kManifestName;
        if (!isManifest && !kindOf(path))
            refuse(Refused::Reason::BadName, name, "unexpected name");
        if (e.type != zip::Reader::Type::File)
            refuse(Refused::Reason::NotRegular, name, "not a plain file");
        if (e.encrypted)
            refuse(Refused::Reason::Encrypted, name, "encrypted");
        // The same path twice would let two different contents stand behind one manifest record.
        if (dir.sizes.contains(path))
            refuse(Refused::Reason::NotListed, name, "entry twice");
        dir.sizes.insert(path, e.size);
        if (!isManifest) {
            reader.skip();
            continue;
        }
        if (e.size > bound)
            refuse(Refused::Reason::BadManifest, name, "manifest too large");
        // Ratios are measured from this entry's own start, compressed bytes against bytes
        // produced.
        const qint64 start = reader.consumed();
        const char* data = nullptr;
        qsizetype size = 0;
        while (reader.read(data, size)) {
            // Checked before appending, so the buffer never goes past the bound.
            if (dir.manifest.size() + size > bound)
                refuse(Refused::Reason::BadManifest, name, "manifest too large");
            dir.manifest.append(data, size);
            if (ratioSuspicious(dir.manifest.size(), reader.consumed() - start))
                refuse(Refused::Reason::Ratio, name, "compression ratio");
        }
    }
    return dir;
}

} // namespace

// A linear search. The pointer is into this Checked's manifest and lives as long as the Checked
// does.
const FileRecord* Checked::find(const QString& path) const
{
    for (const FileRecord& f : manifest.files)
        if (f.path == path)
            return &f;
    return nullptr;
}

Checked checkBackup(int fd, Work& work)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        refuse(Refused::Reason::NotAFile, QString(), "not a regular file");
    Checked checked;
    checked.zipSize = st.st_size;
    checked.zipModified = st.st_mtim;

    // The entry being hashed, so that a zip::Error names it. It stays empty while the directory is
    // read.
    QString current;
    try {
        const Directory dir = readDirectory(fd);
        if (!dir.sizes.contains(kManifestName))
            refuse(Refused::Reason::NoManifest, kManifestName, "no manifest");
        try {
            checked.manifest = fromJson(dir.manifest);
        } catch (const BadManifest& e) {
            refuse(Refused::Reason::BadManifest, kManifestName, e.what());
        }

        // Pointers into checked.manifest.files, so the manifest must not change from here on.
        QHash<QString, const FileRecord*> byPath;
        qint64 total = 0;
        for (const FileRecord& f : checked.manifest.files) {
            byPath.insert(f.path, &f);
            total += f.size;
        }
        // This loop (every entry listed, with the same size when one is given) and the next (every
        // listed file present) together make the entries exactly the manifest's files.
        for (auto it = dir.sizes.cbegin(); it != dir.sizes.cend(); ++it) {
            if (it.key() == kManifestName)
                continue;
            const FileRecord* f = byPath.value(it.key());
            if (!f)
                refuse(Refused::Reason::NotListed, shownName(it.key()), "not in the manifest");
            if (it.value() >= 0 && it.value() != f->size)
                refuse(Refused::Reason::Size, shownName(it.key()), "size differs from the manifest");
        }
        for (const FileRecord& f : checked.manifest.files)
            if (!dir.sizes.contains(f.path))
                refuse(Refused::Reason::Missing, shownName(f.path), "missing");

        // The total comes from the manifest, which at this point agrees with every declared size.
        work.start(Phase::Verify, total);
        Digests digests;
        std::vector<std::pair<const FileRecord*, std::future<QByteArray>>> pending;
        zip::Reader reader(fd);
        zip::Reader::Entry e;
        while (reader.next(e)) {
            const QString path = fromFsName(e.raw);
            if (path == kManifestName) {
                reader.skip();
                continue;
            }
            const FileRecord* f = byPath.value(path);
            if (!f) // the file changed between the two readings
                refuse(Refused::Reason::NotListed, shownName(path), "not in the manifest");
            current = shownName(f->path);
            work.file(f->path);
            const bool archive = kindOf(f->path) == Kind::Archive;
            DocumentNames documents;
            digests.begin();
            const qint64 start = reader.consumed();
            qint64 produced = 0;
            const char* data = nullptr;
            qsizetype size = 0;
            while (reader.read(data, size)) {
                produced += size;
                // Checked on each chunk, so an entry longer than recorded stops as soon as it
                // passes the size, not at its end.
                if (produced > f->size)
                    refuse(Refused::Reason::Size, current, "larger than the manifest says");
                // With 1 MiB read from the file, up to 100 MiB plus the 4 MiB allowance may come
                // out, 104 MiB in all.
                if (ratioSuspicious(produced, reader.consumed() - start))
                    refuse(Refused::Reason::Ratio, current, "compression ratio");
                digests.add(data, size);
                if (archive)
                    documents.add(data, size);
                work.step(size);
            }
            if (produced != f->size)
                refuse(Refused::Reason::Size, current, "smaller than the manifest says");
            // The digest is still being worked out; it is compared only after the loop.
            pending.emplace_back(f, digests.end());
            if (archive)
                checked.documentsNamed[f->path] = documents.names();
        }
        // Each get() waits for its worker; the first digest that differs refuses.
        for (auto& [f, digest] : pending)
            if (digest.get() != f->sha256)
                refuse(Refused::Reason::Digest, shownName(f->path), "SHA-256 differs");
    } catch (const zip::Error& e) {
        refuse(Refused::Reason::Damaged, current, e.what());
    }
    return checked;
}

} // namespace backup
