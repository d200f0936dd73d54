/*
 * Tests the export window, which lists the archive's cards in a 23-column grid, lets the user edit
 * the writable cells and writes the export file after two confirmations. The fixture opens the
 * window on the shared editor with an optional help callback and reads single cells back from the
 * written file. Grid column k (1..22) lines up with body cell k of the file, since column 0 holds
 * only the row number. The tests cover layout and widths, ten empty rows for an empty archive,
 * edits reaching the file but never the archive, the confirmations, a failed write, an unreadable
 * archive, and help, hints and close.
 */
#include "output/ExpCartoline.h"

#include "OutputFixture.h"
#include "output/ExportFile.h"
#include "output/ExportModel.h"
#include "platform/ImageButton.h"
#include "storage/Archivio.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>
#include <QTest>

using outputtest::card;

namespace {

// Two cards; the second has no Rarità and no Note, so its cells stay empty in the grid.
std::vector<TScheda> cards()
{
    return {
        card({{Campo::Titolo, "Kind of Blue"},
              {Campo::Editore, "Miles Davis"},
              {Campo::Rarita, "Rarità alta"},
              {Campo::Note, "Prima stampa"},
              {Campo::InVendita, "Sì"}}),
        card({{Campo::Titolo, "Blue Train"}, {Campo::Editore, "John Coltrane"}, {Campo::InVendita, "No"}}),
    };
}

} // namespace

class ExpCartolineTest : public OutputWindowTest {
  protected:
    // `guida` receives the widget the help was asked from; the window is shown before it is
    // returned.
    std::unique_ptr<TfrmExpCartoline> open(std::function<void(QWidget&)> guida = {})
    {
        auto w = std::make_unique<TfrmExpCartoline>(*editor, std::move(guida));
        w->show();
        return w;
    }
    // Key presses reach the grid only while the window is active, so the test waits for that.
    void showActive(TfrmExpCartoline& w)
    {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QString exported() const { return pathOf(exportfile::kFileName); }
    QModelIndex cell(TfrmExpCartoline& w, int row, int column) { return w.grdRecords->model()->index(row, column); }
    QString text(TfrmExpCartoline& w, int row, int column) { return cell(w, row, column).data().toString(); }
    // The text between the tags of body cell `column` (1..22) of body row `row`.
    QByteArray exportedCell(int row, int column)
    {
        const QByteArray file = readFile(exported());
        qsizetype at = file.indexOf("</tr>"); // end of the header row
        for (int r = 0; r <= row; ++r)
            at = file.indexOf("<tr>", at) + 4;
        for (int c = 1; c <= column; ++c)
            at = file.indexOf(">", file.indexOf("<td", at)) + 1;
        return file.mid(at, file.indexOf("</td>", at) - at);
    }
};

// Checks the window's texts and sizes, chosen column widths by name, and the grid's texts for two
// cards.
TEST_F(ExpCartolineTest, GridShowsEveryCardUnderTheTwentyThreeColumns)
{
    writeCards(cards());
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Esporta archivio vinili in Excel"));
    EXPECT_EQ(w->size(), QSize(862, 560));
    EXPECT_EQ(w->panContainer->size(), QSize(837, 533));
    EXPECT_EQ(w->grdRecords->size(), QSize(821, 409));
    EXPECT_TRUE(w->grdRecords->alternatingRowColors());
    EXPECT_EQ(w->grdRecords->verticalHeader()->defaultSectionSize(), 21);
    EXPECT_EQ(w->panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));

