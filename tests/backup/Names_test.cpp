// The names a backup holds, its manifest, and what the start screen says of backups.

#include "backup/Collection.h"
#include "backup/Manifest.h"
#include "backup/Settings.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QCryptographicHash>

using namespace backup;

namespace {

// Each name is paired with the kind it must have, or nullopt for a name a backup may not hold. The
// extension's case does not matter (.VIN). Foto_Vinili takes subfolders but Documenti_Allegati
// does not. A backslash is refused where it would split folders but allowed inside a document's
// name, and backup.json has no kind of its own.
TEST(BackupNames, OnlyTheCollectionsOwnNamesAreKnown)
{
    const std::pair<const char*, std::optional<Kind>> cases[] = {
        {"Rock.vin", Kind::Archive},
        {"Rock anni 70.VIN", Kind::Archive},
        {"Foto_Vinili/Rock_Foto_A_1.jpg", Kind::Photo},
        {"Documenti_Allegati/Ricevuta è.pdf", Kind::Document},
        {"unins000.dll", Kind::Password},
        {"Impostazioni.ini", Kind::Settings},
        {"backup.json", std::nullopt},
        {"../Rock.vin", std::nullopt},
        {"/Rock.vin", std::nullopt},
        {"./Rock.vin", std::nullopt},
        {"Foto_Vinili/../Rock.vin", std::nullopt},
        {"Foto_Vinili//x.jpg", std::nullopt},
        {"Foto_Vinili/", std::nullopt},
        {"Foto_Vinili/sotto/x.jpg", Kind::Photo},
        {"Foto_Vinili/sotto/../x.jpg", std::nullopt},
        {"Documenti_Allegati/sotto/x.pdf", std::nullopt},
        {"Documenti_Allegati\\x.pdf", std::nullopt},
        {"Documenti_Allegati/a\\b\tc.pdf", Kind::Document},
        {"Documenti_Allegati/Ricevuta\xE8.pdf", Kind::Document},
        {"Altro/x.vin", std::nullopt},
        {"Guida.pdf", std::nullopt},
        {"Rock\n.vin", Kind::Archive},
        {"", std::nullopt},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        // Names go through fromFsName first, as when they come from bytes on disk, so the raw byte
        // E8 is tested too.
        EXPECT_EQ(kindOf(fromFsName(QByteArray(path))), kind);
    }
    // kMaxNamePartBytes - 4 'x' plus ".vin" is exactly the longest name allowed. One more 'x' is
    // one byte over.
    const QByteArray longest(kMaxNamePartBytes - 4, 'x');
    EXPECT_EQ(kindOf(fromFsName(longest + ".vin")), Kind::Archive);
    EXPECT_EQ(kindOf(fromFsName(longest + "x.vin")), std::nullopt) << "one byte over the longest name";
    // A NUL inside a name is refused, as is a lone 0xD800 unit, which fsName could not turn into
    // bytes.
    EXPECT_EQ(kindOf(QStringLiteral("Rock") + QChar(0) + QStringLiteral(".vin")), std::nullopt);
    EXPECT_EQ(kindOf(QStringLiteral("Rock") + QChar(char16_t(0xD800)) + QStringLiteral(".vin")), std::nullopt)
        << "text that stands for no bytes";
}

// Every byte a Linux name can hold comes back as it was: UTF-8, Latin-1 bytes, a byte that
// begins a sequence without ending it.
TEST(BackupNames, EveryNameComesBackByteForByte)
{
    // Valid UTF-8, a raw byte E8, a backslash and a tab, a lone lead byte "\xC3" with nothing
    // after it, a three-byte sequence that is not valid UTF-8, a four-byte sequence, and a '%'
    // that escaping must itself escape.
    const QByteArray names[] = {"Ricevuta.pdf", "Ricevuta \xC3\xA8.pdf", "Ricevuta\xE8.pdf", "a\\b\tc.pdf",
                                "\xC3", "\xED\xA0\x80", "\xF0\x9F\x8E\xB5 disco.jpg", "100% vinile.pdf"};
    for (const QByteArray& raw : names) {
        // The trace shows the bytes in hex, because many of these names do not print.
        SCOPED_TRACE(raw.toHex().toStdString());
        const QString path = fromFsName(raw);
        // fsName must give back the exact bytes fromFsName was handed, and escapedPath and
        // unescapedPath must round-trip the QString.
        EXPECT_EQ(fsName(path), raw);
        EXPECT_EQ(unescapedPath(escapedPath(path)), path);
        // The manifest's escaped form must not carry the code unit 0xDCE8 through.
        EXPECT_FALSE(escapedPath(path).contains(QChar(char16_t(0xDCE8)))) << "the manifest holds plain text";
    }
    EXPECT_EQ(shownName(fromFsName("Ricevuta\xE8.pdf")), QStringLiteral("Ricevutaè.pdf"));
    // A worked escape: '%' becomes %25, the byte E8 becomes %E8 and the tab becomes %09, while the
    // space stays as it is.
    EXPECT_EQ(escapedPath(fromFsName("100% \xE8\t.pdf")), QStringLiteral("100%25 %E8%09.pdf"));
}

TEST(BackupNames, APhotoBelongsToTheArchiveOfItsExactName)
{
    // A photo belongs to an archive only as Foto_Vinili/<archive>_Foto_ followed by A or B, '_', a
    // non-empty number and ".jpg". So Rock_Foto_A_Foto_A_1.jpg belongs to Rock_Foto_A, not to
    // Rock.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Foto_Vinili/Rock_Foto_A_1.jpg", "Rock", true},
        {"Foto_Vinili/Rock_Foto_B_120.jpg", "Rock", true},
        {"Foto_Vinili/Rock_Foto_A_Foto_A_1.jpg", "Rock", false},
        {"Foto_Vinili/Rock_Foto_A_Foto_A_1.jpg", "Rock_Foto_A", true},
        {"Foto_Vinili/Rock 2_Foto_A_1.jpg", "Rock", false},
        {"Foto_Vinili/Rock_Foto_C_1.jpg", "Rock", false},
        {"Foto_Vinili/Rock_Foto_A_.jpg", "Rock", false},
        {"Foto_Vinili/Rock_Foto_A_1.jpg.bak", "Rock", false},
        {"Documenti_Allegati/Rock_Foto_A_1.jpg", "Rock", false},
    };
    for (const auto& [path, archive, owned] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(isPhotoOf(QString::fromUtf8(path), QString::fromUtf8(archive)), owned);
    }
}

