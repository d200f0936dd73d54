/*
 * Builds synthetic vinyl-catalogue cards deterministically from a seed and a card index, and
 * writes them to disk as an archive file. `card` fills every field of one record from its own
 * random stream. `writeArchive` streams the raw records to a file in blocks. `collection` takes
 * cards from the fixed seed 7 and overrides states, rarities and a few values so that every case
 * appears.
 */
#include "ArchiveGenerator.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <random>
#include <vector>

namespace generator {
namespace {

const std::array<const char*, 16> kTitoli = {
    "Canzoni d'autunno", "Notte à Parigi", "Blue Train", "Città aperta", "Kind of Blue", "Perché no",
    "L'ultima età", "Café Society", "Mare d'inverno", "Gioventù bruciata", "Abbey Road", "Più in alto",
    "Señor Tambourine", "Naïve melodies", "Così è", "Dark Side Élite"};
const std::array<const char*, 12> kArtisti = {
    "Lucio Bàttisti", "Mina", "Fabrizio De André", "The Beatles", "Miles Davis", "Franco Battiato",
    "Björk", "Nicolò Fabi", "Pink Floyd", "Ornella Vanoni", "Sigur Rós", "Mía Fernández"};
const std::array<const char*, 10> kGeneri = {"Rock", "Jazz", "Cantautorato", "Pop", "Classica",
                                              "Elettronica", "Blues", "Progressive", "Soul", "Folk"};
const std::array<const char*, 8> kNazioni = {"Italia", "Regno Unito", "Stati Uniti", "Francia",
                                              "Germania", "Islanda", "Spagna", "Giappone"};
const std::array<const char*, 6> kTipi = {"LP 33 giri", "45 giri", "EP", "Doppio LP", "Picture disc", "Mix 12\""};

template <typename A>
QString pick(std::mt19937& rng, const A& a)
{
    // Draws one generator value and takes it modulo the array size, so every call advances the
    // stream by exactly one step.
    return QString::fromUtf8(a[rng() % a.size()]);
}

} // namespace

TScheda card(std::uint32_t seed, int index)
{
    // The stream depends only on seed and index, so the same pair always rebuilds the same card.
    // Each field's draws come in a fixed order; inserting or reordering a draw changes every field
    // after it and so every generated archive.
    std::mt19937 rng(seed * 2654435761u + static_cast<std::uint32_t>(index));
    TScheda s = emptyScheda();
    // The volume number runs from 1 to 97; index 100 gives 100 % 97 + 1 = 4, " vol. 4".
    putText(s, Campo::Titolo, pick(rng, kTitoli) + QStringLiteral(" vol. %1").arg(index % 97 + 1));
    putText(s, Campo::Tipologia, pick(rng, kTipi));
    putText(s, Campo::Editore, pick(rng, kArtisti));
    putText(s, Campo::Serie, QStringLiteral("Etichetta %1").arg(rng() % 40));
    putText(s, Campo::Descrizione, QStringLiteral("Lato A: %1; Lato B: %2").arg(pick(rng, kTitoli), pick(rng, kTitoli)));
    putText(s, Campo::Anno, QString::number(1950 + rng() % 75));
    // Gives "0,00" up to "499,99"; the cents are padded to two digits, so 7 becomes "07".
    putText(s, Campo::Valore, QStringLiteral("%1,%2").arg(rng() % 500).arg(rng() % 100, 2, 10, QLatin1Char('0')));
    putText(s, Campo::Dimensioni, QStringLiteral("30 cm"));
    putText(s, Campo::Carta, pick(rng, kGeneri));
    // One card in four, on average, gets the high rarity.
    putText(s, Campo::Rarita, rng() % 4 == 0 ? QStringLiteral("Rarità alta") : QStringLiteral("Comune"));
    putText(s, Campo::Mittente, pick(rng, kNazioni));
    // Minutes 30 to 79 and seconds padded to two digits, from "30:00" to "79:59".
    putText(s, Campo::IndirizzoMit, QStringLiteral("%1:%2").arg(30 + rng() % 50).arg(rng() % 60, 2, 10, QLatin1Char('0')));
    // Five-digit zero-padded code: 42 gives "CAT-00042".
    putText(s, Campo::Destinatario, QStringLiteral("CAT-%1").arg(rng() % 100000, 5, 10, QLatin1Char('0')));
    // About one card in three gets this note; the others store empty text.
    putText(s, Campo::IndirizzoDes, rng() % 3 == 0 ? QStringLiteral("Graffi leggeri sul lato B") : QString());
    putText(s, Campo::Testo, QStringLiteral("Busta interna con testi"));
    putText(s, Campo::Data, QStringLiteral("Nero"));
    putText(s, Campo::Francobollo, QStringLiteral("180 g"));
    putText(s, Campo::Timbro, QStringLiteral("Prima stampa"));
    putText(s, Campo::Stato, QStringLiteral("Ottimo"));
    putText(s, Campo::Luogo, QStringLiteral("Scaffale %1").arg(rng() % 20));
    putText(s, Campo::Note, QStringLiteral("Acquistato a %1 nel %2 — prezzo €").arg(pick(rng, kNazioni)).arg(1990 + rng() % 35));
    // Three draws in ten land here, so about 30% of the cards are for sale.
    putText(s, Campo::InVendita, rng() % 10 < 3 ? kInVenditaSi : kInVenditaNo);
    return s;
}

bool writeArchive(const QString& path, int count, std::uint32_t seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Cards are gathered up to 1024 at a time, so the file is written in large chunks rather than
    // one record per call.
    std::vector<char> block;
    block.reserve(1024 * kSchedaSize);
    for (int i = 0; i < count; ++i) {
        const TScheda s = card(seed, i);
        // Appends the card's raw bytes, exactly kSchedaSize of them, from the object's memory.
        block.insert(block.end(), reinterpret_cast<const char*>(&s), reinterpret_cast<const char*>(&s) + kSchedaSize);
        // Writes the block when it is full and also after the last card. For 2500 cards, that
        // means writes of 1024, 1024 and 452 records. With a count of 0 or less, nothing is
        // written and the truncated file stays empty.
        if (block.size() >= 1024 * kSchedaSize || i + 1 == count) {
            // A short write is treated as failure, and the partial file is left in place.
            if (f.write(block.data(), static_cast<qint64>(block.size())) != static_cast<qint64>(block.size()))
                return false;
            block.clear();
        }
    }
    return f.flush();
}

std::vector<TScheda> collection(int count)
{
    static const std::array<const char*, 6> states = {"Ottimo (NM)",   "Buono (VG+)", "Ottimo (NM)",
                                                      "Discreto (VG)", "Mint (M)",    "Buono (VG+)"};
    static const std::array<const char*, 4> rarities = {"Comune", "Non comune", "Rara", "Comune"};
    std::vector<TScheda> out;
    for (int i = 0; i < count; ++i) {
        TScheda s = card(7, i);
        // i * 7 % 6 gives 0, 1, 2, 3, 4, 5 for the first six cards, so every entry of `states`
        // appears.
        putText(s, Campo::Stato, QString::fromUtf8(states[static_cast<std::size_t>(i * 7 % 6)]));
        // i * 5 % 4 gives 0, 1, 2, 3 for the first four cards, so every entry of `rarities`
        // appears.
        putText(s, Campo::Rarita, QString::fromUtf8(rarities[static_cast<std::size_t>(i * 5 % 4)]));
        out.push_back(s);
    }
    // Only with at least 13 cards do indices 3, 5, 8 and 11 exist.
    if (count > 12) {
        putText(out[3], Campo::Valore, QStringLiteral("1.250,00"));
        putText(out[8], Campo::Valore, QStringLiteral("circa 40"));
        putText(out[11], Campo::Valore, QString());
        putText(out[5], Campo::Carta, QString());
    }
    return out;
}

} // namespace generator
