#include "platform/ThumbnailCache.h"

#include "platform/SafeFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Our own folder of failure marks, named after the program and the version of its
// decoding: a later version that decodes more may try those pictures again.
const QString kFailureFolder = QStringLiteral("groovarium-pro-1.0");

// What the standard keys a picture by, taken from the open file so that the thumbnail
// describes exactly the bytes it was made from.
struct Original {
    QByteArray uri;
    qint64 mtime = 0; // seconds, as stat gives them
    qint64 size = 0;
};

// A picture file that stops giving bytes once the caller gives up: the decoder then
// sees the end of its data and returns at once instead of decoding a huge photo to the end.
class CancellableFile : public QFile {
  public:
    explicit CancellableFile(const std::atomic<bool>* cancel) : m_cancel(cancel) {}

  protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            return -1;
        return QFile::readData(data, maxSize);
    }

  private:
    const std::atomic<bool>* m_cancel;
};

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// The colour formats thumbnails are handed out in, whichever way they were obtained,
// and their pixels alone: a thumbnail read back from the cache is then the very picture
// that was made. Without the keys of the file it came from (a picture's texts go with it
// into the files it is written to: the photo's path would end up in a printed PDF).
QImage normalised(const QImage& image)
{
    if (image.isNull())
        return image;
    const QImage converted =
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return QImage(converted.constBits(), converted.width(), converted.height(), converted.bytesPerLine(),
                  converted.format())
        .copy();
}

// "1700000000" or, as some programs write it, "1700000000.123456": the whole seconds.
std::optional<qint64> seconds(const QString& text)
{
    const QStringView whole = QStringView(text).left(text.indexOf(u'.') < 0 ? text.size() : text.indexOf(u'.'));
    bool ok = false;
    const qint64 value = whole.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The text chunks of a PNG (tEXt, zTXt, iTXt) that come before its picture data, where
// every program puts the thumbnail keys. Read from the first bytes of the file, without
// decoding the picture: checking that a thumbnail is current costs one small read.
// (Qt's own reader splits keys at their first colon and cannot read "Thumb::MTime".)
QHash<QByteArray, QString> pngTexts(QIODevice& file)
{
    QHash<QByteArray, QString> texts;
    constexpr qint64 kMaxHeader = 64 * 1024;
    const QByteArray head = file.read(kMaxHeader);
    if (!head.startsWith("\x89PNG\r\n\x1A\n"))
        return texts;
    // zlib data, as qUncompress wants it: a size hint first (it grows as needed).
    const auto inflate = [](const QByteArray& deflated) {
        return qUncompress(QByteArray("\x00\x00\x10\x00", 4) + deflated);
    };
    qsizetype at = 8;
    while (at + 12 <= head.size()) {
        const quint32 length = qFromBigEndian<quint32>(head.constData() + at);
        const QByteArray type = head.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > quint32(head.size() - at - 12))
            break;
        const QByteArray data = head.mid(at + 8, static_cast<qsizetype>(length));
        at += 12 + static_cast<qsizetype>(length);
        const qsizetype nul = data.indexOf('\0');
        if (nul <= 0)
            continue;
        const QByteArray key = data.left(nul);
        if (type == "tEXt") {
            texts.insert(key, QString::fromLatin1(data.mid(nul + 1)));
        } else if (type == "zTXt" && data.size() > nul + 1 && data[nul + 1] == 0) {
            texts.insert(key, QString::fromLatin1(inflate(data.mid(nul + 2))));
        } else if (type == "iTXt" && data.size() > nul + 2) {
            const bool compressed = data[nul + 1] != 0;
            // After the flags: the language tag and the translated keyword.
            const qsizetype language = data.indexOf('\0', nul + 3);
            const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
            if (translated < 0)
                continue;
            const QByteArray text = data.mid(translated + 1);
            texts.insert(key, QString::fromUtf8(compressed ? inflate(text) : text));
        }
    }
    return texts;
}

// Whether a cached PNG (a thumbnail or a failure mark) describes the picture as it is
// now: the time of change must be there and agree, the URI and size must agree where
// they are given.
bool describes(const QHash<QByteArray, QString>& texts, const Original& original)
{
    const std::optional<qint64> mtime = seconds(texts.value("Thumb::MTime"));
    if (!mtime || *mtime != original.mtime)
        return false;
    const QString uri = texts.value("Thumb::URI");
    if (!uri.isEmpty() && uri != QLatin1String(original.uri))
        return false;
    const QString size = texts.value("Thumb::Size");
    if (!size.isEmpty() && size.toLongLong() != original.size)
        return false;
    return true;
}

