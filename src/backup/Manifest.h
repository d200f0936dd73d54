#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <vector>

// The manifest of a backup (backup.json): which program wrote it and when, and every file
// it holds with its size, modification time and SHA-256; an archive also with its cards.
namespace backup {

struct FileRecord {
    QString path; // as in the ZIP file
    qint64 size = 0;
    qint64 mtimeMs = 0; // milliseconds since the epoch
    QByteArray sha256;  // the 32 bytes of the digest
    qint64 cards = -1;  // archives only
    int mode = -1;      // the permission bits (0600), -1 when the backup does not say
};

struct Manifest {
    QString program;
    QString version;
    QDateTime date; // UTC
    std::vector<FileRecord> files;
};

// A manifest that cannot be trusted: not JSON, a field missing or out of range, a path a
// backup never holds, a file listed twice. The text is for the log.
class BadManifest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// 2: names with their bytes escaped ("%E8" for a byte that is not UTF-8, "%25" for '%')
// and the permission bits; 1 (still read): names as plain text, no permissions.
inline constexpr int kManifestFormat = 2;
// A manifest larger than this is not one of ours (200,000 photos take about 40 MB).
inline constexpr qint64 kMaxManifestBytes = qint64(64) << 20;
// The most a manifest of ours takes for `entries` files whose names come to `nameBytes`
// bytes in all: a larger one is refused before it is read, whatever it says of itself.
qint64 manifestLimit(qint64 entries, qint64 nameBytes);

// A name as the manifest writes it, and back; escapedPath() is plain JSON text.
QString escapedPath(const QString& path);
QString unescapedPath(const QString& text);

QByteArray toJson(const Manifest& manifest);
// Throws BadManifest.
Manifest fromJson(const QByteArray& json);

// The program's own name and version, as a new manifest gives them.
QString programName();
QString programVersion();

} // namespace backup
