#include "platform/ThumbnailCache.h"

#include "support/Files.h"
#include "support/Fixture.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <sys/stat.h>
#include <utime.h>

namespace {

using Source = ThumbnailCache::Thumbnail::Source;
using Size = ThumbnailCache::Size;

class ThumbnailCacheTest : public ProgramFolderTest {
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        cache = ThumbnailCache(ThumbnailCache::defaultRoot());
    }

    ThumbnailCache cache;

    // A photo file in the program folder.
    QString photo(const QString& name, QSize size, QColor colour)
    {
        const QString path = pathOf(name);
        EXPECT_TRUE(plainPicture(size, colour).save(path, "JPEG", 90));
        return path;
    }
    QString cachedFile(const QString& picture, Size size = Size::Large) const
    {
        return cache.thumbnailPath(size, ThumbnailCache::fileUri(picture));
    }
    static qint64 mtimeOf(const QString& path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_mtim.tv_sec) : -1;
    }
    static void setMtime(const QString& path, qint64 seconds)
    {
        const utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
    static int modeOf(const QString& path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // A thumbnail as a file manager writes it, in another colour than the photo's.
    static void writeForeignThumbnail(const QString& file, const QByteArray& uri, std::optional<qint64> mtime,
                                      QColor colour = Qt::red, std::optional<qint64> size = std::nullopt)
    {
        QDir().mkpath(QFileInfo(file).path());
        QImage thumbnail = plainPicture(QSize(200, 150), colour);
        thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
        if (mtime)
            thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(*mtime));
        if (size)
            thumbnail.setText(QStringLiteral("Thumb::Size"), QString::number(*size));
        ASSERT_TRUE(thumbnail.save(file, "PNG"));
    }
    static QString textOf(const QString& png, const char* key)
    {
        return QImage(png, "PNG").text(QString::fromLatin1(key));
    }
};

// The standard's own example, and the escaping that file managers use for the names the
// photo store gives (spaces, accents, '#', '%').
TEST(ThumbnailKeys, UrisAndKeysAreThoseFileManagersUse)
{
    const QByteArray uri = ThumbnailCache::fileUri(QStringLiteral("/home/jens/photos/me.png"));
    EXPECT_EQ(uri, "file:///home/jens/photos/me.png");
    EXPECT_EQ(ThumbnailCache::key(uri), "c6ee772d9e49320e97ec29a7eb5b1697");
    EXPECT_EQ(ThumbnailCache(QStringLiteral("/home/jens/.cache/thumbnails")).thumbnailPath(Size::Normal, uri),
              QStringLiteral("/home/jens/.cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png"));

    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/dischi/Foto_Vinili/Rock anni 70_Foto_A_12.jpg", "file:///dischi/Foto_Vinili/Rock%20anni%2070_Foto_A_12.jpg"},
        {"/dischi/Città #1 100%.jpg", "file:///dischi/Citt%C3%A0%20%231%20100%25.jpg"},
        {"/dischi/./a/../b;c?[d].jpg", "file:///dischi/b%3Bc%3F%5Bd%5D.jpg"},
        {"/d/(A&B)+$,=@:'~!*.jpg", "file:///d/(A&B)+$,=@:'~!*.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ThumbnailCache::fileUri(QString::fromUtf8(c.path)), QByteArray(c.uri));
    }
    for (const auto& [size, edge, folder] : {std::tuple{Size::Normal, 128, "normal"},
                                             {Size::Large, 256, "large"},
                                             {Size::XLarge, 512, "x-large"},
                                             {Size::XXLarge, 1024, "xx-large"}}) {
        EXPECT_EQ(ThumbnailCache::edge(size), edge);
        EXPECT_EQ(ThumbnailCache::folderName(size), QString::fromLatin1(folder));
    }
}

