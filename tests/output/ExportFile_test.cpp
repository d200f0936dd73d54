/*
 * Tests the export writer and ExportTable against byte strings written by hand in Windows-1252.
 * fillExportTable reads an archive into a table, exportfile::write turns a table into header, body
 * rows and footer on one line, and appendCell encodes a single cell. The cases cover three cards
 * in archive order, kExportEmptyRows empty rows for an empty or missing archive, escaping and
 * encoding, edits with read-only columns, failed writes that leave the earlier file, and an
 * archive that cannot be opened.
 */
#include "output/ExportFile.h"

#include "OutputFixture.h"
#include "output/ExportTable.h"
#include "storage/Archivio.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using outputtest::card;

namespace {

// The file written by hand: the workbook header with the 22 header cells, then the body
// rows and the closing tags, all on one line in Windows-1252.
#define GP_HEAD(width, text) "<td style=\"text-align: left; font-weight: bold;\" width=" width ">" text "</td>"
// One body cell: a fixed opening tag, the encoded text, the closing tag.
#define GP_CELL(text) "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" text "</td>"
// An empty body cell.
#define GP_EMPTY GP_CELL("")

// The whole header up to the end of its row: one bold cell with a fixed width for each of the 22
// fields.
const char kHeader[] =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\"><head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
    "<x:Name>Archivio Vinili</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes><x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects><x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]-->"
    "</head><body><table x:str><tr>" GP_HEAD("300", "Titolo album") GP_HEAD("250", "Tipologia")
        GP_HEAD("300", "Artista o Band") GP_HEAD("300", "Etichetta discografica") GP_HEAD("450", "Tracce principali")
            GP_HEAD("200", "Anno di uscita") GP_HEAD("250", "Valore stimato") GP_HEAD("300", "Dimensioni")
                GP_HEAD("300", "Genere musicale") GP_HEAD("250", "Rarit\xE0") GP_HEAD("300", "Nazione")
                    GP_HEAD("300", "Durata totale") GP_HEAD("300", "Codice catalogo") GP_HEAD("400", "Difetti")
                        GP_HEAD("450", "Inserti") GP_HEAD("300", "Colore del vinile") GP_HEAD("300", "Peso")
                            GP_HEAD("300", "Tiratura") GP_HEAD("250", "Stato conservazione")
                                GP_HEAD("300", "Luogo conservazione") GP_HEAD("400", "Note")
                                    GP_HEAD("200", "In vendita") "</tr>";

// Three body rows; the third card's title is stored with blanks and a tab around it but appears
// here trimmed.
const char kThreeCards[] = "<tr>" GP_CELL("Kind of Blue") GP_CELL("LP 33 giri") GP_CELL("Miles Davis")
    GP_CELL("Columbia") GP_CELL("So What; Freddie Freeloader") GP_CELL("1959") GP_CELL("145,00") GP_CELL("30 cm")
        GP_CELL("Jazz modale") GP_CELL("Rarit\xE0 alta") GP_CELL("Stati Uniti") GP_CELL("45:44") GP_CELL("CL 1355")
            GP_EMPTY GP_CELL("Busta interna") GP_CELL("Nero") GP_CELL("180 g") GP_CELL("Prima stampa") GP_CELL("Ottimo")
                GP_CELL("Scaffale 3") GP_EMPTY GP_CELL(
                    "S\xEC") "</tr>"
                             "<tr>" GP_CELL("La voce del padrone") GP_CELL("LP 33 giri") GP_CELL("Franco Battiato")
                                 GP_EMPTY GP_EMPTY GP_CELL("1981") GP_CELL("0,00") GP_EMPTY GP_CELL("Pop")
                                     GP_EMPTY GP_CELL("Italia") GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY
                                         GP_EMPTY GP_EMPTY GP_EMPTY GP_CELL("Pagato 20 \x80 a Catania") GP_CELL(
                                             "No") "</tr>"
                                                   "<tr>" GP_CELL("Abbey Road") GP_EMPTY GP_CELL("The Beatles")
                                                       GP_EMPTY GP_EMPTY GP_CELL("1969")
                                                           GP_EMPTY GP_EMPTY GP_CELL("Rock")
                                                               GP_EMPTY GP_CELL("Regno Unito")
                                                                   GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY
                                                                       GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY
    "</tr>";

// A row of 22 empty cells, used for each of the kExportEmptyRows rows of an empty archive.
const char kEmptyRow[] =
    "<tr>" GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY
        GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY GP_EMPTY "</tr>";

const char kFooter[] = "</table></body></html>";

#undef GP_HEAD
#undef GP_CELL
#undef GP_EMPTY

// Three cards: every field filled, some filled, and one whose title is written into its buffer by
// hand.
std::vector<TScheda> threeCards()
{
    TScheda abbey = card({{Campo::Editore, "The Beatles"},
                          {Campo::Anno, "1969"},
                          {Campo::Carta, "Rock"},
                          {Campo::Mittente, "Regno Unito"}});
    // Blanks and a tab around the title, as an older program may have stored them.
    const char titolo[] = "  Abbey Road \t";
    // The title is copied into the card's fixed buffer with its length and without the NUL; sizeof
    // gives 15, so the length is 14.
    abbey.Titolo.len = sizeof titolo - 1;
    std::memcpy(abbey.Titolo.text, titolo, sizeof titolo - 1);
    return {
        card({{Campo::Titolo, "Kind of Blue"},
              {Campo::Tipologia, "LP 33 giri"},
              {Campo::Editore, "Miles Davis"},
              {Campo::Serie, "Columbia"},
              {Campo::Descrizione, "So What; Freddie Freeloader"},
              {Campo::Anno, "1959"},
              {Campo::Valore, "145,00"},
              {Campo::Dimensioni, "30 cm"},
              {Campo::Carta, "Jazz modale"},
              {Campo::Rarita, "Rarità alta"},
              {Campo::Mittente, "Stati Uniti"},
              {Campo::IndirizzoMit, "45:44"},
              {Campo::Destinatario, "CL 1355"},
              {Campo::Testo, "Busta interna"},
              {Campo::Data, "Nero"},
              {Campo::Francobollo, "180 g"},
              {Campo::Timbro, "Prima stampa"},
              {Campo::Stato, "Ottimo"},
              {Campo::Luogo, "Scaffale 3"},
              {Campo::InVendita, "Sì"}}),
        card({{Campo::Titolo, "La voce del padrone"},
              {Campo::Tipologia, "LP 33 giri"},
              {Campo::Editore, "Franco Battiato"},
              {Campo::Anno, "1981"},
              {Campo::Valore, "0,00"},
              {Campo::Carta, "Pop"},
              {Campo::Mittente, "Italia"},
              {Campo::Note, "Pagato 20 € a Catania"},
              {Campo::InVendita, "No"}}),
        abbey,
    };
}

// Fixture with an archive and an export path in the program folder.
class ExportFileTest : public ProgramFolderTest {
  protected:
    QString archive() const { return pathOf(QStringLiteral("Prova.vin")); }
    QString exported() const { return pathOf(exportfile::kFileName); }
    // Writes the cards to the archive, then reads them back into a fresh table; EXPECT rather than
    // ASSERT, because a fatal check cannot return from a function with a value.
    ExportTable filled(const std::vector<TScheda>& cards)
    {
        EXPECT_TRUE(outputtest::writeCards(archive(), cards));
        ExportTable table;
        fillExportTable(archive(), table);
        return table;
    }
};

} // namespace

