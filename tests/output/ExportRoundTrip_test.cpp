// The exported file opened by a real spreadsheet program: LibreOffice, headless, turns
// it into CSV, and every cell must read back exactly as the grid held it, as text.
#include "OutputFixture.h"
#include "output/ExportFile.h"
#include "output/ExportTable.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

using outputtest::card;

namespace {

// Splits CSV text (comma, double quotes, UTF-8) into rows of cells.
std::vector<QStringList> parseCsv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    // `quoted` is true between an opening and a closing double quote; while it holds, commas and
    // line breaks are kept as cell text instead of ending the cell or the row.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside quotes, two double quotes in a row stand for one literal quote, and the index
            // skips the second. A single quote closes the quoted part, and later characters still
            // join the same cell.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                cell += ch;
            }
        } else if (ch == u'"') {
            // Outside quotes, a double quote anywhere switches to quoted mode and is not itself
            // added to the cell.
            quoted = true;
        } else if (ch == u',') {
            row << cell;
            cell.clear();
        } else if (ch == u'\n' || ch == u'\r') {
            // CR LF counts as one row end, so Windows line endings give no blank rows between
            // records. A lone CR or a lone LF also ends a row.
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << cell;
            cell.clear();
            rows.push_back(row);
            row.clear();
        } else {
            cell += ch;
        }
    }
    // A last row with no line break after it is still kept. Text ending in a line break adds no
    // extra row: "a,b\n" gives exactly one row {"a","b"}.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

class ExportRoundTripTest : public ProgramFolderTest {};

TEST_F(ExportRoundTripTest, LibreOfficeReadsEveryCellBackAsText)
{
    // The test depends on an external converter found on PATH. Without it the test is skipped
    // rather than failed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice (LibreOffice) is not installed: scripts/install-deps.sh installs it";

    const QString archive = pathOf(QStringLiteral("Prova.vin"));
    ASSERT_TRUE(outputtest::writeCards(archive, {
                                                    card({{Campo::Titolo, "Live <1971>"},
                                                          {Campo::Editore, "Rock & Roll Band"},
                                                          {Campo::Anno, "1971"},
                                                          {Campo::Valore, "1,50"},
                                                          {Campo::Rarita, "Rarità"},
                                                          {Campo::Destinatario, "0012"},
                                                          {Campo::IndirizzoDes, "3e5"},
                                                          {Campo::Note, "=1+1"},
                                                          {Campo::InVendita, "Sì"}}),
                                                    card({{Campo::Titolo, "Città aperta"},
                                                          {Campo::Data, "01/02/2003"},
                                                          {Campo::Francobollo, "180"},
                                                          {Campo::Note, "Prezzo 20 €, \"quasi\" nuovo"},
                                                          {Campo::InVendita, "No"}}),
                                                    // Runs of blanks, and a card damaged by
                                                    // control bytes.
                                                    card({{Campo::Titolo, "A  B   C"},
                                                          {Campo::Editore, "Lato\tB"},
                                                          {Campo::Serie, "Riga uno\nRiga due"},
                                                          {Campo::Descrizione, "Byte\x01rotto\u0081fine\x7F."},
                                                          {Campo::Note, "Fine  \r  riga"}}),
                                                }));
    ExportTable table;
    fillExportTable(archive, table);
    // These edits happen after the grid is filled from the archive, so the exported file also
    // carries text typed into the grid. Row 1, column 15 gets non-Latin and emoji characters, and
    // row 2, column 16 gets a C1 control character.
    ASSERT_TRUE(table.setText(1, 15, QStringLiteral("Ω e 🎵 & <altro>")));
    ASSERT_TRUE(table.setText(2, 16, QStringLiteral("Scritto  a\u0090 mano")));

    const QString file = pathOf(exportfile::kFileName);
    ASSERT_TRUE(exportfile::write(file, table));

    // LibreOffice in a profile and a home of its own, so that no user setting and no
    // other running instance takes part.
    const QString out = pathOf(QStringLiteral("csv"));
    QProcess lo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), pathOf(QStringLiteral("home")));
    lo.setProcessEnvironment(env);
    // Both the profile and HOME sit inside the test's program folder, and the last argument is the
    // file written above. The CSV goes to the `out` directory.
    lo.start(soffice,
             {QStringLiteral("-env:UserInstallation=file://") + pathOf(QStringLiteral("profilo")),
              QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
              QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), out, file});
    // LibreOffice gets 30 s to start and 180 s to convert. On timeout it is killed and waited for,
    // so no process outlives the test.
    ASSERT_TRUE(lo.waitForStarted(30000));
    if (!lo.waitForFinished(180000)) {
        lo.kill();
        lo.waitForFinished();
        FAIL() << "LibreOffice took more than three minutes";
    }
    // LibreOffice names its output after the input file's base name, so this path must follow
    // exportfile::kFileName.
    QFile csv(out + QStringLiteral("/Archivio_Vinili.csv"));
    // If the CSV is missing, LibreOffice's stderr is shown as the reason.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << lo.readAllStandardError().toStdString();
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll()));

    // One header row plus one row per card, three cards in all.
    ASSERT_EQ(rows.size(), 4u);
    QStringList headers;
    // Column 0 is left out both here and in the data rows below. The CSV is expected to start at
    // column 1.
    for (int c = 1; c < kExportColumns; ++c)
        headers << QString::fromUtf8(kExportColumnTable[c].header);
    EXPECT_EQ(rows[0], headers);
    // What a damaged card reads back as: a tab as the blank a worksheet shows for it, the
    // other control bytes as the replacement character; runs of blanks whole.
    const std::map<std::pair<int, int>, QString> damaged = {
        {{2, 3}, QStringLiteral("Lato B")},
        {{2, 5}, QStringLiteral("Byte\uFFFDrotto\uFFFDfine\uFFFD.")},
        {{2, 16}, QStringLiteral("Scritto  a\uFFFD mano")},
        {{2, 21}, QStringLiteral("Fine  \uFFFD  riga")},
    };
    // Grid row r is CSV row r + 1, after the header. A cell listed in `damaged` must match that
    // text. Any other cell must match the grid's text with leading and trailing whitespace
    // removed.
    for (int r = 0; r < 3; ++r) {
        QStringList expected;
        for (int c = 1; c < kExportColumns; ++c) {
            const auto it = damaged.find({r, c});
            expected << (it != damaged.end() ? it->second : table.text(r, c).trimmed());
        }
        QStringList got = rows[static_cast<std::size_t>(r) + 1];
        // The padding lets a short CSV row still compare equal when only empty cells are missing
        // at its end.
        while (got.size() < expected.size()) // trailing empty cells may be left out
            got << QString();
        EXPECT_EQ(got, expected) << "row " << r + 1;
    }
}
