#pragma once

#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class InventarioDati;
class MiniatureInventario;

namespace report {
class Report;
}

// The insurance inventory "Inventario collezione": on portrait A4 pages, a header with
// the archive, the owner, the date and time and the totals; one row per card (an
// optional cover thumbnail, position, title and artist, label and catalogue code, year,
// state of preservation, value) grouped by genre, each genre with its subtotal; the
// grand total; the place, date and signature lines at the end; "Pagina n di m" at the
// foot of every page.

// The template as designed, before any filling; with or without the thumbnail column.
std::unique_ptr<report::Report> inventarioTemplate(bool miniature);

// Where the thumbnail prints in its row, in millimetres from the row's corner, and the
// pixel size it is decoded at: its box at the report's highest picture resolution.
QRectF riquadroMiniatura();
QSize dimensioneMiniatura();

struct IntestazioneInventario {
    QString archivio;
    QString proprietario;
    QDateTime quando;
};

// "12/03/2025 alle ore 10:41".
QString dataInventario(const QDateTime& when);

// Fills the template for `dati` and lays out its pages. Rows are filled as they print,
// from `dati` and (in the template with thumbnails) from `miniature`; both must outlive
// the report's printing.
void riempiInventario(report::Report& report, const InventarioDati& dati, const IntestazioneInventario& intestazione,
                      MiniatureInventario* miniature);

// Archives above this many cards propose the inventory without thumbnails: ten
// thousand covers already make some six hundred pages.
inline constexpr int kMiniatureFinoA = 10000;