TEST_F(ThumbnailCacheTest, TheRootFollowsXdgCacheHome)
{
    EXPECT_EQ(ThumbnailCache::defaultRoot(), thumbnailRoot());
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_CACHE_HOME", "non/assoluta");
    qputenv("HOME", "/home/mario");
    EXPECT_EQ(ThumbnailCache::defaultRoot(), QStringLiteral("/home/mario/.cache/thumbnails"));
    qputenv("HOME", home);
}

// A thumbnail made here is a PNG of the standard, written where file managers look, for
// the owner alone, with no temporary file left beside it.
TEST_F(ThumbnailCacheTest, AMadeThumbnailIsStoredAsTheStandardSays)
{
    const QString picture = photo(QStringLiteral("Jazz_Foto_A_1.jpg"), QSize(1200, 900), QColor(20, 60, 200));
    const ThumbnailCache::Thumbnail t = cache.thumbnail(picture, Size::Large);
    EXPECT_EQ(t.source, Source::Made);
    EXPECT_TRUE(t.stored);
    EXPECT_EQ(t.image.size(), QSize(256, 192));

    const QString file = cachedFile(picture);
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(QImageReader(file).format(), "png");
    EXPECT_EQ(textOf(file, "Thumb::URI"), QString::fromLatin1(ThumbnailCache::fileUri(picture)));
    EXPECT_EQ(textOf(file, "Thumb::MTime"), QString::number(mtimeOf(picture)));
    EXPECT_EQ(textOf(file, "Thumb::Size"), QString::number(QFileInfo(picture).size()));
    EXPECT_EQ(textOf(file, "Thumb::Mimetype"), QStringLiteral("image/jpeg"));
    EXPECT_EQ(modeOf(file), 0600);
    for (const QString& folder : {thumbnailRoot(), thumbnailRoot() + QStringLiteral("/large")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(modeOf(folder), 0700);
    }
    EXPECT_EQ(QDir(thumbnailRoot() + QStringLiteral("/large")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Read back, it is the very picture that was made, without the file's keys (which
    // would go with it into whatever it is written to).
    const ThumbnailCache::Thumbnail again = cache.thumbnail(picture, Size::Large);
    EXPECT_EQ(again.source, Source::Cache);
    EXPECT_EQ(again.image, t.image);
    EXPECT_TRUE(again.image.textKeys().isEmpty()) << again.image.textKeys().join(u' ').toStdString();
}

// A valid thumbnail another program made is used as it is, from the size asked for or
// a larger one; the files are left untouched.
TEST_F(ThumbnailCacheTest, AThumbnailAFileManagerMadeIsRead)
{
    const QString picture = photo(QStringLiteral("Jazz_Foto_A_2.jpg"), QSize(800, 800), Qt::blue);
    const QByteArray uri = ThumbnailCache::fileUri(picture);
    writeForeignThumbnail(cachedFile(picture), uri, mtimeOf(picture));
    const QByteArray before = readFile(cachedFile(picture));
    ThumbnailCache::Thumbnail t = cache.thumbnail(picture, Size::Large);
    EXPECT_EQ(t.source, Source::Cache);
    EXPECT_EQ(t.image.size(), QSize(200, 150));
    EXPECT_EQ(t.image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(readFile(cachedFile(picture)), before);

    // Only an extra-large one: scaled down to the size asked for.
    QFile::remove(cachedFile(picture));
    writeForeignThumbnail(cachedFile(picture, Size::XLarge), uri, mtimeOf(picture), Qt::green);
    t = cache.thumbnail(picture, Size::Normal);
    EXPECT_EQ(t.source, Source::Cache);
    EXPECT_EQ(t.image.size(), QSize(128, 96));
    EXPECT_FALSE(QFileInfo::exists(cachedFile(picture, Size::Normal)));
}

// A thumbnail that does not describe the photo as it is now is made again and replaced.
TEST_F(ThumbnailCacheTest, AStaleThumbnailIsReplaced)
{
    const struct {
        const char* why;
        qint64 mtimeShift; // from the photo's own
        bool withMtime;
        qint64 sizeShift;
        bool otherUri;
    } cases[] = {
        {"older time of change", -60, true, 0, false}, {"later time of change", +3600, true, 0, false},
        {"no time of change", 0, false, 0, false},     {"another size", 0, true, 17, false},
        {"another file's URI", 0, true, 0, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString picture = photo(QStringLiteral("Stale_%1.jpg").arg(++n), QSize(640, 480), Qt::blue);
        const qint64 mtime = mtimeOf(picture);
        const QByteArray uri = ThumbnailCache::fileUri(picture);
        writeForeignThumbnail(cachedFile(picture), c.otherUri ? QByteArray("file:///altro.jpg") : uri,
                              c.withMtime ? std::optional<qint64>(mtime + c.mtimeShift) : std::nullopt, Qt::red,
                              QFileInfo(picture).size() + c.sizeShift);
        const ThumbnailCache::Thumbnail t = cache.thumbnail(picture, Size::Large);
        EXPECT_EQ(t.source, Source::Made);
        EXPECT_TRUE(t.stored);
        EXPECT_EQ(t.image.size(), QSize(256, 192));
        EXPECT_LT(t.image.pixelColor(5, 5).red(), 40);
        EXPECT_EQ(textOf(cachedFile(picture), "Thumb::MTime"), QString::number(mtime));
        EXPECT_EQ(textOf(cachedFile(picture), "Thumb::URI"), QString::fromLatin1(uri));
    }

    // The photo replaced later: its new time of change makes the thumbnail stale.
    const QString picture = photo(QStringLiteral("Cambiata.jpg"), QSize(640, 480), Qt::blue);
    ASSERT_EQ(cache.thumbnail(picture, Size::Large).source, Source::Made);
    ASSERT_TRUE(plainPicture(QSize(640, 480), Qt::yellow).save(picture, "JPEG"));
    setMtime(picture, mtimeOf(picture) + 10);
    const ThumbnailCache::Thumbnail t = cache.thumbnail(picture, Size::Large);
    EXPECT_EQ(t.source, Source::Made);
    EXPECT_GT(t.image.pixelColor(5, 5).red(), 200);
}

// Without a usable cache every thumbnail is still made; nothing is written anywhere.
TEST_F(ThumbnailCacheTest, AnUnwritableCacheStillGivesThumbnails)
{
    const QString picture = photo(QStringLiteral("Jazz_Foto_A_3.jpg"), QSize(1000, 500), Qt::blue);
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("non_una_cartella")), "x"));
    for (const QString& root : {pathOf(QStringLiteral("non_una_cartella/thumbnails")), QString()}) {
        SCOPED_TRACE(root.toStdString());
        const ThumbnailCache nowhere(root);
        const ThumbnailCache::Thumbnail t = nowhere.thumbnail(picture, Size::Large);
        EXPECT_EQ(t.source, Source::Made);
        EXPECT_FALSE(t.stored);
        EXPECT_EQ(t.image.size(), QSize(256, 128));
    }
    EXPECT_FALSE(QFileInfo::exists(thumbnailRoot()));
}

// A photo that does not decode gets a failure mark in this program's own folder and is
// not decoded again until it changes; a missing photo leaves no trace.
TEST_F(ThumbnailCacheTest, ADamagedPhotoIsMarkedAndTriedAgainOnlyWhenChanged)
{
    const QString damaged = pathOf(QStringLiteral("Rotta.jpg"));
    ASSERT_TRUE(writeFile(damaged, QByteArray("\xFF\xD8\xFF\xE0 non una foto", 17) + QByteArray(5000, '\x17')));
    ThumbnailCache::Thumbnail t = cache.thumbnail(damaged, Size::Large);
    EXPECT_EQ(t.source, Source::Unreadable);
    EXPECT_TRUE(t.image.isNull());
    const QString mark = cache.failurePath(ThumbnailCache::fileUri(damaged));
    EXPECT_TRUE(mark.startsWith(thumbnailRoot() + QStringLiteral("/fail/")));
    ASSERT_TRUE(QFileInfo::exists(mark));
    EXPECT_EQ(textOf(mark, "Thumb::MTime"), QString::number(mtimeOf(damaged)));
    EXPECT_EQ(textOf(mark, "Thumb::URI"), QString::fromLatin1(ThumbnailCache::fileUri(damaged)));
    EXPECT_EQ(modeOf(mark), 0600);

    // Asked again, the mark answers; once the photo changes, it is tried again.
    const QByteArray before = readFile(mark);
    EXPECT_EQ(cache.thumbnail(damaged, Size::Large).source, Source::Unreadable);
    EXPECT_EQ(readFile(mark), before);
    ASSERT_TRUE(plainPicture(QSize(64, 64), Qt::blue).save(damaged, "BMP"));
    setMtime(damaged, mtimeOf(damaged) + 5);
    t = cache.thumbnail(damaged, Size::Large);
    EXPECT_EQ(t.source, Source::Made);
    EXPECT_EQ(t.image.size(), QSize(64, 64));

    const QString missing = pathOf(QStringLiteral("Manca.jpg"));
    EXPECT_EQ(cache.thumbnail(missing, Size::Large).source, Source::Missing);
    EXPECT_FALSE(QFileInfo::exists(cachedFile(missing)));
    EXPECT_FALSE(QFileInfo::exists(cache.failurePath(ThumbnailCache::fileUri(missing))));
}

// A 23000 x 23000 photo: a JPEG is reduced by its decoder and gets its thumbnail; a
// picture that would have to be decoded whole gets none, at once, and no memory for it.
TEST_F(ThumbnailCacheTest, AHugePhotoNeverTakesTheWholeMemory)
{
    const QString jpeg = pathOf(QStringLiteral("Enorme_Foto_A_1.jpg"));
    ASSERT_TRUE(writeFile(jpeg, hugeGreyJpeg(23000, 23000)));
    ThumbnailCache::Thumbnail t = cache.thumbnail(jpeg, Size::Large);
    EXPECT_EQ(t.source, Source::Made);
    EXPECT_EQ(t.image.size(), QSize(256, 256));

    const QString png = pathOf(QStringLiteral("Enorme_Foto_A_2.jpg"));
    ASSERT_TRUE(writeFile(png, pngWithHugeHeader(23000, 23000)));
    QElapsedTimer clock;
    clock.start();
    t = cache.thumbnail(png, Size::Large);
    EXPECT_EQ(t.source, Source::Unreadable);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(QFileInfo::exists(cache.failurePath(ThumbnailCache::fileUri(png))));
}

// Photos turned by their EXIF orientation get upright thumbnails; photos smaller than
// the thumbnail size are kept at their own size.
TEST_F(ThumbnailCacheTest, ThumbnailsAreUprightAndNeverEnlarged)
{
    const QString turned = pathOf(QStringLiteral("Verticale.jpg"));
    QImageWriter writer(turned, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(plainPicture(QSize(400, 300), Qt::blue)));
    EXPECT_EQ(cache.thumbnail(turned, Size::Large).image.size(), QSize(192, 256));

    const QString small = photo(QStringLiteral("Piccola.jpg"), QSize(100, 60), Qt::blue);
    EXPECT_EQ(cache.thumbnail(small, Size::Large).image.size(), QSize(100, 60));
}

// The cache's own files are never thumbnailed into the cache.
TEST_F(ThumbnailCacheTest, TheCachesOwnFilesStayOutOfIt)
{
    const QString picture = photo(QStringLiteral("Jazz_Foto_A_4.jpg"), QSize(600, 600), Qt::blue);
    ASSERT_EQ(cache.thumbnail(picture, Size::Large).source, Source::Made);
    const QString own = cachedFile(picture);
    const ThumbnailCache::Thumbnail t = cache.thumbnail(own, Size::Normal);
    EXPECT_EQ(t.source, Source::Made);
    EXPECT_FALSE(t.stored);
    EXPECT_FALSE(QFileInfo::exists(thumbnailRoot() + QStringLiteral("/normal")));
}

} // namespace