// A valid thumbnail of `original` at `path`, fitted within `edge`; null otherwise.
QImage cachedThumbnail(const QString& path, const Original& original, int folderEdge, int edge)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !describes(pngTexts(file), original) || !file.seek(0))
        return {};
    QImageReader reader(&file, "png");
    // A thumbnail larger than its folder allows is not one the standard knows: never
    // decode a stray big picture for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 2 * folderEdge || size.height() > 2 * folderEdge)
        return {};
    QImage image = normalised(reader.read());
    if (!image.isNull() && (image.width() > edge || image.height() > edge))
        image = image.scaled(QSize(edge, edge), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool hasFailureMark(const QString& path, const Original& original)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && describes(pngTexts(file), original);
}

// Creates the missing folders of `path` for the owner alone, as the standard wants of
// every folder of the cache.
bool makeFolders(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const QString parent = QFileInfo(path).path();
    if (parent == path || !makeFolders(parent))
        return false;
    return ::mkdir(native.constData(), 0700) == 0 || errno == EEXIST;
}

// Writes `bytes` as `folder`/`name` through SafeFile, for the owner alone as the standard
// wants, so that a reader in another program never sees a thumbnail half written. Not
// synced: a thumbnail lost in a crash is simply made again.
bool writeAtomically(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!makeFolders(folder))
        return false;
    SafeFile file(folder + u'/' + name);
    return file.isOpen() && ::fchmod(file.handle(), 0600) == 0 && file.write(bytes) &&
           file.commit(SafeFile::Sync::None);
}

QByteArray encodedPng(const QImage& image, const Original& original, const QSize& pictureSize, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The keys go on the picture itself: Qt's writer would cut a key given to it at the
    // first colon.
    QImage tagged = image;
    tagged.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(original.uri));
    tagged.setText(QStringLiteral("Thumb::MTime"), QString::number(original.mtime));
    tagged.setText(QStringLiteral("Thumb::Size"), QString::number(original.size));
    if (pictureSize.isValid()) {
        tagged.setText(QStringLiteral("Thumb::Image::Width"), QString::number(pictureSize.width()));
        tagged.setText(QStringLiteral("Thumb::Image::Height"), QString::number(pictureSize.height()));
    }
    if (!format.isEmpty())
        tagged.setText(QStringLiteral("Thumb::Mimetype"),
                       QStringLiteral("image/") + QString::fromLatin1(format == "jpg" ? QByteArray("jpeg") : format));
    tagged.setText(QStringLiteral("Software"), QStringLiteral("Groovarium Pro"));
    QImageWriter writer(&buffer, "png");
    // Thumbnails are many and each is read far more often than written: a light
    // compression keeps the making quick.
    writer.setCompression(1);
    if (!writer.write(tagged))
        return {};
    return bytes;
}

// The pixels a JPEG decoder that reduces by M/8 (M = 1..8) allocates to give at least
// `target` from `stored`.
qint64 reducedJpegPixels(QSize stored, QSize target)
{
    const int ratio = std::max(
        1, std::min(stored.width() / std::max(1, target.width()), stored.height() / std::max(1, target.height())));
    const int eighths = std::max(1, (8 + ratio - 1) / ratio);
    const auto side = [eighths](int n) { return (static_cast<qint64>(n) * eighths + 7) / 8; };
    return side(stored.width()) * side(stored.height());
}

} // namespace

int ThumbnailCache::edge(Size size)
{
    switch (size) {
    case Size::Normal:
        return 128;
    case Size::Large:
        return 256;
    case Size::XLarge:
        return 512;
    case Size::XXLarge:
        return 1024;
    }
    return 256;
}

QString ThumbnailCache::folderName(Size size)
{
    switch (size) {
    case Size::Normal:
        return QStringLiteral("normal");
    case Size::Large:
        return QStringLiteral("large");
    case Size::XLarge:
        return QStringLiteral("x-large");
    case Size::XXLarge:
        return QStringLiteral("xx-large");
    }
    return QStringLiteral("large");
}

QString ThumbnailCache::defaultRoot()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(cache))
        return QDir::cleanPath(cache) + QStringLiteral("/thumbnails");
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home) + QStringLiteral("/.cache/thumbnails");
    return {};
}

