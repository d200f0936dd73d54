// A restore onto a folder that does not tell case apart (an exFAT stick, most network
// shares): two documents whose names differ only in case are both kept, and the user's
// file is never lost.

#include "BackupFixture.h"

#include "backup/Collection.h"

#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace backup;

namespace {

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return true;
}

// A real exFAT file system in an image file, mounted through FUSE on a loop device: the
// machine needs /dev/fuse, a loop device and Debian's exfatprogs and exfat-fuse, and to
// be root. mounted() says whether it all worked.
class ExfatStick {
  public:
    ExfatStick()
    {
        const QString image = m_dir.path() + QStringLiteral("/chiavetta.img");
        m_mountPoint = m_dir.path() + QStringLiteral("/chiavetta");
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0 ||
            QStandardPaths::findExecutable(QStringLiteral("mount.exfat-fuse"), {"/usr/sbin", "/sbin"}).isEmpty())
            return;
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(64) << 20))
            return;
        file.close();
        QDir().mkpath(m_mountPoint);
        if (!run(QStringLiteral("mkfs.exfat"), {image}) ||
            !run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &m_loop))
            return;
        m_mounted = run(QStringLiteral("mount.exfat-fuse"), {m_loop, m_mountPoint});
    }
    ~ExfatStick()
    {
        if (m_mounted)
            run(QStringLiteral("fusermount3"), {QStringLiteral("-u"), m_mountPoint}) ||
                run(QStringLiteral("umount"), {m_mountPoint});
        if (!m_loop.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
    }
    bool mounted() const { return m_mounted; }
    QString folder() const { return m_mountPoint + u'/'; }

  private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    QString m_loop;
    bool m_mounted = false;
};

TScheda cardNaming(const QString& title, const QString& document)
{
    TScheda s = emptyScheda();
    putText(s, Campo::Titolo, title);
    putText(s, Campo::File01, document);
    return s;
}

class CaseFoldingTest : public BackupTest {
  protected:
    // A collection whose attachments include "Ricevuta.pdf" and "RICEVUTA.PDF", which a
    // folder on a Linux disk holds side by side.
    void SetUp() override
    {
        BackupTest::SetUp();
        QDir().mkpath(pathOf("Documenti_Allegati"));
        writeCards(pathOf("Rock.vin"), {cardNaming(QStringLiteral("Nevermind"), QStringLiteral("Ricevuta.pdf")),
                                        cardNaming(QStringLiteral("Bleach"), QStringLiteral("RICEVUTA.PDF"))});
        writeFile(pathOf("Documenti_Allegati/Ricevuta.pdf"), "ricevuta di Nevermind");
        writeFile(pathOf("Documenti_Allegati/RICEVUTA.PDF"), "ricevuta di Bleach");
        make();
    }
};

TEST_F(CaseFoldingTest, ARestoreOntoAnExfatStickKeepsTheUsersFileAndBothDocuments)
{
    ExfatStick stick;
    if (!stick.mounted())
        GTEST_SKIP() << "no exFAT file system can be mounted here (root, /dev/fuse, exfat-fuse, a loop device)";
    const QString folder = stick.folder();
    ASSERT_TRUE(foldsCase(folder));
    QDir().mkpath(folder + QStringLiteral("Documenti_Allegati"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("Documenti_Allegati/Ricevuta.pdf"), "la ricevuta dell'utente"));

    const RestoreResult result = restoreInto(folder);

    // The backup lists "RICEVUTA.PDF" first: it keeps its name, the other becomes "(2)".
    EXPECT_EQ(readFile(folder + QStringLiteral("Ripristino_2024-03-24_1030/Documenti_Allegati/Ricevuta.pdf")),
              "la ricevuta dell'utente");
    EXPECT_EQ(readFile(folder + QStringLiteral("Documenti_Allegati/RICEVUTA.PDF")), "ricevuta di Bleach");
    EXPECT_EQ(readFile(folder + QStringLiteral("Documenti_Allegati/Ricevuta (2).pdf")), "ricevuta di Nevermind");
    ASSERT_EQ(result.renamed.size(), 1u);
    EXPECT_EQ(result.renamed.begin()->second, QStringLiteral("Documenti_Allegati/Ricevuta (2).pdf"));
    const QByteArray rock = readFile(folder + QStringLiteral("Rock.vin"));
    ASSERT_EQ(rock.size(), qsizetype(2 * kSchedaSize));
    TScheda cards[2];
    std::memcpy(cards, rock.constData(), 2 * kSchedaSize);
    EXPECT_EQ(takeText(cards[0], Campo::File01), QStringLiteral("Ricevuta (2).pdf")) << "the card names the new name";
    EXPECT_EQ(takeText(cards[1], Campo::File01), QStringLiteral("RICEVUTA.PDF"));
}

// The plan alone, for a folder said to fold case: the documents are kept apart, two
// archives cannot be, and nothing is written before the refusal.
TEST_F(CaseFoldingTest, ANamePairThatCannotBeKeptApartIsRefusedBeforeAnyWrite)
{
    const Checked checked = check(zipPath());
    std::vector<const FileRecord*> files;
    for (const FileRecord& f : checked.manifest.files)
        files.push_back(&f);
    QTemporaryDir empty;
    const auto renamed = namesInFolder(checked, files, empty.path() + u'/', true);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed.at(QStringLiteral("Documenti_Allegati/Ricevuta.pdf")),
              QStringLiteral("Documenti_Allegati/Ricevuta (2).pdf"));
    EXPECT_TRUE(namesInFolder(checked, files, empty.path() + u'/', false).empty()) << "a Linux folder holds both";

    FileRecord upper = *checked.find(QStringLiteral("Rock.vin"));
    upper.path = QStringLiteral("ROCK.VIN");
    files.push_back(&upper);
    try {
        namesInFolder(checked, files, empty.path() + u'/', true);
        FAIL() << "two archives kept under one name";
    } catch (const Refused& r) {
        EXPECT_EQ(r.reason, Refused::Reason::CaseClash);
        EXPECT_EQ(r.entry, QStringLiteral("ROCK.VIN"));
    }
}

TEST_F(CaseFoldingTest, ALinuxFolderTellsCaseApart)
{
    EXPECT_FALSE(foldsCase(platform.programFolder));
    EXPECT_EQ(QDir(platform.programFolder).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".groovarium")),
              QStringList()) << "the probe leaves nothing";
}

} // namespace
