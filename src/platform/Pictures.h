#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Every picture of the program comes from the embedded resources through here:
// `name` is the path under resources/ without extension, e.g. "avvio/crea".
// SVG pictures are rendered at the size asked for; a missing name gives a null pixmap.
QPixmap picture(const QString& name, QSize size);
QImage pictureImage(const QString& name, QSize size);
bool pictureExists(const QString& name);
