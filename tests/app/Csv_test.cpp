#include "ImportaFile.h"
#include "app/Csv.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Kind = csv::Error::Kind;

QStringList row(const csv::Table& t, int r)
{
    QStringList out;
    for (int c = 0; c < t.columns(); ++c)
        out << t.text(r, c);
    return out;
}

// The error a parse throws; fails the test when it throws none.
std::optional<csv::Error> errorOf(const QByteArray& bytes)
{
    try {
        csv::parse(bytes);
    } catch (const csv::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << bytes.left(60).toStdString();
    return std::nullopt;
}

// Text as spreadsheets save "Unicode text", here without its byte order mark.
QByteArray utf16le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class CsvFileTest : public ProgramFolderTest {};

} // namespace

TEST(Csv, QuotedCellsHoldSeparatorsDoubledQuotesAndLineBreaks)
{
    const csv::Table t = csv::parse(discogsCsv());
    EXPECT_EQ(t.separator(), ',');
    EXPECT_EQ(t.encoding(), csv::Encoding::Utf8);
    ASSERT_EQ(t.rows(), 5);
    EXPECT_EQ(t.columns(), 13);
    EXPECT_EQ(t.text(1, 4), QStringLiteral("LP, Album, RE"));
    EXPECT_EQ(t.text(2, 12), QStringLiteral("Prima stampa UK\r\ncon i due poster"));
    EXPECT_EQ(t.text(3, 2), QStringLiteral("Il \"Meglio\" di Sanremo"));
    EXPECT_EQ(t.text(4, 12), QStringLiteral("Regalo di papà"));
    EXPECT_EQ(t.text(1, 12), QString());
    // Rows begin on the lines a text editor shows: the note of row 2 takes two lines.
    EXPECT_EQ((std::vector<int>{t.line(0), t.line(1), t.line(2), t.line(3), t.line(4)}),
              (std::vector<int>{1, 2, 3, 5, 6}));
}

TEST(Csv, SeparatorEncodingAndLineEndsAreDetected)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        char separator;
        csv::Encoding encoding;
        QStringList firstRow;
        QStringList lastRow;
    };
    const Case cases[] = {
        {"Italian spreadsheet",
         foglioItalianoCsv(),
         ';',
         csv::Encoding::Windows1252,
         {"Titolo", "Artista", "Anno di uscita", "Valore stimato", "Genere", "Note"},
         {"Anime salve", "Fabrizio De André", "01/03/1996", "€ 30", "Cantautori", ""}},
        {"UTF-8 with BOM, LF",
         QByteArray("\xEF\xBB\xBFTitolo,Anno\nCr\xC3\xAAuza,1984\n"),
         ',',
         csv::Encoding::Utf8,
         {"Titolo", "Anno"},
         {"Crêuza", "1984"}},
        {"UTF-8 without BOM, lone CR",
         QByteArray("Titolo;Nota\rSal\xC3\xA8;\"a, b\"\r"),
         ';',
         csv::Encoding::Utf8,
         {"Titolo", "Nota"},
         {"Salè", "a, b"}},
        {"Windows-1252 euro and quotes",
         QByteArray("Titolo,Valore\n\x93Gi\xF9\x94,\x80 5\n"),
         ',',
         csv::Encoding::Windows1252,
         {"Titolo", "Valore"},
         {"“Giù”", "€ 5"}},
        {"a comma in a ';' header",
         QByteArray("Titolo;Artista, band;Anno\nA;B;1\n"),
         ';',
         csv::Encoding::Utf8,
         {"Titolo", "Artista, band", "Anno"},
         {"A", "B", "1"}},
        {"blanks before a quote, no final line end",
         QByteArray("a, \"b,c\" ,d\n1, \"2\",3"),
         ',',
         csv::Encoding::Utf8,
         {"a", "b,c", "d"},
         {"1", "2", "3"}},
        {"overlong UTF-8 is not UTF-8", QByteArray("a\n\xC0\xAF\n"), ',', csv::Encoding::Windows1252, {"a"}, {"À¯"}},
        // A ',' in a quoted first cell is no separator: counting it would split the row.
        {"a comma in a quoted cell of a ';' header",
         QByteArray("\"Titolo, album\";Artista\nA;B\n"),
         ';',
         csv::Encoding::Utf8,
         {"Titolo, album", "Artista"},
         {"A", "B"}},
        {"Excel's sep= line",
         QByteArray("sep=;\r\nTitolo, album;Anno\r\nA, B;1970\r\n"),
         ';',
         csv::Encoding::Utf8,
         {"Titolo, album", "Anno"},
         {"A, B", "1970"}},
        {"sep= naming a tab",
         QByteArray("sep=\t\nTitolo\tNote\nA\t \"x\"\n"),
         '\t',
         csv::Encoding::Utf8,
         {"Titolo", "Note"},
         {"A", "x"}},
        {"one line of each encoding",
         QByteArray("Titolo;Citt\xC3\xA0\nPerch\xE9;Forl\xEC\n"),
         ';',
         csv::Encoding::Mixed,
         {"Titolo", "Città"},
         {"Perché", "Forlì"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const csv::Table t = csv::parse(c.bytes);
        EXPECT_EQ(t.separator(), c.separator);
        EXPECT_EQ(t.encoding(), c.encoding);
        EXPECT_EQ(row(t, 0), c.firstRow);
        EXPECT_EQ(row(t, t.rows() - 1), c.lastRow);
    }
}

// Blank lines, and the rows of separators that spreadsheets write for empty rows, are
// not rows; empty cells that a spreadsheet adds at the end of a row are dropped.
TEST(Csv, BlankRowsAndTrailingEmptyCellsAreLeftOut)
{
    const csv::Table t = csv::parse(QByteArray("a;b;c\r\n\r\n1;2;3;;\r\n;;\r\n  \r\n4;\"\";6\r\n\x1A"));
    ASSERT_EQ(t.rows(), 3);
    EXPECT_EQ(row(t, 1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(row(t, 2), (QStringList{"4", "", "6"}));
    EXPECT_EQ(t.line(2), 6);
}

TEST(Csv, MalformedFilesNameTheLine)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        Kind kind;
        int line;
        const char* inMessage;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), Kind::Empty, 0, "è vuoto"},
        {"BOM and blank lines", QByteArray("\xEF\xBB\xBF\r\n \r\n;;\r\n"), Kind::Empty, 0, "è vuoto"},
        {"binary data", QByteArray("a,b\n1,2\n\x89PNG\0\0\x1A", 16), Kind::Binary, 3,
         "alla riga 3 contiene dati binari"},
        {"UTF-16", QByteArray("\xFF\xFEt\0i\0", 6), Kind::Utf16, 0, "UTF-16"},
        {"UTF-16 without a byte order mark", utf16le(QStringLiteral("Titolo;Anno\r\nCittà;1970\r\n")), Kind::Utf16, 0,
         "UTF-16"},
        {"UTF-16 big-endian without a byte order mark", QByteArray("\0T\0i\0t\0o\0l\0o\0\n\0A\0\n", 18), Kind::Utf16, 0,
         "UTF-16"},
        {"unclosed quote", QByteArray("a,b\n1,\"due\n3,4\n5,6\n"), Kind::UnclosedQuote, 2, "alla riga 2"},
        {"text after a closing quote", QByteArray("a,b\n1,2\n\"tre\"x,4\n"), Kind::TextAfterQuote, 3, "alla riga 3"},
        // A quote left open swallows the rows below until the next quote, which then
        // does not end a cell: the error points at the opening quote.
        {"quote left open in a middle row", QByteArray("a,b\n1,\"uno\n2,due\n3,\"tre\"\n"), Kind::TextAfterQuote, 2,
         "alla riga 2"},
        {"more cells with text", QByteArray("a,b\n1,2,tre\n"), Kind::ColumnCount, 2,
         "la riga 2 del file contiene 3 colonne, mentre la prima riga ne contiene soltanto 2"},
        {"hundreds of columns", QByteArray("a,b\n") + QByteArray(300, ','), Kind::TooManyColumns, 2,
         "la riga 2 del file contiene più di 256 colonne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<csv::Error> e = errorOf(c.bytes);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind(), c.kind);
        EXPECT_EQ(e->line(), c.line);
        const QString text = csv::message(*e);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Attenzione: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.inMessage))) << text.toStdString();
    }
}

