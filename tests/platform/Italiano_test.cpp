#include "platform/Italiano.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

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
    EXPECT_EQ(shortDate(QDate()), QString());
    // The locale's own short date would cut the year.
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat), QStringLiteral("05/03/24"));
}

// The test program starts as the program does (TestMain calls setupItalian).
TEST(Italiano, NumbersAndQtsOwnTextsAreItalian)
{
    EXPECT_EQ(QLocale().toString(12.5), QStringLiteral("12,5"));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));

    QLineEdit edit;
    edit.setText(QStringLiteral("testo"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << ": " << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Seleziona tutto"))) << texts.join(u'|').toStdString();

    QFileDialog dialog(nullptr, QStringLiteral("Prova"));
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
