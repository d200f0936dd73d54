/*
 * Tests the import window from the catalogue's import button to the archive file it leaves. The
 * helpers chain the steps: `importa` queues the file chooser's answer and a callback for the
 * import window, then clicks import in the catalogue that `apri` opens from the start screen. The
 * callback works on the window while it is modal, and returns the window's own result. Afterwards
 * `cards` reads the archive back card by card, and `entries` lists the program folder without the
 * import folder, to check that an import which did not complete leaves nothing behind.
 */
#include "AppFixture.h"
#include "ImportaFile.h"
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/Csv.h"
#include "app/ImportaCatalogo.h"
#include "app/ImportaModello.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"
#include "support/Files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace importa;

namespace {

using Kind = Dialogs::Kind;

class ImportaCatalogoTest : public AppTest {
  protected:
    // Shows the start screen and clicks its app icon, which is expected to open the catalogue. The
    // catalogue window is then returned.
    TfrmApriCatalogo& apri()
    {
        app->frmAvvio().show();
        app->frmAvvio().imgApp02Click();
        return app->frmApriCatalogo();
    }
    // Writes `bytes` as the file to import, in a folder of its own beside the archives.
    QString csvFile(const QString& name, const QByteArray& bytes)
    {
        // The files to import live in the "import" subfolder, which `entries` leaves out, so that
        // only the archives and hidden files the import writes are counted.
        QDir().mkpath(pathOf(QStringLiteral("import")));
        const QString path = pathOf(QStringLiteral("import/") + name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Picks the file in the catalogue and acts on the import window with `act`.
    void importa(const QString& file, std::function<void(TfrmImportaCatalogo&)> act)
    {
        // The file chooser answers with `file`, and then the import window's callback runs.
        // Returning `w.result()` hands the stub whatever the window set, such as Accepted after a
        // successful create or Rejected after cancel.
        dialogs.expectOpenFile(file).expectModal([act](QDialog& d) {
            auto& w = dynamic_cast<TfrmImportaCatalogo&>(d);
            act(w);
            return w.result();
        });
        apri().btnImportaClick();
    }
    // The archives and other entries of the program folder, hidden ones too, but for the
    // folder of the files to import.
    QStringList entries() const
    {
        // Hidden entries are listed as well, so any temporary file left by a write that did not
        // complete would make the list non-empty.
        QStringList e = QDir(platform.programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        e.removeAll(QStringLiteral("import"));
        return e;
    }
    std::vector<TScheda> cards(const QString& archive) const
    {
        // Opens the archive and reads cards until the end, keeping their order. A missing archive
        // just gives whatever `atEnd` and `read` give on a file that failed to open.
        std::vector<TScheda> out;
        TArchivio a;
        a.open(pathOf(archive));
        TScheda s;
        while (!a.atEnd()) {
            a.read(s);
            out.push_back(s);
        }
        return out;
    }
    static QString cell(const TModelloImport& m, int row, int column)
    {
        return m.data(m.index(row, column)).toString();
    }
    // Chooses field `campo` (or none) for a column as the user does in its list.
    static void scegli(TfrmImportaCatalogo& w, int colonna, std::optional<Campo> campo)
    {
        // Entry 0 of each list means no field, and field i sits at entry i + 1. For example,
        // Campo::Luogo at index 7 would be entry 8. The window's change handler is then run for
        // that column.
        w.cboColonne[static_cast<std::size_t>(colonna)]->setCurrentIndex(campo ? static_cast<int>(*campo) + 1 : 0);
        w.cboColonnaChange(colonna);
    }
};

// A file with rows of every mark: cut, unrepresentable, repeated.
QByteArray fileSegnato()
{
    // The rows are a plain record, a 130-letter title that goes over the field length, an artist
    // with letters the stored code page lacks, a repeat of the first row that differs only in
    // letter case and blanks, and another plain record.
    return (QStringLiteral("Titolo;Artista;Codice catalogo;Anno\n"
                           "Nevermind;Nirvana;DGC 24425;1991\n") +
            QString(130, u'L') +
            QStringLiteral(";Lunghi;L1;1970\n"
                           "Pan Tadeusz;Łódź Orchestra;P-1;1999\n"
                           "never mind;NIRVANA;dgc24425;1991\n"
                           "In Utero;Nirvana;DGC 24607;1993\n"))
        .toUtf8();
}

} // namespace

TEST_F(ImportaCatalogoTest, ADiscogsExportBecomesANewArchiveSelectedInTheCatalogue)
{
    // A Discogs export gets no per-column lists; instead it shows a Discogs label and a fixed
    // mapping.
    const QString file = csvFile(QStringLiteral("collezione.csv"), discogsCsv());
    importa(file, [&](TfrmImportaCatalogo& w) {
        EXPECT_EQ(w.txtNome->text(), QStringLiteral("collezione"));
        ASSERT_NE(w.lblDiscogs, nullptr);
        EXPECT_TRUE(w.cboColonne.empty());
        EXPECT_TRUE(w.lblFile->text().contains(QStringLiteral("collezione esportata da Discogs")));
        const TModelloImport& m = w.model();
        ASSERT_EQ(m.rowCount(), 4);
        EXPECT_EQ(m.headerData(TModelloImport::kPrimoCampo, Qt::Horizontal).toString(), QStringLiteral("Titolo album"));
        // The row column shows the file line, so the first record, on the line after the header,
        // reads "2".
        EXPECT_EQ(cell(m, 0, TModelloImport::kColonnaRiga), QStringLiteral("2"));
        EXPECT_EQ(cell(m, 0, TModelloImport::kPrimoCampo + 2), QStringLiteral("Nirvana"));
        // Nothing is marked, so every row read becomes a card, and there is nothing repeated to
        // leave out.
        EXPECT_EQ(w.lblConteggi->text(), QStringLiteral("4 righe lette   ·   4 schede da creare"));
        EXPECT_FALSE(w.chkEscludiRipetute->isEnabled());
        // The typed name has blanks at both ends, and the success message and the archive name are
        // expected without them.
        w.txtNome->setText(QStringLiteral("  Da Discogs  "));
        dialogs.expect(Kind::Information, msgImportaRiuscita(QStringLiteral("Da Discogs"), 4));
        w.btnCreaClick();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    TfrmApriCatalogo& c = app->frmApriCatalogo();
    ASSERT_EQ(c.lstFiles->selectedItems().size(), 1);
    EXPECT_EQ(c.lstFiles->selectedItems().front()->text(), QStringLiteral("Da Discogs.vin"));
    // After the import the new archive is selected in the catalogue, and the created-archives
    // count is updated.
    EXPECT_EQ(c.lblCreati->text(), QStringLiteral("Sono stati creati 1 archivi di dischi in vinile."));

    const std::vector<TScheda> schede = cards(QStringLiteral("Da Discogs.vin"));
    ASSERT_EQ(schede.size(), 4u);
    // The Discogs note and its release number are joined with " - Discogs " into one line of the
    // notes field.
    EXPECT_EQ(takeText(schede[1], Campo::Note), QStringLiteral("Prima stampa UK / con i due poster - Discogs 1873013"));
    EXPECT_EQ(takeText(schede[3], Campo::Note), QStringLiteral("Regalo di papà - Discogs 2290101"));
    // With no value column in a Discogs export, each card gets the value "0,00" and is marked not
    // for sale.
    EXPECT_EQ(takeText(schede[0], Campo::Valore), QStringLiteral("0,00"));
    EXPECT_EQ(takeText(schede[0], Campo::InVendita), kInVenditaNo);
    // Only the new archive is in the folder, with no temporary or hidden file left over.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Da Discogs.vin")});
}

// The Italian spreadsheet: its columns offered from its header, each movable to another
// field or to none; the header row can be made a card.
TEST_F(ImportaCatalogoTest, AnySpreadsheetIsMappedColumnByColumn)
{
    const QString file = csvFile(QStringLiteral("dischi.csv"), foglioItalianoCsv());
    importa(file, [&](TfrmImportaCatalogo& w) {
        EXPECT_EQ(w.lblDiscogs, nullptr);
        ASSERT_EQ(w.cboColonne.size(), 6u);
        // The header row names known fields, so it is taken as a header and each list starts on
        // the field that its name suggests.
        EXPECT_TRUE(w.chkIntestazione->isChecked());
        EXPECT_TRUE(w.lblFile->text().contains(QStringLiteral("Windows-1252")));
        EXPECT_TRUE(w.lblFile->text().contains(QStringLiteral("separatore: punto e virgola")));
        QStringList scelte;
        for (QComboBox* c : w.cboColonne)
            scelte << c->currentText();
        EXPECT_EQ(scelte, (QStringList{"Titolo album", "Artista / Band", "Anno di uscita", "Valore stimato (€)",
                                       "Genere musicale", "Note"}));
        // The accessible name counts columns from 1 and quotes the header text, so list index 4 is
        // "colonna 5".
        EXPECT_EQ(w.cboColonne[4]->accessibleName(), QStringLiteral("Campo della scheda per la colonna 5, Genere"));
        EXPECT_EQ(w.model().rowCount(), 3);

        // The header as a card, then back.
        w.chkIntestazione->click();
        // With the header unchecked, the header row becomes the first card to import, which makes
        // 4 rows instead of 3.
        EXPECT_EQ(w.model().rowCount(), 4);
        EXPECT_EQ(cell(w.model(), 0, TModelloImport::kPrimoCampo), QStringLiteral("Titolo"));
        w.chkIntestazione->click();
        EXPECT_EQ(w.model().rowCount(), 3);

        // Genre into the place of storage; notes into nothing; the title where the artist
        // was takes the artist's field away from its column.
        scegli(w, 4, Campo::Luogo);
        scegli(w, 5, std::nullopt);
        // Giving Titolo to column 1 takes it from column 0, whose list goes back to entry 0, no
        // field. The artist's field is then left with no column at all.
        scegli(w, 1, Campo::Titolo);
        EXPECT_EQ(w.cboColonne[0]->currentIndex(), 0);
        // Only the fields that still have a column are listed: notes went to none and the artist's
        // field lost its column.
        EXPECT_EQ(w.model().campi(), (std::vector<Campo>{Campo::Titolo, Campo::Anno, Campo::Valore, Campo::Luogo}));
        dialogs.expect(Kind::Information);
        w.btnCreaClick();
    });
    const std::vector<TScheda> schede = cards(QStringLiteral("dischi.vin"));
    ASSERT_EQ(schede.size(), 3u);
    // The title field now holds what was in the artist column, and the notes field is empty
    // because its column was set to none.
    EXPECT_EQ(takeText(schede[0], Campo::Titolo), QStringLiteral("Fabrizio De André"));
    EXPECT_EQ(takeText(schede[0], Campo::Luogo), QStringLiteral("Cantautori"));
    EXPECT_EQ(takeText(schede[0], Campo::Note), QString());
    EXPECT_EQ(takeText(schede[1], Campo::Valore), QStringLiteral("1250,00"));
    EXPECT_EQ(takeText(schede[2], Campo::Anno), QStringLiteral("1996"));
}

// Files as collectors' programs write them, each from the preview to the bytes stored:
// what the preview marks and what each card holds, with the choices given left out.
TEST_F(ImportaCatalogoTest, EachFileFromThePreviewToTheStoredBytes)
{
    // Only the Discogs header line is kept, including its newline, so each case can add its own
    // records under it.
    const QByteArray discogs = discogsCsv().left(discogsCsv().indexOf('\n') + 1);
    using Escludi = QCheckBox* TfrmImportaCatalogo::*;
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<Escludi> escludi;
        QStringList segni;                           // the marks column of each row of the preview
        std::vector<std::vector<QByteArray>> schede; // the stored title, artist and value of each card
        QString file;                                // in the file line above the preview
        QString codifica;                            // the line about mixed encodings; empty: none
    };
    const Case cases[] = {
        {"two pressings of one record are two records",
         discogs + "CBS 1,Miles Davis,Kind Of Blue,CBS,LP,,1959,111,,,,,\r\n"
                   "CBS 1,Miles Davis,Kind Of Blue,CBS,LP,,1959,222,,,,,ristampa\r\n",
         {},
         {"", ""},
         {{"Kind Of Blue", "Miles Davis", "0,00"}, {"Kind Of Blue", "Miles Davis", "0,00"}},
         "UTF-8",
         {}},
        {"a copy of a release left out as cut: the next copy goes in",
         discogs + "CBS 1,Miles Davis,Kind Of Blue,CBS,LP,,1959,111,,,,," + QByteArray(300, 'n') +
             "\r\n"
             "CBS 1,Miles Davis,Kind Of Blue,CBS,LP,,1959,111,,,,,\r\n"
             "CBS 1,Miles Davis,Kind Of Blue,CBS,LP,,1959,111,,,,,terza\r\n",
         {&TfrmImportaCatalogo::chkEscludiTagliate, &TfrmImportaCatalogo::chkEscludiRipetute},
         {"Esclusa: testo tagliato", "Ripete la riga 2", "Esclusa: ripete la riga 3"},
         {{"Kind Of Blue", "Miles Davis", "0,00"}},
         "UTF-8",
         {}},
        {"amounts in their common forms; what holds none is kept and marked",
         "Titolo;Valore\nA;12,5 $\nB;EUR 20\nC;1.250,00 \xE2\x82\xAC\nD;12.5\nE;circa venti\n",
         {},
         {"", "", "", "", "Valore non leggibile"},
         {{"A", "", "12,50"}, {"B", "", "20,00"}, {"C", "", "1250,00"}, {"D", "", "12,50"}, {"E", "", "circa venti"}},
         "UTF-8",
         {}},
        {"an unreadable value left out on request",
         "Titolo;Valore\nA;12,5\nE;circa venti\n",
         {&TfrmImportaCatalogo::chkEscludiValori},
         {"", "Esclusa: valore non leggibile"},
         {{"A", "", "12,50"}},
         "UTF-8",
         {}},
        {"one line of each encoding",
         "Titolo;Artista\nCitt\xC3\xA0 aperta;Caf\xC3\xA9\nPerch\xE9 no;Forl\xEC\n",
         {},
         {"", ""},
         {{"Citt\xE0 aperta", "Caf\xE9", "0,00"}, {"Perch\xE9 no", "Forl\xEC", "0,00"}},
         "codifica mista",
         "Il file mescola due codifiche. Righe con lettere accentate o simboli: 1 in UTF-8, 1 in Windows-1252."},
        {"a letter and its combining accent",
         "Titolo;Artista\nCafe\xCC\x81;Ren\xC3\xA9"
         "e\n",
         {},
         {""},
         {{"Caf\xE9",
           "Ren\xE9"
           "e",
           "0,00"}},
         "UTF-8",
         {}},
        {"Excel's sep= line",
         "sep=;\r\nTitolo;Artista\r\nA, B;C\r\n",
         {},
         {""},
         {{"A, B", "C", "0,00"}},
         "separatore: punto e virgola",
         {}},
        {"a row short of its last cells",
         "Titolo;Artista;Valore\nA;B;5\nC\n",
         {},
         {"", "Celle mancanti"},
         {{"A", "B", "5,00"}, {"C", "", "0,00"}},
         "UTF-8",
         {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString nome = QStringLiteral("caso%1").arg(++n);
        importa(csvFile(nome + QStringLiteral(".csv"), c.bytes), [&](TfrmImportaCatalogo& w) {
            // The boxes are clicked before the preview is read, so the marks and counts reflect
            // the exclusions.
            for (Escludi e : c.escludi)
                (w.*e)->click();
            const TModelloImport& m = w.model();
            QStringList segni;
            for (int r = 0; r < m.rowCount(); ++r)
                segni << cell(m, r, TModelloImport::kColonnaSegni);
            EXPECT_EQ(segni, c.segni);
            EXPECT_TRUE(w.lblFile->text().contains(c.file)) << w.lblFile->text().toStdString();
            // The mixed-encoding line is visible only in the case that expects text for it;
            // isVisibleTo checks this relative to the window, which is still being shown modally.
            EXPECT_EQ(w.lblCodifica->isVisibleTo(&w), !c.codifica.isEmpty());
            EXPECT_EQ(w.lblCodifica->text(), c.codifica);
            dialogs.expect(Kind::Information, msgImportaRiuscita(nome, static_cast<int>(c.schede.size())));
            w.btnCreaClick();
        });
        const std::vector<TScheda> schede = cards(nome + QStringLiteral(".vin"));
        ASSERT_EQ(schede.size(), c.schede.size());
        for (std::size_t i = 0; i < schede.size(); ++i) {
            SCOPED_TRACE(i);
            std::vector<QByteArray> stored;
            for (const Campo campo : {Campo::Titolo, Campo::Editore, Campo::Valore}) {
                // The stored bytes of the field are compared as raw bytes, so a wrong conversion
                // would show up even where the text looks alike.
                const std::string_view b = rawText(schede[i], campo);
                stored.emplace_back(b.data(), static_cast<qsizetype>(b.size()));
            }
            EXPECT_EQ(stored, c.schede[i]);
        }
    }
}

TEST_F(ImportaCatalogoTest, MarkedRowsAreCountedShownAndLeftOutOnRequest)
{
    const QString file = csvFile(QStringLiteral("segnate.csv"), fileSegnato());
    importa(file, [&](TfrmImportaCatalogo& w) {
        const TModelloImport& m = w.model();
        // All five rows are shown, each of the three marked ones counted once in its check box's
        // label.
        ASSERT_EQ(m.rowCount(), 5);
        EXPECT_EQ(w.chkEscludiTagliate->text(), QStringLiteral("Escludi le righe con testi tagliati (1)"));
        EXPECT_EQ(w.chkEscludiNonRappresentabili->text(),
                  QStringLiteral("Escludi le righe con caratteri non supportati (1)"));
        EXPECT_EQ(w.chkEscludiRipetute->text(), QStringLiteral("Escludi le righe ripetute (1)"));
        EXPECT_EQ(cell(m, 1, TModelloImport::kColonnaSegni), QStringLiteral("Testo tagliato"));
        EXPECT_EQ(cell(m, 2, TModelloImport::kColonnaSegni), QStringLiteral("Caratteri non supportati"));
        EXPECT_EQ(cell(m, 3, TModelloImport::kColonnaSegni), QStringLiteral("Ripete la riga 2"));
        // Each letter the stored code page lacks is replaced by "?", as it will be stored.
        EXPECT_EQ(cell(m, 2, TModelloImport::kPrimoCampo + 1), QStringLiteral("?ód? Orchestra"));
        // The cut cell itself is coloured, and says why.
        const QModelIndex titolo = m.index(1, TModelloImport::kPrimoCampo);
        EXPECT_EQ(m.data(titolo, Qt::BackgroundRole).value<QColor>(), TModelloImport::kColoreTagliata);
        // The 130-letter title is cut to 120, the length named in the tooltip.
        EXPECT_TRUE(m.data(titolo, Qt::ToolTipRole).toString().contains(QStringLiteral("120 caratteri")));

        w.chkSoloSegnalate->click();
        EXPECT_EQ(m.rowCount(), 3);
        EXPECT_EQ(cell(m, 0, TModelloImport::kColonnaRiga), QStringLiteral("3"));

        w.chkEscludiRipetute->click();
        w.chkEscludiNonRappresentabili->click();
        EXPECT_EQ(cell(m, 2, TModelloImport::kColonnaSegni), QStringLiteral("Esclusa: ripete la riga 2"));
        EXPECT_TRUE(m.data(m.index(2, TModelloImport::kPrimoCampo), Qt::FontRole).value<QFont>().strikeOut());
        // Five rows read, less the unrepresentable row and the repeat, gives 3 cards. The cut row
        // stays, because its box was not checked.
        EXPECT_EQ(w.lblConteggi->text(), QStringLiteral("5 righe lette   ·   3 schede da creare"));

        dialogs.expect(Kind::Information, msgImportaRiuscita(QStringLiteral("segnate"), 3));
        w.btnCreaClick();
    });
    QStringList titoli;
    for (const TScheda& s : cards(QStringLiteral("segnate.vin")))
        titoli << takeText(s, Campo::Titolo);
    // The cut title goes in at its stored length of 120.
    EXPECT_EQ(titoli, (QStringList{"Nevermind", QString(120, u'L'), "In Utero"}));
}

// Files that cannot be imported: the reason, naming the line, and no archive.
TEST_F(ImportaCatalogoTest, MalformedFilesAreRefusedWithTheirLineAndLeaveNoArchive)
{
    // A Discogs header with no records under it is one of the refused files.
    QByteArray header = discogsCsv().left(discogsCsv().indexOf('\n') + 1);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* inMessage;
    };
    const Case cases[] = {
        {"unbalanced quote", QByteArray("Titolo,Artista\nA,B\n\"C,D\nE,F\n"), "alla riga 3"},
        {"more columns", QByteArray("Titolo;Artista\nA;B\nC;D;1970\n"),
         "la riga 3 del file contiene 3 colonne, mentre la prima riga ne contiene soltanto 2"},
        {"UTF-16 without a byte order mark",
         QByteArray(reinterpret_cast<const char*>(u"Titolo;Anno\r\nA;1970\r\n"), 2 * 21), "UTF-16"},
        {"binary", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "dati binari"},
        {"empty", QByteArray(), "è vuoto"},
        {"only the Discogs header", header, "soltanto i nomi delle colonne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file in the import folder, which `entries` ignores, so any
        // archive the refusal left would still be seen.
        const QString file = csvFile(QStringLiteral("rotto.csv"), c.bytes);
        dialogs.expectOpenFile(file);
        dialogs.expect(Kind::Warning);
        apri().btnImportaClick();
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_TRUE(dialogs.shown().back().text.contains(QString::fromUtf8(c.inMessage)))
            << dialogs.shown().back().text.toStdString();
        EXPECT_TRUE(entries().isEmpty());
    }

    // A 2 GB file is refused from its size, unread.
    const QString huge = csvFile(QStringLiteral("enorme.csv"), QByteArray());
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Resizing to 2 GiB sets only the size without writing the bytes, and the import must
        // refuse it from that size alone.
        ASSERT_TRUE(f.resize(2LL * 1024 * 1024 * 1024));
    }
    dialogs.expectOpenFile(huge).expect(Kind::Warning);
    apri().btnImportaClick();
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("troppo grande")));
    QFile::remove(huge);

    // Giving up in the file chooser does nothing at all.
    dialogs.expectOpenFile(QString());
    apri().btnImportaClick();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ImportaCatalogoTest, TheNewNameFollowsTheArchiveNameRules)
{
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("Segnate.vin")), QByteArray()));
    ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
    // A photo file for an archive named "Vecchio" is left in the photo folder although no such
    // archive exists, so that name has to be refused.
    ASSERT_TRUE(writeFile(fotostore::path(platform.programFolder, QStringLiteral("Vecchio"), QStringLiteral("12"),
                                          fotostore::Lato::Disco),
                          "jpeg"));
    const QString file = csvFile(QStringLiteral("segnate.csv"), fileSegnato());
    importa(file, [&](TfrmImportaCatalogo& w) {
        // The file's name is taken, in another case: the next free one is proposed.
        EXPECT_EQ(w.txtNome->text(), QStringLiteral("segnate (2)"));
        struct Case {
            const char* name;
            QString message;
        };
        const Case cases[] = {
            {"   ", kMsgImportaNomeMancante},
            {"SEGNATE", kMsgImportaNomeUsato},
            {"Vecchio", kMsgImportaFotoRimaste},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            w.txtNome->setText(QString::fromLatin1(c.name));
            dialogs.expect(Kind::Warning, c.message);
            w.btnCreaClick();
            // After each refusal no archive name is recorded, and the window stays open for the
            // next try.
            EXPECT_TRUE(w.archivioCreato().isEmpty());
        }
        // The name box refuses what the catalogue's does.
        w.txtNome->clear();
        QTest::keyClicks(w.txtNome, QStringLiteral("Rock: 70*"));
        // The colon and the asterisk are dropped as they are typed, the same way the catalogue's
        // name box drops them.
        EXPECT_EQ(w.txtNome->text(), QStringLiteral("Rock 70"));
        w.btnAnnullaClick();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    });
    // Cancelling left the folder as it was set up: the photo folder and the existing empty
    // archive.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Foto_Vinili"), QStringLiteral("Segnate.vin")}));
}

