#include "output/ExportFile.h"

#include "output/ExportTable.h"
#include "platform/Cp1252.h"
#include "platform/SafeFile.h"
#include "platform/FileIo.h"
#include "storage/Scheda.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace exportfile {

namespace {

constexpr std::string_view kWorkbook =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>Archivio Vinili</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>";

// The most bytes one byte of a card becomes in the file: "&#65533;".
constexpr std::size_t kMostPerByte = 8;

// The entity or reference for a byte that cannot go into the file as it is, or null. A
// damaged card may hold control bytes: a tab and a line break go as references, which
// HTML allows; the others as the replacement character, as HTML reads them anyway.
constexpr const char* entity(unsigned char b)
{
    switch (b) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case 0x7F:
    case 0x81: // the bytes Windows-1252 leaves undefined
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
        return "&#65533;";
    default:
        return b < 0x20 ? "&#65533;" : nullptr;
    }
}

// HTML reads a run of blanks as one: the second and later blanks of a run go as &nbsp;,
// which spreadsheets read back as blanks.
constexpr std::string_view kBlank = "&nbsp;";

char* put(char* p, std::string_view s)
{
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// Whether the bytes hold a byte that cannot go as it is or a run of blanks, as a table
// lookup per byte: the export scans every stored byte, so this is the loop that sets its
// speed.
bool hasMarkup(std::string_view bytes)
{
    // 1: a byte that cannot go as it is; 2: a blank, which matters only before another.
    static constexpr auto kMarkup = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = entity(static_cast<unsigned char>(b)) != nullptr ? 1 : 0;
        t[' '] = 2;
        return t;
    }();
    // Without a branch per byte: a cell seldom needs escaping, so it is read whole.
    const std::size_t n = bytes.size();
    if (n == 0)
        return false;
    unsigned found = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const unsigned m = kMarkup[static_cast<unsigned char>(bytes[i])];
        found |= (m & 1u) | ((m >> 1) & static_cast<unsigned>(bytes[i + 1] == ' '));
    }
    return (found | (kMarkup[static_cast<unsigned char>(bytes[n - 1])] & 1u)) != 0;
}

char* putEscaped(char* p, std::string_view bytes)
{
    bool blank = false;
    for (const char b : bytes) {
        if (const char* e = entity(static_cast<unsigned char>(b)))
            p = put(p, e);
        else if (blank && b == ' ')
            p = put(p, kBlank);
        else
            *p++ = b;
        blank = b == ' ';
    }
    return p;
}

void appendReference(std::string& out, char32_t codePoint)
{
    out.append("&#");
    out.append(std::to_string(static_cast<std::uint32_t>(codePoint)));
    out.push_back(';');
}

} // namespace

std::string header()
{
    std::string out(kWorkbook);
    for (int c = 1; c < kExportColumns; ++c) {
        const ExportColumn& col = kExportColumnTable[c];
        out.append("<td style=\"text-align: left; font-weight: bold;\" width=");
        out.append(std::to_string(col.fileWidth));
        out.push_back('>');
        out.append(cp1252::encode(QString::fromUtf8(col.header)).toStdString());
        out.append("</td>");
    }
    out.append("</tr>");
    return out;
}

