/*
 * Writes and reads ZIP files with libarchive on a descriptor the caller owns, and parses the
 * central directory directly. Writer is used in a fixed order: begin, any number of write calls
 * and end for each entry, then finish once. Reader first lists the central directory, sorted by
 * data offset, and then lets libarchive's seekable reader walk the file through the Source
 * callbacks. Each header libarchive yields is checked against that list in order, so names come
 * out as the directory stores them. Failures are thrown as Error: the raw reads and Writer pass
 * errno along, while Reader's libarchive failures pass 0.
 */
#include "backup/Zip.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zip {

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

std::string describe(struct archive* a, const char* what)
{
    const char* detail = a ? archive_error_string(a) : nullptr;
    // The message is "zip <what>", followed by libarchive's own text when it has one.
    return std::string("zip ") + what + (detail ? std::string(": ") + detail : std::string());
}

bool isUtf8(const QByteArray& bytes)
{
    // A name counts as UTF-8 only if it survives a round trip, since invalid sequences are
    // replaced when decoding. A Latin-1 "é" stored as the single byte 0xE9 re-encodes differently
    // and is treated as plain bytes.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

quint16 le16(const char* p)
{
    // Reads little-endian values from unaligned bytes. le32 and le64 are built from two halves, so
    // bytes 50 4B 05 06 give 0x06054b50.
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char* p)
{
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}

quint64 le64(const char* p)
{
    return quint64(le32(p)) | quint64(le32(p + 4)) << 32;
}

[[noreturn]] void damaged(const char* what)
{
    throw Error(std::string("zip central directory: ") + what, 0);
}

// Reads exactly `size` bytes at `offset`, retrying on EINTR and on short reads. Reaching end of
// file first means the ZIP is cut short, which is thrown as damage with errno 0.
QByteArray readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, std::size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error("zip read", errno);
        if (n == 0)
            damaged("cut short");
        done += n;
    }
    return bytes;
}

} // namespace

