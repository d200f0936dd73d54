#include "search/CopertineDati.h"

#include "platform/Cp1252.h"
#include "search/HitRule.h"
#include "storage/Archivio.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::array<Campo, CopertineDati::kTesti> kCampiMostrati = {
    Campo::Titolo, Campo::Editore, Campo::Anno, Campo::Valore, Campo::Serie, Campo::Destinatario, Campo::Carta};
// The fields the filter looks in: title, artist, label, catalogue code, genre.
constexpr std::array<CopertineDati::Testo, 5> kFiltrati = {CopertineDati::Testo::Titolo, CopertineDati::Testo::Artista,
                                                           CopertineDati::Testo::Etichetta,
                                                           CopertineDati::Testo::Codice, CopertineDati::Testo::Genere};

} // namespace

void CopertineDati::aggiungi(const TScheda& scheda, int posizione)
{
    m_schede.push_back(Scheda{posizione, static_cast<std::uint32_t>(m_pool.size())});
    // Kept as stored, blanks included, so that the filter matches as the search does;
    // trimmed when shown.
    for (const Campo campo : kCampiMostrati) {
        const std::string_view raw = rawText(scheda, campo);
        m_pool += static_cast<char>(raw.size());
        m_pool += raw;
    }
}

void CopertineDati::carica(const QString& path, const std::vector<int>* posizioni)
{
    m_pool.clear();
    m_schede.clear();
    if (!posizioni) {
        forEachCard(
            path,
            [this](int count) {
                m_schede.reserve(static_cast<std::size_t>(count));
                // Room for short fields: most cards fit, and a longer one only moves the pool.
                m_pool.reserve(static_cast<std::size_t>(count) * 96);
            },
            [this](const TScheda& scheda, int posizione) { aggiungi(scheda, posizione); });
        return;
    }
    // The cards of a list: read in archive order, each by its position. A list of most of
    // the archive is read in one pass, which is what a sequential read does best.
    std::size_t next = 0;
    forEachCard(
        path, [this, posizioni](int) { m_schede.reserve(posizioni->size()); },
        [&](const TScheda& scheda, int posizione) {
            while (next < posizioni->size() && (*posizioni)[next] < posizione)
                ++next;
            if (next < posizioni->size() && (*posizioni)[next] == posizione)
                aggiungi(scheda, posizione);
        });
}

std::string_view CopertineDati::bytes(int i, Testo testo) const
{
    const char* at = m_pool.data() + m_schede[static_cast<std::size_t>(i)].offset;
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
    return std::any_of(kFiltrati.begin(), kFiltrati.end(),
                       [&](Testo t) { return containsFolded(bytes(i, t), needle); });
}

std::size_t CopertineDati::memoriaUsata() const
{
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

bool restringe(QStringView prima, QStringView dopo)
{
    // An empty filter showed everything; otherwise every card that holds the new text
    // holds the old one when the old text is part of the new one.
    return trimControls(prima).isEmpty() ||
           (!trimControls(dopo).isEmpty() && asciiLower(dopo).contains(asciiLower(prima)));
}
