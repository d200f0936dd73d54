#include "platform/Italiano.h"

#include <QCoreApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString shortDate(const QDate& date)
{
    return date.toString(QLatin1String(kShortDateFormat));
}

bool setupItalian(QCoreApplication& app)
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italiano);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // "qt" names the catalogue of every Qt module (qtbase, qtmultimedia, ...).
    auto* translator = new QTranslator(&app);
    if (!translator->load(italiano, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
