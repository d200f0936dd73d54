/*
 * Tests the webcam capture window that each of the editor's two acquire buttons opens as a modal
 * dialog. The fixture replaces the platform camera factory with one that builds a TestCamera from
 * `options` each time it is called, and keeps the newest camera and a count of them. withWindow
 * queues a modal expectation, clicks the button and runs the test body inside the open window. The
 * tests cover layout and texts, freezing a frame, importing into one slot only, cancelling, saving
 * to disk, frame delivery that never waits for the interface thread, a camera failing mid-stream,
 * and repeated open and close.
 */
#include "EditorFixture.h"

#include "editor/FotoAzioni.h"
#include "editor/WebCam.h"
#include "support/TestCamera.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>

namespace {

using namespace std::chrono_literals;

// The fixture shares `options`, `camera` and `cameras` with the factory lambda, so a test changes
// them or reads them around a withWindow call.
class WebCam : public EditorTest {
  protected:
    // The base SetUp runs first, so that `platform` exists before its camera factory is replaced.
    void SetUp() override
    {
        EditorTest::SetUp();
        // `options` is read when the factory is called, not here, so a test that reassigns it
        // before opening a window gets a camera built with the new values.
        platform.camera = [this] {
            auto c = std::make_unique<TestCamera>(options);
            // A raw pointer is kept while the unique_ptr goes to the caller, so `camera` always
            // names the camera of the window opened most recently.
            camera = c.get();
            ++cameras;
            return c;
        };
    }

    // Presses an acquire button and runs `act` on the window while it is open.
    void withWindow(const char* button, const std::function<void(TfrmWebCam&)>& act)
    {
        // The flag shows that the modal really opened; without it a button that opened nothing
        // would let `act` and every check in it go unrun unnoticed.
        bool ran = false;
        // The callback runs while the modal is open and returns the window's result after `act`
        // has clicked a closing button.
        dialogs.expectModal([&](QDialog& d) {
            ran = true;
            // The reference dynamic_cast throws std::bad_cast if some other dialog opens, which
            // fails the test instead of touching a wrong widget.
            auto& w = dynamic_cast<TfrmWebCam&>(d);
            act(w);
            return w.result();
        });
        // The click comes after the expectation because the modal window opens inside the click
        // handler.
        click(button);
        EXPECT_TRUE(ran);
    }

    // Switches the camera on and waits until the preview shows a frame of the source.
    void showAFrame(TfrmWebCam& w)
    {
        // Clicks "Accendi webcam" on the window that `w` refers to.
        QTest::mouseClick(w.btnAccendi, Qt::LeftButton);
        // A frame number of 0 or more means the preview holds a frame from the test source rather
        // than the blank picture; frames arrive through the event loop, which qWaitFor keeps
        // running for up to 5 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestCamera::frameNumber(w.imgCamera->image()) >= 0; }, 5000));
    }

    // Loads a photo into a slot from a file, as the user would.
    void loadPhoto(const char* button, int hue)
    {
        // The hue names the file and colours the picture, so hue 30 gives foto30.jpg, 640x480,
        // unlike the one with hue 200.
        const QString file = writePicture(pathOf(QStringLiteral("foto%1.jpg").arg(hue)), {640, 480}, hue, "JPG");
        // The open-file answer is queued before the click that shows the dialog.
        dialogs.expectOpenFile(file);
        click(button);
    }

