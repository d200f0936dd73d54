#include "support/Fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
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

void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("GP_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    widget.grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

void saveScreenshot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("GP_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + u'/' + name + QStringLiteral(".png"));
}
