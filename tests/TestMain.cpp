#include <QApplication>
#include <QLocale>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (const int code = runRequestedWorker(); code >= 0)
        return code;
    return RUN_ALL_TESTS();
}