ThumbnailCache::ThumbnailCache(QString root) : m_root(root.isEmpty() ? QString() : QDir::cleanPath(root)) {}

QByteArray ThumbnailCache::fileUri(const QString& path)
{
    // The characters a URI path keeps as they are: the unreserved ones, those a path
    // segment may hold, and the separator. Every other byte of the file-system name
    // (spaces, accents, '#', '%', ...) is written %XX, as file managers key it.
    static const QByteArray kKept = "-_.!~*'():@&=+$,/";
    const QByteArray name = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QByteArray uri = "file://";
    uri.reserve(uri.size() + name.size() * 3);
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || kKept.contains(c)) {
            uri += c;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 15];
        }
    }
    return uri;
}

QByteArray ThumbnailCache::key(const QByteArray& uri)
{
    return QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
}

QString ThumbnailCache::thumbnailPath(Size size, const QByteArray& uri) const
{
    return m_root + u'/' + folderName(size) + u'/' + QString::fromLatin1(key(uri)) + QStringLiteral(".png");
}

QString ThumbnailCache::failurePath(const QByteArray& uri) const
{
    return m_root + QStringLiteral("/fail/") + kFailureFolder + u'/' + QString::fromLatin1(key(uri)) +
           QStringLiteral(".png");
}

ThumbnailCache::Thumbnail ThumbnailCache::thumbnail(const QString& path, Size size,
                                                    const std::atomic<bool>* cancel) const
{
    Thumbnail out;
    // The picture is opened first: one that cannot be read has no thumbnail, and the
    // cache is neither read nor written for it.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    CancellableFile file(cancel);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return out;
    }
    const Original original{fileUri(path), static_cast<qint64>(st.st_mtim.tv_sec), static_cast<qint64>(st.st_size)};
    const int edgePixels = edge(size);
    // The cache's own files are never thumbnailed into the cache.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const bool useCache = !m_root.isEmpty() && !absolute.startsWith(m_root + u'/');

    if (useCache) {
        for (int s = static_cast<int>(size); s <= static_cast<int>(Size::XXLarge); ++s) {
            const Size folder = static_cast<Size>(s);
            QImage cached = cachedThumbnail(thumbnailPath(folder, original.uri), original, edge(folder), edgePixels);
            if (!cached.isNull()) {
                out.source = Thumbnail::Source::Cache;
                out.image = std::move(cached);
                return out;
            }
        }
        if (hasFailureMark(failurePath(original.uri), original)) {
            out.source = Thumbnail::Source::Unreadable;
            return out;
        }
    }

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    QImage image;
    QSize upright = stored;
    if (stored.isValid() && !stored.isEmpty()) {
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        if (turned)
            upright.transpose();
        QSize target = upright.width() <= edgePixels && upright.height() <= edgePixels
                           ? upright
                           : upright.scaled(edgePixels, edgePixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // The decoder works on the picture as stored, before turning it upright.
        if (turned)
            target.transpose();
        const bool jpeg = format == "jpeg" || format == "jpg";
        const qint64 decoded =
            jpeg ? reducedJpegPixels(stored, target) : static_cast<qint64>(stored.width()) * stored.height();
        if (decoded <= kMaxDecodedPixels) {
            if (target != stored)
                reader.setScaledSize(target);
            image = normalised(reader.read());
        }
    }
    if (cancelled(cancel)) {
        out.source = Thumbnail::Source::Cancelled;
        return out;
    }
    if (image.isNull()) {
        out.source = Thumbnail::Source::Unreadable;
        if (useCache) {
            QImage mark(1, 1, QImage::Format_ARGB32);
            mark.fill(Qt::transparent);
            const QByteArray png = encodedPng(mark, original, upright, format);
            const QString markPath = failurePath(original.uri);
            out.stored =
                !png.isEmpty() && writeAtomically(QFileInfo(markPath).path(), QFileInfo(markPath).fileName(), png);
        }
        return out;
    }
    out.source = Thumbnail::Source::Made;
    out.image = image;
    if (useCache) {
        const QByteArray png = encodedPng(image, original, upright, format);
        const QString target = thumbnailPath(size, original.uri);
        out.stored = !png.isEmpty() && writeAtomically(QFileInfo(target).path(), QFileInfo(target).fileName(), png);
    }
    return out;
}
