// What a collector on a USB stick or a shared folder runs into: names of every kind, a
// restore killed at any step, another program saving during restores, a stick that does
// not tell case apart.

#include "BackupFixture.h"

#include "backup/Collection.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"
#include "support/Worker.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

using namespace backup;

namespace {

// Every file below `folder` by the bytes of its path: QDir would read a Latin-1 name as
// something else.
std::map<QByteArray, QByteArray> rawSnapshot(const QByteArray& folder, const QByteArray& prefix = {})
{
    // Keys are paths relative to the top folder, as raw bytes; directories map to "<dir>", files
    // to their contents.
    std::map<QByteArray, QByteArray> all;
    DIR* dir = ::opendir(folder.constData());
    // A folder that cannot be opened gives an empty map, not a failure.
    if (!dir)
        return all;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        // lstat does not follow links, so a link to a folder is not descended into.
        struct stat st {};
        ::lstat(path.constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            all[prefix + name] = "<dir>";
            // Recursion adds the subfolder's entries under this name plus a slash, so the keys
            // never collide.
            all.merge(rawSnapshot(path, prefix + name + '/'));
        } else {
            QFile f(QFile::decodeName(path));
            // Opened by its raw bytes and handed to QFile, which closes the descriptor when f goes
            // away.
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            all[prefix + name] = f.readAll();
        }
    }
    ::closedir(dir);
    return all;
}

// Creates or truncates by raw bytes with mode 0644; true only when one write call writes every
// byte.
bool writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

// Drops a trailing slash, so that folder + '/' + name joins with exactly one slash.
QByteArray folderBytes(const QString& folder)
{
    QByteArray f = QFile::encodeName(folder);
    if (f.endsWith('/'))
        f.chop(1);
    return f;
}

