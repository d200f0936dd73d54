// A program folder shared with someone unfriendly: symbolic links planted where the
// program writes must never carry a write outside the folder. Every writer of the
// program is tried with a link to an existing file outside and with a dangling one.

#include "app/Crypt.h"
#include "editor/Allegati.h"
#include "output/ExportFile.h"
#include "output/ExportTable.h"
#include "output/Proprietario.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "storage/Archivio.h"
#include "storage/ArchivioNuovo.h"
#include "storage/FotoStore.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

class LinkPiantati : public ProgramFolderTest {
  protected:
    QTemporaryDir outside; // the victim's files, outside the program folder

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(outside.isValid());
        for (const char* sub : {"Foto_Vinili", "Documenti_Allegati"})
            ASSERT_TRUE(QDir(platform.programFolder).mkpath(QString::fromLatin1(sub)));
    }
};

TFoto redPhoto()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    return TFoto::fromImage(image);
}

} // namespace

TEST_F(LinkPiantati, EveryWriteReplacesTheLinkAndLeavesItsTargetAlone)
{
    const QString documento = outside.filePath(QStringLiteral("scelto.pdf"));
    ASSERT_TRUE(writeFile(documento, "%PDF-1.4 documento scelto"));
    report::Report pdf(QStringLiteral("Inventario"));
    pdf.prepare();
    const QString& folder = platform.programFolder;

    struct Case {
        const char* name; // inside the program folder
        std::function<bool(const QString& path)> write;
    };
    const Case cases[] = {
        {"Foto_Vinili/Rock_Foto_A_1.jpg",
         [&](const QString&) {
             return fotostore::save(folder, QStringLiteral("Rock"), QStringLiteral("1"), redPhoto(), redPhoto());
         }},
        {"Documenti_Allegati/Ricevuta.pdf", [&](const QString& path) { return allegati::copia(documento, path); }},
        {"Archivio_Vinili.xls", [](const QString& path) { return exportfile::write(path, ExportTable()); }},
        {"Impostazioni.ini", [&](const QString&) { return proprietario::scrivi(folder, QStringLiteral("Mario")); }},
        {"unins000.dll",
         [&](const QString&) {
             scriviPassword(folder, QStringLiteral("vinile"));
             return true;
         }},
        {"Foto.jpg", [](const QString& path) { return saveFotoFile(path, redPhoto()); }},
        {"Inventario.pdf", [&](const QString& path) { return report::writePdf(pdf, path); }},
    };
    for (const Case& c : cases) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dangling ? ", dangling link" : ", link to a file"));
            const QString path = folder + QString::fromLatin1(c.name);
            const QString target = outside.filePath(QFileInfo(path).fileName() + QStringLiteral(".bersaglio"));
            QFile::remove(target);
            QFile::remove(path);
            if (!dangling) {
                ASSERT_TRUE(writeFile(target, "file of someone else"));
            }
            ASSERT_TRUE(QFile::link(target, path));

            EXPECT_TRUE(c.write(path));

            if (dangling)
                EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is created outside";
            else
                EXPECT_EQ(readFile(target), "file of someone else");
            const QFileInfo written(path);
            EXPECT_FALSE(written.isSymLink());
            EXPECT_TRUE(written.isFile());
            EXPECT_GT(written.size(), 0);
        }
    }
}

// An archive is rewritten in place, so a link cannot be replaced there: a linked archive
// is foreign, neither read nor written through; a new archive never takes a linked name.
TEST_F(LinkPiantati, NoCardIsReadOrWrittenThroughALinkedArchive)
{
    const QString target = outside.filePath(QStringLiteral("altro.vin"));
    TScheda card = emptyScheda();
    putText(card, Campo::Titolo, QStringLiteral("Uno"));
    ASSERT_TRUE(writeCards(target, {card}));
    const QByteArray before = readFile(target);
    const QString linked = pathOf(QStringLiteral("Rock.vin"));
    ASSERT_TRUE(QFile::link(target, linked));

    TArchivio archivio;
    EXPECT_THROW(archivio.open(linked), EArchivioEstraneo);
    EXPECT_FALSE(archivio.isOpen());
    EXPECT_EQ(readFile(target), before);

    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        const QString nuovo = pathOf(dangling ? QStringLiteral("Nuovo.vin") : QStringLiteral("Rock.vin"));
        if (dangling) {
            ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("manca.vin")), nuovo));
        }
        TArchivioNuovo archive(nuovo);
        archive.append(card);
        archive.finish();
        EXPECT_THROW(archive.publish(), EArchivioEsistente);
        EXPECT_TRUE(QFileInfo(nuovo).isSymLink());
    }
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("manca.vin"))));
    // A dangling link named like an archive is never created through either.
    TArchivio dangling;
    EXPECT_THROW(dangling.open(pathOf(QStringLiteral("Nuovo.vin"))), EArchivioAccess);
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("manca.vin"))));
}