TEST_F(ImportaCatalogoTest, NothingToImportIsSaid)
{
    // No names in the first row: no column has a field until the user gives one.
    const QString file = csvFile(QStringLiteral("senza_nomi.csv"), QByteArray("Nevermind,Nirvana\nIn Utero,Nirvana\n"));
    importa(file, [&](TfrmImportaCatalogo& w) {
        // Two rows of plain words are not taken as a header, so no column starts with a field.
        EXPECT_FALSE(w.chkIntestazione->isChecked());
        EXPECT_EQ(w.model().rowCount(), 2);
        dialogs.expect(Kind::Warning, kMsgImportaNessunaColonna);
        w.btnCreaClick();
        scegli(w, 0, Campo::Titolo);
        scegli(w, 1, Campo::Editore);
        // Without marked rows there is nothing to leave out.
        EXPECT_FALSE(w.chkEscludiTagliate->isEnabled());
        // Checking the header box turns the first row into column names, which leaves a single
        // card, "In Utero".
        w.chkIntestazione->click();
        w.txtNome->setText(QStringLiteral("Nirvana"));
        dialogs.expect(Kind::Information, msgImportaRiuscita(QStringLiteral("Nirvana"), 1));
        w.btnCreaClick();
    });
    ASSERT_EQ(cards(QStringLiteral("Nirvana.vin")).size(), 1u);
    EXPECT_EQ(takeText(cards(QStringLiteral("Nirvana.vin"))[0], Campo::Titolo), QStringLiteral("In Utero"));
}

