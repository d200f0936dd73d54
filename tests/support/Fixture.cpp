/*
 * Gives each test its own program folder and XDG_CACHE_HOME, then checks the dialogs and restores
 * the variable.
 */
#include "support/Fixture.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(tempDir.isValid());
    ASSERT_TRUE(cacheDir.isValid());
    platform.programFolder = tempDir.path() + u'/';
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    // Whether the variable was set is kept apart from its value, so that an unset variable is
    // unset again rather than set to empty.
    m_hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheDir.path()));
}

void ProgramFolderTest::TearDown()
{
    dialogs.verifyDone();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
    if (m_hadCache)
        qputenv("XDG_CACHE_HOME", m_oldCache);
    else
        qunsetenv("XDG_CACHE_HOME");
}
