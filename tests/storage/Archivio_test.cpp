#include "ArchiveGenerator.h"
#include "storage/Archivio.h"
#include "support/FailingCalls.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class ArchivioTest : public ProgramFolderTest {
protected:
    QString archivePath() const { return pathOf(QStringLiteral("Jazz.vin")); }

    TScheda cardTitled(const QString& title)
    {
        TScheda s = emptyScheda();
        putText(s, Campo::Titolo, title);
        return s;
    }
    void writeBytes(const QByteArray& bytes) { ASSERT_TRUE(writeFile(archivePath(), bytes)); }
    QByteArray fileBytes() const { return readFile(archivePath()); }
};

} // namespace

TEST_F(ArchivioTest, OpeningAMissingFileCreatesItEmpty)
{
    TArchivio a;
    a.open(archivePath());
    EXPECT_TRUE(QFileInfo::exists(archivePath()));
    EXPECT_EQ(QFileInfo(archivePath()).size(), 0);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.position(), 0);
    EXPECT_TRUE(a.atEnd());
    TScheda s;
    EXPECT_THROW(a.read(s), EArchivioAccess);
}

TEST_F(ArchivioTest, AppendRewriteAndReadBack)
{
    {
        TArchivio a;
        a.open(archivePath());
        for (const char* t : {"Uno", "Due", "Tre"}) {
            a.seek(a.count());
            a.write(cardTitled(QString::fromLatin1(t)));
            EXPECT_EQ(a.position(), a.count()) << "position after a write is the written card's";
        }
        a.close();
    }
    EXPECT_EQ(QFileInfo(archivePath()).size(), 3 * 3376);
    {
        TArchivio a;
        a.open(archivePath());
        a.seek(1); // rewrite the second card in place
        a.write(cardTitled(QStringLiteral("Due bis")));
        EXPECT_EQ(a.position(), 2);
        EXPECT_EQ(a.count(), 3);
        a.close();
    }
    TArchivio a;
    a.open(archivePath());
    QStringList titles;
    while (!a.atEnd()) {
        TScheda s;
        a.read(s);
        titles << takeText(s, Campo::Titolo) + u'@' + QString::number(a.position());
    }
    EXPECT_EQ(titles, QStringList({"Uno@1", "Due bis@2", "Tre@3"}));
}

TEST_F(ArchivioTest, SeekLimits)
{
    writeBytes(QByteArray(2 * 3376, '\0'));
    TArchivio a;
    a.open(archivePath());
    EXPECT_NO_THROW(a.seek(2)); // the append place
    TScheda s;
    EXPECT_THROW(a.read(s), EArchivioAccess);
    EXPECT_THROW(a.seek(3), EArchivioAccess);
    EXPECT_THROW(a.seek(-1), EArchivioAccess);
    a.seek(1);
    EXPECT_NO_THROW(a.read(s));
    EXPECT_TRUE(a.atEnd());
}

TEST_F(ArchivioTest, PartialLastCardIsNotCountedAndAppendWritesOverIt)
{
    TScheda first = cardTitled(QStringLiteral("Intera"));
    QByteArray bytes(reinterpret_cast<const char*>(&first), 3376);
    bytes += QByteArray(1000, '\x7F');
    writeBytes(bytes);

    TArchivio a;
    a.open(archivePath());
    EXPECT_EQ(a.count(), 1);
    TScheda s;
    a.read(s);
    EXPECT_EQ(takeText(s, Campo::Titolo), QStringLiteral("Intera"));
    EXPECT_THROW(a.read(s), EArchivioAccess) << "the partial card cannot be read";
    a.seek(a.count());
    a.write(cardTitled(QStringLiteral("Nuova")));
    EXPECT_EQ(a.position(), 2);
    a.close();
    EXPECT_EQ(QFileInfo(archivePath()).size(), 2 * 3376);
}

TEST_F(ArchivioTest, SequentialReadsAcrossBlocksAndAWriteInsideTheBuffer)
{
    const int n = 700; // more than two read blocks
    ASSERT_TRUE(generator::writeArchive(archivePath(), n, 7));
    TArchivio a;
    a.open(archivePath());
    ASSERT_EQ(a.count(), n);
    int i = 0;
    while (!a.atEnd()) {
        TScheda s;
        a.read(s);
        const TScheda expected = generator::card(7, i);
        ASSERT_EQ(0, std::memcmp(&s, &expected, sizeof s)) << "card " << i;
        ++i;
    }
    EXPECT_EQ(i, n);
    // Rewrite a card that sits in the buffered block, then read it again.
    a.seek(n - 2);
    a.write(cardTitled(QStringLiteral("Riscritta")));
    a.seek(n - 2);
    TScheda s;
    a.read(s);
    EXPECT_EQ(takeText(s, Campo::Titolo), QStringLiteral("Riscritta"));
}

