#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QLabel;

// Every picture of the program comes from the embedded resources through here:
// `name` is the path under resources/ without extension, e.g. "avvio/crea".
// SVG pictures are rendered at the size asked for; a missing name gives a null pixmap.
// A picture drawn once at a size is shared by every later use at that size (several
// windows show the same icons).
QPixmap picture(const QString& name, QSize size);
QImage pictureImage(const QString& name, QSize size);
// The size a picture is drawn at by itself (an SVG's own width and height).
QSize pictureSize(const QString& name);
bool pictureExists(const QString& name);

// The lines of text a picture shows, for those who cannot see it: an SVG's text elements
// in their order, each with its spans, white space as drawn. Text drawn as decoration is
// marked aria-hidden="true" in the picture and left out; a picture without text gives
// none.
QStringList pictureText(const QString& name);

// Shows the picture in the label at that size. A picture of text (a heading, an
// instruction) gives the label its text as well, so that a screen reader reads what the
// eye sees: the picture's own title (an SVG title element) or else its first line as the
// name, its lines as the description.
void showPicture(QLabel& label, const QString& name, QSize size);

// The program's icon for its windows, drawn at each size only when the desktop asks for it.
QIcon programIcon();
