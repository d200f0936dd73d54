// The program folder's door: its folders opened without following links, the files below
// opened without waiting and checked on the descriptor, the renames that never replace,
// and every write going through the system-call seam that the tests script.

#include "platform/ProgramFolder.h"
#include "platform/SafeFile.h"
#include "support/Files.h"
#include "support/Fixture.h"
#include "support/ScriptedCalls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using fileio::Failure;

class Door : public ProgramFolderTest {
  protected:
    QTemporaryDir outside; // a victim's folder, outside the program folder

    QStringList entries(const QString& folder = QString()) const
    {
        return QDir(platform.programFolder + folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    void makeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); }
};

// What stands at the name of one of our folders decides whether it is used.
TEST_F(Door, ItsFoldersAreOpenedOrMadeAndAnythingElseAtTheirNamesIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> plant;
        Failure expected;
    };
    const Case cases[] = {
        {"nothing: made", [](const QString&) {}, Failure::None},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, Failure::None},
        {"a link to a folder outside",
         [&](const QString& path) { QFile::link(outside.path(), path); }, Failure::Link},
        {"a dangling link", [&](const QString& path) { QFile::link(outside.filePath("manca"), path); },
         Failure::Link},
        {"a file", [](const QString& path) { writeFile(path, "x"); }, Failure::NotRegular},
        {"a FIFO", [&](const QString& path) { makeFifo(path); }, Failure::NotRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Foto_Vinili"));
        c.plant(path);
        ProgramFolder door(folder.path() + u'/');
        Failure why = Failure::Unreadable;
        const auto foto = door.sub(ProgramFolder::Sub::Foto, &why);
        EXPECT_EQ(why, c.expected);
        EXPECT_EQ(foto != nullptr, c.expected == Failure::None);
        if (foto) {
            EXPECT_TRUE(QFileInfo(path).isDir() && !QFileInfo(path).isSymLink());
            EXPECT_EQ(foto->path(), folder.path() + QStringLiteral("/Foto_Vinili/"));
        } else {
            EXPECT_TRUE(ProgramFolder::refusal(ProgramFolder::Sub::Foto, why).contains(QStringLiteral("«Foto_Vinili»")));
        }
    }
    EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing was made through a link";
}

// A folder replaced while the program runs (moved away, another made in its place) is not
// written through: the door follows the name.
TEST_F(Door, AFolderReplacedMeanwhileIsOpenedAgainAtItsName)
{
    ProgramFolder& door = platform.folder();
    const auto first = door.sub(ProgramFolder::Sub::Documenti);
    ASSERT_TRUE(first);
    EXPECT_EQ(door.sub(ProgramFolder::Sub::Documenti), first) << "opened once";
    ASSERT_TRUE(QDir(platform.programFolder).rename(QStringLiteral("Documenti_Allegati"), QStringLiteral("vecchi")));
    ASSERT_TRUE(QFile::link(outside.path(), pathOf(QStringLiteral("Documenti_Allegati"))));
    Failure why = Failure::None;
    EXPECT_FALSE(door.sub(ProgramFolder::Sub::Documenti, &why));
    EXPECT_EQ(why, Failure::Link);

    ASSERT_TRUE(QFile::remove(pathOf(QStringLiteral("Documenti_Allegati"))));
    const auto second = door.sub(ProgramFolder::Sub::Documenti);
    ASSERT_TRUE(second);
    ASSERT_TRUE(safefile::writeBytes(*second, QStringLiteral("Ricevuta.pdf"), "%PDF"));
    EXPECT_EQ(readFile(pathOf(QStringLiteral("Documenti_Allegati/Ricevuta.pdf"))), "%PDF");
    EXPECT_TRUE(QDir(pathOf(QStringLiteral("vecchi"))).isEmpty());
}

