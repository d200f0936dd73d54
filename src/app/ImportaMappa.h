#pragma once

#include "app/Csv.h"
#include "storage/Scheda.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// How the rows of a CSV file become cards: the Discogs collection export, recognised by
// its header, and any other file through a field chosen for each column. No widgets.
namespace importa {

// The header of a Discogs collection export; more columns may follow and are ignored.
inline constexpr int kDiscogsColumns = 13;
extern const std::array<const char*, kDiscogsColumns> kDiscogsHeader;

// What one row of the file becomes: the texts of the 21 fields of a card, before they
// are put into the fields, and the fields whose text the mapping itself had to shorten.
struct Riga {
    std::array<QString, kCampiTesto> testi;
    std::uint32_t accorciati = 0; // one bit per field, 1 << field index
    // What tells the record apart from the others. A Discogs row is the release of its
    // release_id (none when the row has none): another pressing is another record. A
    // row of any other file is all its fields, and `identita` is not used.
    bool perCampi = true;
    QString identita;
    // The value column held something that is no amount; its text is kept as it was.
    bool valoreNonLeggibile = false;
    // The row of the file had fewer cells than the first and was padded.
    bool incompleta = false;
};

// How the columns of the file become fields.
struct Mappa {
    bool discogs = false;
    // The first row names the columns and is not a card (always so for Discogs).
    bool intestazione = false;
    // Any other file: the field of each column, if any.
    std::vector<std::optional<Campo>> campi;
};

// Whether the first row is the header of a Discogs collection export.
bool isDiscogs(const csv::Table& table);
// Whether the first row looks like the names of the columns rather than a record.
bool sembraIntestazione(const csv::Table& table);
// The field that a column's name suggests ("Artista", "Anno di uscita", "Label"...).
std::optional<Campo> campoPerNome(const QString& nome);
// The mapping offered for a file: Discogs, or the header guess with the fields its
// names suggest (each field at most once).
Mappa mappaIniziale(const csv::Table& table);
// Gives column `colonna` the field; another column that had it is left without.
void assegna(Mappa& mappa, int colonna, std::optional<Campo> campo);

// The first row that is a card.
inline int primaRiga(const Mappa& mappa)
{
    return mappa.intestazione ? 1 : 0;
}
// A row of the table through the mapping.
Riga mappaRiga(const csv::Table& table, const Mappa& mappa, int row);
// The fields the mapping fills, in record order; the value is always among them, since
// every card stores one ("0,00" at least).
std::vector<Campo> campiUsati(const Mappa& mappa);

// Every field of a card is one line: a line break (with the blanks around it) becomes
// " / ", any other control character a blank.
QString suUnaRiga(QStringView text);
// The same, sharing the text when it is one line already.
QString suUnaRiga(const QString& text);
// "Nirvana (2)" -> "Nirvana": the number Discogs adds to tell apart artists or labels
// of the same name, also within "A (2), B (3)" or "A (2) & B".
QString senzaNumeroDiscogs(QStringView name);
// Discogs "Released": "1972", "1972-03-01" -> "1972"; "0" or anything else -> "".
QString annoDiscogs(QStringView released);
// The conditions of disc and sleeve in their short grades: "Disco VG+ / Copertina NM".
QString statoDiscogs(QStringView disco, QStringView copertina);
// Any other file's year column: a date gives its four-digit year, "0" nothing; a text
// of four characters or fewer is kept.
QString annoDaTesto(QStringView text);
// Any other file's value column in the value field's form ("12,50"), rounded as the
// editor rounds: a currency sign or code before or after ("€ 30", "12,5 $", "EUR 20",
// "30 euro"), a decimal comma with thousands points ("1.250,00"), a decimal point with
// no comma ("12.5") or with thousands commas ("1,234.56"); "0,00" for an empty text.
// Nothing when the text holds no amount that can be read.
std::optional<QString> valoreDaTesto(QStringView text);

} // namespace importa
