// Restoring: what it replaces goes into the safety folder, a choice of archives takes
// their photos and documents along, and a failure half way puts everything back.

#include "BackupFixture.h"

#include <QDir>

using namespace backup;

namespace {

class RestoreTest : public BackupTest {
  protected:
    // Each restore test starts from a written collection, its snapshot in backedUp, and a backup
    // made from it.
    void SetUp() override
    {
        BackupTest::SetUp();
        writeCollection(platform.programFolder);
        backedUp = folderSnapshot(platform.programFolder);
        make();
    }

    // The folder as it is some weeks after the backup.
    void changeTheFolder()
    {
        // Weeks later, Rock.vin has one more card, one photo and unins000.dll are rewritten,
        // Jazz.vin is gone and Nuovo.vin of one empty card is new. changed records that state.
        TScheda s = emptyScheda();
        putText(s, Campo::Titolo, QStringLiteral("Aggiunta dopo il backup"));
        QByteArray rock = readFile(pathOf("Rock.vin"));
        // The card's raw bytes are appended, so s must be exactly kSchedaSize bytes.
        rock.append(reinterpret_cast<const char*>(&s), kSchedaSize);
        writeFile(pathOf("Rock.vin"), rock);
        writeFile(pathOf("Foto_Vinili/Rock_Foto_A_1.jpg"), "nuova copertina");
        writeFile(pathOf("unins000.dll"), "[Accesso]\r\nValore=FFFF\r\n");
        QFile::remove(pathOf("Jazz.vin"));
        writeFile(pathOf("Nuovo.vin"), QByteArray(kSchedaSize, '\0'));
        changed = folderSnapshot(platform.programFolder);
    }

    std::map<QString, QByteArray> backedUp;
    std::map<QString, QByteArray> changed;
};

// The safety folder's name every restore in these tests is expected to choose.
const QString kSafety = QStringLiteral("Ripristino_2024-03-24_1030");

TEST_F(RestoreTest, RestoringOverAChangedFolderKeepsEveryReplacedFileInTheSafetyFolder)
{
    changeTheFolder();
    const RestoreResult result = restoreInto(platform.programFolder);
    EXPECT_EQ(result.safetyFolder, kSafety);

    std::map<QString, QByteArray> after = folderSnapshot(platform.programFolder);
    // What the folder held is all still there, moved into the safety folder...
    for (const auto& [path, bytes] : changed) {
        SCOPED_TRACE(path.toStdString());
        // "<dir>" marks a folder in the snapshot, and folders have no bytes to compare.
        if (bytes == "<dir>")
            continue;
        // A path the backup holds was replaced, so its old bytes must be found under the safety
        // folder.
        const bool replaced = backedUp.count(path) > 0;
        if (replaced)
            EXPECT_EQ(after[kSafety + u'/' + path], bytes);
        else
            EXPECT_EQ(after[path], bytes) << "a file the backup does not hold stays in place";
    }
    // ...and the backup's files are in their places.
    for (const auto& [path, bytes] : backedUp) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(after[path], bytes);
    }
    EXPECT_FALSE(after.count(kSafety + QStringLiteral("/Jazz.vin"))) << "Jazz.vin was not there to be replaced";
    // The backup's entries, less the two folder entries and Jazz.vin, which was absent and so
    // replaced nothing.
    EXPECT_EQ(result.replaced, int(backedUp.size()) - 2 - 1) << "all but the two folders and Jazz.vin";
    EXPECT_EQ(result.contents.archives, 2);
}

TEST_F(RestoreTest, ChosenArchivesComeWithTheirPhotosAndTheDocumentsTheirCardsName)
{
    changeTheFolder();
    // Comune.pdf is removed, so restoring it is visible in the folder afterwards.
    QFile::remove(pathOf("Documenti_Allegati/Comune.pdf"));
    const auto before = folderSnapshot(platform.programFolder);

    Selection jazz;
    jazz.everything = false;
    jazz.archives = QStringList{QStringLiteral("Jazz.vin")};
    ReadOnly file(zipPath());
    const Checked checked = checkBackup(file.fd(), work);
    QStringList paths;
    for (const FileRecord* f : filesToRestore(checked, jazz))
        paths << f->path;
    // The chosen archive comes first, then the document its cards name, then its photos. Rock's
    // files and unins000.dll are not taken.
    EXPECT_EQ(paths, (QStringList{QStringLiteral("Jazz.vin"), QStringLiteral("Documenti_Allegati/Comune.pdf"),
                                  QStringLiteral("Foto_Vinili/Jazz_Foto_A_1.jpg"),
                                  QStringLiteral("Foto_Vinili/Jazz_Foto_B_1.jpg")}));

    Selection rock;
    rock.everything = false;
    rock.archives = QStringList{QStringLiteral("Rock.vin")};
    paths.clear();
    for (const FileRecord* f : filesToRestore(checked, rock))
        paths << f->path;
    EXPECT_TRUE(paths.contains(QStringLiteral("Foto_Vinili/Rock_Foto_B_2.jpg")));
    // This photo belongs to the archive Rock_Foto_A, as isPhotoOf decides, not to Rock.
    EXPECT_FALSE(paths.contains(QStringLiteral("Foto_Vinili/Rock_Foto_A_Foto_A_1.jpg"))) << "another archive's";
    EXPECT_FALSE(paths.contains(QStringLiteral("Documenti_Allegati/Orfano.txt")));
    EXPECT_FALSE(paths.contains(QStringLiteral("unins000.dll")));

    const RestoreResult result = restore(file.fd(), checked, jazz, platform.programFolder, work, now);
    // Jazz.vin and Comune.pdf were absent from the folder, so only the two Jazz photos were
    // replaced.
    EXPECT_EQ(result.replaced, 2) << "the two Jazz photos were there";
    std::map<QString, QByteArray> after = folderSnapshot(platform.programFolder);
    EXPECT_EQ(after[QStringLiteral("Jazz.vin")], backedUp[QStringLiteral("Jazz.vin")]);
    EXPECT_EQ(after[QStringLiteral("Documenti_Allegati/Comune.pdf")],
              backedUp[QStringLiteral("Documenti_Allegati/Comune.pdf")]);
    for (const char* untouched : {"Rock.vin", "Foto_Vinili/Rock_Foto_A_1.jpg", "unins000.dll", "Nuovo.vin"})
        EXPECT_EQ(after[QString::fromUtf8(untouched)], before.at(QString::fromUtf8(untouched))) << untouched;
}

