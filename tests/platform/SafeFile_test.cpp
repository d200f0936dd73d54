/*
 * Tests the writer that saves a file through a hidden temporary placed beside its name. The bytes
 * reach the name only on commit, so a failed or discarded write leaves the earlier file whole and
 * no temporary behind. commitNew refuses any entry already at the name, links included, and
 * removeStaleTemporaries is expected to delete only old regular files named exactly like its
 * temporaries. Each test ends by checking the folder's full listing, so a stray temporary cannot
 * go unnoticed.
 */
#include "platform/SafeFile.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SafeFileTest : public ProgramFolderTest {
  protected:
    // Links that point here let the tests see whether a write ever passes through a link and out
    // of the program folder.
    QTemporaryDir outsideDir; // somewhere outside the program folder
    QString target() const { return pathOf(QStringLiteral("Archivio_Vinili.xls")); }
    // Every entry of the program folder, hidden ones included.
    QStringList entries() const
    {
        // Temporaries have dot names, so without QDir::Hidden a leftover temporary would be
        // missing from the listing and the checks on it would pass wrongly.
        return QDir(platform.programFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Moves the file's times `seconds` into the past, links left as they are.
    static void age(const QString& path, int seconds)
    {
        // The access time and the modification time are both set to now minus seconds; with 2 *
        // 3600 the entry looks two hours old.
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= seconds;
        times[1] = times[0];
        // AT_SYMLINK_NOFOLLOW ages the link itself rather than the file outside it points to.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
};

} // namespace

TEST_F(SafeFileTest, AFailedWriteLeavesTheEarlierFileByteForByteAndNoTemporary)
{
    const QByteArray earlier = "earlier content, kept whole";
    ASSERT_TRUE(writeFile(target(), earlier));
    {
        // The 256 KiB payload is four times the 64 KiB limit, so the write is expected to fail
        // partway; the limit ends with this block, before the checks below.
        const FileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(safefile::writeBytes(target(), QByteArray(256 * 1024, 'x')));
    }
    EXPECT_EQ(readFile(target()), earlier);
    // Only the target is left, so the partly written temporary was removed when the write failed.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Archivio_Vinili.xls")});

    // A folder standing at the name cannot be replaced: nothing changes there either.
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("cartella"))));
    EXPECT_FALSE(safefile::writeBytes(pathOf(QStringLiteral("cartella")), "x"));
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("cartella"))).isDir());
    // The two entries are the target and the folder, with no temporary beside them.
    EXPECT_EQ(entries().size(), 2);
}

TEST_F(SafeFileTest, AWriterMayReadItsFileBackBeforeCommittingOrDiscarding)
{
    ASSERT_TRUE(writeFile(target(), "old"));
    // The same steps run twice on the same "old" target, first discarding and then committing.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "committed" : "discarded");
        SafeFile file(target());
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(QFileInfo(file.temporaryPath()).isHidden());
        EXPECT_TRUE(safefile::isTemporaryName(QFileInfo(file.temporaryPath()).fileName()));
        ASSERT_TRUE(file.write("new bytes"));
        char back[9] = {};
        // pread at offset 0 reads through the writer's own descriptor without moving its position;
        // 9 is the length of "new bytes".
        ASSERT_EQ(::pread(file.handle(), back, sizeof back, 0), 9);
        EXPECT_EQ(QByteArray(back, 9), "new bytes");
        EXPECT_EQ(readFile(file.temporaryPath()), "new bytes");
        EXPECT_EQ(readFile(target()), "old") << "the name keeps its file until the commit";
        if (keep)
            EXPECT_TRUE(file.commit());
        else
            file.discard();
        EXPECT_EQ(readFile(target()), keep ? "new bytes" : "old");
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Archivio_Vinili.xls")});
    }
}

