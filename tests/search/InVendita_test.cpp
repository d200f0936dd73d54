/*
 * Drives the on-sale list window opened over the editor. It lists the cards whose on-sale mark is
 * not "No", ordered by title regardless of case. Trova selects the next listed card containing the
 * find text, and a double click loads that card into the editor and hides the window. Failed reads
 * and empty finds raise notices through the dialog fixture, which must expect each one before the
 * call that shows it.
 */
#include "search/InVendita.h"

#include "ArchiveGenerator.h"
#include "ListWindowFixture.h"
#include "search/ListLine.h"
#include "search/ListPage.h"
#include "storage/Archivio.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using searchtest::titled;

class InVenditaTest : public ListWindowTest {
  protected:
    std::unique_ptr<TfrmInVendita> open()
    {
        auto w = std::make_unique<TfrmInVendita>(*editor);
        w->show();
        return w;
    }
};

TEST_F(InVenditaTest, ListsEveryCardNotMarkedNoWhenShown)
{
    writeCards({titled("vendo", QStringLiteral("Sì")), titled("Tengo", QStringLiteral("No")),
                titled("Senza segno", QString()), titled("Minuscolo", QStringLiteral("no")),
                titled("Anche", QStringLiteral("Sì"))});
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Riepilogo dischi in vinile in vendita"));
    const ListLines& lines = w->panContainer->lines();
    QStringList titles;
    for (int i = 0; i < lines.count(); ++i)
        titles << lines.text(i).left(32).trimmed();
    EXPECT_EQ(titles, QStringList({"Anche", "Minuscolo", "Senza segno", "vendo"}));
    EXPECT_EQ(w->panContainer->lstRecords->model()->index(0, 0).data().toString(), listLine(titled("Anche")));
    // Nothing is selected on opening, and this window's page has no lblTrovate.
    EXPECT_EQ(w->panContainer->selectedIndex(), -1);
    EXPECT_EQ(w->panContainer->lblTrovate, nullptr);
}

// A list cut short by a failed read must not pass for the whole list.
TEST_F(InVenditaTest, ArchiveAccessFailureShowsTheAccessNotice)
{
    QDir().mkpath(archivePath()); // a folder where the archive should be: cannot be opened
    // Expected before open, since the notice comes while the window opens; it must show only once.
    dialogs.expect(Dialogs::Kind::Notice, kMsgArchivioAccesso);
    auto w = open();
    EXPECT_EQ(w->panContainer->lines().count(), 0);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(InVenditaTest, NothingForSaleGivesAnEmptyListAndTheEmptyListNotice)
{
    writeCards({titled("Tengo", QStringLiteral("No"))});
    auto w = open();
    EXPECT_EQ(w->panContainer->lines().count(), 0);
    // The empty list raises nothing on opening; the notice comes at the find.
    dialogs.expect(Dialogs::Kind::Notice, kMsgListaVuota);
    w->btnTrovaClick();
}

TEST_F(InVenditaTest, FindAndDoubleClickOpenTheCard)
{
    writeCards({titled("Tengo", QStringLiteral("No")), titled("Beta"), titled("alpha"), titled("Gamma beta")});
    auto w = open();
    w->panContainer->txtTrova->setText(QStringLiteral("BETA"));
    // Listed as alpha, Beta, Gamma beta: the first find stops at Beta (row 1), the next goes on to
    // Gamma beta (row 2), which is card 4 in the archive.
    w->btnTrovaClick();
    EXPECT_EQ(w->panContainer->selectedIndex(), 1);
    w->btnTrovaClick();
    EXPECT_EQ(w->panContainer->selectedIndex(), 2);
    w->lstRecordsDblClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Gamma beta"));
    EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("4"));
}

// Return in the find edit only moves the focus to "Trova", without finding; there it
// presses the button, as the space bar does (the list's own keys are the keyboard tests').
TEST_F(InVenditaTest, ReturnInTheFindEditGoesToTrovaWhichReturnPresses)
{
    writeCards({titled("alpha"), titled("Beta"), titled("Gamma")});
    auto w = open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    TListPage& page = *w->panContainer;
    QTest::keyClicks(page.txtTrova, QStringLiteral("gamma"));
    const int before = page.selectedIndex();
    QTest::keyClick(page.txtTrova, Qt::Key_Return);
    ASSERT_TRUE(page.btnTrova->hasFocus());
    EXPECT_EQ(page.selectedIndex(), before) << "the find waits for the button";
    QTest::keyClick(page.btnTrova, Qt::Key_Return);
    EXPECT_EQ(page.selectedIndex(), 2);
    // Back to row 0, so each key is seen to find row 2 again.
    page.select(0);
    QTest::keyClick(page.btnTrova, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(page.selectedIndex(), 2);
    page.select(0);
    QTest::keyClick(page.btnTrova, Qt::Key_Space);
    EXPECT_EQ(page.selectedIndex(), 2);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(InVenditaTest, ClosingEmptiesTheList)
{
    writeCards({titled("Beta")});
    auto w = open();
    ASSERT_EQ(w->panContainer->lines().count(), 1);
    // Closing hides the window and also empties its lines.
    w->btnChiudiClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->panContainer->lines().count(), 0);
}