// The scan that the lists, the export and the statistics make: the count first, then
// every card in order with its position from 1; a partial card at the end is not one.
TEST_F(ArchivioTest, EveryCardIsHandedOnInOrderAfterTheCount)
{
    const int n = 700;
    ASSERT_TRUE(generator::writeArchive(archivePath(), n, 3));
    QFile f(archivePath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(1000, 'x'));
    f.close();

    int counted = -1;
    int next = 1;
    forEachCard(
        archivePath(),
        [&](int count) {
            EXPECT_EQ(next, 1) << "the count comes first";
            counted = count;
        },
        [&](const TScheda& s, int position) {
            ASSERT_EQ(position, next);
            const TScheda expected = generator::card(3, position - 1);
            ASSERT_EQ(0, std::memcmp(&s, &expected, sizeof s)) << "card " << position;
            ++next;
        });
    EXPECT_EQ(counted, n);
    EXPECT_EQ(next, n + 1);
    EXPECT_THROW(forEachCard(pathOf(QStringLiteral("manca/Jazz.vin")), [](const TScheda&, int) {}), EArchivioAccess);
}

TEST_F(ArchivioTest, FailuresRaiseTheOneArchiveException)
{
    // Made to fail for root too: a folder in the file's place, a missing parent folder.
    QDir().mkpath(pathOf(QStringLiteral("Cartella.vin")));
    TArchivio a;
    EXPECT_THROW(a.open(pathOf(QStringLiteral("Cartella.vin"))), EArchivioAccess);
    EXPECT_THROW(a.open(pathOf(QStringLiteral("manca/Jazz.vin"))), EArchivioAccess);
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("manca"))));
    EXPECT_THROW(a.count(), EArchivioAccess) << "operations on a closed archive fail";
    TScheda s = emptyScheda();
    EXPECT_THROW(a.write(s), EArchivioAccess);
}

TEST_F(ArchivioTest, WriteBeyondAFileSizeLimitFailsAndKeepsTheRecordsBefore)
{
    ASSERT_TRUE(generator::writeArchive(archivePath(), 2, 3));
    const QByteArray before = fileBytes();
    {
        const FileSizeLimit full(static_cast<std::uint64_t>(before.size()));
        ASSERT_TRUE(full.active());
        TArchivio a;
        a.open(archivePath());
        a.seek(a.count());
        EXPECT_THROW(a.write(cardTitled(QStringLiteral("Troppo"))), EArchivioAccess);
        a.close();
    }
    EXPECT_EQ(fileBytes(), before);
}

// Damaged files: random sizes and bytes, out-of-range length bytes. Every card reads
// without a crash and every field decodes within its capacity.
TEST_F(ArchivioTest, RandomBytesNeverCrashTheReader)
{
    std::mt19937 rng(20261215);
    for (int round = 0; round < 200; ++round) {
        const int size = static_cast<int>(rng() % (5 * 3376));
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(rng());
        writeBytes(bytes);
        TArchivio a;
        a.open(archivePath());
        ASSERT_EQ(a.count(), size / 3376);
        while (!a.atEnd()) {
            TScheda s;
            a.read(s);
            for (const CampoInfo& f : kCampi) {
                ASSERT_LE(rawText(s, f.campo).size(), static_cast<std::size_t>(f.capacity));
                ASSERT_LE(takeText(s, f.campo).size(), f.capacity);
            }
        }
        TScheda s;
        EXPECT_THROW(a.read(s), EArchivioAccess);
    }
}

TEST_F(ArchivioTest, WriteLockKeepsOtherWritersWaitingAndGivesThemTheCountAfterwards)
{
    using namespace std::chrono_literals;
    {
        TArchivio a;
        a.open(archivePath());
        a.write(cardTitled(QStringLiteral("Uno")));
    }
    TArchivio first, second; // two programs, each with the archive open
    first.open(archivePath());
    second.open(archivePath());
    {
        TArchivioLock lock(first, 0ms);
        EXPECT_THROW(TArchivioLock(second, 60ms), EArchivioAccess) << "the lock is refused past the wait";
        first.seek(first.count());
        first.write(cardTitled(QStringLiteral("Due")));
    }
    EXPECT_EQ(second.count(), 1) << "the count read when the file was opened";
    {
        TArchivioLock lock(second, 0ms);
        EXPECT_EQ(second.count(), 2) << "under the lock the count is the file's own";
        second.seek(1);
        TScheda s;
        second.read(s);
        EXPECT_EQ(takeText(s, Campo::Titolo), QStringLiteral("Due"));
    }

    // A lock released while another waits is taken by the waiter.
    std::optional<TArchivioLock> held(std::in_place, first, 0ms);
    std::thread release([&held] {
        std::this_thread::sleep_for(80ms);
        held.reset();
    });
    EXPECT_NO_THROW(TArchivioLock(second, 5000ms));
    release.join();
}

