/*
 * Checks the attachment helpers in allegati: how a picked name is reduced to a bare file name and
 * to one a card can store, how the attachment path is built under Documenti_Allegati, and how
 * copia copies into it. The copy tests run inside a ProgramFolderTest folder, where pathOf gives
 * paths within it. They check that a copy replaces the whole target, that a failed or cancelled
 * copy leaves the old target untouched with no leftover file, and that a Sorgente fixes the size
 * to copy at the moment it is opened.
 */
#include "editor/Allegati.h"

#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>

namespace {

TEST(AllegatiNomi, ANameIsReducedToItsBareFileName)
{
    // Each pair is an input and its expected bare name. Outer spaces and tabs are trimmed and
    // every folder part is dropped, so "../../segreto.txt" gives "segreto.txt". A name that ends
    // in a slash, or is only "." or "..", gives an empty string.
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
    // percorso puts the bare name under the Documenti_Allegati folder of the given program folder.
    // It gives an empty string when no bare name is left, as for "..".
    EXPECT_EQ(allegati::percorso(QStringLiteral("/p/"), QStringLiteral("../x.pdf")),
              QStringLiteral("/p/Documenti_Allegati/x.pdf"));
    EXPECT_EQ(allegati::percorso(QStringLiteral("/p/"), QStringLiteral("..")), QString());
}

TEST(AllegatiNomi, APickedNameBecomesOneACardCanHold)
{
    // A nullopt expectation means the name is refused. Each Greek letter becomes one "_". The
    // emoji, one character though two UTF-16 units, also becomes a single "_". Accented Latin
    // letters, "€" and "?" stay as they are, outer spaces are trimmed, and a name of blanks only
    // is refused.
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
    // This is the length bound: 246 letters plus ".pdf" make 250 characters and are accepted,
    // while 251 are refused.
    EXPECT_TRUE(allegati::nomeArchiviabile(QString(246, u'a') + QStringLiteral(".pdf")));
    EXPECT_FALSE(allegati::nomeArchiviabile(QString(247, u'a') + QStringLiteral(".pdf")));
}

class AllegatiCopia : public ProgramFolderTest {};

TEST_F(AllegatiCopia, CopiesAndReplacesWholeFiles)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    const QString sorgente = pathOf(QStringLiteral("fattura.pdf"));
    const QString destinazione = pathOf(QStringLiteral("Documenti_Allegati/fattura.pdf"));
    // The value i * 31 % 251 repeats every 251 bytes, and 251 divides no power of two, so a block
    // written at the wrong offset would not compare equal.
    QByteArray grande(3 * (1 << 20) + 17, Qt::Uninitialized); // more than one copy block
    for (qsizetype i = 0; i < grande.size(); ++i)
        grande[i] = static_cast<char>(i * 31 % 251);
    ASSERT_TRUE(writeFile(sorgente, grande));
    // An old target already exists, so the copy must replace it. The later empty source must also
    // truncate it.
    ASSERT_TRUE(writeFile(destinazione, "una versione vecchia e più lunga del file, da sostituire per intero"));

    EXPECT_TRUE(allegati::copia(sorgente, destinazione));
    EXPECT_EQ(readFile(destinazione), grande);
    EXPECT_EQ(readFile(sorgente), grande) << "attaching copies, it does not move";
    // stessoFile compares the files the paths name, not the strings. A path through
    // "Documenti_Allegati/.." reaches the source, but two equal paths to a missing file do not
    // count as the same file.
    EXPECT_FALSE(allegati::stessoFile(destinazione, sorgente));
    EXPECT_TRUE(allegati::stessoFile(sorgente, pathOf(QStringLiteral("Documenti_Allegati/../fattura.pdf"))));
    EXPECT_FALSE(allegati::stessoFile(pathOf(QStringLiteral("manca.pdf")), pathOf(QStringLiteral("manca.pdf"))));

