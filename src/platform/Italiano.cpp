#include "platform/Italiano.h"

#include <QCoreApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The words of Qt's file and print dialogs that Qt's Italian catalogue leaves in English
// (the printer driver's own option names are the driver's).
struct Gap {
    const char* context;
    const char* source;
    const char* italiano;
};
constexpr Gap kGaps[] = {
    {"QAbstractFileIconProvider", "Folder", "Cartella"},
    {"QAbstractFileIconProvider", "Drive", "Unità"},
    {"QAbstractFileIconProvider", "%1 File", "File %1"},
    {"QPrintSettingsOutput", "Pages", "Pagine"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indicare le pagine o gli intervalli separati da virgole; un intervallo è dato da due numeri separati da un "
     "trattino. Ad esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Stampa fronte/retro"},
    {"QPrintSettingsOutput", "Off", "No"},
    {"QPrintSettingsOutput", "Long side binding", "Rilegatura sul lato lungo"},
    {"QPrintSettingsOutput", "Short side binding", "Rilegatura sul lato corto"},
    {"QPrintPropertiesWidget", "Advanced", "Avanzate"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Alcune opzioni sono in conflitto tra loro: correggerle."},
};

class TQtItalianGaps : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        for (const Gap& g : kGaps)
            if (qstrcmp(context, g.context) == 0 && qstrcmp(sourceText, g.source) == 0)
                return QString::fromUtf8(g.italiano);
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
