// Making a backup: what goes in, the check that closes it, and what a failure leaves.

#include "BackupFixture.h"

#include "backup/Manifest.h"
#include "storage/Archivio.h"
#include "support/Worker.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using namespace backup;

namespace {

// An empty snapshot, compared against the stick after a cancelled or failed backup to show that
// nothing at all was left there.
const std::map<QString, QByteArray> kEmptyFolder;

TEST_F(BackupTest, BackupThenRestoreIntoAnEmptyFolderGivesTheSameFilesAndTimes)
{
    writeCollection(platform.programFolder);
    const auto before = folderSnapshot(platform.programFolder);
    // make() writes backup.zip on the stick from the fixture's program folder, stamped with the
    // fixed moment now.
    const BackupResult made = make();

    EXPECT_EQ(made.contents.archives, 2);
    EXPECT_EQ(made.contents.cards, 5);
    EXPECT_EQ(made.contents.photos, 7);
    EXPECT_EQ(made.contents.documents, 4);
    EXPECT_TRUE(made.contents.password && made.contents.settings);
    // Snapshots compare every path with its bytes, so even a file the backup only opens to read
    // must come out unchanged.
    EXPECT_EQ(folderSnapshot(platform.programFolder), before) << "the program folder is only read";
    EXPECT_EQ(QDir(stick.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("backup.zip")})
        << "no temporary file is left beside the backup";

    QTemporaryDir empty;
    // The trailing slash matters: the loop below builds each restored path by plain concatenation,
    // target + path.
    const QString target = empty.path() + u'/';
    const RestoreResult restored = restoreInto(target);
    EXPECT_EQ(restored.replaced, 0);
    // The folder held nothing to replace, so no safety folder is expected.
    EXPECT_TRUE(restored.safetyFolder.isEmpty());
    EXPECT_EQ(folderSnapshot(target), before);
    // Directories appear in a snapshot as "<dir>" and are skipped; only files have their
    // modification times compared, to the millisecond.
    for (const auto& [path, bytes] : before) {
        SCOPED_TRACE(path.toStdString());
        if (bytes != "<dir>") {
            EXPECT_EQ(QFileInfo(target + path).lastModified().toMSecsSinceEpoch(),
                      QFileInfo(platform.programFolder + path).lastModified().toMSecsSinceEpoch());
        }
    }
}

TEST_F(BackupTest, TheManifestListsEveryFileWithItsCardsAndFingerprint)
{
    writeCollection(platform.programFolder);
    make();
    const Checked checked = check(zipPath());
    const Manifest& m = checked.manifest;
    EXPECT_EQ(m.program, QStringLiteral("Groovarium Pro"));
    EXPECT_FALSE(m.version.isEmpty());
    // The manifest holds the moment in UTC, so it must equal now converted with toUTC(), not the
    // local value.
    EXPECT_EQ(m.date, now.toUTC());
    // The count matches the first test's 2 archives, 7 photos and 4 documents plus the password
    // and settings files: 2 + 7 + 4 + 2 = 15.
    ASSERT_EQ(m.files.size(), 15u);
    EXPECT_EQ(m.files.front().path, QStringLiteral("Jazz.vin")) << "archives come first";
    const FileRecord* rock = checked.find(QStringLiteral("Rock.vin"));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->cards, 3);
    // An archive is whole cards back to back, so three cards take exactly three times kSchedaSize
    // bytes.
    EXPECT_EQ(rock->size, qint64(3 * kSchedaSize));
    // The fingerprint is recomputed here as SHA-256 over the file as it stands in the program
    // folder, independently of the backup.
    EXPECT_EQ(rock->sha256,
              QCryptographicHash::hash(readFile(pathOf(QStringLiteral("Rock.vin"))), QCryptographicHash::Sha256));
    // documentsNamed maps an archive to the documents its cards name, a name with a non-ASCII
    // letter among them, in this order.
    EXPECT_EQ(checked.documentsNamed.at(QStringLiteral("Rock.vin")),
              (QStringList{QStringLiteral("Certificato è.pdf"), QStringLiteral("Comune.pdf"),
                           QStringLiteral("Ricevuta.pdf")}));
}

