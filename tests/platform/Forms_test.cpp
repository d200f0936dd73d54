#include "platform/Forms.h"

#include <QTest>

#include <gtest/gtest.h>

// Fixed dialogs close through their own buttons only; a maximised per-use window
// (the zoom, say) still leaves with Escape.
TEST(DialogForm, EscapeClosesOnlyMaximisedWindows)
{
    const std::pair<TDialogForm::Look, bool> cases[] = {
        {TDialogForm::Look::FixedDialog, false},
        {TDialogForm::Look::Maximised, true},
    };
    for (const auto& [look, closes] : cases) {
        TDialogForm dialog(nullptr, look);
        bool rejected = false;
        QObject::connect(&dialog, &QDialog::rejected, [&] { rejected = true; });
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(rejected, closes);
        dialog.hide();
    }
}
