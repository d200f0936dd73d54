// Writes a PNG picture of every window of the program into a folder, drawn on the
// offscreen platform, each window set up in a temporary program folder of its own:
//   screenshots <folder> [name ...]
// With names, only the pictures registered under those names (see Shots.h).
#include "Shots.h"

#include "platform/Italiano.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setupItalian(application);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: screenshots <cartella> [nome ...]\n");
        return 2;
    }
    const QString folder = QDir(args.takeFirst()).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Impossibile creare la cartella %s\n", qPrintable(folder));
        return 1;
    }
    int pictures = 0;
    int failed = 0;
    int chosen = 0;
    for (const shots::Entry& entry : shots::registered()) {
        if (!args.isEmpty() && !args.contains(entry.name))
            continue;
        ++chosen;
        std::fprintf(stderr, "%s\n", qPrintable(entry.name));
        shots::Studio studio(folder);
        entry.take(studio);
        pictures += studio.saved();
        failed += studio.failed();
    }
    std::printf("%d immagini in %s\n", pictures, qPrintable(folder));
    if (failed > 0)
        std::fprintf(stderr, "%d immagini non riuscite\n", failed);
    return failed > 0 || (chosen == 0 && !args.isEmpty()) ? 1 : 0;
}