// What is not the collection stays out, and nothing in the folder can make the backup
// wait for ever or reach outside.
TEST_F(BackupTest, LinksSpecialFilesAndTemporaryFilesAreLeftOut)
{
    writeCollection(platform.programFolder);
    QTemporaryDir outside;
    writeFile(outside.path() + QStringLiteral("/segreto.txt"), "riservato");
    // Two symbolic links, one posing as a photo and one as an archive, both pointing at a file
    // outside the folder; following either would copy that file.
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/segreto.txt"), pathOf("Foto_Vinili/Rock_Foto_A_9.jpg")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/segreto.txt"), pathOf("Segreto.vin")));
    // A FIFO named like a document: reading it would block until some writer appeared, so a backup
    // that opened it could wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf("Documenti_Allegati/tubo.pdf")).constData(), 0644), 0);
    // A hidden .tmp file of the kind a write in progress leaves behind.
    writeFile(pathOf("Foto_Vinili/.groovarium-abc123.tmp"), "a photo being written");
    // A file whose extension is not one of the collection's kinds.
    writeFile(pathOf("Archivio_Vinili.xls"), "<table></table>");

    make();
    const Checked checked = check(zipPath());
    for (const char* left : {"Foto_Vinili/Rock_Foto_A_9.jpg", "Segreto.vin", "Documenti_Allegati/tubo.pdf",
                             "Foto_Vinili/.groovarium-abc123.tmp", "Archivio_Vinili.xls"})
        EXPECT_EQ(checked.find(QString::fromUtf8(left)), nullptr) << left;
    // Still 15: none of the five extra entries added a record.
    EXPECT_EQ(checked.manifest.files.size(), 15u);
}

// Cards with hardly any text deflate far past the ratio a restore refuses as a bomb:
// such an archive goes in stored, and the backup still passes its own check.
TEST_F(BackupTest, AnArchiveOfNearlyEmptyCardsIsStoredAndStillChecksOut)
{
    // 6000 identical cards with no text, whose deflated size would be a tiny fraction of the raw
    // bytes.
    std::vector<TScheda> cards(6000, emptyScheda());
    ASSERT_TRUE(writeCards(pathOf("Vuote.vin"), cards));
    const BackupResult made = make();
    EXPECT_EQ(made.contents.cards, 6000);
    // A deflated archive would be far below 6000 raw cards; a zip at least that size shows the
    // entry was stored.
    EXPECT_GE(QFileInfo(zipPath()).size(), qint64(6000 * kSchedaSize)) << "stored, not deflated";
    // The check must accept the stored entry; a deflated one would have exceeded the ratio the
    // restore refuses.
    EXPECT_NO_THROW(check(zipPath()));
}

TEST_F(BackupTest, ABackupFolderThatCannotBeWrittenIsAFailureOfTheTarget)
{
    writeCollection(platform.programFolder);
    const auto before = folderSnapshot(platform.programFolder);
    try {
        // "manca" does not exist on the stick, so the target cannot be created and makeBackup has
        // to throw.
        makeBackup(platform.programFolder, stickPath(QStringLiteral("manca/backup.zip")), work, now);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.reason, Failure::Reason::TargetWrite);
    }
    // Even a failed backup leaves the program folder as it was.
    EXPECT_EQ(folderSnapshot(platform.programFolder), before);
}