// The whole file must match byte for byte, and the header must match exportfile::header().
TEST_F(ExportFileTest, ThreeCardsGiveTheHeaderThreeRowsInArchiveOrderAndTheFooterOnOneLine)
{
    const ExportTable table = filled(threeCards());
    ASSERT_EQ(table.rowCount(), 3);
    // The number column counts from 1, so the third row shows 3; the title is trimmed.
    EXPECT_EQ(table.text(2, 0), QStringLiteral("3"));
    EXPECT_EQ(table.text(2, 1), QStringLiteral("Abbey Road"));

    ASSERT_TRUE(exportfile::write(exported(), table));
    // Header, three rows and footer concatenated; no line break between them.
    const QByteArray expected = QByteArray(kHeader) + kThreeCards + kFooter;
    const QByteArray file = readFile(exported());
    EXPECT_EQ(file, expected);
    EXPECT_FALSE(file.contains('\n'));
    EXPECT_FALSE(file.contains('\r'));
    EXPECT_EQ(exportfile::header(), std::string(kHeader));
}

TEST_F(ExportFileTest, EmptyOrMissingArchiveGivesTenRowsOfTwentyTwoEmptyCells)
{
    // Runs once with an archive that has no cards and once with no archive file at all.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing archive" : "empty archive");
        // Removes any archive left from the previous pass.
        QFile::remove(archive());
        ExportTable table;
        if (missing)
            fillExportTable(archive(), table);
        else
            table = filled({});
        EXPECT_TRUE(QFileInfo(archive()).isFile()); // opening creates it, as every open does
        // Either way the table holds kExportEmptyRows rows, all blank.
        ASSERT_EQ(table.rowCount(), kExportEmptyRows);
        EXPECT_EQ(table.text(0, 0), QString());

        ASSERT_TRUE(exportfile::write(exported(), table));
        // Expected file: header, then kExportEmptyRows empty rows, then footer.
        QByteArray expected(kHeader);
        for (int i = 0; i < kExportEmptyRows; ++i)
            expected += kEmptyRow;
        expected += kFooter;
        EXPECT_EQ(readFile(exported()), expected);
    }
}

