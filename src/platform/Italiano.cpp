#include "platform/Italiano.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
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

// The file list with its sizes and dates written as the program writes numbers and
// dates.
class TElencoFileItaliano : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kColonnaDimensione = 1;
    static constexpr int kColonnaData = 3;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        if (index.column() == kColonnaDimensione) {
            const QModelIndex source = mapToSource(index);
            // A folder has no size; Qt's own empty text stays.
            if (files->isDir(source))
                return QIdentityProxyModel::data(index, role);
            return QLocale().formattedDataSize(files->size(source));
        }
        if (index.column() == kColonnaData) {
            const QDateTime when = files->lastModified(mapToSource(index));
            if (!when.isValid())
                return QString();
            return shortDate(when.date()) + u' ' + when.time().toString(QStringLiteral("HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Gives the Italian file list to the file dialogs that Qt opens by itself, before they
// are first drawn.
class TFileDialogItaliani : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                italianFileList(*dialog);
        return false;
    }
};

} // namespace

void italianFileList(QFileDialog& dialog)
{
    if (!dynamic_cast<TElencoFileItaliano*>(dialog.proxyModel()))
        dialog.setProxyModel(new TElencoFileItaliano(&dialog));
}

QString shortDate(const QDate& date)
{
    return date.toString(QLatin1String(kShortDateFormat));
}

bool setupItalian(QCoreApplication& app)
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italiano);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    app.installEventFilter(new TFileDialogItaliani(&app));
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