TEST_F(BackupTest, NamesWithABackslashATabLatin1BytesAndASubfolderSurviveTheRoundTrip)
{
    writeCollection(platform.programFolder);
    // The odd names hold bytes above 0x7F that are not valid UTF-8 on their own, so they are
    // created and compared as raw bytes.
    const QByteArray folder = folderBytes(platform.programFolder);
    const QByteArray odd[] = {"Documenti_Allegati/Ricevuta\\2024.pdf", "Documenti_Allegati/Nota\tspedizione.txt",
                              "Documenti_Allegati/Fattura \xE8 pagata.pdf", "Foto_Vinili/Scansioni/retro.jpg",
                              "Foto_Vinili/Scansioni/Vecchie/etichetta \xE0.jpg", "Rock\xE8.vin"};
    ASSERT_EQ(::mkdir((folder + "/Foto_Vinili/Scansioni").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/Foto_Vinili/Scansioni/Vecchie").constData(), 0755), 0);
    for (const QByteArray& name : odd)
        ASSERT_TRUE(writeRaw(folder + '/' + name, name.endsWith(".vin") ? QByteArray(kSchedaSize, 'v') : name + " dati"));
    // The password file's mode is narrowed to 0600 to see that the restore keeps it.
    ASSERT_EQ(::chmod((folder + "/unins000.dll").constData(), 0600), 0);
    const auto before = rawSnapshot(folder);

    const BackupResult made = make();
    EXPECT_TRUE(made.unreadable.isEmpty());
    // Three odd names sit in Documenti_Allegati and two in subfolders of Foto_Vinili, on top of
    // the collection's own.
    EXPECT_EQ(made.contents.documents, 4 + 3);
    EXPECT_EQ(made.contents.photos, 7 + 2);
    EXPECT_EQ(made.contents.archives, 3);

    QTemporaryDir empty;
    restoreInto(empty.path() + u'/');
    // The restored tree must equal the original byte for byte, names included.
    EXPECT_EQ(rawSnapshot(folderBytes(empty.path())), before);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(empty.path() + QStringLiteral("/unins000.dll")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the password file stays private";
}

// An archive cut short by a save that was killed: its whole cards go in, the rest is said.
TEST_F(BackupTest, AnArchiveEndingInPartOfACardIsBackedUpAsItsWholeCards)
{
    writeCollection(platform.programFolder);
    QByteArray rock = readFile(pathOf("Rock.vin"));
    // Trailing bytes after the last whole card, as a save cut short would leave.
    writeFile(pathOf("Rock.vin"), rock + QByteArray(1000, 'x'));
    const BackupResult made = make();
    EXPECT_EQ(made.partialCards, QStringList{QStringLiteral("Rock.vin")});
    QTemporaryDir empty;
    restoreInto(empty.path() + u'/');
    // The restored archive is only the whole cards: the 1000 trailing bytes are gone.
    EXPECT_EQ(readFile(empty.path() + QStringLiteral("/Rock.vin")), rock);
}

TEST_F(BackupTest, TheNextBackupRemovesTheTemporaryFileAKilledOneLeftBeside)
{
    writeCollection(platform.programFolder);
    // Named like the temporary file a backup writes beside its target.
    const QString stale = stickPath(QStringLiteral(".groovarium-k1ll3d.tmp"));
    writeFile(stale, QByteArray(1 << 20, 'z'));
    // Back-dated two hours, so the next backup treats the file as left over rather than in use.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * 3600);
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(old, QFileDevice::FileModificationTime);
    f.close();
    make();
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST_F(BackupTest, ARestoreOverAReadOnlyArchiveSaysSoAtOnceAndWritesNothing)
{
    writeCollection(platform.programFolder);
    make();
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("Rock.vin")).constData(), 0444), 0);
    // A user who can still write after chmod 0444 (root) leaves no refusal to test.
    if (::access(QFile::encodeName(pathOf("Rock.vin")).constData(), W_OK) == 0)
        GTEST_SKIP() << "this user writes read-only files (root): the rights cannot say no here";
    const auto before = folderSnapshot(platform.programFolder);
    try {
        restoreInto(platform.programFolder);
        FAIL() << "restored";
    } catch (const Failure& f) {
        EXPECT_EQ(f.reason, Failure::Reason::ReadOnly);
        // The failure names the archive that cannot be written.
        EXPECT_EQ(f.file, QStringLiteral("Rock.vin"));
    }
    // The refusal comes before any write, so the folder is unchanged.
    EXPECT_EQ(folderSnapshot(platform.programFolder), before);
}

// ---------------------------------------------------------------------------------------
// A restore stopped at each of its steps: the next start finishes it or undoes it.

const bool kStoppedRestore = registerWorker("restore-stopped-at", [] {
    // Static so that the capture-free hook can count it down; GP_STOP_AT is the number of the
    // change to die before.
    static int left = qEnvironmentVariableIntValue("GP_STOP_AT");
    // The hook runs before each change the restore makes; at the step-th call it raises SIGKILL,
    // which cannot be caught, so no cleanup runs.
    setChangeHook([] {
        if (--left == 0)
            ::raise(SIGKILL);
    });
    const QString folder = qEnvironmentVariable("GP_FOLDER");
    ReadOnly file(qEnvironmentVariable("GP_ZIP"));
    Work work;
    const Checked checked = checkBackup(file.fd(), work);
    restore(file.fd(), checked, Selection{}, folder, work,
            QDateTime(QDate(2024, 3, 24), QTime(10, 30, 15)));
    return 0;
});

TEST_F(BackupTest, ARestoreKilledAtAnyStepIsFinishedOrUndoneAtTheNextStart)
{
    writeCollection(platform.programFolder);
    const auto backedUp = folderSnapshot(platform.programFolder);
    make();
    // The folder some weeks later.
    writeFile(pathOf("Rock.vin"), readFile(pathOf("Rock.vin")) + QByteArray(kSchedaSize, 'n'));
    writeFile(pathOf("Documenti_Allegati/Ricevuta.pdf"), "ricevuta nuova");
    QFile::remove(pathOf("unins000.dll"));
    writeFile(pathOf("Nuovo.vin"), QByteArray(kSchedaSize, 'N'));
    const auto changed = folderSnapshot(platform.programFolder);
    // The safety folder name the restore derives from the fixed moment.
    const QString kSafety = QStringLiteral("Ripristino_2024-03-24_1030");

    int finished = 0, undone = 0;
    // The restore is killed before change 1, 2 and so on, until a run gets through without being
    // killed.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("stopped before change " + std::to_string(step));
        QTemporaryDir copy;
        const QString folder = copy.path() + u'/';
        // Each step works on a fresh copy of the changed folder; cp -a keeps modes and times.
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), platform.programFolder + u'.', folder}), 0);
        QProcessEnvironment env;
        env.insert(QStringLiteral("GP_STOP_AT"), QString::number(step));
        env.insert(QStringLiteral("GP_FOLDER"), folder);
        env.insert(QStringLiteral("GP_ZIP"), zipPath());
        std::unique_ptr<QProcess> worker(startWorker(QStringLiteral("restore-stopped-at"), env));
        ASSERT_TRUE(worker->waitForFinished(60000));
        const bool killed = worker->exitStatus() == QProcess::CrashExit;
        if (!killed) {
            EXPECT_EQ(worker->exitCode(), 0);
            EXPECT_FALSE(resumeInterruptedRestore(folder)) << "a restore that went through leaves no journal";
            // A run with N changes first completes at step N + 1, so this asks for at least five
            // changes.
            ASSERT_GT(step, 5) << "the restore made its changes";
            break;
        }
        const std::optional<Resumed> resumed = resumeInterruptedRestore(folder);
        // Killed before its journal took its name: nothing was touched but a temporary file.
        safefile::removeStaleTemporaries(folder, std::chrono::seconds(-1));
        auto after = folderSnapshot(folder);
        // No journal means the kill came before any change, so the folder must be the changed
        // state.
        if (!resumed) {
            ++undone;
            EXPECT_EQ(after, changed);
        } else if (resumed->finished) {
            EXPECT_TRUE(resumed->missing.isEmpty());
            ++finished;
            // Finished: every backed-up file is back, and each changed file the backup also held
            // now sits in the safety folder, the rest in place.
            for (const auto& [path, bytes] : backedUp)
                EXPECT_EQ(after[path], bytes) << path.toStdString();
            for (const auto& [path, bytes] : changed) {
                if (bytes != "<dir>") {
                    EXPECT_EQ(backedUp.count(path) ? after[kSafety + u'/' + path] : after[path], bytes)
                        << path.toStdString();
                }
            }
        } else {
            // Undone: the resume rolled back, so the folder must again be the changed state.
            ++undone;
            EXPECT_TRUE(resumed->missing.isEmpty());
            EXPECT_EQ(after, changed);
        }
        // A second resume must find no journal.
        EXPECT_FALSE(resumeInterruptedRestore(folder)) << "once is enough";
    }
    // Over all the steps, both outcomes must have occurred.
    EXPECT_GT(finished, 0);
    EXPECT_GT(undone, 0);
}

