#include "editor/Allegati.h"

#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

namespace {

TEST(AllegatiNomi, ANameIsReducedToItsBareFileName)
{
    const std::pair<const char*, const char*> casi[] = {
        {"Contratto.pdf", "Contratto.pdf"},
        {"  Libretto interno.pdf \t", "Libretto interno.pdf"},
        {"../../segreto.txt", "segreto.txt"},
        {"/etc/passwd", "passwd"},
        {"sotto/cartella/", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& [nome, atteso] : casi) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(allegati::nomeNudo(QString::fromUtf8(nome)), QString::fromUtf8(atteso));
    }
    EXPECT_EQ(allegati::percorso(QStringLiteral("/p/"), QStringLiteral("../x.pdf")),
              QStringLiteral("/p/Documenti_Allegati/x.pdf"));
    EXPECT_EQ(allegati::percorso(QStringLiteral("/p/"), QStringLiteral("..")), QString());
}

TEST(AllegatiNomi, APickedNameBecomesOneACardCanHold)
{
    const std::pair<const char*, std::optional<const char*>> casi[] = {
        {"Garanzia d'acquisto € 20.pdf", "Garanzia d'acquisto € 20.pdf"},
        {"Ελληνικά.pdf", "________.pdf"},
        {"copertina 😀.jpg", "copertina _.jpg"},
        {"perché?.txt", "perché?.txt"},
        {" spazi.pdf ", "spazi.pdf"},
        {"   ", std::nullopt},
    };
    for (const auto& [nome, atteso] : casi) {
        SCOPED_TRACE(nome);
        const std::optional<QString> out = allegati::nomeArchiviabile(QString::fromUtf8(nome));
        ASSERT_EQ(out.has_value(), atteso.has_value());
        if (out) {
            EXPECT_EQ(*out, QString::fromUtf8(*atteso));
        }
    }
    EXPECT_TRUE(allegati::nomeArchiviabile(QString(246, u'a') + QStringLiteral(".pdf")));
    EXPECT_FALSE(allegati::nomeArchiviabile(QString(247, u'a') + QStringLiteral(".pdf")));
}

class AllegatiCopia : public ProgramFolderTest {};

TEST_F(AllegatiCopia, CopiesAndReplacesWholeFiles)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    const QString sorgente = pathOf(QStringLiteral("fattura.pdf"));
    const QString destinazione = pathOf(QStringLiteral("Documenti_Allegati/fattura.pdf"));
    QByteArray grande(3 * (1 << 20) + 17, Qt::Uninitialized); // more than one copy block
    for (qsizetype i = 0; i < grande.size(); ++i)
        grande[i] = static_cast<char>(i * 31 % 251);
    ASSERT_TRUE(writeFile(sorgente, grande));
    ASSERT_TRUE(writeFile(destinazione, "una versione vecchia e più lunga del file, da sostituire per intero"));

    EXPECT_TRUE(allegati::copia(sorgente, destinazione));
    EXPECT_EQ(readFile(destinazione), grande);
    EXPECT_EQ(readFile(sorgente), grande) << "attaching copies, it does not move";
    EXPECT_FALSE(allegati::stessoFile(destinazione, sorgente));
    EXPECT_TRUE(allegati::stessoFile(sorgente, pathOf(QStringLiteral("Documenti_Allegati/../fattura.pdf"))));
    EXPECT_FALSE(allegati::stessoFile(pathOf(QStringLiteral("manca.pdf")), pathOf(QStringLiteral("manca.pdf"))));

    // A file that the kernel cannot copy by itself (it reports no size) is read through.
    const QString versione = pathOf(QStringLiteral("Documenti_Allegati/versione.txt"));
    EXPECT_TRUE(allegati::copia(QStringLiteral("/proc/version"), versione));
    EXPECT_EQ(readFile(versione), readFile(QStringLiteral("/proc/version")));
    EXPECT_FALSE(readFile(versione).isEmpty());
    // And an empty file stays empty.
    ASSERT_TRUE(writeFile(sorgente, QByteArray()));
    EXPECT_TRUE(allegati::copia(sorgente, destinazione));
    EXPECT_TRUE(QFileInfo::exists(destinazione));
    EXPECT_EQ(QFileInfo(destinazione).size(), 0);
}

TEST_F(AllegatiCopia, AFailedCopyLeavesTheOldFileWhole)
{
    const QString cartella = pathOf(QStringLiteral("Documenti_Allegati/"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString destinazione = cartella + QStringLiteral("fattura.pdf");
    const QByteArray buono = "il documento buono";
    ASSERT_TRUE(writeFile(destinazione, buono));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("una cartella"))));

    // A source that opens but fails on its first read (the target's temporary file is
    // already made by then), a source that does not exist, a folder as the source.
    for (const QString& sorgente : {QStringLiteral("/proc/self/mem"), pathOf(QStringLiteral("sparito.pdf")),
                                    pathOf(QStringLiteral("una cartella"))}) {
        SCOPED_TRACE(sorgente.toStdString());
        EXPECT_FALSE(allegati::copia(sorgente, destinazione));
        EXPECT_EQ(readFile(destinazione), buono);
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fattura.pdf")})
            << "no temporary file is left behind";
    }
}

} // namespace
