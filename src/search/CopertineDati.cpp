/*
 * Keeps the cover wall's cards as a list of positions plus one byte pool that holds seven
 * length-prefixed Windows-1252 fields for each card, and filters them by typed text. carica()
 * fills it from the archive, either with every card's texts or with only the first cards' texts
 * and the rest known by position; prendiTesti() can later take over a full reading of the same
 * cards. bytes() walks a card's fields by their length bytes, and testo(), descrizione() and
 * corrisponde() all read through it. The pool begins with seven empty fields, which every card
 * added by position alone points to.
 */
#include "search/CopertineDati.h"

#include "platform/Cp1252.h"
#include "search/HitRule.h"
#include "storage/Archivio.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace {

// The n-th entry is stored as the n-th field, and bytes() finds a field by counting, so it is read
// back as the n-th Testo value: this order and the Testo enum must stay in step.
constexpr std::array<Campo, CopertineDati::kTesti> kCampiMostrati = {
    Campo::Titolo, Campo::Editore, Campo::Anno, Campo::Valore, Campo::Serie, Campo::Destinatario, Campo::Carta};
// The fields the filter looks in: title, artist, label, catalogue code, genre.
constexpr std::array<CopertineDati::Testo, 5> kFiltrati = {CopertineDati::Testo::Titolo, CopertineDati::Testo::Artista,
                                                           CopertineDati::Testo::Etichetta,
                                                           CopertineDati::Testo::Codice, CopertineDati::Testo::Genere};

} // namespace

void CopertineDati::azzera()
{
    // Seven zero length bytes at offset 0: the texts of every card added by position only.
    m_pool.assign(kTesti, '\0');
    m_schede.clear();
    m_senzaTesti = 0;
}

void CopertineDati::aggiungi(const TScheda& scheda, int posizione)
{
    // A pool never set up lacks the empty fields at offset 0, so they go in before the first card.
    if (m_pool.empty())
        azzera();
    m_schede.push_back(Scheda{posizione, static_cast<std::uint32_t>(m_pool.size())});
    // Kept as stored, blanks included, so that the filter matches as the search does;
    // trimmed when shown.
    for (const Campo campo : kCampiMostrati) {
        const std::string_view raw = rawText(scheda, campo);
        // One length byte per field, then its bytes: a card whose first fields are "AB" and "C"
        // begins 2, 'A', 'B', 1, 'C'.
        m_pool += static_cast<char>(raw.size());
        m_pool += raw;
    }
}

void CopertineDati::aggiungi(int posizione)
{
    if (m_pool.empty())
        azzera();
    m_schede.push_back(Scheda{posizione, 0});
    ++m_senzaTesti;
}

void CopertineDati::carica(const QString& path, const std::vector<int>* posizioni, int conTesti)
{
    azzera();
    // A negative conTesti reads the texts of every card.
    const std::size_t letti = conTesti < 0 ? std::numeric_limits<std::size_t>::max() : std::size_t(conTesti);
    TArchivio archivio;
    archivio.open(path);
    const int count = archivio.count();
    if (!posizioni) {
        m_schede.reserve(static_cast<std::size_t>(count));
        // Room for short fields: most cards fit, and a longer one only moves the pool.
        m_pool.reserve(std::min(letti, static_cast<std::size_t>(count)) * 96);
        TScheda scheda;
        while (!archivio.atEnd() && m_schede.size() < letti) {
            archivio.read(scheda);
            aggiungi(scheda, archivio.position());
        }
        // The cards after those read are taken as consecutive positions: with 10 cards and
        // conTesti 3, cards 1 to 3 are read and 4 to 10 added by position.
        for (int p = static_cast<int>(m_schede.size()) + 1; p <= count; ++p)
            aggiungi(p);
        archivio.close();
        return;
    }
    m_schede.reserve(posizioni->size());
    // The positions ascend, so everything from the first one above the archive's count onward is
    // left out.
    const auto fine = std::upper_bound(posizioni->begin(), posizioni->end(), count);
    if (letti < posizioni->size()) {
        // The first cards of a list, each by its position.
        TScheda scheda;
        for (auto p = posizioni->begin(); p != fine; ++p) {
            if (*p < 1)
                continue;
            // Cards holding texts so far: all those added, minus those added by position only.
            if (m_schede.size() - static_cast<std::size_t>(m_senzaTesti) < letti) {
                // seek takes a zero-based index, while positions start at 1.
                archivio.seek(*p - 1);
                archivio.read(scheda);
                aggiungi(scheda, *p);
            } else {
                aggiungi(*p);
            }
        }
        archivio.close();
        return;
    }
    archivio.close();
    // The whole list, read in archive order in one pass, which is what a sequential
    // read does best.
    std::size_t next = 0;
    forEachCard(path, [&](const TScheda& scheda, int posizione) {
        // Both sequences ascend, so this skips the listed positions the archive has already
        // passed; a listed position the archive never reaches is never added.
        while (next < posizioni->size() && (*posizioni)[next] < posizione)
            ++next;
        if (next < posizioni->size() && (*posizioni)[next] == posizione)
            aggiungi(scheda, posizione);
    });
}