// The names hold quotes, which JSON must escape. The photo's name also holds '%' and the byte E8,
// so its escaping is used too. The photo's record has a negative time value and a 0600 mode, which
// toJson writes as "0600".
Manifest sample()
{
    Manifest m;
    m.program = programName();
    m.version = programVersion();
    m.date = QDateTime::fromMSecsSinceEpoch(1711272615123, Qt::UTC);
    FileRecord rock{QStringLiteral("Rock \"70\".vin"), 3376 * 2, 1711000000456,
                    QCryptographicHash::hash("a", QCryptographicHash::Sha256), 2};
    FileRecord photo{fromFsName("Foto_Vinili/Rock \"70\"_Foto_A_1 100% \xE8.jpg"), 4823449, -1000,
                     QCryptographicHash::hash("b", QCryptographicHash::Sha256), -1, 0600};
    m.files = {rock, photo};
    return m;
}

TEST(BackupManifest, ReadsBackWhatItWrites)
{
    const Manifest m = sample();
    // Every field of every record must survive toJson followed by fromJson.
    const Manifest back = fromJson(toJson(m));
    EXPECT_EQ(back.program, m.program);
    EXPECT_EQ(back.version, m.version);
    EXPECT_EQ(back.date, m.date);
    ASSERT_EQ(back.files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.files[i].path, m.files[i].path);
        EXPECT_EQ(back.files[i].size, m.files[i].size);
        EXPECT_EQ(back.files[i].mtimeMs, m.files[i].mtimeMs);
        EXPECT_EQ(back.files[i].sha256, m.files[i].sha256);
        EXPECT_EQ(back.files[i].cards, m.files[i].cards);
        EXPECT_EQ(back.files[i].mode, m.files[i].mode);
    }
}

// A backup made before names were escaped holds them as plain text: it is still restored.
TEST(BackupManifest, AManifestOfTheFirstFormatIsStillRead)
{
    QByteArray json = toJson(sample());
    // The format is lowered to 1, and the photo's escaped tail is swapped for plain text. The
    // "100% x" left behind would be a broken escape under format 2, so it reads back only if
    // format 1 names are taken unescaped.
    json.replace("\"formato\": 2", "\"formato\": 1").replace("_1 100%25 %E8.jpg", "_1 100% x.jpg");
    const Manifest m = fromJson(json);
    ASSERT_EQ(m.files.size(), 2u);
    EXPECT_EQ(m.files[1].path, QStringLiteral("Foto_Vinili/Rock \"70\"_Foto_A_1 100% x.jpg"));
}

