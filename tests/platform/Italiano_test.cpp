/*
 * Checks that the program's Italian setup reaches dates, numbers and Qt's own widgets. shortDate
 * keeps four year digits, numbers use a decimal comma and native dialogs are off. Qt's context
 * menu, file dialog, print dialog and message box read Italian, including words Qt's catalogue
 * lacks. The dialogs are prepared with prepareFileDialog and prepareMessageBox and checked with
 * accessibilityFaults. The file dialog's detail view is then searched for a file with a set
 * modification time to check its date column.
 */
#include "platform/Dialogs.h"
#include "platform/Italiano.h"
#include "support/Accessibile.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the name a user reads: separators are skipped, & mnemonic markers removed, and the
// shortcut after a tab cut off, so "&Copy\tCtrl+C" becomes "Copy".
QStringList actionTexts(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator())
            out << a->text().remove(u'&').section(u'\t', 0, 0);
    return out;
}

} // namespace

TEST(Italiano, ShortDateHasAFourDigitYear)
{
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2024, 3, 5), "05/03/2024"},
        {QDate(1999, 12, 31), "31/12/1999"},
        {QDate(2000, 1, 1), "01/01/2000"},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(shortDate(date), QString::fromLatin1(text));
    // An invalid QDate gives an empty QString.
    EXPECT_EQ(shortDate(QDate()), QString());
    // The locale's own short date would cut the year.
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat), QStringLiteral("05/03/24"));
}

// The test program starts as the program does (TestMain calls setupItalian).
TEST(Italiano, NumbersAndQtsOwnTextsAreItalian)
{
    EXPECT_EQ(QLocale().toString(12.5), QStringLiteral("12,5"));
    // With native dialogs off, the dialogs shown are Qt's own widgets, whose texts come from the
    // installed translations.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));

    QLineEdit edit;
    edit.setText(QStringLiteral("testo"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    // Each English default must be absent; the message lists every text found, showing which
    // action stayed untranslated.
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << ": " << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Seleziona tutto"))) << texts.join(u'|').toStdString();

    QFileDialog dialog(nullptr, QStringLiteral("Prova"));
    // Qt's own widget is built here, so its child labels and button box can be looked up by object
    // name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(fileName, nullptr);
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    EXPECT_NE(fileName->text(), QStringLiteral("File name:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annulla"));
    // Also the words Qt's own catalogue leaves in English.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("Cartella"));
    dialog.resize(720, 420);
}

// Every dialog of Qt's that the program opens, as it opens it, speaks Italian to a
// screen reader and to the eye; the words Qt's catalogue lacks come from ours.
TEST(Italiano, TheDialogsOfQtSpeakItalian)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFileDialog file(nullptr, QStringLiteral("Carica foto"), folder.path());
    prepareFileDialog(file);
    file.setViewMode(QFileDialog::Detail);
    QPrinter printer;
    QPrintDialog print(&printer);
    QMessageBox box;
    prepareMessageBox(box, Dialogs::Kind::Confirmation, QStringLiteral("Si conferma l'eliminazione?"));
    // Each dialog is shown and events processed before the check, so it is checked as it stands
    // once opened.
    for (QWidget* dialog : std::initializer_list<QWidget*>{&file, &print, &box}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->show();
        QApplication::processEvents();
        const QStringList faults = accessibilityFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    // The printer properties window, opened from the print dialog.
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), QStringLiteral("Avanzate"));
    // Only the English word's absence is checked, so any Italian wording passes.
    EXPECT_FALSE(
        QCoreApplication::translate("QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.")
            .contains(QStringLiteral("conflicts")));
}

// The file list dates its files as the program writes dates, not in the system's
// locale ("15 Dec 2026" under LANG=C.UTF-8).
TEST(Italiano, TheFileDialogDatesItsFilesInItalian)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Jazz.vin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A day above 12 tells day/month from month/day order, and the fixed time makes the expected
    // column text known in advance.
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 46));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();

    QFileDialog dialog(nullptr, QStringLiteral("Apri"), folder.path());
    prepareFileDialog(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    QModelIndex row;
    // The model fills its rows asynchronously, so this polls for up to five seconds for Jazz.vin.
    // The search starts under the view's root index when it has one, where the rows of the shown
    // folder hang.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QModelIndexList found =
                model->match(view->rootIndex().isValid() ? model->index(0, 0, view->rootIndex()) : model->index(0, 0),
                             Qt::DisplayRole, QStringLiteral("Jazz.vin"), 1, Qt::MatchExactly);
            if (found.isEmpty())
                return false;
            row = found.front();
            return true;
        },
        5000));
    // Column 3 holds the modification date, as the header check confirms, written day/month/year
    // with 24-hour time.
    EXPECT_EQ(row.siblingAtColumn(3).data().toString(), QStringLiteral("15/12/2026 09:46"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data di modifica"));
}
