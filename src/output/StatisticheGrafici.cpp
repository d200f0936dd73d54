/*
 * Turns grouped statistics into Qt Charts bar charts. barre picks the bars, capping their number
 * and adding the rest into one last bar. Each chart function builds a styled QChart with one bar
 * set, a category axis and a value axis from asseValori, attaches the series to both, and lets
 * seVuoto mark an empty archive. Charts are created with new and no parent, so the caller owns
 * them.
 */
#include "output/StatisticheGrafici.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace statistiche {

namespace {

const QColor kBlu(0x41, 0x69, 0xE1);
const QColor kTesto(0x12, 0x30, 0x4F);
const QColor kGriglia(0xD5, 0xE1, 0xEE);

QFont carattere(int points, bool bold = false)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QChart* grafico(const QString& titolo)
{
    auto* chart = new QChart;
    chart->setTitle(titolo);
    chart->setTitleFont(carattere(10, true));
    chart->setTitleBrush(kTesto);
    chart->setAnimationOptions(QChart::NoAnimation);
    // There is a single unnamed bar set, so a legend would add nothing.
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 12, 4));
    return chart;
}

void stileAsse(QAbstractAxis& asse)
{
    asse.setLabelsFont(carattere(8));
    asse.setLabelsBrush(kTesto);
    asse.setTitleFont(carattere(8, true));
    asse.setTitleBrush(kTesto);
    asse.setGridLineColor(kGriglia);
}

// The value axis from 0 to a round number above the highest bar, in whole units.
QValueAxis* asseValori(const std::vector<Barra>& barre, const QString& titolo)
{
    // The range is at least 0–1, so an empty or all-zero chart still gets a valid axis.
    double massimo = 0;
    for (const Barra& b : barre)
        massimo = std::max(massimo, b.altezza);
    auto* asse = new QValueAxis;
    asse->setRange(0, std::max(1.0, massimo));
    asse->applyNiceNumbers();
    if (asse->max() < 4)
        asse->setRange(0, 4); // whole cards: never ticks at 0.5
    // Labels have no decimals, since heights are whole euros or card counts.
    asse->setLabelFormat(QStringLiteral("%.0f"));
    asse->setTitleText(titolo);
    stileAsse(*asse);
    return asse;
}

// With alContrario the heights run from last to first; categorie must get the same flag so names
// stay beside their bars.
QBarSet* serie(const std::vector<Barra>& barre, bool alContrario)
{
    auto* set = new QBarSet(QString());
    set->setColor(kBlu);
    set->setBorderColor(kBlu.darker(130));
    set->setLabelColor(kTesto);
    set->setLabelFont(carattere(7));
    for (std::size_t i = 0; i < barre.size(); ++i)
        set->append(barre[alContrario ? barre.size() - 1 - i : i].altezza);
    return set;
}

QStringList categorie(const std::vector<Barra>& barre, bool alContrario)
{
    QStringList out;
    for (std::size_t i = 0; i < barre.size(); ++i)
        out << barre[alContrario ? barre.size() - 1 - i : i].nome;
    return out;
}

// An empty archive: no axes to read, a title that says why.
void seVuoto(QChart& chart, const std::vector<Barra>& barre)
{
    // Every card falls into some group, including the one for a blank field, so the bar list is
    // empty only when the archive is.
    if (!barre.empty())
        return;
    for (QAbstractAxis* asse : chart.axes())
        asse->hide();
    chart.setTitle(chart.title() + QStringLiteral(": nessuna scheda in archivio"));
}

} // namespace

// Example with massimo 10: 11 genres give 11 bars, while 12 give 10 bars plus "Altri 2 generi". A
// negative massimo counts as 0. Groups arrive sorted with special ones last, so any special group
// lands in the folded tail.
std::vector<Barra> barre(const std::vector<Gruppo>& gruppi, int massimo, const QString& altri, bool inEuro)
{
    auto altezza = [inEuro](const Gruppo& g) {
        // Cents are rounded to whole euros per bar; the others bar rounds its summed cents once.
        return inEuro ? std::round(static_cast<double>(g.valore) / 100) : static_cast<double>(g.schede);
    };
    std::vector<Barra> out;
    const std::size_t primi = std::min(gruppi.size(), static_cast<std::size_t>(std::max(0, massimo)));
    // A last group alone needs no "others" bar of its own.
    const std::size_t mostrati = gruppi.size() == primi + 1 ? gruppi.size() : primi;
    for (std::size_t i = 0; i < mostrati; ++i)
        out.push_back({gruppi[i].nome, altezza(gruppi[i])});
    if (mostrati < gruppi.size()) {
        Gruppo resto;
        for (std::size_t i = mostrati; i < gruppi.size(); ++i) {
            resto.schede += gruppi[i].schede;
            resto.valore += gruppi[i].valore;
        }
        out.push_back({altri.arg(gruppi.size() - mostrati), altezza(resto)});
    }
    return out;
}

QChart* graficoValorePerGenere(const std::vector<Gruppo>& generi)
{
    const std::vector<Barra> b = barre(generi, kBarreGeneri, QStringLiteral("Altri %1 generi"), true);
    QChart* chart = grafico(QStringLiteral("Valore stimato per genere"));
    auto* series = new QHorizontalBarSeries;
    // Qt draws the first category at the bottom: the most valuable goes last.
    series->append(serie(b, true));
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("€ @value"));
    // 15 significant digits let large euro totals print in full instead of at Qt's shorter default
    // precision.
    series->setLabelsPrecision(15);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* nomi = new QBarCategoryAxis;
    nomi->append(categorie(b, true));
    stileAsse(*nomi);
    nomi->setGridLineVisible(false);
    QValueAxis* valori = asseValori(b, QStringLiteral("Euro"));
    // Room for the label after the longest bar.
    valori->setMax(valori->max() * 1.15);
    // The stretched maximum is rounded again so the axis ends on a round number.
    valori->applyNiceNumbers();
    chart->addAxis(nomi, Qt::AlignLeft);
    chart->addAxis(valori, Qt::AlignBottom);
    series->attachAxis(nomi);
    series->attachAxis(valori);
    seVuoto(*chart, b);
    return chart;
}

QChart* graficoSchedePerDecennio(const std::vector<Gruppo>& decenni)
{
    // The decades as the chart names them, shorter than the table: "1970".
    std::vector<Gruppo> brevi = decenni;
    for (Gruppo& g : brevi)
        if (!g.speciale)
            g.nome = g.nome.section(u'–', 0, 0);
    const std::vector<Barra> b = barre(brevi, kBarreDecenni, QStringLiteral("Altri %1"), false);
    QChart* chart = grafico(QStringLiteral("Schede per decennio di uscita"));
    auto* series = new QBarSeries;
    series->append(serie(b, false));
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(15);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* anni = new QBarCategoryAxis;
    anni->append(categorie(b, false));
    stileAsse(*anni);
    anni->setGridLineVisible(false);
    anni->setTitleText(QStringLiteral("Decennio (anno d'inizio)"));
    QValueAxis* schede = asseValori(b, QStringLiteral("Schede"));
    schede->setMax(schede->max() * 1.1);
    schede->applyNiceNumbers();
    chart->addAxis(anni, Qt::AlignBottom);
    chart->addAxis(schede, Qt::AlignLeft);
    series->attachAxis(anni);
    series->attachAxis(schede);
    seVuoto(*chart, b);
    return chart;
}

} // namespace statistiche
