/*
 * Maps the cells of a CSV table onto record fields and cleans their texts. A Discogs collection
 * export is recognised by its exact 13-column header and always uses one fixed layout
 * (rigaDiscogs). Any other file gets a Mappa with one optional field per column. mappaIniziale
 * guesses whether row 0 holds names and matches them against kNomi; assegna then applies the
 * user's changes, keeping each field on one column at most. mappaRiga turns one table row into a
 * Riga, passing each cell through suUnaRiga and the year and value parsers. campiUsati lists the
 * field columns the preview shows.
 */
#include "app/ImportaMappa.h"

#include "editor/Valore.h"
#include "platform/Cp1252.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace importa {

// isDiscogs compares row 0 with these names in this order, case-insensitively and after trimming.
const std::array<const char*, kDiscogsColumns> kDiscogsHeader = {
    "Catalog#",
    "Artist",
    "Title",
    "Label",
    "Format",
    "Rating",
    "Released",
    "release_id",
    "CollectionFolder",
    "Date Added",
    "Collection Media Condition",
    "Collection Sleeve Condition",
    "Collection Notes",
};

namespace {

// Indices into kDiscogsHeader. Rating (5) and Date Added (9) are not read.
enum DiscogsColumn {
    kCatalogo = 0,
    kArtista = 1,
    kTitolo = 2,
    kEtichetta = 3,
    kFormato = 4,
    kUscita = 6,
    kReleaseId = 7,
    kCartella = 8,
    kStatoDisco = 10,
    kStatoCopertina = 11,
    kNote = 12,
};

constexpr int indice(Campo c)
{
    return static_cast<int>(c);
}

bool isLineBreak(char16_t c)
{
    // The breaks are LF, CR, VT, FF, the Unicode line and paragraph separators and NEL.
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

bool isBlankChar(char16_t c)
{
    // Blanks here are space, tab and no-break space.
    return c == u' ' || c == u'\t' || c == 0xA0;
}

// The names a column may carry for each field: the editor's own labels and the words
// spreadsheets commonly use, Italian and English, lower case.
struct NomiCampo {
    Campo campo;
    std::initializer_list<const char*> nomi;
};
const NomiCampo kNomi[] = {
    {Campo::Titolo, {"titolo album", "titolo", "album", "title"}},
    {Campo::Tipologia, {"tipologia", "tipo", "formato", "format", "type"}},
    {Campo::Editore,
     {"artista / band", "artista/band", "artista o band", "artista", "band", "gruppo", "interprete", "artist"}},
    {Campo::Serie, {"etichetta discografica", "etichetta", "casa discografica", "label"}},
    {Campo::Descrizione, {"tracce principali", "tracce", "brani", "tracklist", "tracks"}},
    {Campo::Anno, {"anno di uscita", "anno", "uscita", "year", "released"}},
    {Campo::Valore,
     {"valore stimato: €", "valore stimato", "valore stimato (€)", "valore (€)", "valore", "prezzo", "value", "price"}},
    {Campo::Dimensioni, {"dimensioni", "dimensione", "size"}},
    {Campo::Carta, {"genere musicale", "genere", "genre"}},
    {Campo::Rarita, {"rarità", "rarita", "rarity"}},
    {Campo::Mittente, {"nazione", "paese", "country"}},
    {Campo::IndirizzoMit, {"durata totale", "durata", "duration"}},
    {Campo::Destinatario,
     {"codice catalogo", "codice di catalogo", "numero di catalogo", "catalogo", "catalog#", "cat#", "catno"}},
    {Campo::IndirizzoDes, {"difetti", "defects"}},
    {Campo::Testo, {"inserti", "inserts"}},
    {Campo::Data, {"colore del vinile", "colore vinile", "colore", "colour", "color"}},
    {Campo::Francobollo, {"peso", "weight"}},
    {Campo::Timbro, {"tiratura"}},
    {Campo::Stato, {"stato conservazione", "stato di conservazione", "stato", "condizioni", "condition"}},
    {Campo::Luogo, {"luogo conservazione", "luogo di conservazione", "luogo", "collocazione", "location"}},
    {Campo::Note, {"note", "notes", "commenti"}},
};

QString nomeNormale(const QString& nome)
{
    // Trimmed, lower case, inner runs of blanks made one, trailing colons removed: "  Titolo
    // Album:: " gives "titolo album".
    QString n = trimControls(nome).toLower().simplified();
    while (n.endsWith(u':'))
        n.chop(1);
    return n.trimmed();
}

bool hasDigit(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// Cuts to `n` characters without splitting a character outside the basic plane.
QString tagliaA(QString s, qsizetype n)
{
    if (s.size() <= n)
        return s;
    s.truncate(n);
    // A cut right after a high surrogate would leave half a pair, so that half is dropped too.
    if (!s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);
    return trimControls(s);
}

} // namespace

namespace {

bool isOneLine(QStringView text)
{
    // One line means no character below 32 and no line break.
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 32 || isLineBreak(u);
    });
}

} // namespace