    // These are the defaults for every window; tests that need another source reassign them before
    // withWindow.
    TestCamera::Options options{.frames = -1, .interval = 500us, .make = {}};
    TestCamera* camera = nullptr; // the camera of the window open last
    // Each window asks the factory once, so after the 12 windows of the last test this is 12.
    int cameras = 0;
};

// Checks the window as it opens: fixed size, no close button, the two preview panes and six
// buttons placed exactly, and the camera off.
TEST_F(WebCam, OpensWithTheCameraOffAndItsPictures)
{
    // Opens the capture window from the first slot's acquire button.
    withWindow("btnAcquisisciFoto", [&](TfrmWebCam& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" Cattura foto con webcam"));
        EXPECT_EQ(w.size(), QSize(807, 405));
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        // The hidden label names the slot that opened the window: foto01 here, foto02 from the
        // second button.
        EXPECT_EQ(w.lblMemory->text(), QStringLiteral("foto01"));
        EXPECT_FALSE(w.lblMemory->isVisibleTo(&w));
        EXPECT_FALSE(w.imgBianco->isVisibleTo(&w));
        EXPECT_FALSE(w.camCamera().isActive());
        EXPECT_EQ(w.panCamera->geometry(), QRect(16, 16, 382, 290));
        EXPECT_EQ(w.panTarget->geometry(), QRect(408, 16, 382, 290));
        EXPECT_EQ(w.imgCamera->geometry(), QRect(8, 8, 366, 274));
        EXPECT_EQ(w.imgTarget->geometry(), QRect(8, 8, 366, 274));
        EXPECT_EQ(w.imgCamera->image().size(), QSize(366, 274));
        // With the camera off the preview shows the blank picture itself, while the target pane
        // holds a different, non-null picture.
        EXPECT_EQ(w.imgCamera->image(), w.imgBianco->image()) << "the blank picture is the webcam picture";
        EXPECT_NE(w.imgTarget->image(), w.imgCamera->image());
        EXPECT_FALSE(w.imgTarget->image().isNull());
        // Each button with its caption and its geometry in window coordinates.
        const std::tuple<QPushButton*, const char*, QRect> pulsanti[] = {
            {w.btnAccendi, "Accendi webcam", {16, 312, 382, 34}},
            {w.btnSpegni, "Spegni webcam", {16, 352, 382, 34}},
            {w.btnCattura, "Cattura foto", {408, 312, 188, 34}},
            {w.btnSalvaFotogramma, "Salva foto su disco", {603, 312, 188, 34}},
            {w.btnImportaFoto, "Importa foto in scheda", {408, 352, 188, 34}},
            {w.btnClose, "Annulla", {603, 352, 188, 34}},
        };
        for (const auto& [b, testo, posto] : pulsanti) {
            EXPECT_EQ(b->text(), QString::fromUtf8(testo));
            EXPECT_EQ(b->geometry(), posto) << testo;
        }
        // Closing is what ends the modal; without it withWindow would not return.
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
    });
    // The same window opened from the second slot's button.
    withWindow("btnAcquisisciFoto02", [&](TfrmWebCam& w) {
        EXPECT_EQ(w.lblMemory->text(), QStringLiteral("foto02"));
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
    });
}

// Shows that capture copies whatever the preview holds at that moment, whether the camera is on or
// off.
TEST_F(WebCam, CaptureFreezesTheFrameShown)
{
    // Opens the capture window from the first slot.
    withWindow("btnAcquisisciFoto", [&](TfrmWebCam& w) {
        // Camera off: the preview's own picture.
        QTest::mouseClick(w.btnCattura, Qt::LeftButton);
        // With the camera off, capture copies the blank picture into the target pane.
        EXPECT_EQ(w.imgTarget->image(), w.imgBianco->image());

        // Starts the camera and waits until a frame reaches the preview.
        showAFrame(w);
        QTest::mouseClick(w.btnCattura, Qt::LeftButton);
        // With a frame shown, the target pane now holds a frame from the test source.
        EXPECT_GE(TestCamera::frameNumber(w.imgTarget->image()), 0);
        // The preview is 366x274, but the captured image keeps the source's 320x240 rather than
        // the preview's scaled size.
        EXPECT_EQ(w.imgTarget->image().size(), QSize(320, 240)) << "the frame keeps its own size";
        EXPECT_TRUE(w.camCamera().isActive()) << "capturing leaves the camera on";

        // Switches the camera off.
        QTest::mouseClick(w.btnSpegni, Qt::LeftButton);
        EXPECT_FALSE(w.camCamera().isActive());
        // The frame shown and the produced count are taken right after switching off; 30 ms later
        // both must be the same.
        const int ultimo = TestCamera::frameNumber(w.imgCamera->image());
        const int prodotti = camera->produced();
        QTest::qWait(30);
        EXPECT_EQ(camera->produced(), prodotti) << "the source really stopped";
        EXPECT_EQ(TestCamera::frameNumber(w.imgCamera->image()), ultimo) << "the preview keeps the last frame";
        // Capturing with the camera off copies the last frame, not the blank picture.
        QTest::mouseClick(w.btnCattura, Qt::LeftButton);
        EXPECT_EQ(TestCamera::frameNumber(w.imgTarget->image()), ultimo);
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
    });
}

