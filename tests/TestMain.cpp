#include "platform/Italiano.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/Worker.h"

#ifdef GP_TEST_APPLICATION
#include "app/Groovarium.h"
using TestApplication = TApplication;
#else
using TestApplication = QApplication;
#endif

// One application object per test binary, on the offscreen platform unless told otherwise.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A home of its own: a window that offers the home folder by default (the backup's
    // destination, a file dialog) must never leave anything in the real one.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    // As the program does: Italian numbers, dates and Qt texts whatever the machine's locale.
    setupItalian(app);
    if (const int code = runRequestedWorker(); code >= 0)
        return code;
    return RUN_ALL_TESTS();
}
