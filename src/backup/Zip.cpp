#include "backup/Zip.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zip {

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

std::string describe(struct archive* a, const char* what)
{
    const char* detail = a ? archive_error_string(a) : nullptr;
    return std::string("zip ") + what + (detail ? std::string(": ") + detail : std::string());
}

} // namespace

Writer::Writer(int fd, int deflateLevel)
{
    m_archive = archive_write_new();
    m_entry = archive_entry_new();
    if (!m_archive || !m_entry) {
        release();
        throw Error("zip: out of memory", ENOMEM);
    }
    const QByteArray level = QByteArray::number(qBound(1, deflateLevel, 9));
    // Names as UTF-8 with the flag that says so, whatever the locale of the process; no
    // padding of the last block, so that bytesOut() is exact.
    if (archive_write_set_format_zip(m_archive) != ARCHIVE_OK ||
        archive_write_set_format_option(m_archive, "zip", "hdrcharset", "UTF-8") != ARCHIVE_OK ||
        archive_write_set_format_option(m_archive, "zip", "compression-level", level.constData()) != ARCHIVE_OK ||
        archive_write_set_bytes_per_block(m_archive, 0) != ARCHIVE_OK ||
        archive_write_open_fd(m_archive, fd) != ARCHIVE_OK) {
        // No destructor runs for an object whose constructor throws.
        const Error error(describe(m_archive, "open"), archive_errno(m_archive));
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
    if (m_entry)
        archive_entry_free(m_entry);
    if (m_archive)
        archive_write_free(m_archive);
    m_entry = nullptr;
    m_archive = nullptr;
}

void Writer::fail(const char* what) const
{
    throw Error(describe(m_archive, what), m_archive ? archive_errno(m_archive) : 0);
}

void Writer::begin(const QString& path, qint64 size, qint64 mtimeMs, bool deflate)
{
    // Switched between entries: only these two calls may come after the file is open.
    if ((deflate ? archive_write_zip_set_compression_deflate(m_archive)
                 : archive_write_zip_set_compression_store(m_archive)) != ARCHIVE_OK)
        fail("compression");
    archive_entry_clear(m_entry);
    const QByteArray name = path.toUtf8();
    archive_entry_set_pathname_utf8(m_entry, name.constData());
    archive_entry_set_filetype(m_entry, AE_IFREG);
    archive_entry_set_perm(m_entry, 0644);
    archive_entry_set_size(m_entry, size);
    const qint64 seconds = mtimeMs >= 0 ? mtimeMs / 1000 : (mtimeMs - 999) / 1000;
    archive_entry_set_mtime(m_entry, seconds, static_cast<long>((mtimeMs - seconds * 1000) * 1000000));
    if (archive_write_header(m_archive, m_entry) != ARCHIVE_OK)
        fail("header");
}

void Writer::write(const char* data, qsizetype size)
{
    while (size > 0) {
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
    return archive_filter_bytes(m_archive, -1);
}

// The file as libarchive reads it: blocks of 1 MiB, but a seek that lands inside the block
// already read is served from it. libarchive seeks to every entry's header; a block read
// anew each time would read a 1 MiB block for every small photo.
struct Reader::Source {
    int fd;
    std::vector<char> block = std::vector<char>(kReadBlock);
    off_t blockStart = 0;
    std::size_t blockSize = 0;
    off_t position = 0;

    static la_ssize_t read(struct archive* a, void* self, const void** data)
    {
        auto* s = static_cast<Source*>(self);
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
            if (n == 0)
                return 0;
        }
        const std::size_t offset = std::size_t(s->position - s->blockStart);
        *data = s->block.data() + offset;
        const std::size_t size = s->blockSize - offset;
        s->position += off_t(size);
        return la_ssize_t(size);
    }

    static la_int64_t seek(struct archive* a, void* self, la_int64_t offset, int whence)
    {
        auto* s = static_cast<Source*>(self);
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
        if (base + offset < 0)
            return ARCHIVE_FATAL;
        s->position = base + off_t(offset);
        return s->position;
    }

    static la_int64_t skip(struct archive*, void* self, la_int64_t request)
    {
        static_cast<Source*>(self)->position += off_t(request);
        return request;
    }
};

Reader::Reader(int fd) : m_source(std::make_unique<Source>(Source{fd}))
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
    if (rc == ARCHIVE_EOF)
        return false;
    // A warning is as bad as a failure here: a name or size that did not convert.
    if (rc != ARCHIVE_OK)
        fail("header");
    const char* raw = archive_entry_pathname(e);
    entry.raw = raw ? QByteArray(raw) : QByteArray();
    const char* utf8 = archive_entry_pathname_utf8(e);
    const QByteArray bytes = utf8 ? QByteArray(utf8) : QByteArray();
    entry.path = QString::fromUtf8(bytes);
    if (entry.path.toUtf8() != bytes)
        entry.path.clear();
    switch (archive_entry_filetype(e)) {
    case AE_IFREG:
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
    if (archive_entry_symlink(e))
        entry.type = Type::Link;
    entry.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
    entry.encrypted = archive_entry_is_encrypted(e);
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
