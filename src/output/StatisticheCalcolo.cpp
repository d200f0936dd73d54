/*
 * Computes the collection statistics in one pass over the archive. calcola hands every card to an
 * Accumulatore, whose aggiungi reads the value field with leggiValore, updates the archive totals
 * and adds the card to partials kept per genre, rarity and state text and per decade. During the
 * scan, Raggruppatore only gives each distinct trimmed raw text a dense id. When risultato runs,
 * those ids are merged into case- and blank-insensitive groups, the partials are summed per group
 * and each list is sorted. The formatting helpers turn cents and counts into Italian text with
 * dots between thousands.
 */
#include "output/StatisticheCalcolo.h"

#include "editor/Valore.h"
#include "platform/Cp1252.h"
#include "storage/Archivio.h"

#include <QHash>

#include <algorithm>

namespace statistiche {

namespace {

// Field bytes are Windows-1252, so group names and stored values pass through this before they are
// shown.
QString decoded(std::string_view b)
{
    return cp1252::decode(b.data(), static_cast<qsizetype>(b.size()));
}

// Decimal digits of a non-negative amount, with a '.' every three from the right.
QString migliaia(Somma n)
{
    // Digits are built right to left, and the do-while gives "0" for 0. Example: 1234567 gives
    // "1234567", then dots go in at index 4 and then index 1, giving "1.234.567".
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n > 0);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return digits;
}

constexpr int kSenzaAnnoCodice = -1;
constexpr int kAnnoNonLeggibileCodice = -2;

} // namespace

