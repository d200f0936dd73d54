#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a backup holds: the files of the program folder that make up the collection, and
// the names under which they go into the ZIP file and come back out of it.
namespace backup {

enum class Kind {
    Archive,  // <name>.vin, directly in the program folder
    Photo,    // Foto_Vinili/<file>
    Document, // Documenti_Allegati/<file>
    Password, // the password file
    Settings, // Impostazioni.ini
};

// The list of the backup's files with their fingerprints: the last entry of the ZIP file.
inline const QString kManifestName = QStringLiteral("backup.json");

// Paths are kept as text that holds every byte of the name on the disk: bytes that are
// not UTF-8 (a name written in Latin-1 on another system) become the code units
// U+DC80..U+DCFF, one for each byte, and come back as the same byte. A name of the folder
// goes into the backup and comes back out of it byte for byte.
QString fromFsName(const QByteArray& bytes);
QByteArray fsName(const QString& path);
// The path as the user reads it: a byte that is not UTF-8 shown as its Latin-1 letter.
QString shownName(const QString& path);

// The longest part of a name that a disk of ours takes.
inline constexpr int kMaxNamePartBytes = 255;
inline constexpr int kMaxPathBytes = 4096;

// The kind of a path in a backup ("Rock.vin", "Foto_Vinili/Rock_Foto_A_1.jpg"), or none
// when a backup of ours never holds such a name: an empty part, "." or "..", a leading
// '/', a NUL, a part over 255 bytes, and anything outside the two folders. Any other byte
// (a backslash, a TAB, Latin-1) is a name a Linux folder can hold; a subfolder of
// Foto_Vinili is part of the photo store, a subfolder of Documenti_Allegati is not.
std::optional<Kind> kindOf(const QString& path);

// "Rock.vin" -> "Rock".
QString archiveName(const QString& archivePath);
// Whether a photo path ("Foto_Vinili/Rock_Foto_B_12.jpg") belongs to the named archive:
// the archive "Rock" owns Rock_Foto_A_<n>.jpg and Rock_Foto_B_<n>.jpg, never the photos of
// "Rock_Foto_A" or "Rock 2".
bool isPhotoOf(const QString& photoPath, const QString& archive);
// "Documenti_Allegati/Ricevuta.pdf" -> "Ricevuta.pdf".
QString bareName(const QString& path);

struct SourceFile {
    QString path; // as in the backup, relative to the program folder
    Kind kind;
    qint64 size; // when listed; the copy takes the size it finds when it opens the file
};

// The collection in the order of the ZIP file: archives, documents, password file and
// settings, then photos (with the subfolders of Foto_Vinili). Regular files only: a link is
// never followed out of the folder, and the temporary files of a write in progress are
// not part of the collection. A name that no backup can hold (none on a Linux disk) is
// listed in `leftOut`, when given.
std::vector<SourceFile> collectionFiles(const QString& programFolder, QStringList* leftOut = nullptr);

// What a set of files comes to, for the windows.
struct Contents {
    int archives = 0;
    qint64 cards = 0;
    int photos = 0;
    int documents = 0;
    bool password = false;
    bool settings = false;
    qint64 bytes = 0;
};
Contents contentsOf(const std::vector<SourceFile>& files);

// Cards of an archive file of `size` bytes: whole cards only.
qint64 cardsOf(qint64 size);
// Whether an archive of `size` bytes is made of whole cards.
bool wholeCards(qint64 size);

} // namespace backup
