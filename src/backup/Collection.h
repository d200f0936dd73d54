#pragma once

#include <QString>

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

// The kind of a path in a backup ("Rock.vin", "Foto_Vinili/Rock_Foto_A_1.jpg"), or none
// when a backup of ours never holds such a name: anything with "..", ".", an empty part,
// a leading '/', a backslash or a control character, and anything outside the two folders.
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
// settings, then photos. Regular files only: a link is never followed out of the folder,
// and the temporary files of a write in progress are not part of the collection.
std::vector<SourceFile> collectionFiles(const QString& programFolder);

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

} // namespace backup
