/*
 * Keeps the export grid compact. append copies each card's 22 trimmed Windows-1252 fields into one
 * pool, writing each field as a length byte followed by its bytes, and records where each row
 * begins; bytes and rowBytes walk those length prefixes to find a cell. Text the user types lives
 * apart, in a hash keyed by row and column, and text prefers it over the card's bytes.
 * fillExportTable drives the order: reset and reserve once the card count is known, then one
 * append per card.
 */
#include "output/ExportTable.h"

#include "platform/Cp1252.h"
#include "storage/Archivio.h"

const std::array<ExportColumn, kExportColumns> kExportColumnTable = {{
    {"colNum", "N.", 60, true, std::nullopt, 0},
    {"colTitolo", "Titolo album", 280, true, Campo::Titolo, 300},
    {"colTipologia", "Tipologia", 200, false, Campo::Tipologia, 250},
    {"colEditore", "Artista o Band", 250, true, Campo::Editore, 300},
    {"colSerie", "Etichetta discografica", 250, true, Campo::Serie, 300},
    {"colDescrizione", "Tracce principali", 400, true, Campo::Descrizione, 450},
    {"colAnno", "Anno di uscita", 180, true, Campo::Anno, 200},
    {"colValore", "Valore stimato", 180, false, Campo::Valore, 250},
    {"colDimensioni", "Dimensioni", 200, true, Campo::Dimensioni, 300},
    {"colCarta", "Genere musicale", 200, true, Campo::Carta, 300},
    {"colRarita", "Rarità", 200, false, Campo::Rarita, 250},
    {"colMittente", "Nazione", 200, true, Campo::Mittente, 300},
    {"colIndirizzoMit", "Durata totale", 200, true, Campo::IndirizzoMit, 300},
    {"colDestinatario", "Codice catalogo", 200, false, Campo::Destinatario, 300},
    {"colIndirizzoDes", "Difetti", 300, false, Campo::IndirizzoDes, 400},
    {"colTesto", "Inserti", 400, false, Campo::Testo, 450},
    {"colData", "Colore del vinile", 200, false, Campo::Data, 300},
    {"colFrancobollo", "Peso", 200, false, Campo::Francobollo, 300},
    {"colTimbro", "Tiratura", 200, false, Campo::Timbro, 300},
    {"colStato", "Stato conservazione", 200, false, Campo::Stato, 250},
    {"colLuogo", "Luogo conservazione", 250, false, Campo::Luogo, 300},
    {"colNote", "Note", 350, false, Campo::Note, 400},
    {"colInVendita", "In vendita", 120, false, Campo::InVendita, 200},
}};

void ExportTable::reset(int rows)
{
    m_rows = rows;
    // Swapping with empty containers releases their memory, which clear would keep as capacity;
    // memoryUsed counts capacity, so the memory figures drop after a reset.
    std::string().swap(m_pool);
    std::vector<std::size_t>().swap(m_rowStart);
    m_typed.clear();
}

void ExportTable::reserve(int cards, std::size_t bytesPerCard)
{
    m_rowStart.reserve(static_cast<std::size_t>(cards));
    // Each card adds one length byte per cell on top of its text, hence the extra kExportCells:
    // 1,000 cards at 320 bytes reserve 1,000 × 342 = 342,000 bytes.
    m_pool.reserve(static_cast<std::size_t>(cards) * (bytesPerCard + kExportCells));
}

bool ExportTable::append(const TScheda& scheda)
{
    if (filledRows() >= m_rows)
        return false;
    m_rowStart.push_back(m_pool.size());
    for (int c = 1; c < kExportColumns; ++c) {
        // Every column from 1 on has a campo in the table, so the optional can be dereferenced.
        // Column 0 is skipped because its text is the row position.
        const std::string_view b = trimmedRawText(scheda, *kExportColumnTable[c].campo);
        m_pool.push_back(static_cast<char>(static_cast<unsigned char>(b.size())));
        m_pool.append(b);
    }
    return true;
}

std::string_view ExportTable::bytes(int row, int column) const
{
    if (row < 0 || row >= filledRows() || column < 1 || column >= kExportColumns)
        return {};
    const char* p = m_pool.data() + m_rowStart[static_cast<std::size_t>(row)];
    // Skips the earlier fields: for column 3 it steps over the length byte and the bytes of
    // columns 1 and 2.
    for (int c = 1; c < column; ++c)
        p += 1 + static_cast<unsigned char>(*p);
    return {p + 1, static_cast<unsigned char>(*p)};
}

std::array<std::string_view, kExportCells> ExportTable::rowBytes(int row) const
{
    std::array<std::string_view, kExportCells> out{};
    if (row < 0 || row >= filledRows())
        return out;
    const char* p = m_pool.data() + m_rowStart[static_cast<std::size_t>(row)];
    for (std::string_view& cell : out) {
        const auto length = static_cast<unsigned char>(*p);
        cell = {p + 1, length};
        p += 1 + length;
    }
    return out;
}

const QString* ExportTable::typed(int row, int column) const
{
    if (m_typed.isEmpty())
        return nullptr;
    const auto it = m_typed.constFind(key(row, column));
    return it == m_typed.constEnd() ? nullptr : &it.value();
}

QString ExportTable::text(int row, int column) const
{
    if (const QString* t = typed(row, column))
        return *t;
    // Column 0 is computed, not stored: row 0 shows 1, and a row that is not filled shows nothing.
    if (column == 0)
        return row >= 0 && row < filledRows() ? QString::number(row + 1) : QString();
    const std::string_view b = bytes(row, column);
    return cp1252::decode(b.data(), static_cast<qsizetype>(b.size()));
}

bool ExportTable::setText(int row, int column, const QString& text)
{
    // Rows up to rowCount are accepted even when they are not filled, so an empty row can still
    // hold typed text.
    if (row < 0 || row >= m_rows || column < 0 || column >= kExportColumns || kExportColumnTable[column].readOnly)
        return false;
    m_typed.insert(key(row, column), text);
    return true;
}

std::size_t ExportTable::memoryUsed() const
{
    std::size_t typed = 0;
    for (const QString& t : m_typed)
        typed += sizeof(std::uint64_t) + sizeof(QString) + static_cast<std::size_t>(t.size()) * sizeof(QChar);
    return m_pool.capacity() + m_rowStart.capacity() * sizeof(std::size_t) + typed;
}

void fillExportTable(const QString& path, ExportTable& table)
{
    forEachCard(
        path,
        [&](int count) {
            if (count == 0)
                return;
            // A count of zero returns before reset, so the table stays as it is; for a newly built
            // table that means its ten empty rows.
            table.reset(count);
            // A typical card holds a few hundred bytes of text; the buffer grows if it needs to.
            table.reserve(count, 320);
        },
        [&](const TScheda& scheda, int) { table.append(scheda); });
}