// For each acquire button, the captured frame goes into its own slot while the other slot keeps
// its photo exactly.
TEST_F(WebCam, ImportGoesIntoTheSlotThatOpenedTheWindowOnly)
{
    // Loads a photo into each slot first, so that "untouched" can be checked on real pictures.
    loadPhoto("btnCaricaFoto", 30);
    loadPhoto("btnCaricaFoto02", 200);
    const std::tuple<const char*, TFotoSlot*, TFotoSlot*> casi[] = {
        {"btnAcquisisciFoto", form->imgFoto, form->imgFoto02},
        {"btnAcquisisciFoto02", form->imgFoto02, form->imgFoto},
    };
    for (const auto& [button, slot, altro] : casi) {
        SCOPED_TRACE(button);
        // The cache key changes whenever the slot's image is replaced or modified, so an equal key
        // afterwards means the other slot was not written.
        const qint64 altroPrima = altro->foto().image.cacheKey();
        int catturato = -1;
        // Opens the window from this case's button and imports a captured frame.
        withWindow(button, [&](TfrmWebCam& w) {
            showAFrame(w);
            QTest::mouseClick(w.btnCattura, Qt::LeftButton);
            catturato = TestCamera::frameNumber(w.imgTarget->image());
            QTest::mouseClick(w.btnImportaFoto, Qt::LeftButton);
            // Import accepts the dialog and switches the camera off before the window closes.
            EXPECT_EQ(w.result(), QDialog::Accepted);
            EXPECT_FALSE(w.camCamera().isActive()) << "importing switches the camera off";
        });
        EXPECT_GE(catturato, 0);
        // The slot's image carries the same frame number as the frame captured.
        EXPECT_EQ(TestCamera::frameNumber(slot->foto().image), catturato);
        EXPECT_FALSE(slot->isBlank());
        EXPECT_EQ(altro->foto().image.cacheKey(), altroPrima) << "the other slot is never touched";
    }
    // Reaches the photo store when the card is saved.
    fillMandatory();
    // Saving the card shows one information dialog; the expectation is queued before the click.
    dialogs.expect(Dialogs::Kind::Information);
    click("cmdSalva");
    // The saved photo in the store keeps the captured frame's 320x240.
    EXPECT_EQ(QImageReader(pathOf(QStringLiteral("Foto_Vinili/Jazz_Foto_A_1.jpg"))).size(), QSize(320, 240));
}

// Closing with Annulla after a capture leaves the first slot's photo and the blank second slot as
// they were.
TEST_F(WebCam, AnnullaLeavesBothSlots)
{
    loadPhoto("btnCaricaFoto", 30);
    // The stored JPEG bytes are compared, so even re-encoding the same picture would fail the
    // check.
    const QByteArray copertina = form->imgFoto->foto().jpeg;
    for (const char* button : {"btnAcquisisciFoto", "btnAcquisisciFoto02"}) {
        withWindow(button, [&](TfrmWebCam& w) {
            showAFrame(w);
            QTest::mouseClick(w.btnCattura, Qt::LeftButton);
            QTest::mouseClick(w.btnClose, Qt::LeftButton);
            // Annulla rejects the dialog and the camera is off afterwards.
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_FALSE(w.camCamera().isActive());
        });
    }
    EXPECT_EQ(form->imgFoto->foto().jpeg, copertina);
    // The second slot is still blank after both cancelled windows.
    EXPECT_TRUE(form->imgFoto02->isBlank());
}

// Saving the captured frame: a cancelled dialog, a bare name, and a folder that does not exist.
TEST_F(WebCam, SavingTheFrozenFrame)
{
    // Only the Foto folder exists; the Manca folder of the third save does not.
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Foto"))));
    // The warning text expected when a save fails.
    const QString kFotoNonSalvata = QString::fromUtf8(fotoazioni::kMsgFotoNonSalvata);
    withWindow("btnAcquisisciFoto", [&](TfrmWebCam& w) {
        // Three save-dialog answers in order: an empty path (cancelled), a name without extension,
        // and a path into the missing folder, which ends in the warning.
        dialogs.expectSaveFile(QString())
            .expectSaveFile(pathOf(QStringLiteral("Foto/scatto")))
            .expectSaveFile(pathOf(QStringLiteral("Manca/scatto.jpg")))
            .expect(Dialogs::Kind::Warning, kFotoNonSalvata);
        showAFrame(w);
        QTest::mouseClick(w.btnCattura, Qt::LeftButton);
        // The captured image, kept to check that a failed save leaves the target pane unchanged.
        const QImage frozen = w.imgTarget->image();
        QTest::mouseClick(w.btnSalvaFotogramma, Qt::LeftButton); // cancelled
        QTest::mouseClick(w.btnSalvaFotogramma, Qt::LeftButton); // a bare name takes ".jpg"
        const QImage saved(pathOf(QStringLiteral("Foto/scatto.jpg")), "JPG");
        EXPECT_EQ(saved.size(), QSize(320, 240));
        // A failed save keeps the frame the user just took.
        QTest::mouseClick(w.btnSalvaFotogramma, Qt::LeftButton);
        // The target pane still holds the same captured image after the failed save.
        EXPECT_EQ(w.imgTarget->image(), frozen);
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
    });
    // Each of the three save dialogs was offered Foto.jpg.
    EXPECT_EQ(dialogs.fileDialogs(), QStringList(3, QStringLiteral("Foto.jpg")));
}