    const QAbstractItemModel* m = w->grdRecords->model();
    // Asserts exactly 23 columns, the number column and the 22 exported fields.
    ASSERT_EQ(m->columnCount(), 23);
    const std::pair<const char*, int> some[] = {
        {"colNum", 60}, {"colTitolo", 280}, {"colDescrizione", 400}, {"colRarita", 200}, {"colInVendita", 120}};
    // Finds each column by its name role rather than its position, so reordering columns only
    // matters where widths change.
    for (const auto& [name, width] : some) {
        SCOPED_TRACE(name);
        int column = -1;
        // The loop keeps the last column with a matching name.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, TExportModel::kColumnNameRole).toString() == QLatin1String(name))
                column = c;
        ASSERT_GE(column, 0);
        EXPECT_EQ(w->grdRecords->columnWidth(column), width);
    }
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
    EXPECT_EQ(m->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Rarità"));
    EXPECT_EQ(m->headerData(22, Qt::Horizontal).toString(), QStringLiteral("In vendita"));

    // One grid row per card.
    ASSERT_EQ(m->rowCount(), 2);
    // Pairs of row, column and expected text, with the number column counting from 1.
    const std::tuple<int, int, const char*> expected[] = {
        {0, 0, "1"},
        {0, 1, "Kind of Blue"},
        {0, 3, "Miles Davis"},
        {0, 10, "Rarità alta"},
        {0, 21, "Prima stampa"},
        {0, 22, "Sì"},
        {1, 0, "2"},
        {1, 1, "Blue Train"},
        {1, 22, "No"},
        {1, 21, ""},
    };
    for (const auto& [row, column, value] : expected)
        EXPECT_EQ(text(*w, row, column), QString::fromUtf8(value)) << row << "," << column;
    // No dialog is shown for a readable archive.
    EXPECT_TRUE(dialogs.shown().empty());
}

// An empty archive gives 10 rows, all blank, even in the number column.
TEST_F(ExpCartolineTest, EmptyArchiveShowsTenEmptyRows)
{
    writeCards({});
    auto w = open();
    ASSERT_EQ(w->grdRecords->model()->rowCount(), 10);
    EXPECT_EQ(text(*w, 9, 0), QString());
    EXPECT_EQ(text(*w, 0, 1), QString());
}

// A card typed into the grid goes into the file, never into the archive; a read-only
// column takes no typing at all.
TEST_F(ExpCartolineTest, TypingChangesTheGridAndTheExportButNotTheArchive)
{
    // The archive bytes taken before opening must be the same after the export.
    writeCards(cards());
    const QByteArray archiveBefore = readFile(archivePath());
    auto w = open();
    showActive(*w);

    // Titolo is read-only: a key press there opens no editor.
    w->grdRecords->setCurrentIndex(cell(*w, 0, 1));
    QTest::keyClicks(w->grdRecords, QStringLiteral("x"));
    // No editor opened, and the typed character left the text unchanged.
    EXPECT_FALSE(w->grdRecords->isPersistentEditorOpen(cell(*w, 0, 1)));
    EXPECT_FALSE(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit"));
    EXPECT_EQ(text(*w, 0, 1), QStringLiteral("Kind of Blue"));

    // Note of the second card: typed and confirmed with Return.
    w->grdRecords->setCurrentIndex(cell(*w, 1, 21));
    // Opens the editor on the second card's Note cell.
    w->grdRecords->edit(cell(*w, 1, 21));
    auto* editor1 = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor1, nullptr);
    QTest::keyClicks(editor1, QStringLiteral("Firmato dall'artista"));
    QTest::keyClick(editor1, Qt::Key_Return); // the view takes the text on its next turn
    // The Note edit, confirmed with Return, reaches the grid within 2 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(*w, 1, 21) == QStringLiteral("Firmato dall'artista"); }, 2000));

    // Rarità of the first card: still being typed into when the export starts.
    w->grdRecords->setCurrentIndex(cell(*w, 0, 10));
    // Opens the editor on the first card's Rarità cell, which is left open.
    w->grdRecords->edit(cell(*w, 0, 10));
    auto* editor2 = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor2, nullptr);
    editor2->selectAll();
    // The edit is never confirmed, yet the next check finds it in the file, so starting the export
    // first takes the text of the editor still open.
    editor2->insert(QStringLiteral("Unica è")); // typed as a user would, by a key the test cannot send

    // Answers yes to writing and no to opening the file.
    dialogs.expectConfirm(kMsgEsportaDomanda, true).expectConfirm(kMsgEsportaApri, false);
    QTest::mouseClick(w->cmdEsporta, Qt::LeftButton);
    // The confirmed Note edit appears in the file's second body row.
    EXPECT_EQ(exportedCell(1, 21), QByteArray("Firmato dall'artista"));
    // The unconfirmed Rarità edit appears in the file too.
    EXPECT_EQ(exportedCell(0, 10), QByteArray("Unica \xE8"));
    // The read-only title keeps its archive value.
    EXPECT_EQ(exportedCell(0, 1), QByteArray("Kind of Blue"));
    EXPECT_EQ(readFile(archivePath()), archiveBefore);
    EXPECT_TRUE(shell.opened.isEmpty());
    // The archive file and the editor are unchanged by the edits and the export.
    expectEditorUnchanged();
}