bool CopertineDati::prendiTesti(CopertineDati&& tutte)
{
    // Only a complete reading with the same positions, index by index, may replace this one; on
    // any mismatch this object is left as it was.
    if (tutte.count() != count() || !tutte.completa())
        return false;
    for (int i = 0; i < count(); ++i)
        if (tutte.posizione(i) != posizione(i))
            return false;
    *this = std::move(tutte);
    return true;
}

std::string_view CopertineDati::bytes(int i, Testo testo) const
{
    const char* at = m_pool.data() + m_schede[static_cast<std::size_t>(i)].offset;
    // Each step skips one field by its length byte: with fields "AB" and "C", asking for the
    // second moves 3 bytes and returns "C".
    for (int t = 0; t < static_cast<int>(testo); ++t)
        at += 1 + static_cast<unsigned char>(*at);
    return {at + 1, static_cast<unsigned char>(*at)};
}

QString CopertineDati::testo(int i, Testo testo) const
{
    const std::string_view b = trimRaw(bytes(i, testo));
    return cp1252::decode(b.data(), static_cast<qsizetype>(b.size()));
}

QString CopertineDati::descrizione(int i) const
{
    QStringList parti;
    const QString titolo = testo(i, Testo::Titolo);
    // A card with title "Abbey Road", no artist, year "1969" and value "30" reads "Abbey Road -
    // 1969 - € 30".
    parti << (titolo.isEmpty() ? QStringLiteral("(senza titolo)") : titolo);
    if (const QString artista = testo(i, Testo::Artista); !artista.isEmpty())
        parti << artista;
    if (const QString anno = testo(i, Testo::Anno); !anno.isEmpty())
        parti << anno;
    if (const QString valore = testo(i, Testo::Valore); !valore.isEmpty())
        parti << QStringLiteral("€ ") + valore;
    return parti.join(QStringLiteral(" - "));
}

bool CopertineDati::corrisponde(int i, std::string_view needle) const
{
    // Looks at the stored bytes, blanks included, of the five filtered fields and stops at the
    // first one that matches.
    return std::any_of(kFiltrati.begin(), kFiltrati.end(),
                       [&](Testo t) { return containsFolded(bytes(i, t), needle); });
}

std::size_t CopertineDati::memoriaUsata() const
{
    // Capacities, not sizes: the room reserved in carica() counts as well.
    return m_pool.capacity() + m_schede.capacity() * sizeof(Scheda);
}

std::vector<int> filtraCopertine(const CopertineDati& dati, QStringView typed, const std::vector<int>* fra)
{
    std::vector<int> out;
    if (trimControls(typed).isEmpty()) {
        out.resize(static_cast<std::size_t>(dati.count()));
        for (int i = 0; i < dati.count(); ++i)
            out[static_cast<std::size_t>(i)] = i;
        return out;
    }
    const std::optional<std::string> needle = foldedNeedle(typed);
    if (!needle)
        return out; // a character no card can hold
    // Only the indices in fra are tested, and the result keeps their order.
    if (fra) {
        std::copy_if(fra->begin(), fra->end(), std::back_inserter(out),
                     [&](int i) { return dati.corrisponde(i, *needle); });
        return out;
    }
    for (int i = 0; i < dati.count(); ++i)
        if (dati.corrisponde(i, *needle))
            out.push_back(i);
    return out;
}

// With prima "bea" and dopo "Beatles", both lowered to ASCII, "beatles" holds "bea", so the result
// is true; a blank dopo after a non-blank prima gives false, since a blank filter shows more.
bool restringe(QStringView prima, QStringView dopo)
{
    // An empty filter showed everything; otherwise every card that holds the new text
    // holds the old one when the old text is part of the new one.
    return trimControls(prima).isEmpty() ||
           (!trimControls(dopo).isEmpty() && asciiLower(dopo).contains(asciiLower(prima)));
}
