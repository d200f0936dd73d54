#pragma once

#include "platform/FileIo.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class ProgramFolder;

// A photo as a slot holds it: the decoded picture, and the JPEG bytes it was read from
// while it is unchanged, so that saving it again writes the same bytes and loses no
// quality. A picture with no such bytes (a bitmap, a capture, a blank) has `jpeg` empty.
struct TFoto {
    QImage image;
    QByteArray jpeg;

    bool isNull() const { return image.isNull(); }
    static TFoto fromImage(QImage image) { return TFoto{std::move(image), {}}; }
};

// Raises Qt's decode limit (128 MB by default) so that photos of modern phones, 50
// megapixels and more, can be decoded. Call on the UI thread before decoding.
void allowLargePhotos();

// Which file, and which state of it, a photo's bytes were read from: a file replaced,
// changed or removed since has another identity. Size -1 stands for no file.
struct FotoFileId {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = -1;
    qint64 changedNs = 0;
    bool operator==(const FotoFileId&) const = default;
};
// The identity of the photo file at the name itself (a link is not followed).
FotoFileId fotoFileId(const QString& path);
FotoFileId fotoFileId(const fileio::Dir& folder, const QString& name);

// The whole content of a photo file of the store; empty when it cannot be read or is not
// a regular file at the name itself: a link is never read through, a FIFO or a device is
// refused at once, never waited on. `id`, when given, receives the identity of the file
// the bytes came from; `failure` why there are none.
std::optional<QByteArray> readFotoBytes(const fileio::Dir& folder, const QString& name, FotoFileId* id = nullptr,
                                        fileio::Failure* failure = nullptr);
// The same by path: the folder is opened by path, the file at the name itself.
std::optional<QByteArray> readFotoBytes(const QString& path, FotoFileId* id = nullptr);
// A picture file the user picked: a link is followed (the user chose it), anything but a
// regular file is refused at once.
std::optional<QByteArray> readPickedFotoBytes(const QString& path);
// Whether an image reader's format, or a file name's extension, is JPEG.
bool isJpegFormat(const QByteArray& format);
bool isJpegFileName(const QString& path);

// Reads a JPEG or bitmap file of the store, turned upright by its EXIF orientation. Empty
// when the file is missing, is not a regular file at the name itself, or does not decode.
std::optional<TFoto> loadFotoFile(const fileio::Dir& folder, const QString& name);
std::optional<TFoto> loadFotoFile(const QString& path);

// Writes the photo to `path`, a file the user chose: its original JPEG bytes when it has
// them and the extension asks for JPEG, otherwise the picture encoded in the format the
// extension names. The file is replaced atomically, and the temporary files of ours that
// an interrupted write left in that folder go. False on any failure.
bool saveFotoFile(const QString& path, const TFoto& foto);
// The bytes saveFotoFile() writes for a picture without JPEG bytes of its own, in
// `format` (the encoder's defaults); empty when it does not encode.
QByteArray encodedFoto(const QImage& image, const QByteArray& format = "jpg");

// The photo store: two JPEG files per card in the folder Foto_Vinili of the program
// folder, named after the archive name and the card's position.
namespace fotostore {

enum class Lato { Copertina, Disco }; // cover (A) and disc (B)

QString folder(const QString& programFolder);
QString fileName(const QString& archiveName, const QString& position, Lato lato);
// The path of a photo file: for what is shown, for the thumbnail cache and for tests.
// The program reads and writes the store through the program folder's door.
QString path(const QString& programFolder, const QString& archiveName, const QString& position, Lato lato);
// The length, in bytes of the file-system encoding, of the longest photo file name an
// archive of this name can have: a position of ten digits.
qsizetype longestFileNameBytes(const QString& archiveName);

// Whether the folder holds a photo of any card of an archive of this name: left behind
// by a deleted archive of the same name, it would show on the new archive's cards.
bool hasPhotos(const QString& programFolder, const QString& archiveName);

// Creates the folder when missing; false when it cannot, or when a link or anything but
// a folder stands at its name.
bool ensureFolder(const QString& programFolder);

struct Coppia {
    std::optional<TFoto> copertina;
    std::optional<TFoto> disco;
};

// Loads both photos of a card, each on its own: a missing or unreadable file leaves
// its side empty without touching the other.
Coppia load(const ProgramFolder& folder, const QString& archiveName, const QString& position);
Coppia load(const QString& programFolder, const QString& archiveName, const QString& position);

// Saves the cover's and the disc's file bytes (none leaves that file as it is), each
// replacing its file atomically. False when the folder or either file could not be
// written; a file already written stays. A card saved with its photos goes through
// salvataggio::salva instead, as one change.
bool save(const ProgramFolder& folder, const QString& archiveName, const QString& position,
          const std::optional<QByteArray>& copertina, const std::optional<QByteArray>& disco);
bool save(const QString& programFolder, const QString& archiveName, const QString& position,
          const TFoto& copertina, const TFoto& disco);

} // namespace fotostore
