#include "support/Accessibile.h"

#include "platform/Pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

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

// Numbers and dates as Qt writes them in the system's locale under LANG=C: "1.50 KiB",
// "2 bytes", "15 Dec 2026 09:46:00", "Dec 15, 2026", "9:46 AM".
const QRegularExpression kEnglishFigures(QStringLiteral(
    R"(\d\.\d+ [KMGTPE]i?B\b|\bbytes\b|\d (AM|PM)\b|)"
    R"(\b\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4}\b|)"
    R"(\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{1,2}, \d{4}\b)"));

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
    if (kEnglishFigures.match(t).hasMatch())
        return true;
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

// The program's pictures that show text, with that text.
struct TextPicture {
    QString name;
    QStringList lines;
    QSize natural;
};

const std::vector<TextPicture>& textPictures()
{
    static const std::vector<TextPicture> all = [] {
        std::vector<TextPicture> out;
        QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next().mid(2).chopped(4);
            if (QStringList lines = pictureText(name); !lines.isEmpty())
                out.push_back({name, std::move(lines), pictureSize(name)});
        }
        return out;
    }();
    return all;
}

// Two drawings of one picture differ by a few pixels at the edges of the letters (the
// text is drawn anew each time); two pictures differ in far more.
bool samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            different += pa[x] != pb[x];
    }
    return different * 50 < qint64(a.width()) * a.height(); // under 2%
}

// The picture of text a label shows, found by drawing each picture of text with the
// label's proportions at the label's size; none for any other picture.
const TextPicture* textPictureOf(const QLabel& label)
{
    const QPixmap shown = label.pixmap();
    if (shown.isNull())
        return nullptr;
    const QSize size = shown.size();
    QImage image;
    for (const TextPicture& p : textPictures()) {
        const QSize n = p.natural;
        // A picture is drawn with its own proportions, within a pixel of rounding.
        if (std::abs(qint64(n.width()) * size.height() - qint64(n.height()) * size.width()) >
            n.width() + n.height())
            continue;
        if (image.isNull())
            image = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (samePicture(image, pictureImage(p.name, size).convertToFormat(QImage::Format_ARGB32_Premultiplied)))
            return &p;
    }
    return nullptr;
}

// A picture of text says its text to a screen reader, in its name and description.
void checkPictureOfText(QLabel& label, QStringList& faults)
{
    if (!label.isVisible())
        return;
    const TextPicture* p = textPictureOf(label);
    if (!p)
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&label);
    const QString read = iface ? iface->text(QAccessible::Name) + u'\n' + iface->text(QAccessible::Description) : QString();
    for (const QString& line : p->lines)
        if (!read.contains(line)) {
            faults << QStringLiteral("immagine di testo muta: %1 (%2) non dice \"%3\"")
                          .arg(label.objectName(), p->name, line);
            return;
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

QStringList accessibleTexts(QWidget& window)
{
    QStringList texts;
    QSet<QAccessibleInterface*> seen;
    std::function<void(QAccessibleInterface*)> read = [&](QAccessibleInterface* iface) {
        if (!iface || seen.contains(iface))
            return;
        seen.insert(iface);
        texts << iface->text(QAccessible::Name);
        for (int i = 0; i < iface->childCount(); ++i)
            read(iface->child(i));
    };
    read(QAccessible::queryAccessibleInterface(&window));
    return texts;
}

QStringList accessibilityFaults(QWidget& window)
{
    QStringList faults;
    QSet<QAccessibleInterface*> seen;
    walk(QAccessible::queryAccessibleInterface(&window), faults, seen);
    // Window titles and tooltips are read too.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets << &window;
    // Plain pictures: a picture button is named after what it does.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
            iface && iface->role() == QAccessible::Graphic)
            checkPictureOfText(*label, faults);
    for (QWidget* w : widgets)
        for (const QString& text : {w->windowTitle(), w->toolTip()})
            if (isEnglish(text))
                faults << QStringLiteral("in inglese: \"%1\" in %2 %3")
                              .arg(text, QString::fromLatin1(w->metaObject()->className()), w->objectName());
    faults.removeDuplicates();
    return faults;
}
