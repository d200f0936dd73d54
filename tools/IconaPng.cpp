// Build step: renders the program's icon into the PNG files of the hicolor icon theme,
// one per size, so that every size is drawn from the one picture.
//   gp_icona_png <icon.svg> <output folder> <icon name> <size>...
// writes <output folder>/<size>x<size>/apps/<icon name>.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "uso: gp_icona_png <icona.svg> <cartella> <nome> <lato>...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "Impossibile leggere %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const QString& arg : args.mid(4)) {
        bool ok = false;
        const int side = arg.toInt(&ok);
        if (!ok || side <= 0) {
            std::fprintf(stderr, "Lato non valido: %s\n", qPrintable(arg));
            return 2;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(side);
        const QString file = folder + u'/' + args[3] + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "Impossibile scrivere %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
