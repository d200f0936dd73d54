#include "support/Accessibile.h"

#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString nameOf(QWidget* w)
{
    QAccessibleInterface* iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Words of Qt's dialogs and of a program left half translated: none may reach the user.
const char* const kEnglish[] = {
    "Cancel",
    "Open",
    "Save",
    "Close",
    "Apply",
    "Yes",
    "Print",
    "Preview",
    "Page",
    "Pages",
    "Options",
    "Advanced",
    "Off",
    "Double Sided Printing",
    "Long side binding",
    "Short side binding",
    "Look in",
    "File name",
    "Files of type",
    "Name",
    "Size",
    "Type",
    "Date Modified",
    "Folder",
    "Drive",
    "Back",
    "Forward",
    "Parent Directory",
    "Create New Folder",
    "List View",
    "Detail View",
    "Properties",
    "Printer",
    "Copies",
    "Collate",
    "Reverse",
    "Color",
    "Grayscale",
    "Portrait",
    "Landscape",
    "Paper",
    "Margins",
    "Zoom in",
    "Zoom out",
    "Location",
    "Output file",
    "Print all",
    "Pages from",
    "Current Page",
    "Selection",
    "Browse",
    "Delete",
    "Rename",
    "Show hidden files",
    "There are conflicts",
    "Please fix them",
    "Select All",
    "Undo",
    "Redo",
    "Copy",
    "Paste",
    "Cut",
    "Help",
    "Abort",
    "Retry",
    "Ignore",
    "Discard",
    "Restore Defaults",
    "Reset",
    "Save All",
    "No to All",
    "Yes to All",
    "Settings",
    "Loading",
    "Searching",
    "Done",
    "Warning",
    "Error",
    "Information",
    "Question",
    "Show Details",
    "Hide Details",
};

QString bare(QString text)
{
    text.remove(u'&');
    text = text.trimmed();
    while (text.endsWith(u':') || text.endsWith(u'.') || text.endsWith(u'>') || text.endsWith(u'<'))
        text.chop(1);
    return text.trimmed();
}

bool isEnglish(const QString& text)
{
    const QString t = bare(text);
    if (t.isEmpty())
        return false;
    for (const char* word : kEnglish) {
        const QString w = QString::fromLatin1(word);
        if (t.compare(w, Qt::CaseInsensitive) == 0)
            return true;
        // Phrases are found inside longer texts too.
        if (w.contains(u' ') && t.contains(w, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The window itself and the items of lists and tables: an empty cell is data, not a
// control without a name.
bool isData(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::Row:
    case QAccessible::TreeItem:
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader:
        return true;
    default:
        return false;
    }
}

QString where(QAccessibleInterface* iface)
{
    QObject* o = iface->object();
    QString path = o ? QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName() : QStringLiteral("?");
    return path;
}

void walk(QAccessibleInterface* iface, QStringList& faults, QSet<QAccessibleInterface*>& seen)
{
    // Some of Qt's interfaces list an ancestor among their children.
    if (!iface || seen.contains(iface))
        return;
    seen.insert(iface);
    const QAccessible::State state = iface->state();
    const QString name = iface->text(QAccessible::Name);
    if (state.focusable && !state.invisible && !state.disabled && name.trimmed().isEmpty() && !isData(iface->role()))
        faults << QStringLiteral("senza nome: %1 (ruolo %2)").arg(where(iface)).arg(int(iface->role()));
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Help}) {
        const QString text = iface->text(t);
        if (isEnglish(text))
            faults << QStringLiteral("in inglese: \"%1\" in %2").arg(text, where(iface));
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), faults, seen);
}

} // namespace

QStringList tabOrder(QWidget& window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* start = QApplication::focusWidget();
    QStringList names;
    // A window with no control to focus keeps the focus itself.
    if (!start || start == &window)
        return names;
    QWidget* at = start;
    for (int i = 0; i < 200; ++i) {
        names << nameOf(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (!at || at == start)
            break;
    }
    return names;
}

QStringList accessibilityFaults(QWidget& window)
{
    QStringList faults;
    QSet<QAccessibleInterface*> seen;
    walk(QAccessible::queryAccessibleInterface(&window), faults, seen);
    // Window titles and tooltips are read too.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets << &window;
    for (QWidget* w : widgets)
        for (const QString& text : {w->windowTitle(), w->toolTip()})
            if (isEnglish(text))
                faults << QStringLiteral("in inglese: \"%1\" in %2 %3")
                              .arg(text, QString::fromLatin1(w->metaObject()->className()), w->objectName());
    faults.removeDuplicates();
    return faults;
}
