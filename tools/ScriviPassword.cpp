// Install step: writes the password file with the initial password into the program
// folder, unless a password file is already there (a reinstall never resets a password
// the user changed).
//   gp_scrivi_password <program folder> <initial password>
#include "app/Crypt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: gp_scrivi_password <cartella del programma> <password iniziale>\n");
        return 2;
    }
    QString folder = QDir::cleanPath(args[1]);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString path = passwordFilePath(folder);
    if (QFileInfo::exists(path)) {
        std::printf("-- Password file kept: %s\n", qPrintable(path));
        return 0;
    }
    try {
        QDir().mkpath(folder);
        scriviPassword(folder, args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("-- Password file written: %s\n", qPrintable(path));
    return 0;
}