// A file of ours is opened without following a link and without waiting: a FIFO answers
// at once instead of waiting for a writer for ever.
TEST_F(Door, AFileIsReadOnlyWhenItIsARegularFileAtTheNameItself)
{
    const QString secret = outside.filePath(QStringLiteral("id_rsa"));
    ASSERT_TRUE(writeFile(secret, "PRIVATE KEY"));
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("vero.ini")), "[a]\nb=c\n"));
    ASSERT_TRUE(QFile::link(secret, pathOf(QStringLiteral("Impostazioni.ini"))));
    makeFifo(pathOf(QStringLiteral("unins000.dll")));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("cartella.vin"))));

    struct Case {
        const char* name;
        Failure expected;
    };
    const Case cases[] = {
        {"vero.ini", Failure::None},         {"Impostazioni.ini", Failure::Link},
        {"unins000.dll", Failure::NotRegular}, {"cartella.vin", Failure::NotRegular},
        {"manca.ini", Failure::Missing},
    };
    const fileio::Dir& root = platform.folder().root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Failure why = Failure::Unreadable;
        QElapsedTimer clock;
        clock.start();
        const auto bytes = fileio::readRegular(root, QString::fromLatin1(c.name), 1 << 20, &why);
        EXPECT_LT(clock.elapsed(), 2000) << "never waited on";
        EXPECT_EQ(why, c.expected);
        EXPECT_EQ(bytes.has_value(), c.expected == Failure::None);
        if (c.expected == Failure::None) {
            EXPECT_EQ(*bytes, "[a]\nb=c\n");
        }
    }
    EXPECT_EQ(readFile(secret), "PRIVATE KEY");
}

// The rename that never replaces: whatever stands at the name keeps it, a dangling link
// too, and so it is where the file system lacks RENAME_NOREPLACE (link, then unlink).
TEST_F(Door, ARenameThatNeverReplacesLeavesEveryExistingNameAlone)
{
    class NoNoReplace : public ScriptedCalls {
      public:
        int renameAt(int a, const char* from, int b, const char* to, unsigned int flags) override
        {
            if (flags & RENAME_NOREPLACE) {
                errno = EINVAL;
                return -1;
            }
            return ScriptedCalls::renameAt(a, from, b, to, flags);
        }
    };
    const fileio::Dir& root = platform.folder().root();
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "link then unlink" : "RENAME_NOREPLACE");
        std::optional<NoNoReplace> oldDisk;
        if (fallback)
            oldDisk.emplace();
        for (const QString& name : entries())
            QFile::remove(pathOf(name));
        ASSERT_TRUE(writeFile(pathOf(QStringLiteral("nuovo")), "nuovo"));
        ASSERT_TRUE(writeFile(pathOf(QStringLiteral("Ricevuta.pdf")), "utente"));
        ASSERT_TRUE(QFile::link(outside.filePath("manca"), pathOf(QStringLiteral("link"))));

        using fileio::RenameResult;
        EXPECT_EQ(fileio::renameNoReplace(root, QStringLiteral("nuovo"), root, QStringLiteral("Ricevuta.pdf")),
                  RenameResult::NameTaken);
        EXPECT_EQ(fileio::renameNoReplace(root, QStringLiteral("nuovo"), root, QStringLiteral("link")),
                  RenameResult::NameTaken);
        EXPECT_EQ(readFile(pathOf(QStringLiteral("Ricevuta.pdf"))), "utente");
        EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("link"))).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(outside.filePath("manca")));
        EXPECT_EQ(fileio::renameNoReplace(root, QStringLiteral("nuovo"), root, QStringLiteral("Ricevuta (2).pdf")),
                  RenameResult::Done);
        EXPECT_EQ(entries(), (QStringList{"Ricevuta (2).pdf", "Ricevuta.pdf", "link"}));
        EXPECT_EQ(readFile(pathOf(QStringLiteral("Ricevuta (2).pdf"))), "nuovo");
    }
}

// The exchange swaps two names at once, so that neither is ever missing; a file system
// without it says so and changes nothing.
TEST_F(Door, AnExchangeSwapsTwoNamesOrSaysItCannot)
{
    const fileio::Dir& root = platform.folder().root();
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("Rock.vin")), "in uso"));
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("ripristinato")), "dal backup"));
    EXPECT_EQ(fileio::exchange(root, QStringLiteral("ripristinato"), root, QStringLiteral("Rock.vin")),
              fileio::RenameResult::Done);
    EXPECT_EQ(readFile(pathOf(QStringLiteral("Rock.vin"))), "dal backup");
    EXPECT_EQ(readFile(pathOf(QStringLiteral("ripristinato"))), "in uso");

    class NoExchange : public ScriptedCalls {
      public:
        int renameAt(int a, const char* from, int b, const char* to, unsigned int flags) override
        {
            if (flags & RENAME_EXCHANGE) {
                errno = EINVAL;
                return -1;
            }
            return ScriptedCalls::renameAt(a, from, b, to, flags);
        }
    } fat;
    EXPECT_EQ(fileio::exchange(root, QStringLiteral("ripristinato"), root, QStringLiteral("Rock.vin")),
              fileio::RenameResult::Unsupported);
    EXPECT_EQ(readFile(pathOf(QStringLiteral("Rock.vin"))), "dal backup");
    EXPECT_TRUE(platform.folder().tellsCaseApart()) << "the test's folder tells case apart";
    EXPECT_EQ(entries(), (QStringList{"Rock.vin", "ripristinato"})) << "the probe leaves nothing";
}