// The first answer decides whether the file is written, the second whether it is opened.
TEST_F(ExpCartolineTest, TheTwoQuestionsDecideWhetherToWriteAndWhetherToOpen)
{
    writeCards(cards());
    auto w = open();

    dialogs.expectConfirm(kMsgEsportaDomanda, false);
    // A no to the first question writes no file.
    w->cmdEsportaClick();
    EXPECT_FALSE(QFileInfo::exists(exported()));

    dialogs.expectConfirm(kMsgEsportaDomanda, true).expectConfirm(kMsgEsportaApri, false);
    w->cmdEsportaClick();
    // Yes then no writes the file and opens nothing.
    EXPECT_TRUE(QFileInfo(exported()).isFile());
    EXPECT_TRUE(shell.opened.isEmpty());

    dialogs.expectConfirm(kMsgEsportaDomanda, true).expectConfirm(kMsgEsportaApri, true);
    w->cmdEsportaClick();
    // The file is handed to the shell quoted, and the window stays open.
    EXPECT_EQ(shell.opened, QStringList(u'"' + exported() + u'"'));
    EXPECT_TRUE(w->isVisible()); // the user may export again
    EXPECT_TRUE(readFile(exported()).contains(">Blue Train</td>"));
}

// A folder at the export path makes the write fail; after the notice, the window and the folder
// stay.
TEST_F(ExpCartolineTest, FailedExportShowsTheNoticeAndLeavesWhatWasThere)
{
    writeCards(cards());
    auto w = open();
    // A folder with a child in it stands where the file would go, so writing the file fails.
    ASSERT_TRUE(QDir().mkpath(exported() + QStringLiteral("/dentro")));
    dialogs.expectConfirm(kMsgEsportaDomanda, true).expect(Dialogs::Kind::Notice, kMsgEsportaFallita);
    w->cmdEsportaClick();
    // The folder and its child are still there after the failed write.
    EXPECT_TRUE(QFileInfo(exported() + QStringLiteral("/dentro")).isDir());
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(w->isVisible());

    // Tried again once the way is clear.
    ASSERT_TRUE(QDir(exported()).removeRecursively());
    dialogs.expectConfirm(kMsgEsportaDomanda, true).expectConfirm(kMsgEsportaApri, false);
    w->cmdEsportaClick();
    EXPECT_TRUE(QFileInfo(exported()).isFile());
}

// A folder at the archive path cannot be read as an archive.
TEST_F(ExpCartolineTest, ArchiveThatCannotBeReadShowsTheAccessNotice)
{
    ASSERT_TRUE(QDir().mkpath(archivePath()));
    // The notice is queued before open, because it is shown while the window is being built; the
    // grid then falls back to 10 empty rows.
    dialogs.expect(Dialogs::Kind::Notice, kMsgArchivioAccesso);
    auto w = open();
    EXPECT_EQ(w->grdRecords->model()->rowCount(), 10);
}

// Help goes to the window, each button's hint shows on hover and clears off it, and Esci closes
// without changing the editor.
TEST_F(ExpCartolineTest, HelpCloseAndStatusHints)
{
    writeCards(cards());
    QWidget* helpOwner = nullptr;
    // The callback records which widget asked for help.
    auto w = open([&](QWidget& owner) { helpOwner = &owner; });
    QTest::mouseClick(w->cmdGuida, Qt::LeftButton);
    EXPECT_EQ(helpOwner, w.get());

    const std::pair<TImageButton*, const char*> hints[] = {
        {w->cmdEsporta, "Esporta l'archivio in formato Microsoft Excel."},
        {w->cmdGuida, "Visualizza la pagina della guida sensibile al contesto. (F1)"},
        {w->cmdEsci, "Esci da questo ambiente di lavoro."},
    };
    // Each button has an accessible name; its hint shows while the mouse is over it and clears
    // over the grid.
    for (const auto& [button, hint] : hints) {
        SCOPED_TRACE(hint);
        EXPECT_FALSE(button->accessibleName().isEmpty());
        QTest::mouseMove(button);
        EXPECT_EQ(w->panInfo->text(), QString::fromUtf8(hint));
        QTest::mouseMove(w->grdRecords->viewport());
        EXPECT_EQ(w->panInfo->text(), QString());
    }
    QTest::mouseMove(w->cmdEsci);
    // Moving from a button onto the background also clears the hint.
    QTest::mouseMove(w->shpSfondo, QPoint(300, 30));
    EXPECT_EQ(w->panInfo->text(), QString());

    // Esci hides the window.
    QTest::mouseClick(w->cmdEsci, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    expectEditorUnchanged();
}
