/*
 * Exercises TIniFile against files written byte for byte in the program folder. It covers reads
 * that ignore case and trim values, a last line without a break, a byte order mark, and values in
 * UTF-8 or Windows-1252. It also covers fallbacks, writes that change one value and keep every
 * other line and line ending, sections and keys added when missing, and failures that throw
 * EIniFile. Each test writes raw bytes, goes through a fresh TIniFile, then compares what is read
 * or what is left on disk.
 */
#include "platform/IniFile.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

namespace {

class IniFileTest : public ProgramFolderTest {
  protected:
    QString iniPath() const { return pathOf(QStringLiteral("prova.ini")); }
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed write is reported but
    // the test body goes on.
    void writeRaw(const QByteArray& bytes) { ASSERT_TRUE(writeFile(iniPath(), bytes)); }
    QByteArray readRaw() const { return readFile(iniPath()); }
};

// Mixes CRLF endings, a comment line, blank lines between sections and an upper-case key with
// spaces around name and value. One fixture thus checks case folding, trimming and that writes
// keep the rest byte for byte.
const QByteArray kInstaller = "; scritto dall'installazione\r\n"
                              "[Setup]\r\n"
                              "Lingua=it\r\n"
                              "\r\n"
                              "[ACCESSO]\r\n"
                              "  VALORE =  4A3F  \r\n"
                              "Altro=1\r\n"
                              "\r\n"
                              "[Fine]\r\n"
                              "x=y\r\n";

} // namespace

TEST_F(IniFileTest, ReadsSectionAndKeyWithoutRegardToCaseAndTrimsTheValue)
{
    writeRaw(kInstaller);
    const TIniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Accesso", "Valore"), "4A3F");
    EXPECT_EQ(ini.readString("accesso", "valore"), "4A3F");
    EXPECT_EQ(ini.readString("Setup", "lingua"), "it");
    // A key of another section is not found in this one.
    EXPECT_EQ(ini.readString("Accesso", "Lingua", "nessuno"), "nessuno");
}

// A file whose last line has no line break, as many editors leave it: that line is read,
// and a write keeps it whole.
TEST_F(IniFileTest, TheLastLineWithoutALineBreakIsRead)
{
    for (const QByteArray& content :
         {QByteArray("[Accesso]\r\nValore=4A3F"), QByteArray("[Accesso]\nAltro=1\nValore=4A3F")}) {
        SCOPED_TRACE(content.toStdString());
        writeRaw(content);
        EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "4A3F");
        // Each call uses a new TIniFile, so the reads that follow depend only on what reached the
        // file.
        TIniFile(iniPath()).writeString("Accesso", "Nuova", "1");
        EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "4A3F");
        EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Nuova"), "1");
    }
}

TEST_F(IniFileTest, AByteOrderMarkBeforeTheFirstSectionIsKept)
{
    writeRaw("\xEF\xBB\xBF[Accesso]\r\nValore=12\r\n");
    EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "12");
    TIniFile(iniPath()).writeString("Accesso", "Valore", "34");
    // The mark and CRLF endings are kept; only the value changes.
    EXPECT_EQ(readRaw(), "\xEF\xBB\xBF[Accesso]\r\nValore=34\r\n");
}

// A file saved by a Windows editor in its code page, and such a file where we wrote a
// value of ours in UTF-8: each value reads as it was written.
TEST_F(IniFileTest, ValuesReadAsUtf8WhenValidAndAsWindows1252Otherwise)
{
    writeRaw("[Inventario]\r\nProprietario=Niccol\xF2 Cant\xF9\r\nCitta=Forl\xEC\r\n");
    const TIniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Inventario", "Proprietario"), QStringLiteral("Niccolò Cantù"));
    TIniFile(iniPath()).writeString("Inventario", "Proprietario", QStringLiteral("Niccolò Cantù €"));
    // The ini object made before the write reads the new value, so readString reads the file on
    // each call. Citta, still in the code page, reads as before.
    EXPECT_EQ(ini.readString("Inventario", "Proprietario"), QStringLiteral("Niccolò Cantù €"));
    EXPECT_EQ(ini.readString("Inventario", "Citta"), QStringLiteral("Forlì"));
    // The value is not valid UTF-8 as a whole, so even the valid pair C3 A8 is read per byte as
    // Windows-1252, giving "Ã¨" and not "è".
    writeRaw("[Inventario]\nProprietario=\x80 \xC3\xA8 \xC0\xAF\n");
    EXPECT_EQ(ini.readString("Inventario", "Proprietario"), QStringLiteral("€ Ã¨ À¯"));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyReadAsTheFallback)
{
    EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "");
    EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore", "d"), "d");
    writeRaw("[Altro]\nValore=1\n");
    EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "");
    // A key behind a semicolon is a comment, not an entry, so the fallback is returned.
    writeRaw("[Accesso]\nChiave=1\n; Valore=2\n");
    EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "");
}