QString suUnaRiga(const QString& text)
{
    // A text already on one line is returned as it is; otherwise the view overload builds a new
    // one.
    return isOneLine(text) ? text : suUnaRiga(QStringView(text));
}

QString suUnaRiga(QStringView text)
{
    if (isOneLine(text))
        return text.toString();
    QString out;
    out.reserve(text.size() + 8);
    // A run of breaks becomes one " / " between two non-empty parts. Blanks around a break are
    // dropped, and breaks at either end add nothing. "Lato A\r\n  Lato B\n" gives "Lato A / Lato
    // B": the spaces after the break are skipped while it is pending, and the final LF is never
    // flushed.
    bool breakPending = false;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (isLineBreak(c)) {
            breakPending = true;
            continue;
        }
        const bool blank = c < 32 || isBlankChar(c);
        if (breakPending) {
            if (blank)
                continue;
            while (!out.isEmpty() && isBlankChar(out.back().unicode()))
                out.chop(1);
            if (!out.isEmpty())
                out += QStringLiteral(" / ");
            breakPending = false;
        }
        // Any other control character, such as a tab, becomes a space.
        out += c < 32 ? QChar(u' ') : qc;
    }
    return out;
}

// Removes " (n)" when n is one or more digits and ")" is followed by the end, a comma or a space.
// "Artista (2), Altro" gives "Artista, Altro"; "(live)" and " (2)x" stay.
QString senzaNumeroDiscogs(QStringView name)
{
    if (!name.contains(QStringLiteral(" (")))
        return name.toString();
    QString out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    qsizetype i = 0;
    while (i < n) {
        if (name[i] == u' ' && i + 1 < n && name[i + 1] == u'(') {
            qsizetype j = i + 2;
            while (j < n && name[j] >= u'0' && name[j] <= u'9')
                ++j;
            if (j > i + 2 && j < n && name[j] == u')' && (j + 1 == n || name[j + 1] == u',' || name[j + 1].isSpace())) {
                i = j + 1;
                continue;
            }
        }
        out += name[i];
        ++i;
    }
    return out;
}

QString annoDiscogs(QStringView released)
{
    // The year needs four digits at the start and no fifth digit. "1972-03-01" gives "1972";
    // "19720", "72" and "0000" give an empty text.
    const QStringView r = released.trimmed();
    if (r.size() < 4)
        return {};
    for (int i = 0; i < 4; ++i)
        if (r[i] < u'0' || r[i] > u'9')
            return {};
    if (r.size() > 4 && r[4] >= u'0' && r[4] <= u'9')
        return {};
    const QStringView year = r.first(4);
    return year == u"0000" ? QString() : year.toString();
}

