/*
 * Tests the fotostore functions and the single-file helpers loadFotoFile and saveFotoFile. Each
 * archive name and card number map to two JPEG files under Foto_Vinili in the program folder: side
 * A for Lato::Copertina and side B for Lato::Disco. load() returns each side on its own, as empty
 * when the file is missing or does not decode. save() reports failure as false and keeps what was
 * already on disk. solid() and jpegOf() build test pictures in memory, and FileSizeLimit simulates
 * a full disk.
 */
#include "storage/FotoStore.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// A single flat colour, so a pixel can be checked loosely after lossy JPEG encoding.
QImage solid(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Encodes into memory through a QBuffer; the save result is not checked, so a failed encode yields
// an empty array.
QByteArray jpegOf(const QImage& img, int quality = 90)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", quality);
    return bytes;
}

using fotostore::Lato;

class FotoStoreTest : public ProgramFolderTest {
protected:
    // Builds a path inside the photo folder, relative to the program folder.
    QString store(const QString& name) const { return pathOf(QStringLiteral("Foto_Vinili/") + name); }
};

} // namespace

TEST_F(FotoStoreTest, NamesAndFolder)
{
    // The pattern is archive name, "_Foto_", A or B for the side, "_", then the number and ".jpg";
    // for example Jazz and 12 give Jazz_Foto_A_12.jpg.
    EXPECT_EQ(fotostore::fileName(QStringLiteral("Jazz"), QStringLiteral("12"), Lato::Copertina), QStringLiteral("Jazz_Foto_A_12.jpg"));
    // Spaces around both the archive name and the number are trimmed before the name is built.
    EXPECT_EQ(fotostore::fileName(QStringLiteral(" Jazz "), QStringLiteral(" 12 "), Lato::Disco), QStringLiteral("Jazz_Foto_B_12.jpg"));
    // The folder name is appended directly to programFolder, so programFolder already ends with a
    // separator; spaces inside the archive name are kept.
    EXPECT_EQ(fotostore::path(platform.programFolder, QStringLiteral("Rock anni 70"), QStringLiteral("3"), Lato::Disco),
              platform.programFolder + QStringLiteral("Foto_Vinili/Rock anni 70_Foto_B_3.jpg"));
}

TEST_F(FotoStoreTest, LoadCreatesTheFolderEvenWithoutFiles)
{
    // Loading from an empty store creates the folder and returns both sides empty.
    const auto pair = fotostore::load(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("Foto_Vinili"))).isDir());
    EXPECT_FALSE(pair.copertina);
    EXPECT_FALSE(pair.disco);
}

TEST_F(FotoStoreTest, SaveWritesBothFilesAsJpegAndLoadReadsThemBack)
{
    const TFoto cover = TFoto::fromImage(solid({400, 300}, Qt::red));
    const TFoto disc = TFoto::fromImage(solid({200, 200}, Qt::blue));
    ASSERT_TRUE(fotostore::save(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("7"), cover, disc));
    // Both files are checked by their first two bytes only.
    EXPECT_TRUE(readFile(store(QStringLiteral("Jazz_Foto_A_7.jpg"))).startsWith("\xFF\xD8"));
    EXPECT_TRUE(readFile(store(QStringLiteral("Jazz_Foto_B_7.jpg"))).startsWith("\xFF\xD8"));
    const auto pair = fotostore::load(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("7"));
    ASSERT_TRUE(pair.copertina && pair.disco);
    EXPECT_EQ(pair.copertina->image.size(), QSize(400, 300)) << "kept at its own size";
    EXPECT_EQ(pair.disco->image.size(), QSize(200, 200));
    // A threshold of 200 rather than exactly 255 leaves room for JPEG loss.
    EXPECT_GT(qRed(pair.copertina->image.pixel(10, 10)), 200);
    // Other archives never share the files.
    EXPECT_FALSE(fotostore::load(platform.programFolder, QStringLiteral("Rock"), QStringLiteral("7")).copertina);
}

