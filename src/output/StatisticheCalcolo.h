#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a collection is worth, computed in one scan of the archive on the cards' raw
// Windows-1252 bytes: totals, and counts and totals by genre, decade, rarity and state
// of preservation. Needs no widget.
namespace statistiche {

// Euro cents. A card's value has at most 12 characters, so it fits easily; a sum over a
// whole archive of such values may not fit 64 bits, hence the wider type for sums.
using Centesimi = std::int64_t;
using Somma = __int128;

// The value field as read from a card. It is text ("12,50"), and cards that did not
// come through the editor may hold anything: what is not a plain number is never
// taken as 0.
struct Valore {
    enum class Stato { Letto, Vuoto, NonLeggibile };
    Stato stato = Stato::Vuoto;
    Centesimi centesimi = 0;
    bool letto() const { return stato == Stato::Letto; }
};

// Reads the value field's bytes: blanks at the ends are ignored; digits with at most one
// comma as decimal separator ("12", "12,5", "12,50", ",50") are read exactly, and more
// than two decimals round to the cent as the editor rounds them ("12,345" gives 12,35,
// "2,675" gives 2,67). Signs, points, letters, a second comma or a lone comma make the
// value unreadable.
Valore leggiValore(std::string_view bytes);

// An amount in the Italian form with thousands separators: "1.234,56"; negative with "-".
QString euro(Somma centesimi);
// The amount with the euro sign: "€ 1.234,56".
QString euroConSimbolo(Somma centesimi);
// A count with thousands separators: "12.345".
QString numero(long long n);

// Texts grouped as a collector means them: blanks at the ends and repeated blanks
// inside do not count, nor does letter case ("Rock", "rock " and "ROCK" are one
// genre). Texts are first told apart by their raw bytes, which is cheap for every card;
// merging the distinct texts happens once, after the scan.
class Raggruppatore {
  public:
    // `senzaNome` names the group of the cards whose text is empty.
    explicit Raggruppatore(QString senzaNome);

    // The id of a raw text (trimmed here), from 0 in order of first appearance.
    int aggiungi(std::string_view bytes);
    int distinti() const { return static_cast<int>(m_testi.size()); }

    // Merges the distinct texts into groups. `schede[id]` tells how many cards used
    // each text: a group takes the name of its most used spelling.
    void unisci(const std::vector<int>& schede);
    int gruppi() const { return static_cast<int>(m_nomi.size()); }
    int gruppoDi(int id) const { return m_gruppoDi[static_cast<std::size_t>(id)]; }
    const QString& nome(int gruppo) const { return m_nomi[static_cast<std::size_t>(gruppo)]; }
    // The group of the empty text, or -1 when no card left it empty.
    int senzaNome() const { return m_senzaNome; }

  private:
    struct HashBytes {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    QString m_etichettaVuoto;
    std::unordered_map<std::string, int, HashBytes, std::equal_to<>> m_ids;
    std::vector<std::string_view> m_testi; // points into the keys of m_ids, stable
    std::vector<int> m_gruppoDi;
    std::vector<QString> m_nomi;
    int m_senzaNome = -1;
};

// The key of a text for the merging above.
QString chiaveGruppo(const QString& testo);

// Cards and value of one group.
struct Gruppo {
    QString nome;
    bool speciale = false; // "(senza genere)" and the like: listed last
    int schede = 0;
    int conValore = 0; // cards whose value was read
    Somma valore = 0;
    // The mean of the values read, rounded half up to the cent; 0 when none was.
    Somma media() const;
};

// A card whose value could not be read, to be named to the user.
struct SchedaSenzaValore {
    int posizione = 0;
    QString titolo;
    QString valore; // as stored; empty for an empty field
};

struct Statistiche {
    int schede = 0;
    int conValore = 0;
    Somma totale = 0;
    int inVendita = 0;
    int inVenditaConValore = 0;
    Somma valoreInVendita = 0;
    // The most valuable card (the first of equals); position 0 when no value was read.
    Centesimi massimo = 0;
    int posizioneMassimo = 0;
    QString titoloMassimo;
    int vuoti = 0;
    int nonLeggibili = 0;
    std::vector<SchedaSenzaValore> senzaValore; // in archive order

    // Genres by value, decades in time order, rarities and states by number of cards;
    // the groups of cards that leave the field empty or unreadable come last.
    std::vector<Gruppo> generi;
    std::vector<Gruppo> decenni;
    std::vector<Gruppo> rarita;
    std::vector<Gruppo> stati;

    Somma media() const;
};

inline const QString kSenzaGenere = QStringLiteral("(senza genere)");
inline const QString kSenzaAnno = QStringLiteral("(senza anno)");
inline const QString kAnnoNonLeggibile = QStringLiteral("(anno non leggibile)");
inline const QString kSenzaRarita = QStringLiteral("(senza rarità)");
inline const QString kSenzaStato = QStringLiteral("(senza stato)");

// The decade of a year field: "1970–1979" for any four digits from 1000; kSenzaAnno or
// kAnnoNonLeggibile otherwise. Returns the decade's first year, or -1 / -2.
int decennio(std::string_view anno);
QString nomeDecennio(int decennio);

// Whether the for-sale field says "Sì".
bool inVendita(std::string_view bytes);

// Takes cards one by one and gives the statistics at the end.
class Accumulatore {
  public:
    Accumulatore();
    void aggiungi(const TScheda& scheda, int posizione);
    Statistiche risultato();

  private:
    struct Parziale {
        int schede = 0;
        int conValore = 0;
        Somma valore = 0;
        void conta(const Valore& v);
    };
    std::vector<Gruppo> gruppi(Raggruppatore& r, const std::vector<Parziale>& parziali) const;

    Statistiche m_s;
    Raggruppatore m_generi;
    Raggruppatore m_rarita;
    Raggruppatore m_stati;
    std::vector<Parziale> m_perGenere, m_perRarita, m_perStato;
    std::unordered_map<int, Parziale> m_perDecennio;
};

// The statistics of the archive at `path`: one scan, read-only in effect (the archive is
// opened as every window opens it). Throws EArchivioAccess.
Statistiche calcola(const QString& path);

} // namespace statistiche