// Example traces: "12,5" gives euro 12 and one decimal 5, padded to 50, so 1250 cents. ",50" gives
// 50 cents. A lone "," sets no digit and is unreadable. A minus sign is rejected, so a read value
// is never negative.
Valore leggiValore(std::string_view bytes)
{
    const std::string_view b = trimRaw(bytes);
    if (b.empty())
        return {Valore::Stato::Vuoto, 0};
    Centesimi euro = 0;
    Centesimi cents = 0;
    int decimali = 0;
    bool virgola = false;
    bool cifre = false;
    for (const char ch : b) {
        if (ch == ',') {
            if (virgola)
                return {Valore::Stato::NonLeggibile, 0};
            virgola = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            return {Valore::Stato::NonLeggibile, 0};
        cifre = true;
        const int d = ch - '0';
        // decimali keeps counting past two so the branch below can tell there were extra decimals;
        // only the first two decimals go into cents.
        if (!virgola)
            euro = euro * 10 + d; // at most 12 digits: no overflow
        else if (decimali++ < 2)
            cents = cents * 10 + d;
    }
    if (!cifre)
        return {Valore::Stato::NonLeggibile, 0};
    // At this point every byte is a digit or the single comma, so the Latin-1 conversion is exact.
    // The normalized text is split at its comma into euros and cents.
    if (decimali > 2) {
        // More decimals than cents: rounded as the editor rounds when the field is left,
        // so that a card counts here what the editor would show for it.
        const QString normale = valore::normalize(QString::fromLatin1(b.data(), static_cast<qsizetype>(b.size())));
        const qsizetype comma = normale.indexOf(u',');
        return {Valore::Stato::Letto, normale.left(comma).toLongLong() * 100 + normale.mid(comma + 1).toInt()};
    }
    for (int i = decimali; i < 2; ++i)
        cents *= 10;
    return {Valore::Stato::Letto, euro * 100 + cents};
}

// Example: -123456 cents gives "-", then "1.234" for the 1234 euros, then 56 written as two
// digits. 5 cents would be written ",05".
QString euro(Somma centesimi)
{
    const bool negativo = centesimi < 0;
    const Somma n = negativo ? -centesimi : centesimi;
    const int cents = static_cast<int>(n % 100);
    return (negativo ? QStringLiteral("-") : QString()) + migliaia(n / 100) + u',' + QChar(u'0' + cents / 10) +
           QChar(u'0' + cents % 10);
}

QString euroConSimbolo(Somma centesimi)
{
    return QStringLiteral("€ ") + euro(centesimi);
}

QString numero(long long n)
{
    // The value is negated as a Somma, so even the lowest long long does not overflow.
    return n < 0 ? u'-' + migliaia(-static_cast<Somma>(n)) : migliaia(n);
}

QString chiaveGruppo(const QString& testo)
{
    // simplified trims the ends and turns inner runs of whitespace into one space; case folding
    // then makes " ROCK" and "rock" the same key.
    return testo.simplified().toCaseFolded();
}

Raggruppatore::Raggruppatore(QString senzaNome) : m_etichettaVuoto(std::move(senzaNome)) {}

// The transparent hash and equal_to<> allow lookup by string_view, so a std::string is built only
// for a new text. Ids are dense, so a new id equals the previous count of texts.
int Raggruppatore::aggiungi(std::string_view bytes)
{
    const std::string_view b = trimRaw(bytes);
    const auto it = m_ids.find(b);
    if (it != m_ids.end())
        return it->second;
    const int id = static_cast<int>(m_testi.size());
    const auto inserted = m_ids.emplace(std::string(b), id).first;
    // The view points at the map's key; unordered_map nodes do not move on rehash, so the view
    // stays valid.
    m_testi.emplace_back(inserted->first);
    return id;
}

// The merge is rebuilt from scratch on each call. Texts are visited in id order, so on equal card
// counts the spelling seen first keeps the name. Example: "rock" on 3 cards and "Rock " on 5 share
// the key "rock", and the group is named "Rock".
void Raggruppatore::unisci(const std::vector<int>& schede)
{
    m_gruppoDi.assign(m_testi.size(), -1);
    m_nomi.clear();
    m_senzaNome = -1;
    QHash<QString, int> perChiave;
    std::vector<int> usoNome; // cards of the spelling that names each group
    for (std::size_t id = 0; id < m_testi.size(); ++id) {
        const QString testo = decoded(m_testi[id]);
        const QString chiave = chiaveGruppo(testo);
        // A text beyond the given counts weighs 0 cards and never takes over a name.
        const int uso = id < schede.size() ? schede[id] : 0;
        auto it = perChiave.find(chiave);
        if (it == perChiave.end()) {
            it = perChiave.insert(chiave, static_cast<int>(m_nomi.size()));
            m_nomi.push_back(chiave.isEmpty() ? m_etichettaVuoto : testo.simplified());
            usoNome.push_back(uso);
            // Blank-only texts give the empty key. That group keeps its label and is never renamed
            // by the branch below.
            if (chiave.isEmpty())
                m_senzaNome = *it;
        } else if (!chiave.isEmpty() && uso > usoNome[static_cast<std::size_t>(*it)]) {
            m_nomi[static_cast<std::size_t>(*it)] = testo.simplified();
            usoNome[static_cast<std::size_t>(*it)] = uso;
        }
        m_gruppoDi[id] = *it;
    }
}

Somma Gruppo::media() const
{
    // Rounds half up in integers: (2v + n) / 2n. Example: 1001 cents over 2 cards gives (2002 + 2)
    // / 4 = 501, so 5,01.
    return conValore > 0 ? (2 * valore + conValore) / (2 * Somma(conValore)) : 0;
}

Somma Statistiche::media() const
{
    return conValore > 0 ? (2 * totale + conValore) / (2 * Somma(conValore)) : 0;
}

// Examples: "1975" gives 1970, "" gives -1, and "0975", "197" or "19a5" give -2.
int decennio(std::string_view anno)
{
    const std::string_view b = trimRaw(anno);
    if (b.empty())
        return kSenzaAnnoCodice;
    if (b.size() != 4 || b[0] < '1' || b[0] > '9')
        return kAnnoNonLeggibileCodice;
    int year = 0;
    for (const char ch : b) {
        if (ch < '0' || ch > '9')
            return kAnnoNonLeggibileCodice;
        year = year * 10 + (ch - '0');
    }
    return year / 10 * 10;
}

QString nomeDecennio(int decennio)
{
    if (decennio == kSenzaAnnoCodice)
        return kSenzaAnno;
    if (decennio < 0)
        return kAnnoNonLeggibile;
    return QString::number(decennio) + u'–' + QString::number(decennio + 9);
}

bool inVendita(std::string_view bytes)
{
    // This is an exact byte comparison after trimming, so a different case or any other text
    // counts as not for sale.
    return trimRaw(bytes) == std::string_view("S\xEC", 2);
}

void Accumulatore::Parziale::conta(const Valore& v)
{
    ++schede;
    if (v.letto()) {
        ++conValore;
        valore += v.centesimi;
    }
}

Accumulatore::Accumulatore() : m_generi(kSenzaGenere), m_rarita(kSenzaRarita), m_stati(kSenzaStato) {}

void Accumulatore::aggiungi(const TScheda& scheda, int posizione)
{
    const Valore v = leggiValore(rawText(scheda, Campo::Valore));
    ++m_s.schede;
    if (v.letto()) {
        ++m_s.conValore;
        m_s.totale += v.centesimi;
        // posizioneMassimo 0 means no value has been read yet; the strict > keeps the earliest of
        // equal maxima.
        if (m_s.posizioneMassimo == 0 || v.centesimi > m_s.massimo) {
            m_s.massimo = v.centesimi;
            m_s.posizioneMassimo = posizione;
            m_s.titoloMassimo = takeText(scheda, Campo::Titolo);
        }
    } else {
        (v.stato == Valore::Stato::Vuoto ? m_s.vuoti : m_s.nonLeggibili) += 1;
        m_s.senzaValore.push_back(
            {posizione, takeText(scheda, Campo::Titolo), decoded(trimmedRawText(scheda, Campo::Valore))});
    }
    if (inVendita(rawText(scheda, Campo::InVendita))) {
        ++m_s.inVendita;
        if (v.letto()) {
            ++m_s.inVenditaConValore;
            m_s.valoreInVendita += v.centesimi;
        }
    }

    // Every id of r comes through here and ids are dense, so a new id is one past the end and
    // resize adds exactly its slot.
    auto conta = [&v](Raggruppatore& r, std::vector<Parziale>& parziali, std::string_view bytes) {
        const auto id = static_cast<std::size_t>(r.aggiungi(bytes));
        if (id >= parziali.size())
            parziali.resize(id + 1);
        parziali[id].conta(v);
    };
    conta(m_generi, m_perGenere, rawText(scheda, Campo::Carta));
    conta(m_rarita, m_perRarita, rawText(scheda, Campo::Rarita));
    conta(m_stati, m_perStato, rawText(scheda, Campo::Stato));
    m_perDecennio[decennio(rawText(scheda, Campo::Anno))].conta(v);
}

// Runs the merge, names each group, marks the empty-text group as speciale, and then sums each
// text's partial into its group.
std::vector<Gruppo> Accumulatore::gruppi(Raggruppatore& r, const std::vector<Parziale>& parziali) const
{
    std::vector<int> schede;
    schede.reserve(parziali.size());
    for (const Parziale& p : parziali)
        schede.push_back(p.schede);
    r.unisci(schede);
    std::vector<Gruppo> out(static_cast<std::size_t>(r.gruppi()));
    for (int g = 0; g < r.gruppi(); ++g) {
        out[static_cast<std::size_t>(g)].nome = r.nome(g);
        out[static_cast<std::size_t>(g)].speciale = g == r.senzaNome();
    }
    for (std::size_t id = 0; id < parziali.size(); ++id) {
        Gruppo& g = out[static_cast<std::size_t>(r.gruppoDi(static_cast<int>(id)))];
        g.schede += parziali[id].schede;
        g.conValore += parziali[id].conValore;
        g.valore += parziali[id].valore;
    }
    return out;
}

Statistiche Accumulatore::risultato()
{
    // A special group sorts after any other; the rest go by higher value, then more cards, then
    // name.
    auto perValore = [](const Gruppo& a, const Gruppo& b) {
        if (a.speciale != b.speciale)
            return b.speciale;
        if (a.valore != b.valore)
            return a.valore > b.valore;
        if (a.schede != b.schede)
            return a.schede > b.schede;
        return a.nome < b.nome;
    };
    auto perSchede = [](const Gruppo& a, const Gruppo& b) {
        if (a.speciale != b.speciale)
            return b.speciale;
        if (a.schede != b.schede)
            return a.schede > b.schede;
        return a.nome < b.nome;
    };
    m_s.generi = gruppi(m_generi, m_perGenere);
    std::sort(m_s.generi.begin(), m_s.generi.end(), perValore);
    m_s.rarita = gruppi(m_rarita, m_perRarita);
    std::sort(m_s.rarita.begin(), m_s.rarita.end(), perSchede);
    m_s.stati = gruppi(m_stati, m_perStato);
    std::sort(m_s.stati.begin(), m_s.stati.end(), perSchede);

    std::vector<int> decenni;
    for (const auto& [d, p] : m_perDecennio)
        decenni.push_back(d);
    // Years first in time order, then the cards without a year, then those unreadable.
    std::sort(decenni.begin(), decenni.end(), [](int a, int b) {
        // Decades ascend; of the codes, -1 comes before -2, so cards with no year precede
        // unreadable years.
        if ((a < 0) != (b < 0))
            return b < 0;
        return a < 0 ? a > b : a < b;
    });
    m_s.decenni.clear();
    for (const int d : decenni) {
        const Parziale& p = m_perDecennio[d];
        m_s.decenni.push_back({nomeDecennio(d), d < 0, p.schede, p.conValore, p.valore});
    }
    // Moves the result out. The accumulator keeps a moved-from copy, so the result is taken once,
    // after the last card.
    return std::move(m_s);
}

Statistiche calcola(const QString& path)
{
    Accumulatore acc;
    forEachCard(path, [&](const TScheda& scheda, int posizione) { acc.aggiungi(scheda, posizione); });
    return acc.risultato();
}

} // namespace statistiche