// Markup characters become entities; what the code page cannot hold becomes a numeric
// character reference; the second and later blanks of a run become &nbsp;; the control
// bytes of a damaged card become references (a tab, a line break) or the replacement
// character; everything else is its single Windows-1252 byte.
TEST_F(ExportFileTest, CellTextsAreEscapedAndEncoded)
{
    // One case of a cell text and the bytes written for it.
    struct Case {
        const char* text; // UTF-8
        bool typed;       // typed into the grid, or read from the archive
        const char* cell; // Windows-1252 bytes between the cell's tags
    };
    // Examples: "A  B   C" keeps the first blank of each run and writes &nbsp; for the rest; typed
    // "  Ω mega  " loses its outer blanks and Ω becomes &#937;; a tab becomes &#9;.
    const Case cases[] = {
        {"Live <1971>", false, "Live &lt;1971&gt;"},
        {"Rock & Roll", false, "Rock &amp; Roll"},
        {"Perché è così", false, "Perch\xE9 \xE8 cos\xEC"},
        {"Prezzo 20 €", false, "Prezzo 20 \x80"},
        {"<b>&</b>", true, "&lt;b&gt;&amp;&lt;/b&gt;"},
        {"  Ω mega  ", true, "&#937; mega"},
        {"Disco 🎵 rosso", true, "Disco &#127925; rosso"},
        {"Città € ?", true, "Citt\xE0 \x80 ?"},
        {"", true, ""},
        {"A  B   C", false, "A &nbsp;B &nbsp;&nbsp;C"},
        {"Lato  A & B", true, "Lato &nbsp;A &amp; B"},
        {"Lato\tB", false, "Lato&#9;B"},
        {"Riga uno\nRiga due", false, "Riga uno&#10;Riga due"},
        {"A\x01"
         "B\x7F C\rD",
         false, "A&#65533;B&#65533; C&#65533;D"},
        {"Byte \u0081 rotto \u009D", false, "Byte &#65533; rotto &#65533;"},
        {"x\u0090y\u001Bz", true, "x&#65533;y&#65533;z"},
    };
    // Each case's text reaches appendCell either typed, as a QString, or read from a card's Titolo
    // field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        // Typed text goes to appendCell as a QString made from UTF-8.
        if (c.typed) {
            exportfile::appendCell(out, QString::fromUtf8(c.text));
        } else {
            // Archive text is stored in a card and read back with rawText.
            TScheda s = card({{Campo::Titolo, c.text}});
            exportfile::appendCell(out, rawText(s, Campo::Titolo));
        }
        // appendCell writes the cell opening, the encoded text and `</td>`.
        EXPECT_EQ(out, std::string(exportfile::kCellOpen) + c.cell + "</td>");
    }
}

