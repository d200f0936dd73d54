#include "platform/Pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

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
    QImageReader reader(path);
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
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

QIcon programIcon()
{
    return QIcon(resourcePath(QStringLiteral("app/icona")));
}