// ---------------------------------------------------------------------------------------
// Another program saving cards in a loop while the archive is restored, again and again.

const bool kSavingLoop = registerWorker("save-cards-in-a-loop", [] {
    // Appends a numbered card under the lock over and over, printing each number only after its
    // write returned; the parent ends it with kill.
    const QString path = qEnvironmentVariable("GP_ARCHIVE");
    for (int n = 1;; ++n) {
        TScheda s = emptyScheda();
        putText(s, Campo::Titolo, QStringLiteral("Salvata %1").arg(n));
        try {
            TArchivio archivio;
            archivio.open(path);
            TArchivioLock lock(archivio);
            archivio.seek(archivio.count());
            archivio.write(s);
        } catch (const EArchivioAccess&) {
            // continue still runs ++n, so a failed number is skipped and never printed.
            continue;
        }
        printf("%d\n", n);
        fflush(stdout);
        ::usleep(3000);
    }
    return 0;
});

QSet<QString> titlesIn(const QString& archive)
{
    QSet<QString> titles;
    const QByteArray bytes = readFile(archive);
    // Reads whole cards only; bytes short of a full card at the end are ignored.
    for (qsizetype at = 0; at + qsizetype(kSchedaSize) <= bytes.size(); at += qsizetype(kSchedaSize)) {
        TScheda s;
        std::memcpy(&s, bytes.constData() + at, kSchedaSize);
        titles.insert(takeText(s, Campo::Titolo));
    }
    return titles;
}

TEST_F(BackupTest, ACardSavedByAnotherProgramDuringTwentyRestoresIsNeverLost)
{
    writeCollection(platform.programFolder);
    make();
    QProcessEnvironment env;
    env.insert(QStringLiteral("GP_ARCHIVE"), pathOf("Rock.vin"));
    std::unique_ptr<QProcess> saver(startWorker(QStringLiteral("save-cards-in-a-loop"), env));
    // The first printed number shows a save landed before the restores begin.
    ASSERT_TRUE(saver->waitForReadyRead(20000));
    ReadOnly file(zipPath());
    const Checked checked = checkBackup(file.fd(), work);
    Selection rock;
    // Only Rock.vin is restored, the archive the saver writes to.
    rock.everything = false;
    rock.archives = QStringList{QStringLiteral("Rock.vin")};
    for (int round = 0; round < 20; ++round) {
        ASSERT_NO_THROW(restore(file.fd(), checked, rock, platform.programFolder, work, now)) << round;
        QTest::qWait(15);
    }
    QTest::qWait(50);
    saver->kill();
    saver->waitForFinished(20000);
    QSet<QString> everywhere = titlesIn(pathOf("Rock.vin"));
    // Each restore sets the archive it replaces aside in a Ripristino_ folder; a card found there
    // counts as kept.
    for (const QString& safety : QDir(platform.programFolder).entryList({QStringLiteral("Ripristino_*")}, QDir::Dirs))
        everywhere.unite(titlesIn(pathOf(safety + QStringLiteral("/Rock.vin"))));
    int saved = 0;
    // Every printed number is a save that went through, and each must be found in the archive or
    // one of its safety copies.
    for (const QByteArray& line : saver->readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        ++saved;
        EXPECT_TRUE(everywhere.contains(QStringLiteral("Salvata ") + QString::fromLatin1(line))) << line.constData();
    }
    // More than 20 saves shows that saves and restores overlapped.
    EXPECT_GT(saved, 20);
}

} // namespace
