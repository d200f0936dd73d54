/*
 * Reads an archive into InventarioDati in one pass and sorts it for printing. carica() has
 * forEachCard report the card count first, to reserve the rows and the byte pool, and then passes
 * each card to aggiungi(). ordina() must run once after the last card: it turns raw genre ids into
 * merged, alphabetised group indices, totals each group and reorders the rows. Texts stay as
 * length-prefixed bytes in one string and are decoded on each testo() call.
 */
#include "output/InventarioDati.h"

#include "platform/Cp1252.h"
#include "storage/Archivio.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace statistiche;

namespace {

// The field of each Testo, in the order of the enumeration.
constexpr Campo kCampiTesti[InventarioDati::kTesti] = {Campo::Titolo,       Campo::Editore, Campo::Serie,
                                                       Campo::Destinatario, Campo::Anno,    Campo::Stato};

// Italian collation for genre names, artists and titles: case is ignored, and runs of digits
// compare as numbers.
QCollator collatore()
{
    QCollator c{QLocale(QLocale::Italian, QLocale::Italy)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true); // "vol. 2" before "vol. 10"
    return c;
}

} // namespace

InventarioDati::InventarioDati() : m_generi(kSenzaGenere) {}

void InventarioDati::carica(const QString& archivePath)
{
    forEachCard(
        archivePath,
        [&](int count) {
            m_righe.reserve(static_cast<std::size_t>(count));
            // A card's six texts are a hundred bytes or so; the pool grows if it needs to.
            m_pool.reserve(static_cast<std::size_t>(count) * 110);
        },
        [&](const TScheda& scheda, int posizione) { aggiungi(scheda, posizione); });
    ordina();
}

void InventarioDati::aggiungi(const TScheda& scheda, int posizione)
{
    // The genre is recorded as the raw id the Raggruppatore gives its text, and ordina() maps it
    // later. testi is the pool size before this card's texts are appended.
    Riga r{posizione, m_generi.aggiungi(rawText(scheda, Campo::Carta)), leggiValore(rawText(scheda, Campo::Valore)),
           m_pool.size()};
    for (const Campo c : kCampiTesti) {
        const std::string_view b = trimmedRawText(scheda, c);
        // Each text is stored as one length byte followed by its bytes, so a 5-byte title adds 6
        // bytes to the pool.
        m_pool.push_back(static_cast<char>(static_cast<unsigned char>(b.size())));
        m_pool.append(b);
    }
    // The running count and total cover only cards whose value was read.
    if (r.valore.letto()) {
        ++m_conValore;
        m_totale += r.valore.centesimi;
    }
    m_righe.push_back(r);
}

