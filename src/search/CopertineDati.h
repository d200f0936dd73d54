#pragma once

#include "storage/Scheda.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cards of the cover wall, in archive order, read in one scan and kept compact: per
// card its position and the Windows-1252 bytes of the seven fields the wall shows or
// filters on, decoded only for the covers on screen. 100,000 cards take a few megabytes.
// Needs no widget.
class CopertineDati {
  public:
    enum class Testo { Titolo, Artista, Anno, Valore, Etichetta, Codice, Genere };
    static constexpr int kTesti = 7;

    // Reads the cards of the archive at `path`: all of them, or those at `posizioni`
    // (ascending) when given; a position past the end is left out. With `conTesti` at 0
    // or more, only that many cards (the first ones) are read; the others are known by
    // their position alone, their texts empty until prendiTesti(): the wall of a large
    // archive shows its first screen without waiting for the whole file. Throws
    // EArchivioAccess; the cards read before a failure stay.
    void carica(const QString& path, const std::vector<int>* posizioni = nullptr, int conTesti = -1);
    // Whether every card has its texts.
    bool completa() const { return m_senzaTesti == 0; }
    // Takes the texts of `tutte`, a whole reading of the same cards; false, and nothing
    // taken, when it holds other cards (the archive changed in between).
    bool prendiTesti(CopertineDati&& tutte);
    // The same one card at a time (tests).
    void aggiungi(const TScheda& scheda, int posizione);
    // A card known by its position only, its texts still to be read.
    void aggiungi(int posizione);

    int count() const { return static_cast<int>(m_schede.size()); }
    int posizione(int i) const { return m_schede[static_cast<std::size_t>(i)].posizione; }
    // The field's text, trimmed.
    QString testo(int i, Testo testo) const;
    // What the status line says of a cover: title, artist, year and value, those that
    // the card has.
    QString descrizione(int i) const;
    // Whether the folded `needle` (see foldedNeedle) occurs in the title, the artist,
    // the label, the catalogue code or the genre, as the search window matches a key.
    bool corrisponde(int i, std::string_view needle) const;

    // Bytes held, for the memory figures.
    std::size_t memoriaUsata() const;

  private:
    struct Scheda {
        std::int32_t posizione;
        std::uint32_t offset; // in m_pool: kTesti fields, each a length byte and its bytes
    };
    std::string_view bytes(int i, Testo testo) const;

    void azzera();

    // Starts with the texts of a card not read yet: seven empty fields.
    std::string m_pool;
    std::vector<Scheda> m_schede;
    int m_senzaTesti = 0;
};

// The wall's filter box: the cards (indices, ascending) where the typed text occurs in
// the title, artist, label, catalogue code or genre, letter case of A-Z ignored, the
// text taken as typed. A text of blanks only filters nothing: every card is shown.
// `fra`, when given, are the cards of a filter whose text occurs in this one: only they
// can match, and only they are looked at.
std::vector<int> filtraCopertine(const CopertineDati& dati, QStringView typed, const std::vector<int>* fra = nullptr);

// Whether a filter text narrows what `prima` showed: every card it matches was shown
// by `prima`, so filtraCopertine may start from that result.
bool restringe(QStringView prima, QStringView dopo);
