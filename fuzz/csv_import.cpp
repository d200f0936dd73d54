// The CSV reader and the import mapping: any bytes as the file a user picks to import.
// Beside "no crash", what the preview and the new archive rely on: every row has the
// cells of the first, rows begin on increasing lines of the file, a failure names a
// line, and every row stored through a mapping holds in its card exactly what putting
// the mapped texts into the fields would store.

#include "FuzzSupport.h"

#include "app/Csv.h"
#include "app/ImportaMappa.h"
#include "app/ImportaRighe.h"
#include "storage/Scheda.h"

#include <QByteArray>

#include <cstring>
#include <string_view>

namespace {

int linesOf(std::string_view b)
{
    int lines = 1;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 == b.size() || b[i + 1] != '\n')))
            ++lines;
    return lines;
}

// Every column given a field, the value and the year among them: the paths of a
// file that is not a Discogs export, whatever its header.
importa::Mappa everyColumnMapped(const csv::Table& table)
{
    importa::Mappa m;
    m.campi.assign(static_cast<std::size_t>(table.columns()), std::nullopt);
    for (int c = 0; c < table.columns(); ++c)
        importa::assegna(m, c, static_cast<Campo>((c + static_cast<int>(Campo::Anno)) % kCampiTesto));
    return m;
}

void checkRows(const csv::Table& table, const importa::Mappa& mappa)
{
    const importa::Righe righe = importa::costruisciRighe(table, mappa);
    const int first = importa::primaRiga(mappa);
    FUZZ_CHECK(righe.size() == table.rows() - first);
    importa::Conteggi counted;
    TScheda card = emptyScheda();
    TScheda expected = emptyScheda();
    for (int r = 0; r < righe.size(); ++r) {
        FUZZ_CHECK(righe.linea(r) == table.line(r + first));
        const std::uint8_t segni = righe.segni(r);
        FUZZ_CHECK(((segni & importa::Ripetuta) != 0) == (righe.ripete(r) >= 0));
        FUZZ_CHECK(righe.ripete(r) < r);
        counted.tagliate += (segni & importa::Tagliata) ? 1 : 0;
        counted.nonRappresentabili += (segni & importa::NonRappresentabile) ? 1 : 0;
        counted.ripetute += (segni & importa::Ripetuta) ? 1 : 0;
        counted.valoriNonLeggibili += (segni & importa::ValoreNonLeggibile) ? 1 : 0;
        counted.incomplete += (segni & importa::Incompleta) ? 1 : 0;

        const importa::Riga riga = importa::mappaRiga(table, mappa, r + first);
        righe.scheda(r, card);
        for (int i = 0; i < kCampiTesto; ++i) {
            const auto campo = static_cast<Campo>(i);
            // Letters and their combining accents are composed before they are encoded.
            putText(expected, campo, riga.testi[static_cast<std::size_t>(i)].normalized(QString::NormalizationForm_C));
            FUZZ_CHECK(rawText(card, campo) == rawText(expected, campo));
            FUZZ_CHECK(righe.bytes(r, campo) == rawText(card, campo));
        }
        FUZZ_CHECK(takeText(card, Campo::InVendita) == kInVenditaNo);
    }
    FUZZ_CHECK(righe.conteggi().righe == righe.size());
    FUZZ_CHECK(righe.conteggi().tagliate == counted.tagliate);
    FUZZ_CHECK(righe.conteggi().nonRappresentabili == counted.nonRappresentabili);
    FUZZ_CHECK(righe.conteggi().ripetute == counted.ripetute);
    FUZZ_CHECK(righe.conteggi().valoriNonLeggibili == counted.valoriNonLeggibili);
    FUZZ_CHECK(righe.conteggi().incomplete == counted.incomplete);
    FUZZ_CHECK(righe.daImportare(0) == righe.size());
    // Leaving out the repeats keeps one row of each record.
    const importa::Inclusione senzaRipetute = righe.inclusione(importa::Ripetuta);
    for (int r = 0; r < righe.size(); ++r)
        FUZZ_CHECK(senzaRipetute.inclusa(r) == (righe.ripete(r) < 0));
    FUZZ_CHECK(!importa::campiUsati(mappa).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string_view view(bytes.constData(), size);
    csv::Table table;
    try {
        table = csv::parse(bytes);
    } catch (const csv::Error& error) {
        FUZZ_CHECK(!csv::message(error).isEmpty());
        FUZZ_CHECK(error.line() >= 0 && error.line() <= linesOf(view));
        return 0;
    }
    // A million records, and the line naming the columns.
    FUZZ_CHECK(table.rows() >= 1 && table.rows() <= csv::kMaxRows + 1);
    FUZZ_CHECK(table.columns() >= 1 && table.columns() <= csv::kMaxColumns);
    FUZZ_CHECK(std::string_view(",;\t|").find(table.separator()) != std::string_view::npos);
    // Quotes undone, the cells hold at most the bytes of the file, in UTF-8: a
    // Windows-1252 byte takes up to three.
    FUZZ_CHECK(table.textBytes() <= (table.encoding() == csv::Encoding::Utf8 ? size : 3 * size));
    std::size_t cellBytes = 0;
    for (int r = 0; r < table.rows(); ++r) {
        FUZZ_CHECK(table.line(r) >= 1 && table.line(r) <= linesOf(view));
        FUZZ_CHECK(r == 0 || table.line(r) > table.line(r - 1));
        for (int c = 0; c < table.columns(); ++c) {
            cellBytes += table.bytes(r, c).size();
            // Lines of either encoding, the cells are UTF-8.
            FUZZ_CHECK(csv::isUtf8(table.bytes(r, c)));
        }
    }
    FUZZ_CHECK(cellBytes == table.textBytes());

    checkRows(table, importa::mappaIniziale(table));
    checkRows(table, everyColumnMapped(table));
    return 0;
}