// A disk that fills up half way: the files already restored go, the ones moved aside
// come back, and no safety folder or temporary file stays behind.
TEST_F(RestoreTest, AFailureHalfWayPutsBackWhatWasMoved)
{
    // A 3 MiB photo (3 << 20) goes into a new backup and is then removed from the folder, so the
    // restore must write it anew.
    writeFile(pathOf("Foto_Vinili/Rock_Foto_A_3.jpg"), sampleBytes(QStringLiteral("grande"), 3 << 20));
    make();
    changeTheFolder();
    QFile::remove(pathOf("Foto_Vinili/Rock_Foto_A_3.jpg"));
    changed = folderSnapshot(platform.programFolder);

    ReadOnly file(zipPath());
    const Checked checked = checkBackup(file.fd(), work);
    bool placedSome = false;
    work.onProgress = [&](const Progress& p) {
        placedSome = placedSome || p.file.startsWith(QStringLiteral("Foto_Vinili"));
    };
    {
        // Writes are limited to 1 MiB per file, so writing the large photo fails after earlier
        // files are already placed.
        FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.active());
        EXPECT_THROW(restore(file.fd(), checked, Selection{}, platform.programFolder, work, now), Failure);
    }
    EXPECT_TRUE(placedSome) << "the archives and documents were in place before the failure";
    // The rollback must leave the folder exactly as changed left it.
    EXPECT_EQ(folderSnapshot(platform.programFolder), changed);
}

TEST_F(RestoreTest, CancellingPutsBackWhatWasMoved)
{
    changeTheFolder();
    ReadOnly file(zipPath());
    const Checked checked = checkBackup(file.fd(), work);
    // Cancel is requested at the first photo, once the archives and documents are already placed.
    work.onProgress = [&](const Progress& p) {
        if (p.file.startsWith(QStringLiteral("Foto_Vinili")))
            work.cancel = true;
    };
    EXPECT_THROW(restore(file.fd(), checked, Selection{}, platform.programFolder, work, now), Cancelled);
    EXPECT_EQ(folderSnapshot(platform.programFolder), changed);
}

TEST_F(RestoreTest, EachArchiveIsComparedWithTheFoldersOwn)
{
    changeTheFolder();
    writeFile(pathOf("Nuovo.vin"), QByteArray());
    ReadOnly file(zipPath());
    const Checked checked = checkBackup(file.fd(), work);
    // Rock.vin in the folder was changed after the backup.
    QFile rock(pathOf("Rock.vin"));
    ASSERT_TRUE(rock.open(QIODevice::ReadWrite));
    // Rock.vin in the folder is given a newer time. The backup's copy then counts as Older, with 3
    // cards against the folder's 4, which include the appended one.
    rock.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    rock.close();
    const std::vector<ArchiveState> states = compareArchives(checked, platform.programFolder);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].path, QStringLiteral("Jazz.vin"));
    EXPECT_EQ(states[0].comparison, Comparison::Absent);
    // An archive missing from the folder has -1 current cards.
    EXPECT_EQ(states[0].currentCards, -1);
    EXPECT_EQ(states[1].comparison, Comparison::Older);
    EXPECT_EQ(states[1].cards, 3);
    EXPECT_EQ(states[1].currentCards, 4);

    // After a full restore, every archive matches its copy in the backup.
    restoreInto(platform.programFolder);
    for (const ArchiveState& s : compareArchives(checked, platform.programFolder))
        EXPECT_EQ(s.comparison, Comparison::Same) << s.path.toStdString();
}

// What was checked is what is restored: a backup file changed in between is not read.
TEST_F(RestoreTest, ABackupChangedAfterItsCheckIsNotRestored)
{
    changeTheFolder();
    ReadOnly file(zipPath());
    const Checked checked = checkBackup(file.fd(), work);
    QFile zip(zipPath());
    ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
    // The middle byte is XORed with 0x10 through a second handle while file's descriptor stays
    // open. The restore must notice the bytes are no longer those checked.
    zip.seek(zip.size() / 2);
    const QByteArray middle = zip.read(1);
    zip.seek(zip.size() / 2);
    zip.write(QByteArray(1, char(middle[0] ^ 0x10)));
    zip.close();
    try {
        restore(file.fd(), checked, Selection{}, platform.programFolder, work, now);
        FAIL() << "restored";
    } catch (const Failure& f) {
        EXPECT_EQ(f.reason, Failure::Reason::Changed);
    }
    EXPECT_EQ(folderSnapshot(platform.programFolder), changed);
}

TEST_F(RestoreTest, TwoRestoresInOneMinuteKeepTwoSafetyFolders)
{
    restoreInto(platform.programFolder);
    restoreInto(platform.programFolder);
    // A second restore within the same minute adds "_2", so the first safety folder is not merged
    // into.
    EXPECT_TRUE(QFileInfo(pathOf(kSafety)).isDir());
    EXPECT_TRUE(QFileInfo(pathOf(kSafety + QStringLiteral("_2"))).isDir());
}

} // namespace