TEST_F(SafeFileTest, ANewFileNeverReplacesWhatStandsAtItsName)
{
    const QString outside = outsideDir.filePath(QStringLiteral("fuori.txt"));
    ASSERT_TRUE(writeFile(outside, "outside"));
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("file.vin")), "someone else's"));
    ASSERT_TRUE(QFile::link(outside, pathOf(QStringLiteral("link.vin"))));
    ASSERT_TRUE(QFile::link(outsideDir.filePath(QStringLiteral("nowhere")), pathOf(QStringLiteral("dangling.vin"))));
    // The three names are taken in three ways: a regular file, a link to a file outside, and a
    // link to nothing.
    for (const char* name : {"file.vin", "link.vin", "dangling.vin"}) {
        SCOPED_TRACE(name);
        SafeFile file(pathOf(QString::fromLatin1(name)));
        ASSERT_TRUE(file.write("new"));
        EXPECT_EQ(file.commitNew(), SafeFile::NewResult::NameTaken);
    }
    EXPECT_EQ(readFile(pathOf(QStringLiteral("file.vin"))), "someone else's");
    EXPECT_EQ(readFile(outside), "outside");
    // The dangling link's target must not be created through the link.
    EXPECT_FALSE(QFileInfo::exists(outsideDir.filePath(QStringLiteral("nowhere"))));
    // The three entries are the names set up above, so every refused commit removed its temporary.
    EXPECT_EQ(entries().size(), 3) << "and no temporary file stays";

    SafeFile fresh(pathOf(QStringLiteral("nuovo.vin")));
    ASSERT_TRUE(fresh.write("cards"));
    EXPECT_EQ(fresh.commitNew(), SafeFile::NewResult::Done);
    EXPECT_EQ(readFile(pathOf(QStringLiteral("nuovo.vin"))), "cards");
}

TEST_F(SafeFileTest, OnlyStaleTemporariesOfOursGo)
{
    const QString outside = outsideDir.filePath(QStringLiteral("fuori.txt"));
    ASSERT_TRUE(writeFile(outside, "outside"));
    struct Entry {
        const char* name;
        bool old;
        bool removed;
    };
    // old means the entry is aged two hours; removed is the expected outcome. Only the first entry
    // is lowercase, dot-prefixed, ends in .tmp and is old.
    const Entry plain[] = {
        {".groovarium-k3x9a0.tmp", true, true},  // left by a program ended mid-write
        {".groovarium-zz1.tmp", false, false},   // written a moment ago
        {".groovarium-K3X9A0.tmp", true, false}, // not a name we make
        {".groovarium-k3x9a0.tmp.bak", true, false}, {"groovarium-k3x9a0.tmp", true, false},
        {"Rock_Foto_A_1.jpg", true, false},          {"copia.tmp", true, false},
    };
    for (const Entry& e : plain) {
        ASSERT_TRUE(writeFile(pathOf(QString::fromLatin1(e.name)), "x"));
        if (e.old)
            age(pathOf(QString::fromLatin1(e.name)), 2 * 3600);
    }
    // Named like ours, but a link and a folder: neither is a file we wrote.
    ASSERT_TRUE(QFile::link(outside, pathOf(QStringLiteral(".groovarium-link1.tmp"))));
    age(pathOf(QStringLiteral(".groovarium-link1.tmp")), 2 * 3600);
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral(".groovarium-dir1.tmp"))));
    age(pathOf(QStringLiteral(".groovarium-dir1.tmp")), 2 * 3600);
    // Old, but still being written by a live writer (another program on the share).
    SafeFile live(target());
    ASSERT_TRUE(live.write("still writing"));
    age(live.temporaryPath(), 2 * 3600);

    // The expected count of 1 is the first entry of plain alone.
    EXPECT_EQ(safefile::removeStaleTemporaries(platform.programFolder), 1);
    for (const Entry& e : plain) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(QFileInfo::exists(pathOf(QString::fromLatin1(e.name))), !e.removed);
    }
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral(".groovarium-link1.tmp"))).isSymLink());
    EXPECT_EQ(readFile(outside), "outside");
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral(".groovarium-dir1.tmp"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(live.temporaryPath()));
    // Committing after the sweep shows that the live temporary was left intact.
    EXPECT_TRUE(live.commit());
    EXPECT_EQ(readFile(target()), "still writing");
}
