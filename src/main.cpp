#include "app/Groovarium.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    // Software rendering: no window of this program needs the graphics card.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TApplication application(argc, argv);
    // Comma decimals and day/month/year dates whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt's own dialogs (the print dialog, the file choosers) speak Italian too.
    QTranslator qtItaliano;
    if (qtItaliano.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtItaliano);

    DesktopDialogs dialogs;
    DesktopShell shell;
    Platform platform{dialogs, shell, executableFolder()};
    application.setDialogs(&dialogs);

    TGroovarium groovarium(platform);
    groovarium.start();
    return application.exec();
}
