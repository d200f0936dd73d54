/*
 * Checks that TArchivioNuovo writes an archive out of sight and puts it at its name only on
 * publish. Each test runs once in Mode::Automatic and once in Mode::NamedTemporary. Cards are
 * appended, finish() is called, and then publish() is called. The tests check that discarding,
 * destroying, a failed write, a missing folder or a name taken meanwhile leave no file behind.
 * They rely on the program folder holding nothing else, since entries() must end up empty or hold
 * exactly the published name.
 */
#include "storage/Archivio.h"
#include "storage/ArchivioNuovo.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Mode = TArchivioNuovo::Mode;

// Both ways of keeping the file nameless until it is complete.
class ArchivioNuovoTest : public ProgramFolderTest, public ::testing::WithParamInterface<Mode> {
  protected:
    // The .vin suffix is what the listing check after finish() filters on.
    QString archivePath() const { return pathOf(QStringLiteral("Importato.vin")); }

    // Only the title and InVendita (set to kInVenditaNo) are filled; every other field comes from
    // emptyScheda().
    static TScheda cardTitled(const QString& title)
    {
        TScheda s = emptyScheda();
        putText(s, Campo::Titolo, title);
        putText(s, Campo::InVendita, kInVenditaNo);
        return s;
    }
    // Every entry of the program folder, hidden ones included.
    QStringList entries() const
    {
        return QDir(platform.programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Reads the published file back through a fresh TArchivio until atEnd(), so the titles are
    // those on disk and not in TArchivioNuovo's buffers.
    QStringList titles() const
    {
        QStringList out;
        TArchivio a;
        a.open(archivePath());
        TScheda s;
        while (!a.atEnd()) {
            a.read(s);
            out << takeText(s, Campo::Titolo);
        }
        return out;
    }
};

} // namespace

TEST_P(ArchivioNuovoTest, TheArchiveAppearsOnlyWhenPublishedWithEveryCard)
{
    TArchivioNuovo nuovo(archivePath(), GetParam());
    // More than one block of about 1 MiB, so that blocks are written before the end.
    constexpr int kCards = 700;
    for (int i = 0; i < kCards; ++i)
        nuovo.append(cardTitled(QStringLiteral("Disco %1").arg(i + 1)));
    // count() already reflects every appended card before finish().
    EXPECT_EQ(nuovo.count(), kCards);
    nuovo.finish();
    // finish() alone must not put anything at the final name.
    EXPECT_FALSE(QFileInfo::exists(archivePath()));
    // Nothing that the catalogue would list as an archive.
    EXPECT_TRUE(
        QDir(platform.programFolder).entryList({QStringLiteral("*.vin")}, QDir::Files | QDir::Hidden).isEmpty());
    // Only this mode exposes a temporary path to check; in Automatic mode no name is asked for.
    if (GetParam() == Mode::NamedTemporary) {
        EXPECT_TRUE(QFileInfo::exists(nuovo.temporaryPath()));
    }

    nuovo.publish();
    // Exactly one entry, so the temporary used in either mode is gone after publish.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Importato.vin")});
    // The size is the card count times kSchedaSize, so the file has no header and no padding.
    EXPECT_EQ(QFileInfo(archivePath()).size(), static_cast<qint64>(kCards) * static_cast<qint64>(kSchedaSize));
    const QStringList t = titles();
    // ASSERT rather than EXPECT, so front() and back() are never called on a short list.
    ASSERT_EQ(t.size(), kCards);
    EXPECT_EQ(t.front(), QStringLiteral("Disco 1"));
    EXPECT_EQ(t.back(), QStringLiteral("Disco 700"));
}

TEST_P(ArchivioNuovoTest, ANameTakenMeanwhileIsLeftAloneAndNothingStays)
{
    TArchivioNuovo nuovo(archivePath(), GetParam());
    nuovo.append(cardTitled(QStringLiteral("Nuovo")));
    nuovo.finish();
    {
        // The name is taken after finish() and before publish(), as another program would do.
        QFile other(archivePath());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("archivio di un altro");
    }
    EXPECT_THROW(nuovo.publish(), EArchivioEsistente);
    // Only the other file remains, so the unpublished temporary was removed even though publish()
    // threw.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Importato.vin")});
    QFile other(archivePath());
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("archivio di un altro"));
}

TEST_P(ArchivioNuovoTest, DiscardedOrDestroyedUnpublishedLeavesNothing)
{
    {
        TArchivioNuovo nuovo(archivePath(), GetParam());
        nuovo.append(cardTitled(QStringLiteral("Uno")));
        nuovo.discard();
        // After discard() the object refuses further appends with EArchivioAccess.
        EXPECT_THROW(nuovo.append(cardTitled(QStringLiteral("Due"))), EArchivioAccess);
    }
    {
        // Destroyed after finish() but never published.
        TArchivioNuovo nuovo(archivePath(), GetParam());
        nuovo.append(cardTitled(QStringLiteral("Uno")));
        nuovo.finish();
    }
    EXPECT_TRUE(entries().isEmpty());
}

// A disk that fills up halfway: the failure is reported and no archive, complete or
// short, is left.
TEST_P(ArchivioNuovoTest, AWriteFailureHalfwayLeavesNoArchive)
{
    bool failed = false;
    {
        // The 1500 cards are meant to run past this 2 MiB per-file limit before publish().
        const FileSizeLimit full(2 * 1024 * 1024);
        // Checked so that a limit which could not be set makes the test fail instead of passing
        // without a failing write.
        ASSERT_TRUE(full.active());
        try {
            TArchivioNuovo nuovo(archivePath(), GetParam());
            for (int i = 0; i < 1500; ++i)
                nuovo.append(cardTitled(QStringLiteral("Disco %1").arg(i)));
            nuovo.finish();
            nuovo.publish();
        } catch (const EArchivioAccess&) {
            failed = true;
        }
    }

    // Checked after the limit's scope ends; any exception other than EArchivioAccess would have
    // failed the test at once.
    EXPECT_TRUE(failed);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_P(ArchivioNuovoTest, AFolderThatIsNotThereFailsAtOnce)
{
    // The missing parent folder "manca" is not created, as the empty listing shows.
    EXPECT_THROW(TArchivioNuovo(pathOf(QStringLiteral("manca/Importato.vin")), GetParam()), EArchivioAccess);
    EXPECT_TRUE(entries().isEmpty());
}

// The name generator gives each run a readable suffix, Automatic or NamedTemporary, instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Modes, ArchivioNuovoTest, ::testing::Values(Mode::Automatic, Mode::NamedTemporary),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return info.param == Mode::Automatic ? std::string("Automatic")
                                                                  : std::string("NamedTemporary");
                         });
