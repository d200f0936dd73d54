#pragma once

#include "output/StatisticheCalcolo.h"
#include "storage/Scheda.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rows of the insurance inventory, read in one scan of the archive and kept
// compact: per card its position, value and genre, and the trimmed Windows-1252 bytes of
// the six texts the inventory prints, decoded only when a row is printed. Rows are in
// print order: genres alphabetically ("(senza genere)" last), within a genre by artist,
// then title, then position. Needs no widget.
class InventarioDati {
  public:
    enum class Testo { Titolo, Artista, Etichetta, Codice, Anno, Stato };
    static constexpr int kTesti = 6;

    InventarioDati();

    // Reads every card of the archive and sorts. Throws EArchivioAccess.
    void carica(const QString& archivePath);
    // The same in steps: cards one by one, then the sorting once.
    void aggiungi(const TScheda& scheda, int posizione);
    void ordina();

    int righe() const { return static_cast<int>(m_righe.size()); }
    int posizione(int riga) const { return at(riga).posizione; }
    QString testo(int riga, Testo testo) const;
    const statistiche::Valore& valore(int riga) const { return at(riga).valore; }
    // The value as it prints: "€ 12,50", or what stands for a value that cannot be read.
    QString testoValore(int riga) const;

    // Genres, in print order, with their cards and value.
    int gruppo(int riga) const { return at(riga).gruppo; }
    bool apreGruppo(int riga) const;
    bool chiudeGruppo(int riga) const;
    const std::vector<statistiche::Gruppo>& gruppi() const { return m_gruppi; }

    int schede() const { return righe(); }
    int conValore() const { return m_conValore; }
    statistiche::Somma totale() const { return m_totale; }

    // Bytes held for the rows, for the memory figures.
    std::size_t memoriaUsata() const;

  private:
    struct Riga {
        int posizione;
        int gruppo; // the raw genre's id until ordina(), the merged group's index after
        statistiche::Valore valore;
        std::size_t testi; // offset in m_pool: kTesti texts, each a length byte and its bytes
    };
    const Riga& at(int riga) const { return m_righe[static_cast<std::size_t>(riga)]; }
    std::string_view bytes(const Riga& r, Testo testo) const;

    std::vector<Riga> m_righe;
    std::string m_pool;
    statistiche::Raggruppatore m_generi;
    std::vector<statistiche::Gruppo> m_gruppi;
    int m_conValore = 0;
    statistiche::Somma m_totale = 0;
};

inline const QString kValoreNonLeggibile = QStringLiteral("non leggibile");
inline const QString kValoreNonIndicato = QStringLiteral("non indicato");
