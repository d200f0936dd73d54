#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>
#include <stdexcept>

struct archive;
struct archive_entry;

// ZIP files written and read through libarchive, on a descriptor the caller owns.
namespace zip {

// A failure of libarchive or of the descriptor under it. `sysError` is the errno of a
// failed write (ENOSPC for a full disk, EFBIG past a file-size limit, EIO for a stick
// pulled out), 0 when the file itself is at fault.
class Error : public std::runtime_error {
  public:
    Error(const std::string& what, int sysError) : std::runtime_error(what), sysError(sysError) {}
    int sysError;
};

// Writes entries one after the other from the descriptor's current position. Entries are
// stored or deflated, each as its caller chooses; sizes past 4 GiB take the Zip64 fields.
class Writer {
  public:
    // `deflateLevel` from 1 (fast) to 9 (small) for the deflated entries. Throws Error.
    Writer(int fd, int deflateLevel);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts an entry of `size` bytes, modified at `mtimeMs` (milliseconds since the epoch),
    // named with the bytes `name` as they are; the UTF-8 flag marks a name that is UTF-8.
    void begin(const QByteArray& name, qint64 size, qint64 mtimeMs, bool deflate, int mode = 0644);
    void write(const char* data, qsizetype size);
    void end();
    // Writes the central directory; the file is complete once this returns.
    void finish();

    // Bytes handed to the descriptor so far: while an entry is deflated, what its data
    // has come to so far (the compressor keeps back a little).
    qint64 bytesOut() const;

  private:
    [[noreturn]] void fail(const char* what) const;
    void release();

    struct archive* m_archive = nullptr;
    struct archive_entry* m_entry = nullptr;
    struct __locale_struct* m_utf8 = nullptr;
    struct __locale_struct* m_bytes = nullptr;
};

// An entry as the central directory lists it: its name's bytes as stored, and its size.
struct Listed {
    QByteArray raw;
    qint64 size = 0;
};
// The entries of the ZIP file behind `fd`, read from its central directory alone, in the
// order of their data in the file. Throws Error when there is none or it is damaged.
std::vector<Listed> centralDirectory(int fd);

// Reads the entries of a whole ZIP file through its central directory, as a seekable file.
class Reader {
  public:
    enum class Type { File, Folder, Link, Other };
    struct Entry {
        QByteArray raw; // the name's bytes as stored in the central directory
        Type type = Type::Other;
        qint64 size = -1; // as the central directory says; -1 when it does not
        bool encrypted = false;
    };

    // Reads from the start of the file behind `fd`, which must be a regular file. Throws
    // Error when it is no ZIP file or its central directory is damaged or cut short.
    //
    // The names come from the central directory as stored: libarchive turns a backslash
    // into a slash, which would make "a\\b.pdf" a file in a folder "a".
    explicit Reader(int fd);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next entry; false after the last one. Throws Error.
    bool next(Entry& entry);
    // The next block of the current entry's data, valid until the next call; false at its
    // end. Throws Error on damaged data (a bad checksum, a cut file).
    bool read(const char*& data, qsizetype& size);
    // Moves past the rest of the current entry without decompressing it.
    void skip();
    // Bytes of the file consumed so far: across one entry's data, its compressed size.
    qint64 consumed() const;

  private:
    [[noreturn]] void fail(const char* what) const;

    struct Source;
    std::unique_ptr<Source> m_source;
    std::vector<Listed> m_names; // in the order of the entries' data
    std::size_t m_next = 0;
    struct archive* m_archive = nullptr;
    qint64 m_offset = 0; // of the next data block of the current entry
};

} // namespace zip
