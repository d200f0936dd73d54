#include "platform/IniFile.h"
#include "platform/RegularFile.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using regularfile::Failure;

class RegularFileTest : public ProgramFolderTest {
  protected:
    QString fifo()
    {
        const QString path = pathOf(QStringLiteral("coda"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
};

// A FIFO would wait for a writer and a device never ends: whatever stands at the name,
// the read answers at once, and only a regular file gives bytes.
TEST_F(RegularFileTest, OnlyARegularFileIsReadAndNothingElseIsWaitedOn)
{
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("dati.csv")), "a;b\n1;2\n"));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("cartella"))));
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("nessuno")), pathOf(QStringLiteral("rotto"))));
    const struct {
        QString path;
        qint64 max;
        Failure failure;
        QByteArray bytes;
    } cases[] = {
        {pathOf(QStringLiteral("dati.csv")), 100, Failure::None, "a;b\n1;2\n"},
        {pathOf(QStringLiteral("dati.csv")), 8, Failure::None, "a;b\n1;2\n"},
        {pathOf(QStringLiteral("dati.csv")), 7, Failure::TooLarge, {}},
        {pathOf(QStringLiteral("manca.csv")), 100, Failure::Missing, {}},
        {pathOf(QStringLiteral("rotto")), 100, Failure::Missing, {}},
        {fifo(), 100, Failure::NotRegular, {}},
        {QStringLiteral("/dev/zero"), 100, Failure::NotRegular, {}},
        {pathOf(QStringLiteral("cartella")), 100, Failure::NotRegular, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Failure failure = Failure::Unreadable;
        const std::optional<QByteArray> bytes = regularfile::read(c.path, c.max, &failure);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(bytes.value_or(QByteArray()), c.bytes);
        EXPECT_EQ(bytes.has_value(), c.failure == Failure::None);
    }
}

// A FIFO planted as a settings file by someone on the same share: reading it fails at
// once instead of freezing the program; a missing file still gives the fallback.
TEST_F(RegularFileTest, ASettingsFileThatIsAFifoFailsAtOnce)
{
    TIniFile planted(fifo());
    EXPECT_THROW(planted.readString(QStringLiteral("Accesso"), QStringLiteral("Valore")), EIniFile);
    TIniFile missing(pathOf(QStringLiteral("Impostazioni.ini")));
    EXPECT_EQ(missing.readString(QStringLiteral("Accesso"), QStringLiteral("Valore"), QStringLiteral("x")),
              QStringLiteral("x"));
}

} // namespace
