/*
 * Reads, identifies, decodes and writes single photo files, and builds on them the photo store of
 * an archive, with two files per card in the photo folder. Store files are read bounded in size,
 * from a folder handle by name. A decoded photo keeps its JPEG bytes so that the store and
 * saveFotoFile can write them again unchanged. Other pictures are encoded anew through
 * encodedFoto. The fotostore functions build each file name from the archive name, a position and
 * a side, and load or save both sides of a card through loadFrom and saveInto.
 */
#include "storage/FotoStore.h"

#include "platform/ProgramFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "storage/Scheda.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <sys/stat.h>

void allowLargePhotos()
{
    // Only raises the limit: a larger limit set elsewhere stays as it is.
    constexpr int kLimitMb = 2048;
    if (QImageReader::allocationLimit() < kLimitMb)
        QImageReader::setAllocationLimit(kLimitMb);
}

namespace {

// No photo of a record is this large; a file that is would only exhaust the memory.
constexpr qint64 kMaxPhotoBytes = qint64{1} << 30;

FotoFileId idOf(const struct stat& st)
{
    // The change time is counted in nanoseconds: 2 s and 5 ns give 2000000005.
    return FotoFileId{static_cast<qint64>(st.st_dev), static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
                      static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

FotoFileId fotoFileId(const fileio::Dir& folder, const QString& name)
{
    struct stat st {};
    // A failed stat or anything but a regular file gives the default identity, with size -1.
    if (!fileio::statAt(folder, name, st) || !S_ISREG(st.st_mode))
        return {};
    return idOf(st);
}

FotoFileId fotoFileId(const QString& path)
{
    const QFileInfo info(path);
    return fotoFileId(fileio::Dir::open(info.absolutePath()), info.fileName());
}

std::optional<QByteArray> readFotoBytes(const fileio::Dir& folder, const QString& name, FotoFileId* id,
                                        fileio::Failure* failure)
{
    struct stat st {};
    // kMaxPhotoBytes, 1 GiB, is the limit passed to readRegular.
    std::optional<QByteArray> bytes = fileio::readRegular(folder, name, kMaxPhotoBytes, failure, &st);
    if (id)
        // Taken from the open file, so that it describes exactly the bytes read.
        *id = bytes ? idOf(st) : FotoFileId{};
    return bytes;
}

std::optional<QByteArray> readFotoBytes(const QString& path, FotoFileId* id)
{
    const QFileInfo info(path);
    return readFotoBytes(fileio::Dir::open(info.absolutePath()), info.fileName(), id);
}

std::optional<QByteArray> readPickedFotoBytes(const QString& path)
{
    // Unlike readFotoBytes, this goes by path through regularfile::read, with the same 1 GiB
    // limit.
    return regularfile::read(path, kMaxPhotoBytes);
}

bool isJpegFormat(const QByteArray& format)
{
    return format == "jpeg" || format == "jpg";
}

bool isJpegFileName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg";
}

namespace {

std::optional<TFoto> decodedFoto(std::optional<QByteArray> read)
{
    if (!read)
        return std::nullopt;
    QByteArray bytes = std::move(*read);

    allowLargePhotos();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Taken from the content of the bytes, since a buffer has no file name to go by.
    const QByteArray format = reader.format();
    TFoto foto;
    foto.image = reader.read();
    if (foto.image.isNull())
        return std::nullopt;
    if (isJpegFormat(format))
        foto.jpeg = std::move(bytes);
    return foto;
}

} // namespace

std::optional<TFoto> loadFotoFile(const fileio::Dir& folder, const QString& name)
{
    return decodedFoto(readFotoBytes(folder, name));
}

std::optional<TFoto> loadFotoFile(const QString& path)
{
    return decodedFoto(readFotoBytes(path));
}

bool saveFotoFile(const QString& path, const TFoto& foto)
{
    if (foto.image.isNull())
        return false;
    SafeFile file(path, SafeFile::Clean::StaleTemporaries);
    if (!file.isOpen())
        return false;
    // Original bytes go only to a .jpg or .jpeg name; a JPEG photo saved under a .png name is
    // encoded anew.
    if (!foto.jpeg.isEmpty() && isJpegFileName(path)) {
        if (!file.write(foto.jpeg))
            return false;
    } else {
        const QString suffix = QFileInfo(path).suffix().toLower();
        // No extension means JPEG; an extension that no writer handles gives empty bytes, and so
        // false.
        const QByteArray bytes = encodedFoto(foto.image, suffix.isEmpty() ? QByteArray("jpg") : suffix.toLatin1());
        if (bytes.isEmpty() || !file.write(bytes))
            return false;
    }
    return file.commit();
}

QByteArray encodedFoto(const QImage& image, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

namespace fotostore {

QString folder(const QString& programFolder)
{
    return programFolder + programfiles::kFotoVinili;
}

QString fileName(const QString& archiveName, const QString& position, Lato lato)
{
    // For archive Jazz, position 12 and the cover, this gives Jazz_Foto_A_12.jpg, with
    // trimControls applied to the name and the position.
    return trimControls(archiveName) +
           (lato == Lato::Copertina ? QStringLiteral("_Foto_A_") : QStringLiteral("_Foto_B_")) +
           trimControls(position) + QStringLiteral(".jpg");
}

QString path(const QString& programFolder, const QString& archiveName, const QString& position, Lato lato)
{
    return folder(programFolder) + u'/' + fileName(archiveName, position, lato);
}

qsizetype longestFileNameBytes(const QString& archiveName)
{
    // Ten nines stand for the longest position; the cover side is used because both sides' names
    // have the same length.
    return QFile::encodeName(fileName(archiveName, QStringLiteral("9999999999"), Lato::Copertina)).size();
}

namespace {

// The photo folder of the program folder at `programFolder`, without following a link.
fileio::Dir photoFolder(const QString& programFolder, bool create)
{
    return fileio::Dir::openIn(fileio::Dir::open(programFolder), programfiles::kFotoVinili, create);
}

} // namespace

bool hasPhotos(const QString& programFolder, const QString& archiveName)
{
    const QString name = trimControls(archiveName);
    const QString jpg = QStringLiteral(".jpg");
    QString prefixes[2];
    for (const Lato lato : {Lato::Copertina, Lato::Disco})
        prefixes[int(lato)] = fileName(name, QString(), lato).chopped(jpg.size());
    bool found = false;
    fileio::forEachName(photoFolder(programFolder, false), [&](const char* native) {
        if (found)
            return;
        const QString file = fileio::nameOf(native);
        for (const QString& prefix : prefixes) {
            // The position between prefix and .jpg must be non-empty and all digits:
            // Jazz_Foto_B_7.jpg counts, but Jazz_Foto_B_7a.jpg and Jazz_Foto_A_.jpg do not.
            if (!file.startsWith(prefix) || !file.endsWith(jpg) || file.size() <= prefix.size() + jpg.size())
                continue;
            const QStringView position =
                QStringView(file).sliced(prefix.size(), file.size() - prefix.size() - jpg.size());
            if (std::all_of(position.begin(), position.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                found = true;
        }
    });
    return found;
}

bool ensureFolder(const QString& programFolder)
{
    return photoFolder(programFolder, true).isOpen();
}

namespace {

Coppia loadFrom(const fileio::Dir& folder, const QString& archiveName, const QString& position)
{
    Coppia out;
    if (!folder.isOpen())
        return out;
    out.copertina = loadFotoFile(folder, fileName(archiveName, position, Lato::Copertina));
    out.disco = loadFotoFile(folder, fileName(archiveName, position, Lato::Disco));
    return out;
}

bool saveInto(const fileio::Dir& folder, const QString& archiveName, const QString& position,
              const std::optional<QByteArray>& copertina, const std::optional<QByteArray>& disco)
{
    if (!folder.isOpen())
        return false;
    // The cover is written first. When it fails, the disc is not tried; when the disc fails, the
    // written cover stays.
    return (!copertina ||
            safefile::writeBytes(folder, fileName(archiveName, position, Lato::Copertina), *copertina)) &&
           (!disco || safefile::writeBytes(folder, fileName(archiveName, position, Lato::Disco), *disco));
}

// The bytes saveFotoFile writes for a photo to a ".jpg" file.
std::optional<QByteArray> jpegBytes(const TFoto& foto)
{
    if (!foto.jpeg.isEmpty())
        return foto.jpeg;
    // A null picture or a failed encoding gives no bytes.
    QByteArray bytes = foto.image.isNull() ? QByteArray() : encodedFoto(foto.image);
    return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(bytes));
}

} // namespace

Coppia load(const ProgramFolder& folder, const QString& archiveName, const QString& position)
{
    const auto foto = folder.sub(ProgramFolder::Sub::Foto);
    return foto ? loadFrom(*foto, archiveName, position) : Coppia{};
}

Coppia load(const QString& programFolder, const QString& archiveName, const QString& position)
{
    // The photo folder is opened with create set, so loading by path may make the folder.
    return loadFrom(photoFolder(programFolder, true), archiveName, position);
}

bool save(const ProgramFolder& folder, const QString& archiveName, const QString& position,
          const std::optional<QByteArray>& copertina, const std::optional<QByteArray>& disco)
{
    const auto foto = folder.sub(ProgramFolder::Sub::Foto);
    // False when the program folder gives no photo folder.
    return foto && saveInto(*foto, archiveName, position, copertina, disco);
}

bool save(const QString& programFolder, const QString& archiveName, const QString& position, const TFoto& copertina,
          const TFoto& disco)
{
    const std::optional<QByteArray> a = jpegBytes(copertina), b = jpegBytes(disco);
    // Both photos need bytes before anything is written: if either has none, the result is false
    // and no file is touched.
    return a && b && saveInto(photoFolder(programFolder, true), archiveName, position, a, b);
}

} // namespace fotostore
