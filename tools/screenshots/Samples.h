#pragma once

#include "storage/Scheda.h"

#include <QImage>
#include <QString>

#include <vector>

// What the pictures show: cards and photos as a collector's archive holds them.
namespace samples {

// A photographed sleeve: a gradient in the colours of `hue`, a record, the title and the
// artist lettered on it.
QImage sleeve(QSize size, const QString& title, const QString& artist, int hue);
// A photographed record on a wooden table.
QImage disc(QSize size);
// A record on a turntable, as a webcam sees it (640 x 480).
QImage turntable();

// A card with every field filled, for sale.
TScheda fullCard();
// Writes `cards` as the archive at `path`.
bool writeCards(const QString& path, const std::vector<TScheda>& cards);
// Saves a cover photo for each of `positions` of the archive `name` in the photo store.
bool saveCovers(const QString& programFolder, const QString& name, const std::vector<int>& positions);

} // namespace samples
