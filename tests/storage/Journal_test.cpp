// A card and its photos saved as one change, with the rollback journal beside the archive:
// stopped at every system call, failing at every call, and after a power cut, the next open
// finds the card and both photos wholly as they were or wholly as saved.

#include "platform/ProgramFolder.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"
#include "storage/Journal.h"
#include "storage/Salvataggio.h"
#include "support/CrashHarness.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

namespace {

class JournalTest : public ProgramFolderTest {
  protected:
    // Long loops of syncs: in a RAM folder when there is one, where the power-cut model
    // still decides what survives.
    QTemporaryDir ram{QStringLiteral("/dev/shm/gp-journal-XXXXXX")};
    QString folder;
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        folder = ram.isValid() ? ram.path() + u'/' : platform.programFolder;
    }
    QString archive() const { return folder + QStringLiteral("Rock.vin"); }
    QString photo(const char* lato, int position) const
    {
        return folder + QStringLiteral("Foto_Vinili/Rock_Foto_%1_%2.jpg").arg(QLatin1String(lato)).arg(position);
    }
    static TScheda card(const QString& title)
    {
        TScheda s = emptyScheda();
        putText(s, Campo::Titolo, title);
        putText(s, Campo::Note, title.repeated(10));
        return s;
    }
    // Three cards; card 2 has both photos, card 3 a cover only.
    void threeCards()
    {
        ASSERT_TRUE(writeCards(archive(), {card("Uno"), card("Due"), card("Tre")}));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Foto_Vinili")));
        ASSERT_TRUE(writeFile(photo("A", 2), "old cover 2"));
        ASSERT_TRUE(writeFile(photo("B", 2), "old disc 2"));
        ASSERT_TRUE(writeFile(photo("A", 3), "old cover 3"));
    }
    bool save(std::optional<int> position, const TScheda& scheda, std::array<std::optional<QByteArray>, 2> foto)
    {
        try {
            TArchivio a;
            a.open(archive());
            salvataggio::salva(a, {position, scheda, QStringLiteral("Rock"), foto});
            return true;
        } catch (const EArchivioAccess&) {
            return false;
        }
    }
    // The next opening: the archive opened (its journal rolled back), then the clean-up.
    void reopen()
    {
        try {
            TArchivio a;
            a.open(archive());
        } catch (const EArchivioAccess&) {
        }
        journal::tidy(ProgramFolder(folder), std::chrono::seconds(0));
    }
    Operation saving(std::optional<int> position, std::array<std::optional<QByteArray>, 2> foto)
    {
        return {[this] { threeCards(); }, [=, this] { return save(position, card("Nuovo titolo"), foto); },
                [this] { reopen(); }};
    }
};

} // namespace

TEST_F(JournalTest, AJournalReadsBackAndAnyCutOrChangedByteMakesItTorn)
{
    journal::Record r;
    r.archive = QStringLiteral("Jazz è.vin");
    r.offset = 3 * qint64(kSchedaSize);
    r.oldLength = 5 * qint64(kSchedaSize) + 17;
    r.oldBytes = QByteArray(int(kSchedaSize), 'x');
    r.photos = {{QStringLiteral("Jazz è_Foto_A_4.jpg"), true, QStringLiteral(".groovarium-a1.old"),
                 QStringLiteral(".groovarium-b2.tmp")},
                {QStringLiteral("Jazz è_Foto_B_4.jpg"), false, QString(), QStringLiteral(".groovarium-c3.tmp")}};
    const QByteArray bytes = journal::encode(r);
    ASSERT_EQ(journal::decode(bytes), r);
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        ASSERT_FALSE(journal::decode(bytes.left(cut))) << "cut at " << cut;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 0x10);
        ASSERT_FALSE(journal::decode(changed)) << "byte " << at;
    }
    // A checksum that matches a journal naming a path outside its folder is still refused.
    r.photos[0].aside = QStringLiteral("../../.ssh/authorized_keys");
    EXPECT_FALSE(journal::decode(journal::encode(r)));
}