TEST_F(FotoStoreTest, EachSideLoadsOnItsOwn)
{
    // Only the cover of card 3 and the disc of card 4 exist.
    QDir().mkpath(pathOf(QStringLiteral("Foto_Vinili")));
    ASSERT_TRUE(writeFile(store(QStringLiteral("Jazz_Foto_A_3.jpg")), jpegOf(solid({64, 64}, Qt::green))));
    ASSERT_TRUE(writeFile(store(QStringLiteral("Jazz_Foto_B_4.jpg")), "not a picture"));
    auto pair = fotostore::load(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("3"));
    EXPECT_TRUE(pair.copertina) << "a good cover stays when the disc is missing";
    EXPECT_FALSE(pair.disco);
    pair = fotostore::load(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("4"));
    EXPECT_FALSE(pair.copertina);
    EXPECT_FALSE(pair.disco) << "an undecodable file counts as missing";
}

TEST_F(FotoStoreTest, AnUnchangedJpegIsWrittenBackByteForByte)
{
    // Quality 55 fixes one particular encoding, so equal bytes later show the file was copied and
    // not encoded again.
    const QByteArray original = jpegOf(solid({320, 240}, QColor(120, 80, 40)), 55);
    const QString source = pathOf(QStringLiteral("scatto.jpg"));
    ASSERT_TRUE(writeFile(source, original));
    const auto foto = loadFotoFile(source);
    ASSERT_TRUE(foto);
    // loadFotoFile keeps the original file bytes in jpeg next to the decoded image.
    EXPECT_EQ(foto->jpeg, original);
    // The same photo serves both sides; only side A is compared.
    ASSERT_TRUE(fotostore::save(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("1"), *foto, *foto));
    EXPECT_EQ(readFile(store(QStringLiteral("Jazz_Foto_A_1.jpg"))), original);
    // A bitmap has no JPEG bytes of its own and is encoded.
    const QString bmp = pathOf(QStringLiteral("scansione.bmp"));
    ASSERT_TRUE(solid({50, 40}, Qt::yellow).save(bmp, "BMP"));
    const auto fromBmp = loadFotoFile(bmp);
    ASSERT_TRUE(fromBmp);
    // A non-JPEG source leaves jpeg empty, so saveFotoFile has to encode the image itself.
    EXPECT_TRUE(fromBmp->jpeg.isEmpty());
    ASSERT_TRUE(saveFotoFile(pathOf(QStringLiteral("copia.jpg")), *fromBmp));
    EXPECT_TRUE(readFile(pathOf(QStringLiteral("copia.jpg"))).startsWith("\xFF\xD8"));
}

TEST_F(FotoStoreTest, ExifOrientationIsApplied)
{
    // A 40x20 JPEG tagged "rotate 90 CW" (orientation 6) shows as 20x40.
    QByteArray jpeg = jpegOf(solid({40, 20}, Qt::gray));
    // APP1 Exif segment, big-endian TIFF, one IFD entry: 0x0112 SHORT 1 = 6.
    const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8) + QByteArray("\x00\x01", 2) +
                            QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00", 12) +
                            QByteArray("\x00\x00\x00\x00", 4);
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The segment length counts its own two bytes: the TIFF part is 8+2+12+4 = 26 bytes, the
    // payload 6+26 = 32, so len is 34, written high byte first.
    const int len = payload.size() + 2;
    app1.append(char(len >> 8)).append(char(len & 0xFF)).append(payload);
    // Offset 2 places the APP1 segment right after the two opening bytes, as the first segment.
    jpeg.insert(2, app1);
    const QString path = pathOf(QStringLiteral("ruotata.jpg"));
    ASSERT_TRUE(writeFile(path, jpeg));
    const auto foto = loadFotoFile(path);
    ASSERT_TRUE(foto);
    // The orientation tag swaps width and height.
    EXPECT_EQ(foto->image.size(), QSize(20, 40));
}