void appendCell(std::string& out, std::string_view bytes)
{
    const std::size_t at = out.size();
    out.resize(at + kCellOpen.size() + kMostPerByte * bytes.size() + kCellClose.size());
    char* p = put(out.data() + at, kCellOpen);
    p = put(putEscaped(p, bytes), kCellClose);
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void appendCell(std::string& out, QStringView text)
{
    const QString t = trimControls(text);
    out.append(kCellOpen);
    bool blank = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t ch = t[i].unicode();
        const bool wasBlank = blank;
        blank = ch == u' ';
        if (QChar::isHighSurrogate(ch) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
            appendReference(out, QChar::surrogateToUcs4(ch, t[i + 1].unicode()));
            ++i;
            continue;
        }
        // A control character of the C1 set is no letter of Windows-1252 either.
        const unsigned char b = ch >= 0x80 && ch <= 0x9F ? 0x81 : cp1252::fromUnicode(ch);
        if (b == '?' && ch != u'?') {
            // Half of a surrogate pair is no character, and a reference to it no valid
            // markup: the replacement character is what a reader would show for it.
            appendReference(out, QChar::isSurrogate(ch) ? char16_t{0xFFFD} : ch);
        } else if (const char* e = entity(b)) {
            out.append(e);
        } else if (wasBlank && blank) {
            out.append(kBlank);
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    out.append(kCellClose);
}

namespace {

// A row is written straight into the output buffer: the fixed markup between two cells
// is one copy, and a text without markup characters another.
struct Row {
    std::array<std::string_view, kExportCells> bytes;
    // Encoded cells of typed texts; none in the common case of an export as stored.
    std::unique_ptr<std::array<std::string, kExportCells>> typed;
    std::size_t room = 0; // bytes the row may take at most

    Row(const ExportTable& table, int row) : bytes(table.rowBytes(row))
    {
        room = 9;
        for (std::size_t c = 0; c < kExportCells; ++c) {
            if (table.hasTyped()) {
                if (const QString* t = table.typed(row, static_cast<int>(c) + 1)) {
                    if (!typed)
                        typed = std::make_unique<std::array<std::string, kExportCells>>();
                    appendCell((*typed)[c], *t);
                    room += (*typed)[c].size();
                    continue;
                }
            }
            room += kCellOpen.size() + kMostPerByte * bytes[c].size() + kCellClose.size();
        }
    }

    char* putInto(char* p) const
    {
        p = put(p, "<tr>");
        for (std::size_t c = 0; c < kExportCells; ++c) {
            if (typed && !(*typed)[c].empty()) {
                p = put(p, (*typed)[c]);
                continue;
            }
            p = put(p, kCellOpen);
            const std::string_view b = bytes[c];
            p = hasMarkup(b) ? putEscaped(p, b) : put(p, b);
            p = put(p, kCellClose);
        }
        return put(p, "</tr>");
    }
};

} // namespace

void appendRow(std::string& out, const ExportTable& table, int row)
{
    const Row r(table, row);
    const std::size_t at = out.size();
    out.resize(at + r.room);
    out.resize(static_cast<std::size_t>(r.putInto(out.data() + at) - out.data()));
}

namespace {

// Writes filled buffers into the file on a thread of its own, so that making the next
// megabyte of markup and copying the last one into the file overlap: on two cores the
// export then takes about as long as the longer of the two, not their sum. The file
// is synced before it takes the name (so that a crash never leaves an empty file in
// place of the earlier one); asking the system to start the disk writes of each few
// megabytes as they go leaves that final sync little to wait for (a hint that may do
// nothing on some file systems, and needs no answer).
class WriterThread {
  public:
    explicit WriterThread(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~WriterThread() { finish(); }
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    // A buffer to fill from its start: one handed back after writing (its old bytes
    // are overwritten, never cleared), or a new one while few are in flight.
    std::vector<char> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_inFlight < kInFlight; });
        if (m_free.empty())
            return {};
        std::vector<char> buffer = std::move(m_free.back());
        m_free.pop_back();
        return buffer;
    }
    // Queues the first `used` bytes of a buffer; false once a write has failed.
    bool give(std::vector<char> buffer, std::size_t used)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_failed)
                return false;
            m_full.push_back({std::move(buffer), used});
            ++m_inFlight;
        }
        m_changed.notify_all();
        return true;
    }
    // Waits until every queued buffer is written; false when any write failed.
    bool finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return !m_failed;
    }

  private:
    static constexpr int kInFlight = 4;
    static constexpr off_t kWriteBack = 8 << 20;

    void run()
    {
        off_t written = 0;
        off_t handedOn = 0;
        for (;;) {
            Filled filled;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
                if (m_full.empty())
                    return;
                filled = std::move(m_full.front());
                m_full.pop_front();
            }
            const bool ok = !m_failed && fileio::writeFully(m_fd, filled.buffer.data(), filled.used);
            written += static_cast<off_t>(filled.used);
            if (ok && written - handedOn >= kWriteBack) {
                ::sync_file_range(m_fd, handedOn, written - handedOn, SYNC_FILE_RANGE_WRITE);
                handedOn = written;
            }
            {
                std::lock_guard lock(m_mutex);
                if (!ok)
                    m_failed = true;
                --m_inFlight;
                m_free.push_back(std::move(filled.buffer));
            }
            m_changed.notify_all();
        }
    }

    struct Filled {
        std::vector<char> buffer;
        std::size_t used = 0;
    };

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Filled> m_full;
    std::vector<std::vector<char>> m_free;
    int m_inFlight = 0;
    bool m_done = false;
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};

} // namespace

bool write(const QString& path, const ExportTable& table)
{
    // A failed or abandoned write leaves the earlier file as it was.
    SafeFile file(path);
    if (!file.isOpen())
        return false;
    constexpr std::size_t kChunk = 1 << 20;
    bool ok = true;
    {
        WriterThread writer(file.handle());
        std::vector<char> buffer;
        std::size_t used = 0;
        auto room = [&](std::size_t bytes) {
            if (buffer.size() < used + bytes)
                buffer.resize(std::max(used + bytes, 2 * kChunk));
            return buffer.data() + used;
        };
        auto handOn = [&] {
            ok = writer.give(std::move(buffer), used);
            buffer = writer.take();
            used = 0;
            return ok;
        };
        const std::string head = header();
        used = static_cast<std::size_t>(put(room(head.size()), head) - buffer.data());
        for (int row = 0; row < table.rowCount() && ok; ++row) {
            const Row r(table, row);
            used = static_cast<std::size_t>(r.putInto(room(r.room)) - buffer.data());
            if (used >= kChunk)
                handOn();
        }
        if (ok) {
            used = static_cast<std::size_t>(put(room(kFooter.size()), kFooter) - buffer.data());
            handOn();
        }
        ok = writer.finish() && ok;
    }
    return ok && file.commit();
}

} // namespace exportfile