// A writer in the middle of a save keeps every reader out, and a reader in the middle
// of a pass (or a copy of the whole file) keeps every writer out; readers share.
TEST_F(ArchivioTest, ReadersAndWritersNeverMeet)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(writeCards(archivePath(), {cardTitled(QStringLiteral("Uno")), cardTitled(QStringLiteral("Due"))}));
    TArchivioLock::setDefaultWait(60ms);
    TArchivio writer, reader;
    writer.open(archivePath());
    reader.open(archivePath());
    TScheda s;
    {
        const TArchivioLock saving(writer);
        EXPECT_THROW(reader.read(s), EArchivioAccess) << "a single card";
        EXPECT_THROW(forEachCard(archivePath(), [](const TScheda&, int) {}), EArchivioAccess) << "a pass";
        EXPECT_THROW(TArchivioLettura copy(archivePath()), EArchivioAccess) << "a copy of the file";
    }
    reader.read(s);
    EXPECT_EQ(takeText(s, Campo::Titolo), QStringLiteral("Uno"));

    for (const bool wholeFile : {false, true}) {
        SCOPED_TRACE(wholeFile ? "a copy of the file" : "a pass");
        std::optional<TArchivioLock> pass;
        std::optional<TArchivioLettura> copy;
        if (wholeFile)
            copy.emplace(archivePath());
        else
            pass.emplace(reader, TArchivioLock::Kind::Read);
        writer.seek(0);
        EXPECT_THROW(writer.write(cardTitled(QStringLiteral("Mai"))), EArchivioAccess);
        int read = 0;
        forEachCard(archivePath(), [&read](const TScheda&, int) { ++read; });
        EXPECT_EQ(read, 2) << "another reader goes on";
        if (wholeFile) {
            ASSERT_EQ(copy->size(), qint64(2 * kSchedaSize));
            QByteArray bytes(int(copy->size()), '\0');
            ASSERT_EQ(::pread(copy->handle(), bytes.data(), bytes.size(), 0), copy->size());
            EXPECT_EQ(bytes, fileBytes());
        } else {
            EXPECT_THROW(reader.write(s), EArchivioAccess) << "no write under a read lock";
        }
    }
    writer.seek(0);
    writer.write(cardTitled(QStringLiteral("Dopo")));
    EXPECT_THROW(TArchivioLettura(pathOf(QStringLiteral("manca.vin"))), EArchivioAccess);
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("manca.vin")))) << "a copy never creates the file";
    TArchivioLock::setDefaultWait(TArchivioLock::kWait);
}

