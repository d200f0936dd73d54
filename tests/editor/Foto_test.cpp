#include "EditorFixture.h"

#include "../bench/ArchiveGenerator.h"
#include "editor/FotoAzioni.h"
#include "editor/Zoom.h"
#include "storage/Archivio.h"
#include "support/Files.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <sys/stat.h>

namespace {

const QString kFotoNonCaricata = QString::fromUtf8(fotoazioni::kMsgFotoNonCaricata);
const QString kFotoNonSalvata = QString::fromUtf8(fotoazioni::kMsgFotoNonSalvata);
const QString kInserita = QStringLiteral("La scheda corrente è stata inserita in archivio.");

// The average colour of an image, to tell pictures apart after a JPEG round trip.
int hueOf(const QImage& img)
{
    return img.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0).hsvHue();
}

class Photos : public EditorTest {
  protected:
    QString fotoPath(const char* lato, int position) const
    {
        return pathOf(QStringLiteral("Foto_Vinili/Jazz_Foto_%1_%2.jpg").arg(QLatin1String(lato)).arg(position));
    }
    QString jpeg(const char* name, int hue, QSize size = {800, 600}) const
    {
        return writePicture(pathOf(QString::fromLatin1(name)), size, hue, "JPG");
    }
};

TEST_F(Photos, LoadFromJpegAndBitmap)
{
    const QString cover = jpeg("copertina.jpg", 20, {1600, 1200});
    const QString disc = writePicture(pathOf(QStringLiteral("disco.bmp")), {300, 300}, 200, "BMP");
    dialogs.expectOpenFile(cover).expectOpenFile(disc);
    click("btnCaricaFoto");
    click("btnCaricaFoto02");
    EXPECT_EQ(dialogs.fileDialogs().value(0),
              QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."));
    EXPECT_FALSE(form->imgFoto->isBlank());
    EXPECT_EQ(form->imgFoto->fotoSize(), QSize(1600, 1200));
    EXPECT_FALSE(form->imgFoto->isDecoded()) << "only the slot's size is decoded for showing";
    EXPECT_EQ(form->imgFoto->foto().image.size(), QSize(1600, 1200));
    EXPECT_EQ(form->imgFoto->foto().jpeg, readFile(cover));
    EXPECT_EQ(form->imgFoto02->foto().image.size(), QSize(300, 300));
    EXPECT_TRUE(form->imgFoto02->foto().jpeg.isEmpty());
}

TEST_F(Photos, CancelledDialogsLeaveTheSlot)
{
    dialogs.expectOpenFile(jpeg("a.jpg", 40));
    click("btnCaricaFoto");
    const QByteArray before = form->imgFoto->foto().jpeg;
    dialogs.expectOpenFile(QString()).expectSaveFile(QString());
    click("btnCaricaFoto");
    click("btnSalvaFoto");
    EXPECT_FALSE(form->imgFoto->isBlank());
    EXPECT_EQ(form->imgFoto->foto().jpeg, before);
}

TEST_F(Photos, UnreadableFileWarnsAndKeepsThePhoto)
{
    dialogs.expectOpenFile(jpeg("a.jpg", 40));
    click("btnCaricaFoto");
    const QByteArray before = form->imgFoto->foto().jpeg;
    QFile junk(pathOf(QStringLiteral("rotto.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("non è una foto");
    junk.close();
    // A FIFO would wait for a writer and a device never ends: both are refused at once.
    const QString fifo = pathOf(QStringLiteral("coda.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& file : {pathOf(QStringLiteral("sparito.jpg")), junk.fileName(), fifo,
                                QStringLiteral("/dev/zero"), pathOf(QString())}) {
        SCOPED_TRACE(file.toStdString());
        dialogs.expectOpenFile(file).expect(Dialogs::Kind::Warning, kFotoNonCaricata);
        click("btnCaricaFoto");
        dialogs.verifyDone();
        EXPECT_FALSE(form->imgFoto->isBlank());
        EXPECT_EQ(form->imgFoto->foto().jpeg, before);
    }
    // A blank slot stays blank.
    dialogs.expectOpenFile(junk.fileName()).expect(Dialogs::Kind::Warning, kFotoNonCaricata);
    click("btnCaricaFoto02");
    EXPECT_TRUE(form->imgFoto02->isBlank());
}

TEST_F(Photos, SaveToDiskWritesTheOriginalBytes)
{
    const QString cover = jpeg("a.jpg", 40, {1200, 900});
    dialogs.expectOpenFile(cover);
    click("btnCaricaFoto");
    const QString copy = pathOf(QStringLiteral("copia.jpg"));
    dialogs.expectSaveFile(copy);
    click("btnSalvaFoto");
    EXPECT_EQ(dialogs.fileDialogs().last(), QStringLiteral("Foto.jpg"));
    EXPECT_EQ(readFile(copy), readFile(cover));

    // A name without an extension gets ".jpg"; a blank slot writes its blank picture.
    dialogs.expectSaveFile(pathOf(QStringLiteral("vuota")));
    click("btnSalvaFoto02");
    const QImage written(pathOf(QStringLiteral("vuota.jpg")));
    EXPECT_EQ(written.size(), QSize(366, 260));

    // Another format than JPEG is encoded from the whole picture.
    dialogs.expectSaveFile(pathOf(QStringLiteral("copia.png")));
    click("btnSalvaFoto");
    EXPECT_EQ(QImage(pathOf(QStringLiteral("copia.png"))).size(), QSize(1200, 900));
}

TEST_F(Photos, SaveToDiskFailureWarnsAndKeepsThePhoto)
{
    dialogs.expectOpenFile(jpeg("a.jpg", 40));
    click("btnCaricaFoto");
    dialogs.expectSaveFile(pathOf(QStringLiteral("cartella/che/non/esiste/Foto.jpg")))
        .expect(Dialogs::Kind::Warning, kFotoNonSalvata);
    click("btnSalvaFoto");
    EXPECT_FALSE(form->imgFoto->isBlank());
}

TEST_F(Photos, ClearShowsTheBlankPicture)
{
    dialogs.expectOpenFile(jpeg("a.jpg", 40)).expectOpenFile(jpeg("b.jpg", 200));
    click("btnCaricaFoto");
    click("btnCaricaFoto02");
    click("btnCancFoto");
    EXPECT_TRUE(form->imgFoto->isBlank());
    EXPECT_FALSE(form->imgFoto02->isBlank());
    EXPECT_EQ(form->imgFoto->foto().image, form->imgFoto->blankImage());
    click("btnCancFoto02");
    EXPECT_TRUE(form->imgFoto02->isBlank());
    EXPECT_EQ(form->imgFoto02->foto().image, form->imgFoto02->blankImage());
}

TEST_F(Photos, ZoomShowsACopyInAMaximisedWindow)
{
    const QString cover = jpeg("a.jpg", 40, {640, 480});
    dialogs.expectOpenFile(cover);
    click("btnCaricaFoto");
    bool ran = false;
    dialogs.expectModal([&](QDialog& d) {
        ran = true;
        auto& zoom = dynamic_cast<TfrmZoom&>(d);
        EXPECT_EQ(zoom.windowTitle(), QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
        EXPECT_TRUE(zoom.windowState() & Qt::WindowMaximized);
        zoom.show();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        EXPECT_EQ(zoom.panContainer->size(), QSize(screen.width() - 60, screen.height() - 90));
        EXPECT_EQ(zoom.imgFoto->size(), zoom.panContainer->size());
        form->imgFoto->showBlank(); // a copy: the open window keeps its photo
        QTest::keyClick(&zoom, Qt::Key_A);
        EXPECT_TRUE(zoom.isVisible()) << "any other key leaves it open";
        QTest::mouseClick(zoom.imgFoto, Qt::LeftButton);
        EXPECT_FALSE(zoom.isVisible());
        EXPECT_EQ(zoom.result(), QDialog::Accepted);
        return zoom.result();
    });
    click("btnZoomFoto");
    EXPECT_TRUE(ran);

    // A click beside the photo closes it too; so do Escape and Return (the keyboard
    // tests open it from the keyboard).
    dialogs.expectModal([](QDialog& d) {
        auto& zoom = dynamic_cast<TfrmZoom&>(d);
        zoom.show();
        QTest::mouseClick(zoom.panContainer, Qt::LeftButton);
        EXPECT_FALSE(zoom.isVisible());
        return zoom.result();
    });
    click("btnZoomFoto02");
}

TEST_F(Photos, SavingTheCardStoresBothPhotos)
{
    const QString cover = jpeg("a.jpg", 40, {1200, 900});
    dialogs.expectOpenFile(cover);
    click("btnCaricaFoto");
    fillMandatory();
    dialogs.expect(Dialogs::Kind::Information, kInserita);
    click("cmdSalva");
    EXPECT_EQ(readFile(fotoPath("A", 1)), readFile(cover)) << "an unchanged JPEG is not encoded again";
    EXPECT_EQ(QImage(fotoPath("B", 1)).size(), QSize(366, 260)) << "a blank slot stores its blank picture";
    EXPECT_FALSE(form->imgFoto->isBlank());
}

TEST_F(Photos, NavigationLoadsEachPhotoOnItsOwn)
{
    TArchivio a;
    a.open(archive());
    a.write(emptyScheda());
    a.write(emptyScheda());
    a.close();
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Foto_Vinili"))));
    jpeg("Foto_Vinili/Jazz_Foto_A_1.jpg", 20);
    jpeg("Foto_Vinili/Jazz_Foto_B_1.jpg", 220);
    jpeg("Foto_Vinili/Jazz_Foto_A_2.jpg", 120); // the disc photo of card 2 is missing

    click("cmdPrimo");
    ASSERT_FALSE(form->imgFoto->isBlank());
    ASSERT_FALSE(form->imgFoto02->isBlank());
    EXPECT_NEAR(hueOf(form->imgFoto02->foto().image), 220, 10);
    click("cmdAvanti");
    EXPECT_FALSE(form->imgFoto->isBlank()) << "a good cover stays on show";
    EXPECT_NEAR(hueOf(form->imgFoto->foto().image), 120, 10);
    EXPECT_TRUE(form->imgFoto02->isBlank());

    // Saving that card keeps the good cover file as it was.
    const QByteArray cover = readFile(fotoPath("A", 2));
    ASSERT_TRUE(form->SalvaFoto());
    EXPECT_EQ(readFile(fotoPath("A", 2)), cover);
}

// A stored photo that no longer decodes is the user's only copy: it is reported once on
// loading, and saving the card leaves it as it is until another photo takes its place.
TEST_F(Photos, ADamagedStoredPhotoIsKeptUntilAnotherPhotoReplacesIt)
{
    ASSERT_TRUE(generator::writeArchive(archive(), 2));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Foto_Vinili"))));
    const QByteArray damaged = QByteArray("\xFF\xD8\xFF\xE0 troncato", 12);
    for (const QString& path : {fotoPath("A", 1), fotoPath("A", 2), fotoPath("B", 2)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(path == fotoPath("A", 2) ? QByteArray() : damaged); // an empty file is damaged too
    }
    jpeg("Foto_Vinili/Jazz_Foto_B_1.jpg", 220);

    dialogs.expect(Dialogs::Kind::Warning, fotoazioni::msgFotoIlleggibili(true, false));
    click("cmdPrimo");
    EXPECT_TRUE(form->imgFoto->isBlank());
    EXPECT_TRUE(form->imgFoto->isUnreadable());
    EXPECT_FALSE(form->imgFoto02->isBlank());
    ASSERT_TRUE(form->SalvaFoto());
    EXPECT_EQ(readFile(fotoPath("A", 1)), damaged);

    dialogs.expect(Dialogs::Kind::Warning, fotoazioni::msgFotoIlleggibili(true, true));
    click("cmdAvanti");
    ASSERT_TRUE(form->SalvaFoto());
    EXPECT_EQ(readFile(fotoPath("A", 2)), QByteArray());
    EXPECT_EQ(readFile(fotoPath("B", 2)), damaged);
    dialogs.verifyDone();

    // The card copied to a new position takes the damaged file along, unchanged.
    form->lblPosizione->setText(QStringLiteral("3"));
    ASSERT_TRUE(form->SalvaFoto());
    EXPECT_EQ(readFile(fotoPath("B", 3)), damaged);

    // A photo the user puts in replaces it on the next save; so does a cleared slot.
    form->lblPosizione->setText(QStringLiteral("2"));
    const QString cover = jpeg("nuova.jpg", 40);
    dialogs.expectOpenFile(cover);
    click("btnCaricaFoto");
    click("btnCancFoto02");
    ASSERT_TRUE(form->SalvaFoto());
    EXPECT_EQ(readFile(fotoPath("A", 2)), readFile(cover));
    EXPECT_EQ(QImage(fotoPath("B", 2)).size(), QSize(366, 260)) << "the blank picture, as the user asked";
}

TEST_F(Photos, PhotoFolderIsCreatedOnLoad)
{
    ASSERT_TRUE(generator::writeArchive(archive(), 1));
    click("cmdPrimo");
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("Foto_Vinili"))).isDir());
}

// The card is written but the photo store refuses the photos: the user learns it after
// the usual message, and the slots keep the photos so that a later save can store them.
TEST_F(Photos, StoreFailureAfterSaveWarnsAndKeepsThePhotos)
{
    // A file where the photo folder should be: no photo can be written there.
    QFile blocker(pathOf(QStringLiteral("Foto_Vinili")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.expectOpenFile(jpeg("a.jpg", 40));
    click("btnCaricaFoto");
    fillMandatory();
    dialogs.expect(Dialogs::Kind::Information, kInserita)
        .expect(Dialogs::Kind::Warning, msgFotoNonSalvate(fileio::Failure::NotRegular));
    EXPECT_TRUE(msgFotoNonSalvate(fileio::Failure::NotRegular).contains(QStringLiteral("«Foto_Vinili»")));
    click("cmdSalva");
    EXPECT_EQ(form->position(), QStringLiteral("1"));
    EXPECT_FALSE(form->imgFoto->isBlank());
    EXPECT_FALSE(QFile::exists(fotoPath("A", 1)));
}

} // namespace
