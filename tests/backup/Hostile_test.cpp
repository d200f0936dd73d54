// ZIP files made to harm, or damaged: each is refused before anything is written.

#include "BackupFixture.h"

#include "backup/Collection.h"
#include "backup/Manifest.h"

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

using namespace backup;

namespace {

// One entry of a test ZIP. For a file, data holds its bytes. For a symbolic link, data holds the
// link's target. A folder carries no data. deflate chooses the compression of this entry alone;
// false stores it as it is.
struct Entry {
    QByteArray name;
    QByteArray data;
    enum Type { File, Symlink, Folder } type = File;
    bool deflate = true;
};

// Writes the entries as they are, with whatever names and types they have.
void writeRawZip(const QString& path, const std::vector<Entry>& entries, bool encrypt = false)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (encrypt) {
        // Encryption is set on the writer before it is opened, so every entry written after it is
        // encrypted with the same passphrase.
        archive_write_set_options(a, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(a, "segreta");
    }
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        // Compression is chosen again before each header, so one ZIP can mix deflated entries with
        // stored ones, such as the photo or an oversized manifest.
        e.deflate ? archive_write_zip_set_compression_deflate(a) : archive_write_zip_set_compression_store(a);
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        archive_entry_set_perm(entry, 0644);
        switch (e.type) {
        case Entry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // Only regular files get a size and data. Links and folders are written as a header
            // alone, which is why data is written only for Entry::File below.
            archive_entry_set_size(entry, e.data.size());
            break;
        case Entry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.constData());
            break;
        case Entry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        }
        // The entry's name is printed if libarchive refuses the header, so the message shows which
        // planted entry it could not write.
        ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name.constData();
        if (e.type == Entry::File)
            archive_write_data(a, e.data.constData(), static_cast<std::size_t>(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Builds the record the manifest would hold for these exact bytes: their size, their SHA-256 and a
// fixed time. Names ending in .vin also get cardsOf(size). A case can pass other bytes than the
// entry holds, so that one field disagrees.
FileRecord recordOf(const QByteArray& name, const QByteArray& data)
{
    FileRecord f;
    f.path = QString::fromUtf8(name);
    f.size = data.size();
    f.mtimeMs = 1700000000000;
    f.sha256 = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    if (f.path.endsWith(QLatin1String(".vin")))
        f.cards = cardsOf(f.size);
    return f;
}

// The manifest carries this program's own name and version, so it passes the program check, and
// only the files listed decide the outcome.
QByteArray manifestOf(const std::vector<FileRecord>& files)
{
    Manifest m;
    m.program = programName();
    m.version = programVersion();
    m.date = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    m.files = files;
    return toJson(m);
}

// A sound small backup: an archive and a photo, with the manifest last.
std::vector<Entry> soundEntries()
{
    // Rock.vin is exactly two whole cards. The photo is given positionally (name, data, type,
    // deflate) so that it is stored rather than deflated.
    return {{"Rock.vin", QByteArray(2 * kSchedaSize, 'r')},
            {"Foto_Vinili/Rock_Foto_A_1.jpg", "JPEG", Entry::File, false}};
}

// The manifest is appended after the entries, so it is always the last entry of the ZIP.
std::vector<Entry> withManifest(std::vector<Entry> entries, const std::vector<FileRecord>& listed)
{
    entries.push_back({"backup.json", manifestOf(listed)});
    return entries;
}

// Every entry, including a planted one, gets a record that matches its bytes. The only fault left
// is therefore the one the case itself plants, such as its name or its type.
std::vector<Entry> listedAsTheyAre(const std::vector<Entry>& entries)
{
    std::vector<FileRecord> listed;
    for (const Entry& e : entries)
        listed.push_back(recordOf(e.name, e.data));
    return withManifest(entries, listed);
}

// A sound backup with one more entry, listed in its manifest as it is.
std::vector<Entry> soundPlus(Entry extra)
{
    // The extra entry is added before listing, so the manifest names it too.
    std::vector<Entry> entries = soundEntries();
    entries.push_back(std::move(extra));
    return listedAsTheyAre(entries);
}

using Reason = Refused::Reason;

// name becomes the test's name, make writes the ZIP at the path it is given, and reason is the
// Refused reason the check must report.
struct HostileCase {
    const char* name;
    std::function<void(const QString& zip)> make;
    Reason reason;
};

class HostileZip : public BackupTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileZip, IsRefusedBeforeAnythingIsWritten)
{
    // A collection sits in the program folder, so any write into it during the check would change
    // its snapshot.
    writeCollection(platform.programFolder);
    const auto folder = folderSnapshot(platform.programFolder);
    const QString zip = stickPath(QStringLiteral("ostile.zip"));
    GetParam().make(zip);
    // The stick is snapshotted after the ZIP is written. The ZIP is part of the baseline, and any
    // temporary or extracted file the check leaves shows up as a difference.
    const auto stickBefore = folderSnapshot(stick.path());
    try {
        check(zip);
        FAIL() << "accepted";
    } catch (const Refused& r) {
        // Reasons are compared as ints, so a mismatch prints the two numbers. r.what() adds the
        // check's own message.
        EXPECT_EQ(int(r.reason), int(GetParam().reason)) << r.what();
    }
    // Both snapshots must be unchanged: a refusal may write nothing to the program folder or the
    // stick.
    EXPECT_EQ(folderSnapshot(platform.programFolder), folder);
    EXPECT_EQ(folderSnapshot(stick.path()), stickBefore);
}

// 64 << 20 is 67,108,864 zero bytes. They deflate to a very small entry, and the manifest lists
// them with the right size and digest, so only the ratio of unpacked to packed size is wrong.
const QByteArray kZeros(64 << 20, '\0');

const HostileCase kCases[] = {
    {"an entry climbing out with ..",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"../Fuori.vin", "x"}));
     },
     Reason::BadName},
    {"a photo climbing out through its folder",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Foto_Vinili/../../fuori.jpg", "x"}));
     },
     Reason::BadName},
    {"an absolute path",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"/tmp/Assoluto.vin", "x"}));
     },
     Reason::BadName},
    {"a backslash path",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Foto_Vinili\\..\\x.jpg", "x"}));
     },
     Reason::BadName},
    {"a name outside the expected folders",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Altro/script.sh", "#!/bin/sh"}));
     },
     Reason::BadName},
    {"a subfolder of the documents",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Documenti_Allegati/sotto/x.pdf", "x"}));
     },
     Reason::BadName},
    {"a folder entry",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Foto_Vinili/", "", Entry::Folder}));
     },
     Reason::BadName},
    {"a symbolic link",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Foto_Vinili/Rock_Foto_B_1.jpg", "/etc/passwd", Entry::Symlink}));
     },
     Reason::NotRegular},
    {"an entry the manifest does not list",
     [](const QString& z) {
         std::vector<Entry> e = listedAsTheyAre(soundEntries());
         // Inserted at the front, so this entry comes before the manifest but has no record in it.
         e.insert(e.begin(), {"Foto_Vinili/Intruso.jpg", "x"});
         writeRawZip(z, e);
     },
     Reason::NotListed},
    {"one entry twice",
     [](const QString& z) {
         std::vector<Entry> e = listedAsTheyAre(soundEntries());
         // A second Rock.vin with the very same bytes. The manifest lists the name once, so one of
         // the two copies has no record left to match.
         e.insert(e.begin(), {"Rock.vin", QByteArray(2 * kSchedaSize, 'r')});
         writeRawZip(z, e);
     },
     Reason::NotListed},
    {"an entry larger than the manifest says",
     [](const QString& z) {
         std::vector<Entry> e = soundEntries();
         e.push_back({"Documenti_Allegati/Lettera.pdf", QByteArray(5000, 'L')});
         // The third record says 500 bytes while the entry holds 5000, so the size is the only
         // thing out of line.
         std::vector<FileRecord> listed{recordOf(e[0].name, e[0].data), recordOf(e[1].name, e[1].data),
                                        recordOf(e[2].name, QByteArray(500, 'L'))};
         writeRawZip(z, withManifest(e, listed));
     },
     Reason::Size},
    {"a file of the manifest missing",
     [](const QString& z) {
         std::vector<Entry> e = soundEntries();
         // Jazz.vin is listed but has no entry in the ZIP.
         std::vector<FileRecord> listed{recordOf(e[0].name, e[0].data), recordOf(e[1].name, e[1].data),
                                        recordOf("Jazz.vin", QByteArray())};
         writeRawZip(z, withManifest(e, listed));
     },
     Reason::Missing},
    {"a bomb: 64 MB of zeros deflated",
     [](const QString& z) {
         writeRawZip(z, soundPlus({"Documenti_Allegati/Zeri.pdf", kZeros}));
     },
     Reason::Ratio},
    {"a SHA-256 that does not match",
     [](const QString& z) {
         std::vector<Entry> e = soundEntries();
         // The record is hashed from 's' bytes of the same length as the 'r' bytes written. Size
         // and cards agree, and only the digest differs.
         std::vector<FileRecord> listed{recordOf(e[0].name, QByteArray(2 * kSchedaSize, 's')),
                                        recordOf(e[1].name, e[1].data)};
         writeRawZip(z, withManifest(e, listed));
     },
     Reason::Digest},
    {"no manifest", [](const QString& z) { writeRawZip(z, soundEntries()); }, Reason::NoManifest},
    {"a manifest that is not ours",
     [](const QString& z) {
         std::vector<Entry> e = soundEntries();
         // A manifest naming another program. It is not built by toJson, so it holds only these
         // two fields.
         e.push_back({"backup.json", "{\"formato\": 1, \"programma\": \"Altro\"}"});
         writeRawZip(z, e);
     },
     Reason::BadManifest},
    {"an encrypted backup", [](const QString& z) { writeRawZip(z, listedAsTheyAre(soundEntries()), true); },
     Reason::Encrypted},
    {"an archive that is not a whole number of cards",
     [](const QString& z) {
         // The .vin length is not a multiple of kSchedaSize. The case expects this to be reported
         // as a bad manifest rather than as a size mismatch.
         writeRawZip(z, soundPlus({"Corto.vin", QByteArray(kSchedaSize - 376, 'c')}));
     },
     Reason::BadManifest},
    {"a name longer than a disk takes",
     [](const QString& z) {
         // The last part of the name is 252 + 4 = 256 bytes long.
         writeRawZip(z, soundPlus({"Documenti_Allegati/" + QByteArray(252, 'n') + ".pdf", "x"}));
     },
     Reason::BadName},
    {"a manifest far larger than its entries need",
     [](const QString& z) {
         std::vector<Entry> e = soundEntries();
         std::vector<FileRecord> listed{recordOf(e[0].name, e[0].data), recordOf(e[1].name, e[1].data)};
         QByteArray huge = manifestOf(listed);
         // 24 << 20 = 25,165,824 spaces go just before the "file" key. The JSON stays valid and
         // still lists the entries correctly, but it becomes far larger than they need.
         huge.insert(huge.indexOf("\"file\""), QByteArray(24 << 20, ' '));
         // The manifest is stored, not deflated, so its bytes in the ZIP are as large as the
         // manifest itself.
         e.push_back({"backup.json", huge, Entry::File, false});
         writeRawZip(z, e);
     },
     Reason::BadManifest},
    {"not a ZIP file at all", [](const QString& z) { writeFile(z, QByteArray(4096, 'n')); }, Reason::Damaged},
};