void InventarioDati::ordina()
{
    // Genres merged as the statistics merge them, then put in alphabetical order.
    std::vector<int> uso(static_cast<std::size_t>(m_generi.distinti()), 0);
    // The usage count of each raw genre is what unisci() merges by.
    for (const Riga& r : m_righe)
        ++uso[static_cast<std::size_t>(r.gruppo)];
    m_generi.unisci(uso);
    const QCollator collator = collatore();
    std::vector<int> ordineGruppi(static_cast<std::size_t>(m_generi.gruppi()));
    std::iota(ordineGruppi.begin(), ordineGruppi.end(), 0);
    // The unnamed genre sorts after every named one: when exactly one side is it, a precedes b
    // only if b is the unnamed genre.
    std::sort(ordineGruppi.begin(), ordineGruppi.end(), [&](int a, int b) {
        const bool sa = a == m_generi.senzaNome();
        const bool sb = b == m_generi.senzaNome();
        if (sa != sb)
            return sb;
        return collator.compare(m_generi.nome(a), m_generi.nome(b)) < 0;
    });
    // rango maps a merged group id to its place in print order; that place becomes the row's
    // gruppo and its index into m_gruppi.
    std::vector<int> rango(ordineGruppi.size());
    m_gruppi.assign(ordineGruppi.size(), Gruppo());
    for (std::size_t i = 0; i < ordineGruppi.size(); ++i) {
        rango[static_cast<std::size_t>(ordineGruppi[i])] = static_cast<int>(i);
        m_gruppi[i].nome = m_generi.nome(ordineGruppi[i]);
        m_gruppi[i].speciale = ordineGruppi[i] == m_generi.senzaNome();
    }
    for (Riga& r : m_righe) {
        r.gruppo = rango[static_cast<std::size_t>(m_generi.gruppoDi(r.gruppo))];
        Gruppo& g = m_gruppi[static_cast<std::size_t>(r.gruppo)];
        ++g.schede;
        if (r.valore.letto()) {
            ++g.conValore;
            g.valore += r.valore.centesimi;
        }
    }

    // Artist and title compared through their collation keys, made once per row.
    std::vector<QCollatorSortKey> artisti;
    std::vector<QCollatorSortKey> titoli;
    artisti.reserve(m_righe.size());
    titoli.reserve(m_righe.size());
    // The keys are built while m_righe is still in reading order, so inside the comparator
    // artisti[i] and titoli[i] describe the same row as at(i).
    for (int i = 0; i < righe(); ++i) {
        artisti.push_back(collator.sortKey(testo(i, Testo::Artista)));
        titoli.push_back(collator.sortKey(testo(i, Testo::Titolo)));
    }
    std::vector<int> ordine(m_righe.size());
    std::iota(ordine.begin(), ordine.end(), 0);
    std::sort(ordine.begin(), ordine.end(), [&](int a, int b) {
        const Riga& ra = at(a);
        const Riga& rb = at(b);
        if (ra.gruppo != rb.gruppo)
            return ra.gruppo < rb.gruppo;
        if (const int c = artisti[static_cast<std::size_t>(a)].compare(artisti[static_cast<std::size_t>(b)]))
            return c < 0;
        if (const int c = titoli[static_cast<std::size_t>(a)].compare(titoli[static_cast<std::size_t>(b)]))
            return c < 0;
        // Position breaks the remaining ties, so rows with equal artist and title print in a fixed
        // order.
        return ra.posizione < rb.posizione;
    });
    std::vector<Riga> ordinate;
    ordinate.reserve(m_righe.size());
    for (const int i : ordine)
        ordinate.push_back(at(i));
    // m_righe is replaced only after the sort, so the comparator reads the original order
    // throughout.
    m_righe = std::move(ordinate);
}

std::string_view InventarioDati::bytes(const Riga& r, Testo testo) const
{
    // Walks the pool from the row's offset, skipping one length byte plus its bytes for each
    // earlier text. For example, Etichetta, the third text, skips two entries.
    const char* p = m_pool.data() + r.testi;
    for (int i = 0; i < static_cast<int>(testo); ++i)
        p += 1 + static_cast<unsigned char>(*p);
    return {p + 1, static_cast<unsigned char>(*p)};
}

QString InventarioDati::testo(int riga, Testo testo) const
{
    const std::string_view b = bytes(at(riga), testo);
    return cp1252::decode(b.data(), static_cast<qsizetype>(b.size()));
}

QString InventarioDati::testoValore(int riga) const
{
    // A read value prints in euros, an empty one as "non indicato", and any other state as "non
    // leggibile".
    const Valore& v = valore(riga);
    switch (v.stato) {
    case Valore::Stato::Letto:
        return euroConSimbolo(v.centesimi);
    case Valore::Stato::Vuoto:
        return kValoreNonIndicato;
    case Valore::Stato::NonLeggibile:
        break;
    }
    return kValoreNonLeggibile;
}

bool InventarioDati::apreGruppo(int riga) const
{
    // Row 0 always opens a group; a later row opens one when its genre differs from the previous
    // row's. This relies on ordina() keeping each genre's rows together.
    return riga == 0 || gruppo(riga - 1) != gruppo(riga);
}

bool InventarioDati::chiudeGruppo(int riga) const
{
    // The last row always closes a group; an earlier row closes one when the next row's genre
    // differs.
    return riga + 1 == righe() || gruppo(riga + 1) != gruppo(riga);
}

std::size_t InventarioDati::memoriaUsata() const
{
    // Counts capacity rather than size, so space reserved but not yet used is included.
    return m_righe.capacity() * sizeof(Riga) + m_pool.capacity();
}
