#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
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

    // Starts an entry of `size` bytes, modified at `mtimeMs` (milliseconds since the epoch).
    void begin(const QString& path, qint64 size, qint64 mtimeMs, bool deflate);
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
};

// Reads the entries of a whole ZIP file through its central directory, as a seekable file.
class Reader {
  public:
    enum class Type { File, Folder, Link, Other };
    struct Entry {
        QString path;   // as UTF-8, or empty when the name is not valid UTF-8
        QByteArray raw; // the name's bytes as stored
        Type type = Type::Other;
        qint64 size = -1; // as the central directory says; -1 when it does not
        bool encrypted = false;
    };

    // Reads from the start of the file behind `fd`, which must be a regular file. Throws
    // Error when it is no ZIP file or its central directory is damaged or cut short.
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
    struct archive* m_archive = nullptr;
    qint64 m_offset = 0; // of the next data block of the current entry
};

} // namespace zip
