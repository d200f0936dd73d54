#include "app/Groovarium.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    // Software rendering: no window of this program needs the graphics card.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TApplication application(argc, argv);
    // Comma decimals and day/month/year dates whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    DesktopDialogs dialogs;
    DesktopShell shell;
    Platform platform{dialogs, shell, executableFolder()};
    application.setDialogs(&dialogs);

    TGroovarium groovarium(platform);
    groovarium.start();
    return application.exec();
}