// Every call of a write goes through the seam: failing any one of them leaves the earlier
// file and no temporary; an interrupted call or a short write still completes the write.
TEST_F(Door, AWriteFailingAtAnyCallLeavesTheEarlierFileAndOneInterruptedCompletes)
{
    const fileio::Dir& root = platform.folder().root();
    const QString name = QStringLiteral("Impostazioni.ini");
    const QByteArray earlier = "[Inventario]\nProprietario=Mario\n", later = QByteArray(100000, 'n');
    int total = 0;
    {
        ScriptedCalls counting;
        ASSERT_TRUE(writeFile(pathOf(name), earlier));
        ASSERT_TRUE(safefile::writeBytes(root, name, later));
        total = counting.calls();
        EXPECT_GE(total, 4) << counting.log().join(u'\n').toStdString(); // open, write, sync, rename, folder sync
    }
    struct Case {
        ScriptedCalls::Fault fault;
        int error;
        bool completes;
    };
    const Case cases[] = {{ScriptedCalls::Fault::Error, EIO, false},
                          {ScriptedCalls::Fault::Error, ENOSPC, false},
                          {ScriptedCalls::Fault::Interrupt, 0, true},
                          {ScriptedCalls::Fault::Short, 0, true}};
    for (const Case& c : cases) {
        for (int n = 1; n <= total; ++n) {
            ASSERT_TRUE(writeFile(pathOf(name), earlier));
            ScriptedCalls calls;
            calls.faultAt(n, c.fault, c.error);
            const bool written = safefile::writeBytes(root, name, later);
            SCOPED_TRACE(calls.log().join(u'\n').toStdString());
            SCOPED_TRACE(QStringLiteral("fault %1 at call %2").arg(int(c.fault)).arg(n).toStdString());
            const bool lastSync = calls.log().value(n - 1).contains(QStringLiteral("syncFolder"));
            // The folder's sync after the rename is the only call that may fail once the
            // file has its name: the write is then done.
            EXPECT_EQ(written, c.completes || lastSync);
            EXPECT_EQ(readFile(pathOf(name)), written ? later : earlier);
            EXPECT_EQ(entries(), QStringList{name});
        }
    }
}

// A crash, then the power cut: a file written through a temporary, synced, renamed and its
// folder synced is either the earlier file or the new one, whole, at every call.
TEST_F(Door, APowerCutAtAnyCallOfAWriteLeavesTheEarlierOrTheNewFileWhole)
{
    const fileio::Dir& root = platform.folder().root();
    const QString name = QStringLiteral("unins000.dll");
    const QByteArray earlier = "[Accesso]\nValore=1\n", later = "[Accesso]\nValore=22222\n";
    int total = 0;
    {
        ScriptedCalls counting;
        ASSERT_TRUE(writeFile(pathOf(name), earlier));
        ASSERT_TRUE(safefile::writeBytes(root, name, later));
        total = counting.calls();
    }
    for (int n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(writeFile(pathOf(name), earlier)); // on the disk before the power-cut model starts
        ScriptedCalls calls(true);
        calls.faultAt(n, ScriptedCalls::Fault::Crash);
        // What the program says after the crash reaches nobody; without a crash, the
        // write is done and survives the power cut.
        const bool written = safefile::writeBytes(root, name, later);
        calls.powerCut();
        const QByteArray now = readFile(pathOf(name));
        EXPECT_TRUE(now == earlier || now == later) << now.toStdString();
        if (n > total) {
            EXPECT_TRUE(written);
            EXPECT_EQ(now, later) << "what was said to be saved survives the power cut";
        }
        QStringList left = entries();
        left.removeAll(name);
        for (const QString& other : left)
            EXPECT_TRUE(safefile::isTemporaryName(other)) << other.toStdString();
    }
}

} // namespace
