/*
 * Packs the mapped rows into one byte buffer in the form the archive stores them, then decides
 * which rows go in. aggiungi turns each Riga into kCampiTesto length-prefixed code-page fields in
 * m_pool, records its marks and counts, and finds repeats through keys kept in m_prime. completa
 * frees m_prime once every row is added. For a mask of marks, inclusione tells which rows go in,
 * and scriviArchivio writes those rows into a new archive through scheda.
 */
#include "app/ImportaRighe.h"

#include "platform/Cp1252.h"

#include <cstring>

namespace importa {

namespace {

constexpr int kBloccoAvanzamento = 4096;

// Windows-1252 lower case: ASCII, the Latin-1 letters and Š Œ Ž Ÿ.
unsigned char minuscola(unsigned char c)
{
    // Upper-case Latin-1 letters sit 32 below their lower-case forms. 0xD7 in that range has no
    // lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

void Righe::reserve(int rows, std::size_t bytesPerRow)
{
    m_righe.reserve(static_cast<std::size_t>(rows));
    m_pool.reserve(static_cast<std::size_t>(rows) * (bytesPerRow + kCampiTesto));
    m_prime.reserve(static_cast<std::size_t>(rows));
}

void Righe::aggiungi(int line, const Riga& riga)
{
    // Fields the mapping already shortened count as cut from the start. ripete stays -1 until a
    // repeat is found below.
    Info info{static_cast<std::uint32_t>(m_pool.size()), line, riga.accorciati, 0, -1, 0};
    QString composto;
    for (int i = 0; i < kCampiTesto; ++i) {
        // Each field is a length byte followed by its bytes. The byte is written as 0 first, so an
        // empty text skipped here still leaves a field of length 0.
        const std::size_t lengthAt = m_pool.size();
        m_pool.push_back('\0');
        const QString* testo = &riga.testi[static_cast<std::size_t>(i)];
        if (testo->isEmpty())
            continue;
        // An accent written as a letter and a combining mark ("e" + U+0301) is one
        // character of the code page once composed.
        if (std::any_of(testo->begin(), testo->end(), [](QChar c) { return c.unicode() >= 0x300; })) {
            composto = testo->normalized(QString::NormalizationForm_C);
            testo = &composto;
        }
        // As putting the text into its field does it, straight into the buffer: trimmed,
        // each character one byte ('?' where the code page has none), cut to capacity.
        const int cap = kCampi[static_cast<std::size_t>(i)].capacity;
        QStringView t(*testo);
        while (!t.isEmpty() && t.front().unicode() <= 32)
            t = t.sliced(1);
        while (!t.isEmpty() && t.back().unicode() <= 32)
            t.chop(1);
        // Room for every character, given back below once the bytes are counted.
        const std::size_t room = static_cast<std::size_t>(std::min<qsizetype>(t.size(), cap));
        m_pool.resize(lengthAt + 1 + room);
        char* out = m_pool.data() + lengthAt + 1;
        int length = 0;
        bool unrepresentable = false;
        for (qsizetype k = 0; k < t.size(); ++k) {
            char16_t ch = t[k].unicode();
            if (QChar::isHighSurrogate(ch) && k + 1 < t.size() && QChar::isLowSurrogate(t[k + 1].unicode())) {
                ++k;
                // A surrogate pair counts as one character and is looked up as U+FFFF, so it takes
                // one byte, not two.
                ch = u'\xFFFF';
            }
            const unsigned char byte = ch < 0x80 ? static_cast<unsigned char>(ch)
                                                 : cp1252::fromUnicode(QChar::isSurrogate(ch) ? u'\xFFFF' : ch);
            if (byte == '?' && ch != u'?')
                unrepresentable = true;
            // Past capacity the loop keeps reading only to learn whether a dropped character is
            // unrepresentable. Once that is known nothing more can change, so it stops.
            if (length == cap) {
                info.tagliati |= 1u << i;
                // What is cut away is not stored; a character there that the code page
                // cannot hold is still worth knowing about.
                if (unrepresentable)
                    break;
                continue;
            }
            out[length++] = static_cast<char>(byte);
        }
        m_pool.resize(lengthAt + 1 + static_cast<std::size_t>(length));
        m_pool[lengthAt] = static_cast<char>(static_cast<unsigned char>(length));
        if (unrepresentable)
            info.nonRappresentabili |= 1u << i;
    }
    if (info.tagliati)
        info.segni |= Tagliata;
    if (info.nonRappresentabili)
        info.segni |= NonRappresentabile;
    if (riga.valoreNonLeggibile)
        info.segni |= ValoreNonLeggibile;
    if (riga.incompleta)
        info.segni |= Incompleta;
    m_righe.push_back(info);

    const int r = size() - 1;
    // The key is built from the bytes just stored, so texts that match once trimmed, converted and
    // cut count as one record.
    const std::string key = chiave(r, riga);
    if (!key.empty()) {
        // m_prime keeps the first row of each key, so every later copy points at that first row,
        // not at the copy before it.
        const auto [it, nuova] = m_prime.try_emplace(key, r);
        if (!nuova) {
            m_righe.back().ripete = it->second;
            m_righe.back().segni |= Ripetuta;
        }
    }
    const std::uint8_t segni = m_righe.back().segni;
    ++m_conteggi.righe;
    m_conteggi.tagliate += (segni & Tagliata) ? 1 : 0;
    m_conteggi.nonRappresentabili += (segni & NonRappresentabile) ? 1 : 0;
    m_conteggi.ripetute += (segni & Ripetuta) ? 1 : 0;
    m_conteggi.valoriNonLeggibili += (segni & ValoreNonLeggibile) ? 1 : 0;
    m_conteggi.incomplete += (segni & Incompleta) ? 1 : 0;
}

std::string Righe::chiave(int r, const Riga& riga) const
{
    if (!riga.perCampi) {
        const QString id = trimControls(riga.identita);
        // Field keys hold only bytes above 32 and \x01, so the \x02 prefix keeps an identity key
        // apart from them.
        return id.isEmpty() ? std::string() : '\x02' + id.toStdString();
    }
    std::string key;
    bool vuota = true;
    for (int c = 0; c < kCampiTesto; ++c) {
        for (char ch : bytes(r, static_cast<Campo>(c))) {
            const auto u = static_cast<unsigned char>(ch);
            // Blanks, control bytes and the no-break space are skipped and letters lower-cased, so
            // "The  Beatles" and "the beatles" match. The \x01 after each field keeps "AB","C"
            // apart from "A","BC".
            if (u <= 32 || u == 0xA0)
                continue;
            key.push_back(static_cast<char>(minuscola(u)));
            if (static_cast<Campo>(c) != Campo::Valore)
                vuota = false;
        }
        key.push_back('\x01');
    }
    // Rows with nothing but a value say nothing about being the same record.
    return vuota ? std::string() : key;
}

Inclusione Righe::inclusione(std::uint8_t escludi) const
{
    Inclusione out;
    out.m_stato.assign(m_righe.size(), Inclusione::kInclusa);
    // Repeats are handled apart: any other mark leaves a row out outright, while a repeated record
    // still sends one copy in.
    const std::uint8_t altri = escludi & static_cast<std::uint8_t>(~Ripetuta);
    // The row going in for each record, at the index of the record's first row.
    std::vector<std::int32_t> tenuta;
    if (escludi & Ripetuta)
        tenuta.assign(m_righe.size(), -1);
    for (std::size_t r = 0; r < m_righe.size(); ++r) {
        const Info& i = m_righe[r];
        if (i.segni & altri) {
            out.m_stato[r] = Inclusione::kEsclusa;
            continue;
        }
        if (!tenuta.empty()) {
            // A record is known by its first row. Example: row 0 is cut, rows 3 and 5 repeat it,
            // and the mask is Tagliata|Ripetuta. Row 0 is left out, row 3 goes in and sets
            // tenuta[0] to 3, and row 5 stores 3.
            const std::size_t prima = i.ripete >= 0 ? static_cast<std::size_t>(i.ripete) : r;
            if (tenuta[prima] >= 0) {
                out.m_stato[r] = tenuta[prima];
                continue;
            }
            tenuta[prima] = static_cast<std::int32_t>(r);
        }
        ++out.m_incluse;
    }
    return out;
}

std::string_view Righe::bytes(int r, Campo campo) const
{
    const int field = static_cast<int>(campo);
    if (r < 0 || r >= size() || field < 0 || field >= kCampiTesto)
        return {};
    const char* p = m_pool.data() + info(r).inizio;
    // Walks the length bytes from the row's start, one step for each field before the one asked
    // for.
    for (int i = 0; i < field; ++i)
        p += 1 + static_cast<unsigned char>(*p);
    return {p + 1, static_cast<unsigned char>(*p)};
}

QString Righe::testo(int r, Campo campo) const
{
    const std::string_view b = bytes(r, campo);
    return cp1252::decode(b.data(), static_cast<qsizetype>(b.size()));
}

void Righe::scheda(int r, TScheda& out) const
{
    out = emptyScheda();
    // Copies each field's length byte and text to that field's offset in the card.
    auto* base = reinterpret_cast<std::uint8_t*>(&out);
    const char* p = m_pool.data() + info(r).inizio;
    for (int i = 0; i < kCampiTesto; ++i) {
        const auto length = static_cast<unsigned char>(*p);
        std::uint8_t* field = base + kCampi[static_cast<std::size_t>(i)].offset;
        field[0] = length;
        std::memcpy(field + 1, p + 1, length);
        p += 1 + length;
    }
    putText(out, Campo::InVendita, kInVenditaNo);
}

void Righe::completa()
{
    // After this, a row added later is no longer matched against earlier ones.
    std::unordered_map<std::string, int>().swap(m_prime);
    m_righe.shrink_to_fit();
    m_pool.shrink_to_fit();
}

std::size_t Righe::memoryUsed() const
{
    return m_pool.capacity() + m_righe.capacity() * sizeof(Info);
}

Righe costruisciRighe(const csv::Table& table, const Mappa& mappa)
{
    Righe righe;
    const int first = primaRiga(mappa);
    const int rows = std::max(0, table.rows() - first);
    // The cells' bytes, and some for what the mapping adds (the value, the words of the
    // state of preservation, the release number).
    righe.reserve(rows, table.textBytes() / static_cast<std::size_t>(std::max(1, table.rows())) + 40);
    for (int r = first; r < table.rows(); ++r)
        righe.aggiungi(table.line(r), mappaRiga(table, mappa, r));
    righe.completa();
    return righe;
}

Esito scriviArchivio(const Righe& righe, const Scrittura& scrittura)
{
    TArchivioNuovo nuovo(scrittura.path, scrittura.mode);
    const Inclusione inclusione = righe.inclusione(scrittura.escludi);
    const int totale = inclusione.incluse();
    TScheda scheda;
    for (int r = 0; r < righe.size(); ++r) {
        if (!inclusione.inclusa(r))
            continue;
        righe.scheda(r, scheda);
        nuovo.append(scheda);
        // Progress is reported every kBloccoAvanzamento cards. A callback that returns false
        // discards the unfinished archive.
        if (nuovo.count() % kBloccoAvanzamento == 0 && scrittura.avanzamento &&
            !scrittura.avanzamento(nuovo.count(), totale)) {
            nuovo.discard();
            return Esito::Interrotto;
        }
    }
    nuovo.finish();
    // One last report after finish, with the count of cards written, is the last chance to stop
    // before anything is published.
    if (scrittura.avanzamento && !scrittura.avanzamento(nuovo.count(), totale)) {
        nuovo.discard();
        return Esito::Interrotto;
    }
    // The name is checked just before publish, after the long write. If it is taken, the archive
    // is discarded and EArchivioEsistente is thrown.
    if (scrittura.nomeLibero && !scrittura.nomeLibero()) {
        nuovo.discard();
        throw EArchivioEsistente("new archive: the name was taken meanwhile");
    }
    nuovo.publish();
    return Esito::Scritto;
}

} // namespace importa