// Test names may hold only letters, digits and underscores. Each run of other characters becomes
// one '_', so "an entry climbing out with .." becomes "an_entry_climbing_out_with_".
INSTANTIATE_TEST_SUITE_P(Backup, HostileZip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// A real backup damaged on its way: cut short, or with a changed byte.
TEST_F(BackupTest, ADamagedBackupIsRefused)
{
    writeCollection(platform.programFolder);
    // make() writes a real backup of the collection, and whole holds its bytes for every damage
    // below.
    make();
    const QByteArray whole = readFile(zipPath());
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    // Returns a copy with the byte at `at` XORed with 0x55. Each damage starts from the intact
    // backup.
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
        return bytes;
    };
    // Past the name and the extra fields of the local header, inside the data.
    const qsizetype deflated = whole.indexOf("Jazz.vin") + 40;
    // The photo is stored, so its first 64 bytes appear verbatim in the ZIP, and the byte changed
    // lies 1000 bytes further inside them. If the bytes are not found, indexOf gives -1 and stored
    // is 999, which the ASSERT_GT below refuses.
    const qsizetype stored = whole.indexOf(readFile(pathOf("Foto_Vinili/Jazz_Foto_A_1.jpg")).left(64)) + 1000;
    ASSERT_GT(stored, 1000);
    const Damage damages[] = {{"cut in half", whole.left(whole.size() / 2)},
                              {"cut just before the end", whole.left(whole.size() - 10)},
                              {"a byte changed in a deflated archive", flipped(deflated)},
                              {"a byte changed in a stored photo", flipped(stored)}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Every damage overwrites the same file on the stick.
        const QString zip = stickPath(QStringLiteral("danneggiato.zip"));
        writeFile(zip, d.bytes);
        // Only that the check throws Refused is checked, not which reason it gives.
        EXPECT_THROW(check(zip), Refused);
    }
}

} // namespace