// Rewriting a card with both photos, a card with one photo (the other made new), and a
// new card with two photos: a crash at any of their system calls, then a power cut.
TEST_F(JournalTest, ACrashAtAnyCallOfASaveLeavesTheCardAndItsPhotosWhollyOldOrWhollyNew)
{
    struct Case {
        const char* what;
        std::optional<int> position;
        std::array<std::optional<QByteArray>, 2> foto;
    };
    const Case cases[] = {
        {"rewrite card 2 with two photos", 2, {QByteArray("new cover"), QByteArray("new disc")}},
        {"rewrite card 3, its disc new", 3, {QByteArray("new cover"), QByteArray("new disc")}},
        {"rewrite card 1, cover left as it is", 1, {std::nullopt, QByteArray("new disc")}},
        {"a new card with two photos", std::nullopt, {QByteArray("new cover"), QByteArray("new disc")}},
        {"a new card without photos", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int calls = crashAtEveryCall(folder, saving(c.position, c.foto));
        EXPECT_GT(calls, 5);
        if (HasFailure())
            return;
    }
}

TEST_F(JournalTest, AFailingCallFailsTheSaveAndLeavesEverythingAsItWasWhileAnInterruptedOneCompletes)
{
    faultAtEveryCall(folder, saving(2, {QByteArray("new cover"), QByteArray("new disc")}));
    faultAtEveryCall(folder, saving(std::nullopt, {QByteArray("new cover"), QByteArray("new disc")}));
}

// What a checker sees and calls: a complete journal is rolled back, a torn one removed, a
// link named like a journal removed without being read through.
TEST_F(JournalTest, TheRecoveryEntryPointRollsBackACompleteJournalAndDropsATornOne)
{
    const QString journalPath = folder + QStringLiteral(".Rock.vin-journal");
    int calls = 0;
    {
        ScriptedCalls counting;
        threeCards();
        ASSERT_TRUE(save(2, card("Nuovo"), {QByteArray("new cover"), QByteArray("new disc")}));
        calls = counting.calls();
    }
    // Stopped just after the card was written: the journal is complete.
    int stop = 0;
    for (int n = 1; n <= calls && !stop; ++n) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        threeCards();
        ScriptedCalls calls(true);
        calls.faultAt(n, ScriptedCalls::Fault::Crash);
        save(2, card("Nuovo"), {QByteArray("new cover"), QByteArray("new disc")});
        calls.powerCut();
        if (readFile(photo("A", 2)) == "new cover" && QFile::exists(journalPath))
            stop = n;
    }
    ASSERT_GT(stop, 0) << "a crash leaves the new photo in place and the journal beside it";
    const fileio::Dir dir = fileio::Dir::open(folder);
    journal::Record record;
    EXPECT_EQ(journal::inspect(dir, QStringLiteral("Rock.vin"), &record), journal::State::Complete);
    EXPECT_EQ(record.photos.size(), 2u);
    {
        TArchivio a;
        a.open(archive());
    }
    EXPECT_FALSE(QFile::exists(journalPath)) << "opening the archive rolled it back";
    EXPECT_EQ(readFile(photo("A", 2)), "old cover 2");
    EXPECT_EQ(readFile(photo("B", 2)), "old disc 2");
    std::vector<QString> titles;
    forEachCard(archive(), [&](const TScheda& s, int) { titles.push_back(takeText(s, Campo::Titolo)); });
    EXPECT_EQ(titles, (std::vector<QString>{"Uno", "Due", "Tre"}));

    // Torn, then a link to a file outside: both go, and the file outside is untouched.
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("segreto"));
    ASSERT_TRUE(writeFile(secret, "non toccare"));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "torn");
        if (link)
            ASSERT_TRUE(QFile::link(secret, journalPath));
        else
            ASSERT_TRUE(writeFile(journalPath, journal::encode(record).chopped(1)));
        EXPECT_EQ(journal::inspect(dir, QStringLiteral("Rock.vin")),
                  link ? journal::State::Foreign : journal::State::Torn);
        TArchivio a;
        a.open(dir, QStringLiteral("Rock.vin"));
        const TArchivioLock lock(a);
        EXPECT_EQ(journal::recover(a), journal::Recovery::Nothing) << "the open already removed it";
        EXPECT_FALSE(QFileInfo::exists(journalPath) || QFileInfo(journalPath).isSymLink());
    }
    EXPECT_EQ(readFile(secret), "non toccare");
}
