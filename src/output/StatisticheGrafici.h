#pragma once

#include "output/StatisticheCalcolo.h"

#include <QString>

#include <vector>

class QChart;

// The two charts of the statistics window: value by genre and cards by decade, as bar
// charts of Qt Charts in the program's colours.
namespace statistiche {

// One bar: its category and its height.
struct Barra {
    QString nome;
    double altezza = 0;
};

// The bars of a chart: the first `massimo` groups as they come, and the others added up
// into one last bar `altri` (a collection of 300 genres still reads as a chart). With
// `inEuro` the height is the group's value in whole euros, otherwise its cards.
std::vector<Barra> barre(const std::vector<Gruppo>& gruppi, int massimo, const QString& altri, bool inEuro);

inline constexpr int kBarreGeneri = 10;
inline constexpr int kBarreDecenni = 14;

// Horizontal bars, the most valuable genre on top.
QChart* graficoValorePerGenere(const std::vector<Gruppo>& generi);
// Vertical bars in time order.
QChart* graficoSchedePerDecennio(const std::vector<Gruppo>& decenni);

} // namespace statistiche