// A row with fewer cells than the first, as exporters write it when they drop the empty
// cells at its end, gets empty ones and is marked; the others are untouched.
TEST(Csv, ShortRowsArePaddedAndMarked)
{
    const csv::Table t = csv::parse(QByteArray("a;b;c\n1;2;3\n4;5\n\n6\n7;8;9\n"));
    ASSERT_EQ(t.rows(), 5);
    EXPECT_EQ(row(t, 2), (QStringList{"4", "5", ""}));
    EXPECT_EQ(row(t, 3), (QStringList{"6", "", ""}));
    EXPECT_EQ(row(t, 4), (QStringList{"7", "8", "9"}));
    EXPECT_EQ(t.line(3), 5);
    for (int r = 0; r < t.rows(); ++r)
        EXPECT_EQ(t.padded(r), r == 2 || r == 3) << r;
}

// A million records are read, besides the line naming the columns; one more is refused.
TEST(Csv, AFileOfMillionsOfShortLinesIsRefused)
{
    QByteArray bytes;
    bytes.reserve(2 * (csv::kMaxRows + 2));
    for (int i = 0; i <= csv::kMaxRows; ++i)
        bytes.append("a\n", 2);
    EXPECT_EQ(csv::parse(bytes).rows(), csv::kMaxRows + 1);
    bytes.append("a\n", 2);
    const std::optional<csv::Error> e = errorOf(bytes);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), Kind::TooManyRows);
    EXPECT_EQ(e->line(), csv::kMaxRows + 2);
}

// Files too large are refused from their size, unread: a 2 GB file costs nothing.
TEST_F(CsvFileTest, LargeMissingAndNonFilePathsAreRefusedUnread)
{
    struct Case {
        const char* what;
        QString path;
        qint64 size; // < 0: do not create
        Kind kind;
    };
    const Case cases[] = {
        {"2 GB", pathOf(QStringLiteral("enorme.csv")), 2LL * 1024 * 1024 * 1024, Kind::TooLarge},
        {"one byte over the limit", pathOf(QStringLiteral("grande.csv")), csv::kMaxFileBytes + 1, Kind::TooLarge},
        {"missing", pathOf(QStringLiteral("manca.csv")), -1, Kind::Unreadable},
        {"a folder", platform.programFolder, -1, Kind::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.size >= 0) {
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(c.size)); // sparse: no disk space used
        }
        try {
            csv::read(c.path);
            ADD_FAILURE() << "read";
        } catch (const csv::Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_TRUE(csv::message(e).startsWith(QStringLiteral("Attenzione: ")));
        }
        if (c.size >= 0)
            QFile::remove(c.path);
    }
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("discogs.csv")), discogsCsv()));
    EXPECT_EQ(csv::read(pathOf(QStringLiteral("discogs.csv"))).rows(), 5);
}
