// Build step: renders the help topics into the PDF guide "Guida.pdf", so that the guide
// always says what the help window says.
//   gp_guida_pdf <output file>
#include "app/GuidaPdf.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // No display is needed to write a PDF.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: gp_guida_pdf <file PDF>\n");
        return 2;
    }
    if (!scriviGuidaPdf(args[1])) {
        std::fprintf(stderr, "Impossibile scrivere %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
