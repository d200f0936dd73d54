#include "platform/Italiano.h"

#include <QCoreApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The few words of Qt's file dialogs that Qt's Italian catalogue leaves in English.
class TQtItalianGaps : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("Cartella");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("Unità");
        if (qstrcmp(sourceText, "%1 File") == 0)
            return QStringLiteral("File %1");
        return {};
    }
};

} // namespace

QString shortDate(const QDate& date)
{
    return date.toString(QLatin1String(kShortDateFormat));
}

bool setupItalian(QCoreApplication& app)
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italiano);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Installed first, so asked last: only for what Qt's catalogue does not translate.
    QCoreApplication::installTranslator(new TQtItalianGaps(&app));
    // "qt" names the catalogue of every Qt module (qtbase, qtmultimedia, ...).
    auto* translator = new QTranslator(&app);
    if (!translator->load(italiano, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