// A backup stopped half way, by the user or by a disk that takes no more, leaves nothing:
// no file under the name, no temporary file, the program folder as it was.
TEST_F(BackupTest, ABackupCancelledOrCutShortLeavesNothing)
{
    writeCollection(platform.programFolder);
    // 3 << 20 bytes is 3 MiB, more than the 1 << 20 limit below, and it gives the progress
    // callback many steps to report.
    writeFile(pathOf("Foto_Vinili/Grande_Foto_A_1.jpg"), sampleBytes(QStringLiteral("grande"), 3 << 20));
    const auto before = folderSnapshot(platform.programFolder);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // Arms the callback to cancel once the given phase passes half its total, e.g. at done 6 of
    // total 10, then expects Cancelled from make().
    const auto cancelIn = [this](Phase phase) {
        work.onProgress = [this, phase](const Progress& p) {
            if (p.phase == phase && p.done > p.total / 2)
                work.cancel = true;
        };
        EXPECT_THROW(make(), Cancelled);
    };
    const Case cases[] = {
        {"cancelled while copying", [&] { cancelIn(Phase::Copy); }},
        {"cancelled while checking", [&] { cancelIn(Phase::Verify); }},
        {"a file-size limit",
         [&] {
             // 1 << 20 bytes is 1 MiB, smaller than the 3 MiB photo alone, so the backup cannot
             // fit.
             FileSizeLimit limit(1 << 20);
             // The case must not pass without the limit in force.
             ASSERT_TRUE(limit.active());
             try {
                 make();
                 ADD_FAILURE() << "no failure";
             } catch (const Failure& f) {
                 EXPECT_EQ(f.reason, Failure::Reason::TargetTooBig);
             }
         }},
    };
    // The cancel flag and the callback are reset before each case, since the previous case leaves
    // them set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work.cancel = false;
        work.onProgress = nullptr;
        c.run();
        // After each case the stick must be empty and the program folder unchanged.
        EXPECT_EQ(folderSnapshot(stick.path()), kEmptyFolder);
        EXPECT_EQ(folderSnapshot(platform.programFolder), before);
    }
}

// A save by another program: waits while the archive is being copied and lands after it.
const bool kSaveWorker = registerWorker("save-card", [] {
    // Runs in a child process; it prints "ready" once the archive is open and before it asks for
    // the lock, so the parent knows when the wait starts.
    TArchivio archivio;
    try {
        archivio.open(qEnvironmentVariable("GP_ARCHIVE"));
        fputs("ready\n", stdout);
        fflush(stdout);
        // Blocks while the backup holds this archive's lock for its copy.
        TArchivioLock lock(archivio);
        TScheda s = emptyScheda();
        putText(s, Campo::Titolo, QStringLiteral("Salvata durante il backup"));
        // The new card goes after the last one, making the archive one card longer.
        archivio.seek(archivio.count());
        archivio.write(s);
    } catch (const EArchivioAccess&) {
        // Exit code 2 tells an access failure apart from the 0 of a save that went through.
        return 2;
    }
    return 0;
});

TEST_F(BackupTest, ASaveByAnotherProgramWaitsForTheCopyAndTheBackupHoldsTheCardsFromBefore)
{
    writeCollection(platform.programFolder);
    const QString rock = pathOf("Rock.vin");
    std::unique_ptr<QProcess> saver;
    bool stillWaiting = false;
    // The saver is started only once, at the first Copy progress for Rock.vin, while that archive
    // is being copied.
    work.onProgress = [&](const Progress& p) {
        if (saver || p.phase != Phase::Copy || p.file != QStringLiteral("Rock.vin"))
            return;
        QProcessEnvironment env;
        env.insert(QStringLiteral("GP_ARCHIVE"), rock);
        saver.reset(startWorker(QStringLiteral("save-card"), env));
        // "ready" only means the archive is open; the lock request comes right after it.
        ASSERT_TRUE(saver->waitForReadyRead(20000));
        // The save has asked for the lock; it must still be waiting well after.
        stillWaiting = !saver->waitForFinished(400);
    };
    // The saver cannot finish before the copy is over, so it is still running when make() returns.
    make();
    ASSERT_TRUE(saver);
    EXPECT_TRUE(stillWaiting) << "the save did not wait for the copy";
    ASSERT_TRUE(saver->waitForFinished(20000));
    EXPECT_EQ(saver->exitCode(), 0);

    // Three cards plus the saved one make four: the save went through, after the copy.
    EXPECT_EQ(QFileInfo(rock).size(), qint64(4 * kSchedaSize)) << "the save landed after the copy";
    const FileRecord* copied = check(zipPath()).find(QStringLiteral("Rock.vin"));
    ASSERT_NE(copied, nullptr);
    // The backup holds the three cards from before the save, not the fourth.
    EXPECT_EQ(copied->cards, 3);
    EXPECT_EQ(copied->size, qint64(3 * kSchedaSize));
}

} // namespace