namespace {

// "Very Good Plus (VG+)" -> "VG+", "Near Mint (NM or M-)" -> "NM"; the grades Discogs
// writes without a short form in Italian.
QString gradoBreve(QStringView stato, bool copertina)
{
    const QStringView s = stato.trimmed();
    if (s.isEmpty())
        return {};
    // Only a text ending in ")" is cut. An empty "()" falls through to the checks below, and any
    // other text is returned whole.
    const qsizetype open = s.lastIndexOf(u'(');
    if (s.endsWith(u')') && open >= 0) {
        QStringView grado = s.sliced(open + 1, s.size() - open - 2).trimmed();
        const qsizetype oppure = grado.indexOf(QStringLiteral(" or "));
        if (oppure > 0)
            grado = grado.first(oppure).trimmed();
        if (!grado.isEmpty())
            return grado.toString();
    }
    if (s.compare(QStringLiteral("Generic"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("generica");
    if (s.compare(QStringLiteral("No Cover"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("assente");
    if (s.compare(QStringLiteral("Not Graded"), Qt::CaseInsensitive) == 0)
        return copertina ? QStringLiteral("non valutata") : QStringLiteral("non valutato");
    return s.toString();
}

} // namespace

QString statoDiscogs(QStringView disco, QStringView copertina)
{
    // The two parts are joined as "Disco VG+ / Copertina VG", and either part is left out when
    // empty.
    const QString d = gradoBreve(disco, false);
    const QString c = gradoBreve(copertina, true);
    QString out;
    if (!d.isEmpty())
        out = QStringLiteral("Disco ") + d;
    if (!c.isEmpty())
        out += (out.isEmpty() ? QString() : QStringLiteral(" / ")) + QStringLiteral("Copertina ") + c;
    return out;
}

QString annoDaTesto(QStringView text)
{
    const QStringView t = text.trimmed();
    // "0" means no year. Texts up to four characters are kept as written, so "72" stays "72".
    if (t == u"0")
        return {};
    if (t.size() <= 4)
        return t.toString();
    // The first run of exactly four digits: 01/03/1972, 1972-03-01, "marzo 1972".
    qsizetype i = 0;
    while (i < t.size()) {
        if (!t[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < t.size() && t[j].isDigit())
            ++j;
        if (j - i == 4)
            return t.sliced(i, 4).toString();
        i = j;
    }
    // With no run of exactly four digits the trimmed text is kept: "19720" stays "19720".
    return t.toString();
}

namespace {

bool digits(QStringView s)
{
    // Only ASCII digits count, and an empty text is not digits.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits in groups of three after a first group of one to three: "1.250.000".
bool thousands(QStringView s, QChar separator)
{
    // "1.250.000" splits into "1", "250" and "000" and passes; "12.5" fails because "5" is not
    // three digits.
    const QList<QStringView> groups = s.split(separator);
    if (groups.size() < 2 || groups.front().size() > 3 || !digits(groups.front()))
        return false;
    return std::all_of(groups.begin() + 1, groups.end(), [](QStringView g) { return g.size() == 3 && digits(g); });
}

// The currency a value may carry before or after it.
constexpr const char16_t* kValute[] = {u"€", u"$", u"£", u"¥", u"euro", u"euri", u"EUR", u"USD", u"GBP", u"CHF"};

} // namespace

std::optional<QString> valoreDaTesto(QStringView text)
{
    QString v;
    v.reserve(text.size());
    // All spaces go first: "€ 1 250,50" becomes "€1250,50".
    for (QChar c : text)
        if (!c.isSpace())
            v += c;
    if (v.isEmpty())
        return QStringLiteral("0,00");
    // At most one currency is removed: the first in this list that the text starts or ends with,
    // ignoring case.
    for (const char16_t* valuta : kValute) {
        const QStringView code(valuta);
        if (v.startsWith(code, Qt::CaseInsensitive)) {
            v.remove(0, code.size());
            break;
        }
        if (v.endsWith(code, Qt::CaseInsensitive)) {
            v.chop(code.size());
            break;
        }
    }
    // The whole euros and the decimals, as the forms people write them.
    QStringView interi;
    QStringView decimali;
    const qsizetype comma = v.indexOf(u',');
    const qsizetype point = v.indexOf(u'.');
    // For "1.250,50" the comma is last, so it is the decimal mark and dots group thousands. There
    // must be one comma and "1.250" must group correctly, giving 1250 and 50. "1,250.50" is read
    // the same way, with the roles swapped.
    if (comma >= 0 && point >= 0) {
        const qsizetype lastComma = v.lastIndexOf(u',');
        const qsizetype lastPoint = v.lastIndexOf(u'.');
        // The later separator is the decimal one, once; the other one groups thousands.
        const QChar gruppi = lastPoint > lastComma ? u',' : u'.';
        const qsizetype decimale = std::max(lastComma, lastPoint);
        if (v.count(v[decimale]) != 1 || !thousands(QStringView(v).first(decimale), gruppi))
            return std::nullopt;
        interi = QStringView(v).first(decimale);
        decimali = QStringView(v).sliced(decimale + 1);
    } else if (comma >= 0) {
        // A lone comma is always decimal: "12,5" gives 12 and 5, while "1,2,3" is unreadable.
        if (v.count(u',') != 1)
            return std::nullopt;
        interi = QStringView(v).first(comma);
        decimali = QStringView(v).sliced(comma + 1);
    } else if (point >= 0) {
        // "1.250" and "1.250.000" group thousands, as Italians write them; "12.5" and
        // "12.50" have a decimal point.
        if (thousands(v, u'.'))
            interi = v;
        else if (v.count(u'.') == 1) {
            interi = QStringView(v).first(point);
            decimali = QStringView(v).sliced(point + 1);
        } else
            return std::nullopt;
    } else {
        interi = v;
    }
    QString cifre;
    for (QChar c : interi)
        if (c != u'.' && c != u',')
            cifre += c;
    // The whole part may be empty when decimals exist, as in ",50"; otherwise both parts must be
    // digits only.
    if ((cifre.isEmpty() && decimali.isEmpty()) || (!cifre.isEmpty() && !digits(cifre)) ||
        (!decimali.isEmpty() && !digits(decimali)))
        return std::nullopt;
    // More whole euros than the field can hold is no value of a record.
    while (cifre.size() > 1 && cifre.front() == u'0')
        cifre.remove(0, 1);
    if (cifre.size() > 12)
        return std::nullopt;
    return valore::normalize(cifre + u',' + decimali.toString());
}

bool isDiscogs(const csv::Table& table)
{
    // Extra columns after the 13 names are allowed.
    if (table.rows() < 1 || table.columns() < kDiscogsColumns)
        return false;
    for (int c = 0; c < kDiscogsColumns; ++c)
        if (trimControls(table.text(0, c)).compare(QLatin1String(kDiscogsHeader[c]), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

std::optional<Campo> campoPerNome(const QString& nome)
{
    const QString n = nomeNormale(nome);
    if (n.isEmpty())
        return std::nullopt;
    // Matching is by whole normalised name, and the first field whose list holds it wins.
    for (const NomiCampo& nc : kNomi)
        for (const char* candidato : nc.nomi)
            if (n == QString::fromUtf8(candidato))
                return nc.campo;
    return std::nullopt;
}

bool sembraIntestazione(const csv::Table& table)
{
    // Cells are read left to right. A known field name ends the test with true, but a cell with
    // digits, over 40 characters or repeated (ignoring case) seen first ends it with false.
    if (table.rows() < 1)
        return false;
    bool anyName = false;
    QSet<QString> seen;
    for (int c = 0; c < table.columns(); ++c) {
        const QString cell = trimControls(table.text(0, c));
        if (campoPerNome(cell))
            return true;
        if (cell.isEmpty())
            continue;
        // Names are words: no digits, no repeats, not a long text.
        if (hasDigit(cell) || cell.size() > 40 || seen.contains(cell.toLower()))
            return false;
        seen.insert(cell.toLower());
        anyName = true;
    }
    if (!anyName)
        return false;
    // ...over columns that hold numbers (a year, a value) in the rows below.
    const int probe = std::min(table.rows(), 21);
    for (int c = 0; c < table.columns(); ++c) {
        if (trimControls(table.text(0, c)).isEmpty())
            continue;
        int numeric = 0;
        for (int r = 1; r < probe; ++r)
            numeric += hasDigit(table.text(r, c)) ? 1 : 0;
        if (probe > 1 && numeric * 2 >= probe - 1)
            return true;
    }
    return false;
}

Mappa mappaIniziale(const csv::Table& table)
{
    // A Discogs export keeps campi empty: its layout is fixed and row 0 is always the header.
    Mappa m;
    if (isDiscogs(table)) {
        m.discogs = true;
        m.intestazione = true;
        return m;
    }
    m.campi.assign(static_cast<std::size_t>(table.columns()), std::nullopt);
    m.intestazione = sembraIntestazione(table);
    if (!m.intestazione)
        return m;
    // Each bit marks a field already taken, so two columns named "Note" and "Notes" give Note to
    // the first only. The shifts need every field index below 32.
    std::uint32_t presi = 0;
    for (int c = 0; c < table.columns(); ++c) {
        const std::optional<Campo> campo = campoPerNome(table.text(0, c));
        if (campo && !(presi & (1u << indice(*campo)))) {
            m.campi[static_cast<std::size_t>(c)] = campo;
            presi |= 1u << indice(*campo);
        }
    }
    return m;
}

void assegna(Mappa& mappa, int colonna, std::optional<Campo> campo)
{
    // A column out of range changes nothing.
    if (colonna < 0 || colonna >= static_cast<int>(mappa.campi.size()))
        return;
    // A field is first taken off every column that holds it, so it lives on one column at most; an
    // empty choice only clears this column.
    if (campo)
        for (std::optional<Campo>& altro : mappa.campi)
            if (altro == campo)
                altro.reset();
    mappa.campi[static_cast<std::size_t>(colonna)] = campo;
}

namespace {

Riga rigaDiscogs(const csv::Table& t, int row)
{
    Riga r;
    auto cella = [&](int c) { return suUnaRiga(t.text(row, c)); };
    auto& testi = r.testi;
    testi[indice(Campo::Titolo)] = cella(kTitolo);
    testi[indice(Campo::Tipologia)] = cella(kFormato);
    testi[indice(Campo::Editore)] = senzaNumeroDiscogs(cella(kArtista));
    testi[indice(Campo::Serie)] = senzaNumeroDiscogs(cella(kEtichetta));
    testi[indice(Campo::Anno)] = annoDiscogs(t.text(row, kUscita));
    // A Discogs row carries no value, so it always gets 0,00.
    testi[indice(Campo::Valore)] = QStringLiteral("0,00");
    testi[indice(Campo::Destinatario)] = cella(kCatalogo);
    testi[indice(Campo::Stato)] = statoDiscogs(t.text(row, kStatoDisco), t.text(row, kStatoCopertina));
    // Discogs's own folder for records put in none.
    const QString cartella = trimControls(cella(kCartella));
    // That folder leaves Luogo empty.
    if (cartella.compare(QStringLiteral("Uncategorized"), Qt::CaseInsensitive) != 0)
        testi[indice(Campo::Luogo)] = cartella;

    // The notes, then the release number, which must survive a long note.
    const QString note = trimControls(cella(kNote));
    const QString id = trimControls(cella(kReleaseId));
    // The row keeps the release id as its identity, and incompleta marks a row the table padded
    // with cells.
    r.perCampi = false;
    r.identita = id;
    r.incompleta = t.padded(row);
    const QString discogs = id.isEmpty() ? QString() : QStringLiteral("Discogs ") + id;
    if (note.isEmpty() || discogs.isEmpty()) {
        testi[indice(Campo::Note)] = note.isEmpty() ? discogs : note;
    } else {
        const QString separatore = QStringLiteral(" - ");
        const qsizetype cap = campoInfo(Campo::Note).capacity;
        // Room for the note is the capacity minus the separator and "Discogs <id>". With a
        // capacity of 100 and id "123456" that is 100−3−14 = 83. A longer note is cut and the
        // field is marked shortened; when there is no room at all the note stays whole.
        const qsizetype spazio = cap - separatore.size() - discogs.size();
        if (cp1252::encode(note).size() > spazio && spazio > 0) {
            testi[indice(Campo::Note)] = tagliaA(note, spazio) + separatore + discogs;
            r.accorciati |= 1u << indice(Campo::Note);
        } else {
            testi[indice(Campo::Note)] = note + separatore + discogs;
        }
    }
    return r;
}

} // namespace

Riga mappaRiga(const csv::Table& table, const Mappa& mappa, int row)
{
    if (mappa.discogs)
        return rigaDiscogs(table, row);
    Riga r;
    // Columns beyond the table or the mapping are ignored.
    const int columns = std::min(table.columns(), static_cast<int>(mappa.campi.size()));
    for (int c = 0; c < columns; ++c) {
        const std::optional<Campo> campo = mappa.campi[static_cast<std::size_t>(c)];
        if (!campo)
            continue;
        QString testo = suUnaRiga(table.text(row, c));
        if (*campo == Campo::Anno) {
            testo = annoDaTesto(testo);
        } else if (*campo == Campo::Valore) {
            // What cannot be read is kept as it was and marked, never made 0,00.
            if (std::optional<QString> valore = valoreDaTesto(testo))
                testo = *valore;
            else
                r.valoreNonLeggibile = true;
        }
        r.testi[static_cast<std::size_t>(indice(*campo))] = std::move(testo);
    }
    // An empty or unmapped value becomes 0,00, as an empty cell does in valoreDaTesto.
    QString& valore = r.testi[indice(Campo::Valore)];
    if (valore.isEmpty())
        valore = QStringLiteral("0,00");
    r.incompleta = table.padded(row);
    return r;
}

std::vector<Campo> campiUsati(const Mappa& mappa)
{
    // A Discogs export always shows these ten fields.
    if (mappa.discogs)
        return {Campo::Titolo, Campo::Tipologia,    Campo::Editore, Campo::Serie, Campo::Anno,
                Campo::Valore, Campo::Destinatario, Campo::Stato,   Campo::Luogo, Campo::Note};
    // Valore is always shown because every row gets one. The fields then follow their index order,
    // not the order of the columns.
    std::uint32_t usati = 1u << indice(Campo::Valore);
    for (const std::optional<Campo>& c : mappa.campi)
        if (c)
            usati |= 1u << indice(*c);
    std::vector<Campo> out;
    for (int i = 0; i < kCampiTesto; ++i)
        if (usati & (1u << i))
            out.push_back(static_cast<Campo>(i));
    return out;
}

} // namespace importa
