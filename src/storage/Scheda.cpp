/*
 * Checks at compile time that the packed card struct is the file format, field by field, and
 * converts between Qt text and the length-prefixed Windows-1252 fields. One list of fields drives
 * both the checks and the runtime field table, so offsets, capacities, control names and labels
 * cannot drift apart. Fields are found by byte offset from the card's start through that table,
 * not by member name. putText and takeText trim the same way, and rawText with trimRaw gives the
 * same bytes without decoding, so byte-wise matching agrees with what a reader shows.
 */
#include "storage/Scheda.h"

#include "platform/Cp1252.h"

#include <cstring>

// Cards are read and written as raw bytes, so the struct must be exactly the record's size.
// Alignment 1 lets a card be viewed at any byte of a buffer, as the checker does.
static_assert(sizeof(TScheda) == kSchedaSize);
static_assert(alignof(TScheda) == 1);

// For each field, the member must sit at the listed offset and take the capacity plus its length
// byte. For example, Anno at 525 with capacity 4 takes 5 bytes, so Valore starts at 530.
#define GP_CAMPO(name, off, cap, control, label)                                                   \
    static_assert(offsetof(TScheda, name) == off, "offset of " #name);                             \
    static_assert(sizeof(TScheda::name) == cap + 1, "size of " #name);

// The fields in record order, with each offset equal to the previous offset plus its capacity plus
// one: Titolo's 0 + 120 + 1 gives Tipologia's 121.
#define GP_CAMPI(X)                                                                                \
    X(Titolo, 0, 120, "txtTitolo", "Titolo album:")                                               \
    X(Tipologia, 121, 50, "txtTipologia", "Tipologia:")                                           \
    X(Editore, 172, 50, "txtEditore", "Artista / Band:")                                          \
    X(Serie, 223, 50, "txtSerie", "Etichetta discografica:")                                      \
    X(Descrizione, 274, 250, "txtDescrizione", "Tracce principali:")                              \
    X(Anno, 525, 4, "txtAnno", "Anno di uscita:")                                                 \
    X(Valore, 530, 12, "txtValore", "Valore stimato: €")                                          \
    X(Dimensioni, 543, 50, "txtDimensioni", "Dimensioni:")                                        \
    X(Carta, 594, 120, "txtCarta", "Genere musicale:")                                            \
    X(Rarita, 715, 50, "txtRarita", "Rarità:")                                                    \
    X(Mittente, 766, 50, "txtMittente", "Nazione:")                                               \
    X(IndirizzoMit, 817, 120, "txtIndirizzoMit", "Durata totale:")                                \
    X(Destinatario, 938, 50, "txtDestinatario", "Codice catalogo:")                               \
    X(IndirizzoDes, 989, 120, "txtIndirizzoDes", "Difetti:")                                      \
    X(Testo, 1110, 250, "txtTesto", "Inserti:")                                                   \
    X(Data, 1361, 50, "txtData", "Colore del vinile:")                                            \
    X(Francobollo, 1412, 50, "txtFrancobollo", "Peso:")                                           \
    X(Timbro, 1463, 50, "txtTimbro", "Tiratura:")                                                 \
    X(Stato, 1514, 50, "txtStato", "Stato conservazione:")                                        \
    X(Luogo, 1565, 50, "txtLuogo", "Luogo conservazione:")                                        \
    X(Note, 1616, 250, "txtNote", "Note:")                                                        \
    X(InVendita, 1867, 2, "chkInVendita", "")                                                     \
    X(File01, 1870, 250, "lblFile01", "")                                                         \
    X(File02, 2121, 250, "lblFile02", "")                                                         \
    X(File03, 2372, 250, "lblFile03", "")                                                         \
    X(Desc01, 2623, 250, "lblDesc01", "")                                                         \
    X(Desc02, 2874, 250, "lblDesc02", "")                                                         \
    X(Desc03, 3125, 250, "lblDesc03", "")

// Together with the next assertion, the fields are shown to tile the card with no gap and no
// trailing bytes.
GP_CAMPI(GP_CAMPO)
static_assert(offsetof(TScheda, Desc03) + sizeof(TScheda::Desc03) == kSchedaSize);

// The table is in the order of the list, which is the order of Campo, so campoInfo can index it by
// the enum's value.
#define GP_CAMPO_INFO(name, off, cap, control, label) CampoInfo{Campo::name, #name, off, cap, control, label},
const std::array<CampoInfo, kCampiCount> kCampi = {{GP_CAMPI(GP_CAMPO_INFO)}};

namespace {

// Matches the controls and the space, which every reader trims from both ends.
inline bool isControlOrBlank(char16_t c) { return c <= 32; }

// The field's length byte; its text bytes start one byte later.
std::uint8_t* fieldAt(TScheda& s, Campo c)
{
    return reinterpret_cast<std::uint8_t*>(&s) + campoInfo(c).offset;
}
const std::uint8_t* fieldAt(const TScheda& s, Campo c)
{
    return reinterpret_cast<const std::uint8_t*>(&s) + campoInfo(c).offset;
}

} // namespace

// Text made only of such characters ends with b equal to e, and gives an empty string.
QString trimControls(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isControlOrBlank(text[b].unicode()))
        ++b;
    while (e > b && isControlOrBlank(text[e - 1].unicode()))
        --e;
    return text.sliced(b, e - b).toString();
}

// The whole field, length byte included, is zeroed before the trimmed, capped bytes and their
// count go in. For example, " Rock " in a 120-byte field stores length 4, then "Rock", then zeros.
// Every capacity is at most 250, so the count fits its byte.
void putText(TScheda& scheda, Campo campo, QStringView text)
{
    const int cap = campoInfo(campo).capacity;
    const QByteArray bytes = cp1252::encode(trimControls(text), cap);
    std::uint8_t* f = fieldAt(scheda, campo);
    std::memset(f, 0, cap + 1);
    f[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(f + 1, bytes.constData(), bytes.size());
}

std::string_view rawText(const TScheda& scheda, Campo campo)
{
    const std::uint8_t* f = fieldAt(scheda, campo);
    // A damaged length is clamped: a length byte of 9 in Anno reads only its 4 bytes.
    const int len = std::min<int>(f[0], campoInfo(campo).capacity);
    return {reinterpret_cast<const char*>(f + 1), static_cast<std::size_t>(len)};
}

// Narrows the view only, without copying, by the same code-32-or-less rule as trimControls.
std::string_view trimRaw(std::string_view bytes)
{
    while (!bytes.empty() && isControlOrBlank(static_cast<unsigned char>(bytes.front())))
        bytes.remove_prefix(1);
    while (!bytes.empty() && isControlOrBlank(static_cast<unsigned char>(bytes.back())))
        bytes.remove_suffix(1);
    return bytes;
}

QString takeText(const TScheda& scheda, Campo campo)
{
    const std::string_view raw = rawText(scheda, campo);
    return trimControls(cp1252::decode(raw.data(), static_cast<qsizetype>(raw.size())));
}

TScheda emptyScheda()
{
    // Every length byte becomes 0, so each field reads as empty text.
    TScheda s;
    std::memset(&s, 0, sizeof s);
    return s;
}