TEST(BackupManifest, AManifestThatCannotBeTrustedIsRefused)
{
    const QByteArray good = toJson(sample());
    // changed first expects the text it replaces to be present, so a case cannot pass by leaving
    // the JSON untouched.
    const auto changed = [&](const char* from, const char* to) {
        QByteArray j = good;
        EXPECT_TRUE(j.contains(from)) << from;
        return j.replace(from, to);
    };
    // Each case breaks one thing. 6753 is not whole cards for a size that had 2. The "listed
    // twice" case renames the photo to Rock's own name, and "no date" renames the date's key.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", "{\"formato\": 1,"},
        {"a newer format", changed("\"formato\": 2", "\"formato\": 3")},
        {"an archive that is not whole cards", changed("\"dimensione\": 6752", "\"dimensione\": 6753")},
        {"a broken escape", changed("Foto_Vinili/", "Foto_Vinili/%E")},
        {"permissions that are no permissions", changed("\"permessi\": \"0600\"", "\"permessi\": \"9999\"")},
        {"another program", changed("Groovarium Pro", "Altro")},
        {"a path a backup never holds", changed("Foto_Vinili/", "../")},
        {"a negative size", changed("4823449", "-4823449")},
        {"a fractional size", changed("4823449", "4823449.5")},
        {"a short SHA-256", changed("\"sha256\": \"", "\"sha256\": \"0")},
        {"cards that do not match the size", changed("\"schede\": 2", "\"schede\": 3")},
        {"a file listed twice", changed("Foto_Vinili/Rock \\\"70\\\"_Foto_A_1 100%25 %E8.jpg", "Rock \\\"70\\\".vin")},
        {"no date", changed("\"data\"", "\"giorno\"")},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(fromJson(json), BadManifest);
    }
}

TEST(BackupSettingsText, TheStartScreenSaysHowLongAgoByCalendarDays)
{
    // Days are counted by calendar date, not by hours. At 9:00, 23:59 of the day before is "ieri"
    // though only about nine hours have passed. A backup is suggested when there has never been
    // one or it is 31 days old or more; 30 days is not enough. Large counts use '.' to group
    // thousands.
    const QDateTime now(QDate(2024, 3, 24), QTime(9, 0));
    const std::tuple<QDateTime, const char*, bool> cases[] = {
        {QDateTime(), "Ultimo backup: mai", true},
        {QDateTime(QDate(2024, 3, 24), QTime(8, 0)), "Ultimo backup: oggi", false},
        {QDateTime(QDate(2024, 3, 23), QTime(23, 59)), "Ultimo backup: ieri", false},
        {QDateTime(QDate(2024, 3, 12), QTime(18, 0)), "Ultimo backup: 12 giorni fa", false},
        {QDateTime(QDate(2024, 2, 23), QTime(9, 0)), "Ultimo backup: 30 giorni fa", false},
        {QDateTime(QDate(2024, 2, 22), QTime(9, 0)), "Ultimo backup: 31 giorni fa", true},
        {QDateTime(QDate(2021, 3, 24), QTime(9, 0)), "Ultimo backup: 1.096 giorni fa", true},
    };
    for (const auto& [last, text, suggested] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(lastBackupText(last, now), QString::fromUtf8(text));
        EXPECT_EQ(backupSuggested(last, now), suggested);
    }
}

class BackupSettingsFile : public ProgramFolderTest {};

TEST_F(BackupSettingsFile, KeepsTheOtherSettingsAndReadsBackTheBackupOnes)
{
    // An unrelated section is written first. With no backup settings yet, lastVerified reads back
    // as invalid.
    writeFile(pathOf("Impostazioni.ini"), "[Inventario]\nProprietario=Mario Rossi\n");
    EXPECT_FALSE(readBackupSettings(platform.programFolder).lastVerified.isValid());
    BackupSettings s;
    s.folder = QStringLiteral("/media/chiavetta/Backup vinili");
    s.lastVerified = QDateTime(QDate(2024, 3, 24), QTime(10, 30, 15), Qt::UTC);
    writeBackupSettings(platform.programFolder, s);
    const BackupSettings back = readBackupSettings(platform.programFolder);
    EXPECT_EQ(back.folder, s.folder);
    EXPECT_EQ(back.lastVerified, s.lastVerified);
    // The unrelated section must still open the file, unchanged, after the backup settings are
    // written.
    EXPECT_TRUE(readFile(pathOf("Impostazioni.ini")).startsWith("[Inventario]\nProprietario=Mario Rossi\n"));
}

} // namespace