    // From another file system, where the kernel may not copy by itself, the bytes are
    // read through.
    QTemporaryDir ram(QStringLiteral("/dev/shm/gp-test-XXXXXX"));
    // This block runs only where a temporary folder can be made in /dev/shm; elsewhere it is
    // skipped without failing.
    if (ram.isValid()) {
        ASSERT_TRUE(writeFile(ram.filePath(QStringLiteral("f.pdf")), grande));
        EXPECT_TRUE(allegati::copia(ram.filePath(QStringLiteral("f.pdf")), destinazione));
        EXPECT_EQ(readFile(destinazione), grande);
    }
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
    const QString grande = pathOf(QStringLiteral("grande.pdf"));
    ASSERT_TRUE(writeFile(grande, QByteArray(1 << 20, 'g')));
    // A named pipe with no writer: copying from it must return Fallita.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf(QStringLiteral("coda"))).constData(), 0600), 0);

    // A source that does not exist, a folder, a FIFO and a device as the source, a disk
    // that fills up half-way, and a copy the user stops.
    const std::pair<QString, int> casi[] = {
        {pathOf(QStringLiteral("sparito.pdf")), 0},
        {pathOf(QStringLiteral("una cartella")), 0},
        {pathOf(QStringLiteral("coda")), 0},
        {QStringLiteral("/dev/zero"), 0},
        {grande, 64 * 1024},
        {grande, -1},
    };
    // Each case opens a Sorgente first and then copies over the good target. A positive limite
    // sets a FileSizeLimit only for that copy, and it is reset at once so the checks and later
    // cases are not limited. The callback goes on only while limite is not negative, so just the
    // -1 case cancels and must give Annullata; every other case must give Fallita.
    for (const auto& [sorgente, limite] : casi) {
        SCOPED_TRACE(sorgente.toStdString() + " " + std::to_string(limite));
        const allegati::Sorgente aperta(sorgente);
        std::optional<FileSizeLimit> pieno;
        if (limite > 0)
            pieno.emplace(limite);
        const auto esito = allegati::copia(aperta, destinazione, [limite](qint64, qint64) { return limite >= 0; });
        pieno.reset();
        EXPECT_EQ(esito, limite < 0 ? allegati::EsitoCopia::Annullata : allegati::EsitoCopia::Fallita);
        EXPECT_EQ(readFile(destinazione), buono);
        // Hidden files are listed too, so a dot-named temporary file left in the folder would also
        // fail this check.
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fattura.pdf")})
            << "no temporary file is left behind";
    }
}

// A file still being written when it is picked: the copy takes what there was when it
// was opened, and goes no further however the file grows.
TEST_F(AllegatiCopia, ACopyTakesTheSizeTheFileHadWhenOpened)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    const QString sorgente = pathOf(QStringLiteral("registrazione.wav"));
    // The source starts at 20 MiB, and t must stay at this size even though the file grows.
    const QByteArray inizio(20 << 20, 'a'); // more than one block of the copy
    ASSERT_TRUE(writeFile(sorgente, inizio));
    // The Sorgente is opened before the file grows, and that moment fixes how much will be copied.
    const allegati::Sorgente aperta(sorgente);
    ASSERT_EQ(aperta.stato(), allegati::Sorgente::Stato::Pronta);
    QFile crescente(sorgente);
    ASSERT_TRUE(crescente.open(QIODevice::Append));
    std::vector<qint64> detto;
    // Every progress call appends 1 MiB to the source, so the file keeps growing during the copy.
    // The result must still equal the 20 MiB it started with, the total t never changes, and the
    // last progress count is exactly that size.
    const auto esito = allegati::copia(aperta, pathOf(QStringLiteral("Documenti_Allegati/registrazione.wav")),
                                       [&](qint64 c, qint64 t) {
                                           detto.push_back(c);
                                           EXPECT_EQ(t, inizio.size());
                                           crescente.write(QByteArray(1 << 20, 'b')); // the recording goes on
                                           crescente.flush();
                                           return true;
                                       });
    EXPECT_EQ(esito, allegati::EsitoCopia::Copiata);
    EXPECT_EQ(readFile(pathOf(QStringLiteral("Documenti_Allegati/registrazione.wav"))), inizio);
    ASSERT_FALSE(detto.empty());
    EXPECT_EQ(detto.back(), inizio.size());
    EXPECT_GT(detto.size(), 1u) << "progress is told as the copy goes";
}

} // namespace
