#include "app/Groovarium.h"
#include "platform/Dialogs.h"
#include "platform/Italiano.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // Software rendering: no window of this program needs the graphics card.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TApplication application(argc, argv);
    // Comma decimals, Italian dates and Qt's own texts in Italian whatever the user's locale.
    setupItalian(application);
    // The desktop's menu entry of the program: the windows belong to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(GP_APP_ID));
    QApplication::setWindowIcon(programIcon());

    DesktopDialogs dialogs;
    DesktopShell shell;
    Platform platform{dialogs, shell, executableFolder()};
    application.setDialogs(&dialogs);

    TGroovarium groovarium(platform);
    groovarium.start();
    return application.exec();
}
