#include "platform/Pictures.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace {

QString resourcePath(const QString& name)
{
    for (const char* ext : {".svg", ".png", ".jpg"}) {
        const QString path = QStringLiteral(":/") + name + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QImage renderSvg(const QString& path, QSize size)
{
    QSvgRenderer svg(path);
    const QSize target = size.isValid() ? size : svg.defaultSize();
    if (!svg.isValid() || target.isEmpty())
        return {};
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    return image;
}

// The program's icon drawn by the SVG renderer at each size the desktop asks for, without
// the icon engine plugins that a QIcon of an SVG file would load first.
class TProgramIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        QSvgRenderer(resourcePath(QStringLiteral("app/icona"))).render(painter, rect);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(renderSvg(resourcePath(QStringLiteral("app/icona")), size));
    }
    QIconEngine* clone() const override { return new TProgramIconEngine; }
    QString key() const override { return QStringLiteral("TProgramIconEngine"); }
};

} // namespace

bool pictureExists(const QString& name)
{
    return !resourcePath(name).isEmpty();
}

QImage pictureImage(const QString& name, QSize size)
{
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    // Drawn by the SVG renderer itself: asking the image readers would first look
    // through every image format plugin of the system, which the login window, the
    // first one shown, would wait for.
    if (path.endsWith(QLatin1String(".svg")))
        return renderSvg(path, size);
    QImageReader reader(path);
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}

QSize pictureSize(const QString& name)
{
    const QString path = resourcePath(name);
    if (path.endsWith(QLatin1String(".svg")))
        return QSvgRenderer(path).defaultSize();
    return path.isEmpty() ? QSize() : QImageReader(path).size();
}

QPixmap picture(const QString& name, QSize size)
{
    const QString key = QStringLiteral("gp:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(pictureImage(name, size));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

namespace {

struct PictureText {
    QString title;
    QStringList lines;
};

PictureText readPictureText(const QString& name)
{
    PictureText out;
    const QString path = resourcePath(name);
    if (!path.endsWith(QLatin1String(".svg")))
        return out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader svg(&file);
    int depth = 0;
    int hiddenFrom = 0; // the depth of the element marked aria-hidden, 0 for none
    int textFrom = 0;   // the depth of the text element being read, 0 for none
    bool inTitle = false;
    QString line;
    while (!svg.atEnd()) {
        switch (svg.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (hiddenFrom == 0 && svg.attributes().value(QLatin1String("aria-hidden")) == QLatin1String("true"))
                hiddenFrom = depth;
            // Only the picture's own title: a group's title would name a part of it.
            inTitle = depth == 2 && svg.name() == QLatin1String("title");
            if (hiddenFrom == 0 && textFrom == 0 && svg.name() == QLatin1String("text")) {
                textFrom = depth;
                line.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            if (inTitle)
                out.title += svg.text();
            else if (textFrom != 0)
                line += svg.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == textFrom) {
                textFrom = 0;
                if (const QString shown = line.simplified(); !shown.isEmpty())
                    out.lines << shown;
            }
            if (depth == hiddenFrom)
                hiddenFrom = 0;
            inTitle = false;
            --depth;
            break;
        default:
            break;
        }
    }
    out.title = out.title.simplified();
    return out;
}

} // namespace

QStringList pictureText(const QString& name)
{
    return readPictureText(name).lines;
}

void showPicture(QLabel& label, const QString& name, QSize size)
{
    label.setPixmap(picture(name, size));
    PictureText text = readPictureText(name);
    if (text.lines.isEmpty())
        return;
    if (text.title.isEmpty())
        text.title = text.lines.takeFirst();
    label.setAccessibleName(text.title);
    label.setAccessibleDescription(text.lines.join(u'\n'));
}

QIcon programIcon()
{
    return QIcon(new TProgramIconEngine);
}
