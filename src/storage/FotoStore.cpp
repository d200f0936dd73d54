#include "storage/FotoStore.h"

#include "platform/ProgramFiles.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "storage/Scheda.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <sys/stat.h>

void allowLargePhotos()
{
    constexpr int kLimitMb = 2048;
    if (QImageReader::allocationLimit() < kLimitMb)
        QImageReader::setAllocationLimit(kLimitMb);
}

namespace {

// No photo of a record is this large; a file that is would only exhaust the memory.
constexpr qint64 kMaxPhotoBytes = qint64{1} << 30;

FotoFileId idOf(const struct stat& st)
{
    return FotoFileId{static_cast<qint64>(st.st_dev), static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
                      static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

FotoFileId fotoFileId(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return idOf(st);
}

std::optional<QByteArray> readFotoBytes(const QString& path, FotoFileId* id)
{
    struct stat st {};
    std::optional<QByteArray> bytes = regularfile::read(path, kMaxPhotoBytes, nullptr, &st);
    if (id)
        // Taken from the open file, so that it describes exactly the bytes read.
        *id = bytes ? idOf(st) : FotoFileId{};
    return bytes;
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

std::optional<TFoto> loadFotoFile(const QString& path)
{
    std::optional<QByteArray> read = readFotoBytes(path);
    if (!read)
        return std::nullopt;
    QByteArray bytes = std::move(*read);

    allowLargePhotos();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    TFoto foto;
    foto.image = reader.read();
    if (foto.image.isNull())
        return std::nullopt;
    if (isJpegFormat(format))
        foto.jpeg = std::move(bytes);
    return foto;
}

bool saveFileBytes(const QString& path, const QByteArray& bytes)
{
    return safefile::writeBytes(path, bytes);
}

bool saveFotoFile(const QString& path, const TFoto& foto)
{
    if (foto.image.isNull())
        return false;
    SafeFile file(path);
    if (!file.isOpen())
        return false;
    if (!foto.jpeg.isEmpty() && isJpegFileName(path)) {
        if (!file.write(foto.jpeg))
            return false;
    } else {
        const QString suffix = QFileInfo(path).suffix().toLower();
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
    return QFile::encodeName(fileName(archiveName, QStringLiteral("9999999999"), Lato::Copertina)).size();
}

bool hasPhotos(const QString& programFolder, const QString& archiveName)
{
    const QString name = trimControls(archiveName);
    const QString jpg = QStringLiteral(".jpg");
    QDirIterator it(folder(programFolder), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString file = it.fileName();
        for (const Lato lato : {Lato::Copertina, Lato::Disco}) {
            const QString prefix = fileName(name, QString(), lato).chopped(jpg.size());
            if (!file.startsWith(prefix) || !file.endsWith(jpg) || file.size() <= prefix.size() + jpg.size())
                continue;
            const QStringView position =
                QStringView(file).sliced(prefix.size(), file.size() - prefix.size() - jpg.size());
            if (std::all_of(position.begin(), position.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                return true;
        }
    }
    return false;
}

bool ensureFolder(const QString& programFolder)
{
    const QString dir = folder(programFolder);
    return QFileInfo(dir).isDir() || QDir().mkpath(dir);
}

Coppia load(const QString& programFolder, const QString& archiveName, const QString& position)
{
    ensureFolder(programFolder);
    Coppia out;
    out.copertina = loadFotoFile(path(programFolder, archiveName, position, Lato::Copertina));
    out.disco = loadFotoFile(path(programFolder, archiveName, position, Lato::Disco));
    return out;
}

bool save(const QString& programFolder, const QString& archiveName, const QString& position, const TFoto& copertina,
          const TFoto& disco)
{
    if (!ensureFolder(programFolder))
        return false;
    if (!saveFotoFile(path(programFolder, archiveName, position, Lato::Copertina), copertina))
        return false;
    return saveFotoFile(path(programFolder, archiveName, position, Lato::Disco), disco);
}

} // namespace fotostore