TEST_F(IniFileTest, WritingReplacesOneValueAndKeepsEveryOtherLine)
{
    writeRaw(kInstaller);
    TIniFile(iniPath()).writeString("Accesso", "Valore", "00FF");
    QByteArray expected = kInstaller;
    // The key keeps its spelling and leading spaces, but the new value follows "=" with no spaces:
    // "  VALORE =  4A3F  " becomes "  VALORE =00FF".
    expected.replace("  VALORE =  4A3F  \r\n", "  VALORE =00FF\r\n");
    EXPECT_EQ(readRaw(), expected);
    EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "00FF");
}

TEST_F(IniFileTest, WritingCreatesWhatIsMissing)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    // A new section is appended after a blank line, and a missing key goes at the end of its
    // section, before the blank line. The file's own line ending is reused, with LF where it has
    // none. A section found without regard to case keeps its lower-case name.
    const Case cases[] = {
        {"no file", {}, "[Accesso]\nValore=AB\n"},
        {"no section", "[Setup]\nLingua=it", "[Setup]\nLingua=it\n\n[Accesso]\nValore=AB\n"},
        {"no key, CRLF kept", "[Accesso]\r\nAltro=1\r\n\r\n[Fine]\r\nx=y\r\n",
         "[Accesso]\r\nAltro=1\r\nValore=AB\r\n\r\n[Fine]\r\nx=y\r\n"},
        {"empty section at the end", "[accesso]", "[accesso]\nValore=AB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        // Only the "no file" case has a null before ({}), so only there is the file left absent.
        if (!c.before.isNull())
            writeRaw(c.before);
        TIniFile(iniPath()).writeString("Accesso", "Valore", "AB");
        EXPECT_EQ(readRaw(), c.after);
        EXPECT_EQ(TIniFile(iniPath()).readString("Accesso", "Valore"), "AB");
    }
}

TEST_F(IniFileTest, FailuresThrowAndLeaveTheFileAsItWas)
{
    // A folder that does not exist cannot take the new file.
    EXPECT_THROW(TIniFile(pathOf("manca/prova.ini")).writeString("A", "B", "C"), EIniFile);
    // The failed write also leaves no file at that path.
    EXPECT_FALSE(QFile::exists(pathOf("manca/prova.ini")));

    // A line break in a value would forge new entries.
    writeRaw(kInstaller);
    EXPECT_THROW(TIniFile(iniPath()).writeString("Accesso", "Valore", "1\n[Accesso]\nValore=2"), EIniFile);
    // The unchanged bytes show that the refused value was not written in part.
    EXPECT_EQ(readRaw(), kInstaller);

    // A name that exists but is not a readable file.
    ASSERT_TRUE(QDir().mkpath(pathOf("cartella.ini")));
    // A folder at the name throws, unlike a missing file, which reads as the fallback.
    EXPECT_THROW(TIniFile(pathOf("cartella.ini")).readString("A", "B"), EIniFile);
    EXPECT_THROW(TIniFile(pathOf("cartella.ini")).writeString("A", "B", "C"), EIniFile);
}

TEST_F(IniFileTest, ReplacingLeavesNoTemporaryFileBehind)
{
    writeRaw(kInstaller);
    for (int i = 0; i < 3; ++i)
        TIniFile(iniPath()).writeString("Accesso", "Valore", QString::number(i));
    // QDir::Hidden also lists dot-files, so a hidden temporary left by any of the three
    // replacements would show up here.
    EXPECT_EQ(QDir(platform.programFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"prova.ini"});
}