TEST_F(FotoStoreTest, LargePhotosAboveQtsDefaultLimitLoad)
{
    // 52 megapixels: 208 MB decoded, above the default 128 MB allocation limit.
    QImage big(8832, 5888, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const QString path = pathOf(QStringLiteral("grande.jpg"));
    // A flat fill at quality 50 keeps the file small while the decoded image stays large.
    ASSERT_TRUE(big.save(path, "JPG", 50));
    // Frees the source image so that only the decoded copy is held in memory.
    big = QImage();
    const auto foto = loadFotoFile(path);
    ASSERT_TRUE(foto);
    // The full size is kept, with no downscaling.
    EXPECT_EQ(foto->image.size(), QSize(8832, 5888));
}

// A disk that fills up while a card's photo is replaced: the save says so, and the photo
// the card had stays byte for byte, with nothing else left in the folder.
TEST_F(FotoStoreTest, APhotoReplacedWhileTheDiskIsFullKeepsTheOldFile)
{
    const QByteArray old = jpegOf(solid({64, 48}, Qt::green));
    ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
    ASSERT_TRUE(writeFile(store(QStringLiteral("Jazz_Foto_A_1.jpg")), old));
    QImage big(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256)); // no JPEG makes it small
    const TFoto nuova = TFoto::fromImage(big);
    {
        // Each file may grow only 4096 bytes past the old photo's size, far less than the
        // patterned image needs.
        const FileSizeLimit full(old.size() + 4096);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(
            fotostore::save(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("1"), nuova, nuova));
        // Writing the single file directly to the same name fails as well.
        EXPECT_FALSE(saveFotoFile(store(QStringLiteral("Jazz_Foto_A_1.jpg")), nuova));
    }
    // Both failed saves leave the old photo byte for byte.
    EXPECT_EQ(readFile(store(QStringLiteral("Jazz_Foto_A_1.jpg"))), old);
    // No partial or temporary file from either failed save stays in the folder.
    EXPECT_EQ(QDir(pathOf(QStringLiteral("Foto_Vinili"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Jazz_Foto_A_1.jpg")});
}

TEST_F(FotoStoreTest, FailuresReportFalseAndKeepWhatWasWritten)
{
    const TFoto pic = TFoto::fromImage(solid({30, 30}, Qt::red));
    // A file standing where the folder should be: fails for root too.
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("Foto_Vinili")), "x"));
    EXPECT_FALSE(fotostore::save(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("1"), pic, pic));
    // Removed so that the next case can create the folder.
    QFile::remove(pathOf(QStringLiteral("Foto_Vinili")));

    // A folder standing where the disc file should be: the cover is written, the disc fails.
    QDir().mkpath(store(QStringLiteral("Jazz_Foto_B_2.jpg")));
    EXPECT_FALSE(fotostore::save(platform.programFolder, QStringLiteral("Jazz"), QStringLiteral("2"), pic, pic));
    // save is not all-or-nothing: the cover stays written even though the disc fails.
    EXPECT_TRUE(QFileInfo(store(QStringLiteral("Jazz_Foto_A_2.jpg"))).isFile());
    // A default TFoto has no image, and saving it fails.
    EXPECT_FALSE(saveFotoFile(pathOf(QStringLiteral("vuota.jpg")), TFoto{}));
}

// Photos left by a deleted archive are found by its exact name, and by nothing else.
TEST_F(FotoStoreTest, PhotosOfAnArchiveNameAreFound)
{
    // Checked before the photo folder exists.
    EXPECT_FALSE(fotostore::hasPhotos(platform.programFolder, QStringLiteral("Rock")));
    ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
    // Only the Rock file has a number and a .jpg suffix; the others have the number "x", an empty
    // number or a .png suffix.
    for (const char* name : {"Rock_Foto_B_17.jpg", "Jazz_Foto_A_x.jpg", "Blues_Foto_A_.jpg", "Soul_Foto_A_3.png"})
        ASSERT_TRUE(writeFile(store(QString::fromLatin1(name)), "jpeg"));
    // Matching trims spaces but is case-sensitive, and neither a prefix nor a longer name matches.
    const std::pair<const char*, bool> cases[] = {
        {"Rock", true}, {" Rock ", true}, {"rock", false}, {"Roc", false}, {"Rock 2", false},
        {"Jazz", false}, {"Blues", false}, {"Soul", false},
    };
    for (const auto& [name, found] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fotostore::hasPhotos(platform.programFolder, QString::fromLatin1(name)), found);
    }
}
