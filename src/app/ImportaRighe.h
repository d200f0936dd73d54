#pragma once

#include "app/ImportaMappa.h"
#include "storage/ArchivioNuovo.h"
#include "storage/Scheda.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The rows of an import as they will be stored, with what the preview marks in them,
// and the writing of the new archive. No widgets.
namespace importa {

// What marks a row. A set of marks is also what the user chose to leave out.
enum Segno : std::uint8_t {
    Tagliata = 1,           // a text longer than its field: cut to fit
    NonRappresentabile = 2, // characters that Windows-1252 cannot hold: stored as '?'
    // The same record as an earlier row: for Discogs the same release_id, for any other
    // file the same text in every field.
    Ripetuta = 4,
    ValoreNonLeggibile = 8, // a value that is no amount: stored as it was
    Incompleta = 16,        // fewer cells than the first row of the file: the others empty
};

struct Conteggi {
    int righe = 0;
    int tagliate = 0;
    int nonRappresentabili = 0;
    int ripetute = 0;
    int valoriNonLeggibili = 0;
    int incomplete = 0;
};

// Which rows go into the archive for a choice of what to leave out. A repeated row is
// left out only for repeating a row that goes in: when the first copy of a record is
// itself left out (cut, say), the next copy takes its place.
class Inclusione {
  public:
    bool inclusa(int r) const { return m_stato[static_cast<std::size_t>(r)] == kInclusa; }
    // The row going in that a repeated row left out repeats; -1 for any other row.
    int ripeteInclusa(int r) const { return std::max(-1, m_stato[static_cast<std::size_t>(r)]); }
    int incluse() const { return m_incluse; }

  private:
    friend class Righe;
    static constexpr std::int32_t kInclusa = -1;
    static constexpr std::int32_t kEsclusa = -2;
    std::vector<std::int32_t> m_stato;
    int m_incluse = 0;
};

// Kept compact for a hundred thousand rows: the texts of a row's 21 fields as stored
// (Windows-1252 bytes, each after one length byte) one after another in one buffer.
class Righe {
  public:
    void reserve(int rows, std::size_t bytesPerRow);
    // Adds a row that begins on line `line` of the file: every text as putting it into
    // its field stores it (trimmed, Windows-1252, cut to the field's capacity), marked.
    void aggiungi(int line, const Riga& riga);
    // After the last row: frees what only the adding needs.
    void completa();

    int size() const { return static_cast<int>(m_righe.size()); }
    int linea(int r) const { return info(r).linea; }
    std::uint8_t segni(int r) const { return info(r).segni; }
    // One bit per field (1 << field index): the fields cut, and those holding '?' for
    // a character the code page cannot hold.
    std::uint32_t campiTagliati(int r) const { return info(r).tagliati; }
    std::uint32_t campiNonRappresentabili(int r) const { return info(r).nonRappresentabili; }
    // The first row of the same record that a repeated row repeats; -1 for the others.
    int ripete(int r) const { return info(r).ripete; }

    std::string_view bytes(int r, Campo campo) const;
    QString testo(int r, Campo campo) const;
    // The card of a row: its 21 fields, not for sale, no attachments.
    void scheda(int r, TScheda& out) const;

    // The rows that go into the archive when those with the marks `escludi` are left out.
    Inclusione inclusione(std::uint8_t escludi) const;
    const Conteggi& conteggi() const { return m_conteggi; }
    int daImportare(std::uint8_t escludi) const { return inclusione(escludi).incluse(); }

    std::size_t memoryUsed() const;

  private:
    struct Info {
        std::uint32_t inizio; // offset in m_pool
        std::int32_t linea;
        std::uint32_t tagliati;
        std::uint32_t nonRappresentabili;
        std::int32_t ripete;
        std::uint8_t segni;
    };
    const Info& info(int r) const { return m_righe[static_cast<std::size_t>(r)]; }
    // What makes two rows the same record: the identity the mapping gave, or every field
    // as stored, without blanks and in lower case; empty when nothing tells.
    std::string chiave(int r, const Riga& riga) const;

    std::string m_pool;
    std::vector<Info> m_righe;
    std::unordered_map<std::string, int> m_prime;
    Conteggi m_conteggi;
};

// Every card row of the table through the mapping.
Righe costruisciRighe(const csv::Table& table, const Mappa& mappa);

// Writing the rows that are not left out as a new archive.
struct Scrittura {
    QString path;
    std::uint8_t escludi = 0;
    // Called every few thousand cards and at the end with the cards written and the
    // total; false stops the import.
    std::function<bool(int, int)> avanzamento;
    // Asked once the cards are on disk, just before the file takes its name: false when
    // the name has been taken meanwhile in another case (the file system never lets
    // the file replace one of the very same name).
    std::function<bool()> nomeLibero;
    TArchivioNuovo::Mode mode = TArchivioNuovo::Mode::Automatic;
};

enum class Esito { Scritto, Interrotto };

// Writes the archive: all or nothing. Throws EArchivioEsistente when the name was taken
// meanwhile, EArchivioAccess on any failure; nothing is left behind then, nor when the
// import is stopped.
Esito scriviArchivio(const Righe& righe, const Scrittura& scrittura);

} // namespace importa