std::vector<Listed> centralDirectory(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw Error("zip stat", errno);
    constexpr qint64 kEnd = 22, kLocator = 20, kMaxComment = 0xFFFF;
    // The end record is 22 bytes plus a comment of up to 65535 bytes, and the Zip64 locator sits
    // right before it. Only that much of the tail is read, and a file shorter than 22 bytes cannot
    // hold an end record.
    const qint64 tailSize = std::min<qint64>(st.st_size, kEnd + kMaxComment + kLocator);
    if (tailSize < kEnd)
        damaged("too short");
    const QByteArray tail = readAt(fd, st.st_size - tailSize, tailSize);
    qint64 end = -1;
    // The scan runs backwards from the last place a 22-byte record fits, so the signature nearest
    // the end is taken.
    for (qint64 at = tailSize - kEnd; at >= 0; --at)
        if (le32(tail.constData() + at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        damaged("no end record");
    const char* e = tail.constData() + end;
    // The end record holds the entry count at offset 10, the directory size at 12 and the
    // directory offset at 16.
    quint64 count = le16(e + 10);
    quint64 size = le32(e + 12);
    quint64 offset = le32(e + 16);
    // A field at its all-ones maximum means the real value lives in the Zip64 end record. That
    // record is found through the locator, whose offset field sits 8 bytes in.
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
        if (end < kLocator || le32(e - kLocator) != 0x07064b50)
            damaged("no Zip64 locator");
        const quint64 at = le64(e - kLocator + 8);
        // Keeps the 56-byte Zip64 end record inside the file before it is read.
        if (at > quint64(st.st_size) - 56)
            damaged("Zip64 end record out of the file");
        const QByteArray record = readAt(fd, qint64(at), 56);
        if (le32(record.constData()) != 0x06064b50)
            damaged("no Zip64 end record");
        count = le64(record.constData() + 32);
        size = le64(record.constData() + 40);
        offset = le64(record.constData() + 48);
    }
    // The directory must lie inside the file. Every entry header is at least 46 bytes, so a
    // directory of 460 bytes can hold at most 10 entries. That limit also bounds the reserve
    // below.
    if (offset > quint64(st.st_size) || size > quint64(st.st_size) - offset || count > size / 46)
        damaged("directory out of the file");
    const QByteArray dir = readAt(fd, qint64(offset), qint64(size));
    std::vector<std::pair<quint64, Listed>> entries;
    entries.reserve(count);
    qint64 at = 0;
    for (quint64 i = 0; i < count; ++i) {
        // Each entry has a fixed 46-byte header that starts with its signature and gives the name,
        // extra and comment lengths at 28, 30 and 32. Those three fields follow the header.
        if (at + 46 > dir.size() || le32(dir.constData() + at) != 0x02014b50)
            damaged("bad entry");
        const char* h = dir.constData() + at;
        const qint64 nameLength = le16(h + 28), extraLength = le16(h + 30), commentLength = le16(h + 32);
        if (at + 46 + nameLength + extraLength + commentLength > dir.size())
            damaged("entry cut short");
        quint64 local = le32(h + 42);
        quint64 unpacked = le32(h + 24);
        // A 32-bit local header offset or uncompressed size at its maximum means the true value is
        // in the entry's Zip64 extra field.
        if (local == 0xFFFFFFFF || unpacked == 0xFFFFFFFF) {
            // Zip64 extra field: the sizes that overflowed, then the offset.
            int skip = (le32(h + 24) == 0xFFFFFFFF ? 8 : 0) + (le32(h + 20) == 0xFFFFFFFF ? 8 : 0);
            // `skip` counts the 8-byte sizes stored before the offset in that field. If both sizes
            // overflowed, skip is 16 and the offset is read at x + 4 + 16.
            const char* x = h + 46 + nameLength;
            const char* xEnd = x + extraLength;
            bool found = false;
            while (x + 4 <= xEnd) {
                const quint16 id = le16(x), length = le16(x + 2);
                if (x + 4 + length > xEnd)
                    break;
                // The field must be long enough to reach the offset whenever the offset is needed.
                // A shorter field is passed over and ends as "no Zip64 offset".
                if (id == 0x0001 && length >= skip + (local == 0xFFFFFFFF ? 8 : 0)) {
                    if (unpacked == 0xFFFFFFFF)
                        unpacked = le64(x + 4);
                    if (local == 0xFFFFFFFF)
                        local = le64(x + 4 + skip);
                    found = true;
                    break;
                }
                x += 4 + length;
            }
            if (!found)
                damaged("no Zip64 offset");
        }
        // Sizes beyond INT64_MAX are capped to fit qint64. The local offset is kept alongside only
        // for the sort.
        entries.push_back({local, Listed{QByteArray(h + 46, nameLength), qint64(std::min<quint64>(unpacked, INT64_MAX))}});
        at += 46 + nameLength + extraLength + commentLength;
    }
    // Entries are sorted by local header offset, the order in which Reader::next expects
    // libarchive to meet them. The stable sort keeps directory order among equal offsets.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Listed> listed;
    listed.reserve(entries.size());
    for (auto& entry : entries)
        listed.push_back(std::move(entry.second));
    return listed;
}

Writer::Writer(int fd, int deflateLevel)
{
    m_archive = archive_write_new();
    m_entry = archive_entry_new();
    if (!m_archive || !m_entry) {
        release();
        throw Error("zip: out of memory", ENOMEM);
    }
    // Levels out of range are clamped, so 0 becomes 1 and 12 becomes 9.
    const QByteArray level = QByteArray::number(qBound(1, deflateLevel, 9));
    // Names go in as their bytes, unconverted; libarchive sets the flag that says "UTF-8"
    // when the locale in force for the header is UTF-8, so each header is written under the
    // locale that tells the truth about its name.
    m_utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // Both LC_CTYPE locales are made once here and switched per header in begin.
    m_bytes = ::newlocale(LC_CTYPE_MASK, "C", nullptr);
    // No padding of the last block, so that bytesOut() is exact.
    if (!m_utf8 || !m_bytes || archive_write_set_format_zip(m_archive) != ARCHIVE_OK ||
        archive_write_set_format_option(m_archive, "zip", "compression-level", level.constData()) != ARCHIVE_OK ||
        archive_write_set_bytes_per_block(m_archive, 0) != ARCHIVE_OK ||
        archive_write_open_fd(m_archive, fd) != ARCHIVE_OK) {
        // No destructor runs for an object whose constructor throws.
        const Error error(describe(m_archive, "open"), archive_errno(m_archive));
        // The Error is built before release because its message is read from m_archive, which
        // release frees.
        release();
        throw error;
    }
}

Writer::~Writer()
{
    release();
}

void Writer::release()
{
    // Each handle is freed only when set and then nulled, so the constructor's cleanup and the
    // destructor can both call release.
    if (m_entry)
        archive_entry_free(m_entry);
    if (m_archive)
        archive_write_free(m_archive);
    m_entry = nullptr;
    m_archive = nullptr;
    if (m_utf8)
        ::freelocale(m_utf8);
    if (m_bytes)
        ::freelocale(m_bytes);
    m_utf8 = nullptr;
    m_bytes = nullptr;
}

void Writer::fail(const char* what) const
{
    throw Error(describe(m_archive, what), m_archive ? archive_errno(m_archive) : 0);
}

void Writer::begin(const QByteArray& name, qint64 size, qint64 mtimeMs, bool deflate, int mode)
{
    // Switched between entries: only these two calls may come after the file is open.
    if ((deflate ? archive_write_zip_set_compression_deflate(m_archive)
                 : archive_write_zip_set_compression_store(m_archive)) != ARCHIVE_OK)
        fail("compression");
    // The single entry object is reused, and clearing it drops every field left from the previous
    // entry.
    archive_entry_clear(m_entry);
    archive_entry_set_pathname(m_entry, name.constData());
    archive_entry_set_filetype(m_entry, AE_IFREG);
    // Only the permission bits of `mode` are kept; the type is always regular file.
    archive_entry_set_perm(m_entry, mode_t(mode & 0777));
    archive_entry_set_size(m_entry, size);
    // Division is floored toward minus infinity so the sub-second part stays between 0 and 999 ms.
    // For -1500 ms this gives seconds -2 and 500 ms, where plain division would give -1 and -500.
    const qint64 seconds = mtimeMs >= 0 ? mtimeMs / 1000 : (mtimeMs - 999) / 1000;
    archive_entry_set_mtime(m_entry, seconds, static_cast<long>((mtimeMs - seconds * 1000) * 1000000));
    // The locale is swapped only around archive_write_header, the call that decides the UTF-8
    // flag. It is put back before any failure is thrown.
    const locale_t previous = ::uselocale(isUtf8(name) ? m_utf8 : m_bytes);
    const int rc = archive_write_header(m_archive, m_entry);
    ::uselocale(previous);
    if (rc != ARCHIVE_OK)
        fail("header");
}

void Writer::write(const char* data, qsizetype size)
{
    while (size > 0) {
        // archive_write_data may take fewer bytes than offered, so the loop runs until all are
        // written. A count of 0 or less is a failure.
        const la_ssize_t n = archive_write_data(m_archive, data, static_cast<std::size_t>(size));
        if (n <= 0)
            fail("write");
        data += n;
        size -= n;
    }
}

void Writer::end()
{
    if (archive_write_finish_entry(m_archive) != ARCHIVE_OK)
        fail("entry");
}

void Writer::finish()
{
    if (archive_write_close(m_archive) != ARCHIVE_OK)
        fail("close");
}

qint64 Writer::bytesOut() const
{
    // -1 selects the last filter, whose count is the raw bytes handed to the descriptor.
    return archive_filter_bytes(m_archive, -1);
}

// The file as libarchive reads it: blocks of 1 MiB, but a seek that lands inside the block
// already read is served from it. libarchive seeks to every entry's header; a block read
// anew each time would read a 1 MiB block for every small photo.
struct Reader::Source {
    int fd;
    std::vector<char> block = std::vector<char>(kReadBlock);
    // The file offset of the cached block's first byte.
    off_t blockStart = 0;
    // The bytes actually held in `block`, fewer than its capacity near the end of the file and 0
    // after an empty read.
    std::size_t blockSize = 0;
    // The offset libarchive reads from next, moved by read, seek and skip.
    off_t position = 0;

    static la_ssize_t read(struct archive* a, void* self, const void** data)
    {
        auto* s = static_cast<Source*>(self);
        // A new pread happens only when `position` falls outside the cached block. With a 1 MiB
        // block at 0 and a seek to 300000, bytes 300000 to 1048575 are handed over with no new
        // read.
        if (s->position < s->blockStart || s->position >= s->blockStart + off_t(s->blockSize)) {
            ssize_t n;
            do
                n = ::pread(s->fd, s->block.data(), s->block.size(), s->position);
            while (n < 0 && errno == EINTR);
            if (n < 0) {
                archive_set_error(a, errno, "read");
                return -1;
            }
            s->blockStart = s->position;
            s->blockSize = std::size_t(n);
            // A read at or past end of file returns 0, which libarchive takes as end of data.
            if (n == 0)
                return 0;
        }
        const std::size_t offset = std::size_t(s->position - s->blockStart);
        *data = s->block.data() + offset;
        const std::size_t size = s->blockSize - offset;
        // The whole rest of the block goes out at once, and `position` moves past it.
        s->position += off_t(size);
        return la_ssize_t(size);
    }

    static la_int64_t seek(struct archive* a, void* self, la_int64_t offset, int whence)
    {
        auto* s = static_cast<Source*>(self);
        // SEEK_SET keeps a base of 0.
        off_t base = 0;
        if (whence == SEEK_CUR) {
            base = s->position;
        } else if (whence == SEEK_END) {
            struct stat st {};
            if (::fstat(s->fd, &st) != 0) {
                archive_set_error(a, errno, "stat");
                return ARCHIVE_FATAL;
            }
            base = st.st_size;
        }
        // A seek before the start of the file is refused.
        if (base + offset < 0)
            return ARCHIVE_FATAL;
        s->position = base + off_t(offset);
        return s->position;
    }

    static la_int64_t skip(struct archive*, void* self, la_int64_t request)
    {
        // Skipping only moves `position`; the next read decides whether the cached block still
        // serves it.
        static_cast<Source*>(self)->position += off_t(request);
        return request;
    }
};

// m_source and m_names are built before libarchive is opened, so a damaged central directory
// throws before any archive handle exists.
Reader::Reader(int fd) : m_source(std::make_unique<Source>(Source{fd})), m_names(centralDirectory(fd))
{
    m_archive = archive_read_new();
    if (!m_archive)
        throw Error("zip: out of memory", ENOMEM);
    // The central directory is what every ZIP tool goes by; entries are found through it.
    if (archive_read_support_format_zip_seekable(m_archive) != ARCHIVE_OK ||
        archive_read_set_read_callback(m_archive, &Source::read) != ARCHIVE_OK ||
        archive_read_set_seek_callback(m_archive, &Source::seek) != ARCHIVE_OK ||
        archive_read_set_skip_callback(m_archive, &Source::skip) != ARCHIVE_OK ||
        archive_read_set_callback_data(m_archive, m_source.get()) != ARCHIVE_OK ||
        archive_read_open1(m_archive) != ARCHIVE_OK) {
        // No destructor runs for an object whose constructor throws.
        const Error error(describe(m_archive, "open"), 0);
        // The handle is freed here because the destructor will not run.
        archive_read_free(m_archive);
        throw error;
    }
}

Reader::~Reader()
{
    archive_read_free(m_archive);
}

void Reader::fail(const char* what) const
{
    throw Error(describe(m_archive, what), 0);
}

bool Reader::next(Entry& entry)
{
    struct archive_entry* e = nullptr;
    const int rc = archive_read_next_header(m_archive, &e);
    if (rc == ARCHIVE_EOF) {
        // At the end every listed entry must have been met; fewer means libarchive passed over
        // some.
        if (m_next != m_names.size())
            fail("entries missing");
        return false;
    }
    // A warning is as bad as a failure here: a name or size that did not convert.
    if (rc != ARCHIVE_OK)
        fail("header");
    // The entry libarchive found must be the one the central directory lists at this place.
    const char* seen = archive_entry_pathname(e);
    if (m_next >= m_names.size() || !seen)
        fail("entry not in the central directory");
    entry.raw = m_names[m_next++].raw;
    // The names must match byte for byte, or after backslashes become slashes, which is the one
    // change libarchive makes. entry.raw keeps the stored form.
    if (entry.raw != seen && QByteArray(entry.raw).replace('\\', '/') != seen)
        fail("entry name differs from the central directory");
    switch (archive_entry_filetype(e)) {
    case AE_IFREG:
        // A regular entry that names a hard-link target is reported as a link.
        entry.type = archive_entry_hardlink(e) ? Type::Link : Type::File;
        break;
    case AE_IFDIR:
        entry.type = Type::Folder;
        break;
    case AE_IFLNK:
        entry.type = Type::Link;
        break;
    default:
        entry.type = Type::Other;
    }
    // A symlink target makes the entry a link, whatever its file type said.
    if (archive_entry_symlink(e))
        entry.type = Type::Link;
    entry.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
    entry.encrypted = archive_entry_is_encrypted(e);
    // Data offsets start again at 0 for each entry, and read checks each block against this.
    m_offset = 0;
    return true;
}

bool Reader::read(const char*& data, qsizetype& size)
{
    const void* block = nullptr;
    std::size_t length = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int rc = archive_read_data_block(m_archive, &block, &length, &offset);
        if (rc == ARCHIVE_EOF)
            return false;
        if (rc != ARCHIVE_OK)
            fail("data");
        // Data comes in order and whole: a gap would be a hole no ZIP entry can have.
        if (offset != m_offset)
            fail("data offset");
        // Empty blocks are passed over without moving the offset.
        if (length == 0)
            continue;
        m_offset += static_cast<qint64>(length);
        data = static_cast<const char*>(block);
        size = static_cast<qsizetype>(length);
        return true;
    }
}

void Reader::skip()
{
    if (archive_read_data_skip(m_archive) != ARCHIVE_OK)
        fail("skip");
}

qint64 Reader::consumed() const
{
    return archive_filter_bytes(m_archive, -1);
}

} // namespace zip
