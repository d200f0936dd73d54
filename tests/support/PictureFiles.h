#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Picture files that tests need and that cannot be drawn: a photo far too large to
// encode in a test, and the start of one whose header claims a size beyond reason.

// A valid baseline JPEG of `width` x `height` grey pixels: every 8 x 8 block is coded in
// two bits, so that a 23000 x 23000 photo is 2 MB on disk and needs no huge image to
// write, while a decoder still reads every block of it.
QByteArray hugeGreyJpeg(int width, int height);

// A PNG whose header says `width` x `height`, followed by a scrap of picture data.
QByteArray pngWithHugeHeader(int width, int height);

// A picture of one colour with a lighter band, for telling thumbnails apart by colour.
QImage plainPicture(QSize size, QColor colour);