// A network share without a lock service answers every lock with one of these: the
// archive is read and written without, as before it had a lock. Any other refusal is
// the archive notice.
TEST_F(ArchivioTest, WithoutLocksOnTheFileSystemCardsAreStillReadAndWritten)
{
    ASSERT_TRUE(writeCards(archivePath(), {cardTitled(QStringLiteral("Uno"))}));
    for (const int error : {ENOLCK, EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        const FailingCalls share(error);
        TArchivio a;
        a.open(archivePath());
        {
            const TArchivioLock lock(a);
            EXPECT_FALSE(lock.held());
            a.seek(a.count());
            a.write(cardTitled(QStringLiteral("Nuova")));
        }
        TScheda s;
        a.seek(0);
        a.read(s);
        EXPECT_EQ(takeText(s, Campo::Titolo), QStringLiteral("Uno"));
        int read = 0;
        forEachCard(archivePath(), [&read](const TScheda&, int) { ++read; });
        EXPECT_EQ(read, a.count());
        EXPECT_GT(share.lockCalls, 0);
    }
    EXPECT_EQ(QFileInfo(archivePath()).size(), qint64(5 * kSchedaSize));

    const FailingCalls broken(EBADF);
    TArchivio a;
    a.open(archivePath());
    EXPECT_THROW(TArchivioLock lock(a), EArchivioAccess);
    EXPECT_THROW(a.write(cardTitled(QStringLiteral("Mai"))), EArchivioAccess);
}

// A card is written only once it is on the disk: a sync that fails fails the write.
TEST_F(ArchivioTest, ASyncThatFailsFailsTheWrite)
{
    const FailingCalls disk(0, EIO);
    TArchivio a;
    a.open(archivePath());
    EXPECT_THROW(a.write(cardTitled(QStringLiteral("Uno"))), EArchivioAccess);
}

// A name that holds anything but a regular file is refused at once, never read through,
// never waited on, and nothing is made through it.
TEST_F(ArchivioTest, ALinkOrASpecialFileAtTheNameIsRefusedWithANoticeNamingIt)
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("altro.vin"));
    ASSERT_TRUE(writeCards(target, {cardTitled(QStringLiteral("Uno"))}));
    const QByteArray before = readFile(target);
    const QString fifo = pathOf(QStringLiteral("Fifo.vin"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(target, pathOf(QStringLiteral("Link.vin"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("manca.vin")), pathOf(QStringLiteral("Rotto.vin"))));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Cartella.vin"))));
    for (const char* name : {"Fifo.vin", "Link.vin", "Rotto.vin", "Cartella.vin"}) {
        SCOPED_TRACE(name);
        TArchivio a;
        try {
            a.open(pathOf(QString::fromLatin1(name)));
            ADD_FAILURE() << "opened";
        } catch (const EArchivioEstraneo& e) {
            EXPECT_EQ(messaggioArchivio(e).contains(QString::fromLatin1(name)), true);
        }
        EXPECT_THROW(TArchivioLettura reading(pathOf(QString::fromLatin1(name))), EArchivioEstraneo);
    }
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("manca.vin"))));
}

// Another program put a new file at the name (a restore) while this one waited for the
// lock: the lock follows the name, and the card lands in the file the name holds.
TEST_F(ArchivioTest, ALockTakenAfterTheFileWasReplacedFollowsTheNewFile)
{
    ASSERT_TRUE(writeCards(archivePath(), {cardTitled(QStringLiteral("Vecchio"))}));
    TArchivio a;
    a.open(archivePath());
    const QString aside = pathOf(QStringLiteral("Ripristino.vin"));
    ASSERT_TRUE(QFile::rename(archivePath(), aside));
    ASSERT_TRUE(writeCards(archivePath(), {cardTitled(QStringLiteral("Ripristinato")), cardTitled(QStringLiteral("Due"))}));
    {
        const TArchivioLock lock(a);
        EXPECT_EQ(a.count(), 2) << "the count of the file at the name";
        a.seek(2);
        a.write(cardTitled(QStringLiteral("Nuovo")));
    }
    a.close();
    EXPECT_EQ(QFileInfo(archivePath()).size(), 3 * qint64(kSchedaSize));
    EXPECT_EQ(QFileInfo(aside).size(), qint64(kSchedaSize)) << "the file moved away is left as it was";

    // A reader's lock follows the name as well, and a name left empty fails.
    TArchivio reader;
    reader.open(archivePath());
    ASSERT_TRUE(QFile::remove(archivePath()));
    EXPECT_THROW(TArchivioLock(reader, TArchivioLock::Kind::Read), EArchivioAccess);
}

// A folder copied with "cp -al": the archive's file has a second name, and a card
// written must not appear in the copy.
TEST_F(ArchivioTest, AFileWithAnotherHardLinkIsMadePrivateBeforeItsFirstWrite)
{
    const std::vector<TScheda> cards = {cardTitled(QStringLiteral("Uno")), cardTitled(QStringLiteral("Due"))};
    ASSERT_TRUE(writeCards(archivePath(), cards));
    const QString copy = pathOf(QStringLiteral("Copia.vin"));
    ASSERT_EQ(::link(QFile::encodeName(archivePath()).constData(), QFile::encodeName(copy).constData()), 0);
    const QByteArray before = readFile(copy);
    {
        TArchivio a;
        a.open(archivePath());
        a.seek(1);
        a.write(cardTitled(QStringLiteral("Corretto")));
        a.write(cardTitled(QStringLiteral("Tre")));
        TScheda back;
        a.seek(0);
        a.read(back);
        EXPECT_EQ(takeText(back, Campo::Titolo), QStringLiteral("Uno"));
    }
    EXPECT_EQ(readFile(copy), before) << "the other name keeps its cards";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(archivePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    std::vector<QString> titles;
    forEachCard(archivePath(), [&](const TScheda& s, int) { titles.push_back(takeText(s, Campo::Titolo)); });
    EXPECT_EQ(titles, (std::vector<QString>{"Uno", "Corretto", "Tre"}));
    EXPECT_EQ(QDir(platform.programFolder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}
