#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Every picture of the program comes from the embedded resources through here:
// `name` is the path under resources/ without extension, e.g. "avvio/crea".
// SVG pictures are rendered at the size asked for; a missing name gives a null pixmap.
// A picture drawn once at a size is shared by every later use at that size (several
// windows show the same icons).
QPixmap picture(const QString& name, QSize size);
QImage pictureImage(const QString& name, QSize size);
bool pictureExists(const QString& name);

// The program's icon for its windows, drawn at each size only when the desktop asks for it.
QIcon programIcon();
