#include "support/Fixture.h"

#include <QApplication>
#include <QWidget>

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(tempDir.isValid());
    platform.programFolder = tempDir.path() + u'/';
}

void ProgramFolderTest::TearDown()
{
    dialogs.verifyDone();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
}