// Stopped halfway, beaten to the name, or failing on a full disk: the user is told, no
// archive nor any hidden file is left, and the window stays open for another try.
TEST_F(ImportaCatalogoTest, AnImportThatDoesNotCompleteLeavesNoArchive)
{
    QByteArray big = "Titolo,Artista\n";
    // 5000 rows are more than one progress step, so the first progress report comes while the
    // write is still under way.
    for (int i = 0; i < 5000; ++i)
        big += "Titolo " + QByteArray::number(i) + ",Artista\n";
    const QString file = csvFile(QStringLiteral("grande.csv"), big);
    importa(file, [&](TfrmImportaCatalogo& w) {
        const QString path = pathOf(QStringLiteral("grande.vin"));
        std::vector<int> progress;
        std::function<void()> onProgress;
        // Each progress report is recorded, and then the step that the current case sets runs in
        // the middle of the write.
        QObject::connect(&w, &TfrmImportaCatalogo::avanzamento, &w, [&](int fatte, int) {
            progress.push_back(fatte);
            if (onProgress)
                onProgress();
        });

        // Cancelling from inside the first progress report stops the write at 4096 cards done.
        // Nothing is left on disk, and the name box is enabled again for another try.
        onProgress = [&] { w.btnAnnullaClick(); };
        dialogs.expect(Kind::Information, kMsgImportaInterrotta);
        w.btnCreaClick();
        EXPECT_EQ(progress, std::vector<int>{4096});
        EXPECT_TRUE(entries().isEmpty());
        EXPECT_TRUE(w.txtNome->isEnabled());

        // Another file takes the archive's name while the import is writing, so the final name
        // check fails. The 5 bytes of "altro" are still there afterwards, so the other file was
        // not overwritten.
        onProgress = [&] {
            if (!QFileInfo::exists(path))
                writeFile(path, "altro");
        };
        dialogs.expect(Kind::Warning, kMsgImportaNomeUsato);
        w.btnCreaClick();
        EXPECT_EQ(entries(), QStringList{QStringLiteral("grande.vin")});
        EXPECT_EQ(QFileInfo(path).size(), 5);
        QFile::remove(path);

        onProgress = {};
        {
            // The limit lasts for this block only and caps how large a file may grow, so writing
            // the 5000 cards fails and nothing is left behind.
            const FileSizeLimit full(4 * 1024 * 1024);
            ASSERT_TRUE(full.active());
            dialogs.expect(Kind::Warning, kMsgImportaFallita);
            w.btnCreaClick();
        }
        EXPECT_TRUE(entries().isEmpty());

        // With no limit and no interference, the same window now writes all 5000 cards and closes
        // accepted.
        dialogs.expect(Kind::Information);
        w.btnCreaClick();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    EXPECT_EQ(cards(QStringLiteral("grande.vin")).size(), 5000u);
}