// Edits change what is written but never the archive; read-only columns and rows past the last
// refuse edits.
TEST_F(ExportFileTest, TypedCellsGoIntoTheFileAndReadOnlyColumnsRefuseTyping)
{
    ExportTable table = filled(threeCards());
    const QByteArray archiveBefore = readFile(archive());
    // Leading and trailing blanks stay in the table; only the written file trims them.
    EXPECT_TRUE(table.setText(1, 21, QStringLiteral(" Firmato <sul retro> ")));
    EXPECT_TRUE(table.setText(0, 2, QString())); // a cell emptied by the user
    // Every column of row 0: setText succeeds exactly when the column table marks it writable.
    for (int column = 0; column < kExportColumns; ++column) {
        SCOPED_TRACE(kExportColumnTable[column].name);
        EXPECT_EQ(table.setText(0, column, QStringLiteral("x")), !kExportColumnTable[column].readOnly);
    }
    // The table has 3 rows, so row 3 is past the end.
    EXPECT_FALSE(table.setText(3, 2, QStringLiteral("x"))); // past the last row
    // A text pasted into a cell may be larger than any buffer of the writer.
    const QString pasted(3 * 1024 * 1024, u'x');
    // 3 MiB of 'x' in one cell; it is all ASCII, so the written bytes are the same as its Latin-1
    // form.
    EXPECT_TRUE(table.setText(2, 15, pasted));
    // Column 1 is read-only, so its value is still the archive's.
    EXPECT_EQ(table.text(0, 1), QStringLiteral("Kind of Blue"));
    EXPECT_EQ(table.text(1, 21), QStringLiteral(" Firmato <sul retro> "));

    ASSERT_TRUE(exportfile::write(exported(), table));
    const QByteArray file = readFile(exported());
    // The edited Note is trimmed and escaped, followed by the row's unchanged last cell.
    EXPECT_TRUE(file.contains("<td style=\"text-align: left;\" sdnum=\"1040;0;@\">Firmato &lt;sul retro&gt;</td>"
                              "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">No</td></tr>"));
    EXPECT_TRUE(file.contains(QByteArray(exportfile::kCellOpen.data()) + pasted.toLatin1() + "</td>"));
    EXPECT_TRUE(file.endsWith("</tr></table></body></html>"));
    // The archive bytes are unchanged after edits and write.
    EXPECT_EQ(readFile(archive()), archiveBefore);
}

// A failed write leaves whatever was there before: the earlier export or a folder.
TEST_F(ExportFileTest, FailedWriteLeavesTheEarlierFileAsItWas)
{
    // A folder at the export path makes write fail and stays a folder.
    const ExportTable table = filled(threeCards());
    ASSERT_TRUE(QDir().mkpath(exported()));
    EXPECT_FALSE(exportfile::write(exported(), table));
    EXPECT_TRUE(QFileInfo(exported()).isDir());
    ASSERT_TRUE(QDir(exported()).removeRecursively());

    // A file-size limit that the new file passes: the write fails halfway.
    QFile earlier(exported());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("esportazione precedente");
    earlier.close();
    ExportTable big;
    // A table reset to 400 rows, large enough to pass the size limit set below.
    big.reset(400);
    // The folder's entries before the write; the same list afterwards means no extra file is left.
    const auto before = QDir(platform.programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    {
        // Lowers the soft file-size limit to 64 KiB and ignores SIGXFSZ, so a write past the limit
        // fails instead of ending the process; both are restored before any check.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = exportfile::write(exported(), big);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
    }
    // The earlier file's content is exactly as before the failed write.
    EXPECT_EQ(readFile(exported()), QByteArray("esportazione precedente"));
    EXPECT_EQ(QDir(platform.programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

TEST_F(ExportFileTest, ArchiveThatCannotBeOpenedThrowsAndLeavesTheEmptyRows)
{
    // A folder at the archive path cannot be opened as an archive.
    ASSERT_TRUE(QDir().mkpath(archive()));
    ExportTable table;
    // The fill throws EArchivioAccess, yet the table still holds the empty rows, none of them
    // filled.
    EXPECT_THROW(fillExportTable(archive(), table), EArchivioAccess);
    EXPECT_EQ(table.rowCount(), kExportEmptyRows);
    EXPECT_EQ(table.filledRows(), 0);
}