// With 500 frames and no interval the source runs flat out; frames not yet shown are replaced,
// never queued for the interface thread.
TEST_F(WebCam, FramesNeverWaitForTheUserInterface)
{
    // Set before withWindow, so the factory builds this window's camera with these options.
    options = {.frames = 500, .interval = 0us, .make = {}};
    withWindow("btnAcquisisciFoto", [&](TfrmWebCam& w) {
        QTest::mouseClick(w.btnAccendi, Qt::LeftButton);
        // The user-interface thread runs no event meanwhile: a source that waited for it
        // would never get past its first frame.
        EXPECT_TRUE(camera->waitProduced(500, 10s));
        // No event has run, so no frame has been delivered yet.
        EXPECT_EQ(camera->delivered(), 0);
        // Frames are numbered from 0, so 499 is the last of 500.
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestCamera::frameNumber(w.imgCamera->image()) == 499; }, 5000))
            << "the newest frame replaces the ones never shown";
        // Exactly one delivery for 500 frames: the frames waiting were merged into the newest.
        EXPECT_EQ(camera->delivered(), 1);
        // The frame was delivered on the interface thread only.
        EXPECT_FALSE(camera->deliveredOffThread());
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
    });
}

// The camera goes away mid-stream (unplugged, taken by another program): the user is
// told, the camera is off and the preview back to its own picture, and the frame captured
// before stays and can still be imported.
TEST_F(WebCam, ACameraThatFailsMidStreamIsSaidAndSwitchedOff)
{
    // The source fails after 40 frames, at 2 ms per frame.
    options = {.frames = -1, .interval = 2ms, .make = {}, .failAfter = 40};
    QImage captured;
    withWindow("btnAcquisisciFoto", [&](TfrmWebCam& w) {
        showAFrame(w);
        QTest::mouseClick(w.btnCattura, Qt::LeftButton);
        // The frame captured before the failure, kept for the later checks and the import.
        captured = w.imgTarget->image();
        ASSERT_GE(TestCamera::frameNumber(captured), 0);

        // The notice is queued after the capture so that it waits for the failure; qWaitFor then
        // runs events until the notice has been shown.
        dialogs.expect(Dialogs::Kind::Notice, kMsgWebcamNonRisponde);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.pending(); }, 5000));
        EXPECT_FALSE(w.camCamera().isActive());
        // The preview shows the blank picture again, as it did before the camera was switched on.
        EXPECT_EQ(w.imgCamera->image(), w.imgBianco->image()) << "the preview as before Accendi webcam";
        EXPECT_EQ(w.imgTarget->image(), captured);
        // Produced counts 30 ms apart must match, so the failed source has stopped producing.
        const int prodotti = camera->produced();
        QTest::qWait(30);
        EXPECT_EQ(camera->produced(), prodotti);

        // Importing after the failure still accepts the frame captured before it.
        QTest::mouseClick(w.btnImportaFoto, Qt::LeftButton);
    });
    EXPECT_EQ(form->imgFoto->foto().image, captured);
}

// Twelve windows, alternating the slot and the way out, each closed while the camera still streams
// frames.
TEST_F(WebCam, OpeningAndClosingWhileFramesArrive)
{
    int prodotti = 0;
    // Even i uses the first slot's button and odd i the second's; i % 3 picks import, Annulla, or
    // no click at all.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        withWindow(i % 2 ? "btnAcquisisciFoto02" : "btnAcquisisciFoto", [&](TfrmWebCam& w) {
            QTest::mouseClick(w.btnAccendi, Qt::LeftButton);
            // Each window waits for at least 30 frames and one delivery, so `prodotti` reaches at
            // least 12 × 30 = 360.
            EXPECT_TRUE(QTest::qWaitFor([&] { return camera->produced() >= 30 && camera->delivered() > 0; }, 5000));
            EXPECT_FALSE(camera->deliveredOffThread());
            // `camera` is this window's camera, because the factory ran when the window opened.
            prodotti += camera->produced();
            // Out by each way: import, cancel, and the window going with the camera on.
            if (i % 3 == 0)
                QTest::mouseClick(w.btnImportaFoto, Qt::LeftButton);
            else if (i % 3 == 1)
                QTest::mouseClick(w.btnClose, Qt::LeftButton);
        });
        // Runs any delivery still queued after the window has closed.
        QApplication::processEvents(); // a delivery queued for a window that is gone
    }
    // One camera for each of the 12 windows.
    EXPECT_EQ(cameras, 12);
    EXPECT_GE(prodotti, 360);
}

} // namespace
