/*
 * Tests the slideshow window over archives written by the fixture, with each card's cover saved in
 * the photo store as a JPEG of one solid colour. The colour in the centre of the picture therefore
 * tells which card's cover is on show. A step is a call to cmdAvantiClick followed by a wait until
 * inAttesa() is false, because covers are loaded in the background and can arrive after the step.
 * The tests check the order and wrap-around, blank pictures, late covers, the empty archive and a
 * failing archive, the timer, closing by a click, scaling, panel geometry and
 * slideshow::decodeCover.
 */
#include "output/Slideshow_Euro_01.h"

#include "OutputFixture.h"
#include "output/SlideshowPasso.h"
#include "platform/ImageButton.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

using outputtest::card;

namespace {

// One colour per card: archiveWithCovers takes at most four cards.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

} // namespace

class SlideshowTest : public OutputWindowTest {
  protected:
    // An archive of `n` cards, the cover of card p (1-based) a picture in kColours[p-1].
    void archiveWithCovers(int n, QSize size = QSize(400, 300))
    {
        // Every card has the same title, so only its cover tells it apart.
        std::vector<TScheda> all;
        for (int p = 1; p <= n; ++p)
            all.push_back(card({{Campo::Titolo, "Disco"}}));
        writeCards(all);
        // The photo folder has to exist before the covers are saved into it.
        ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
        for (int p = 1; p <= n; ++p)
            writeCover(p, size, kColours[p - 1]);
    }
    QString coverPath(int p) const
    {
        // A cover is found by the archive's name and by the card's 1-based position written as
        // text.
        return fotostore::path(platform.programFolder, QStringLiteral("Prova"), QString::number(p),
                               fotostore::Lato::Copertina);
    }
    void writeCover(int p, QSize size, QColor colour) const
    {
        // JPEG compression moves a solid colour slightly, which is why near() allows some
        // tolerance.
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(coverPath(p), "JPEG"));
    }
    std::unique_ptr<TfrmSlideshow_Euro_01> open()
    {
        // Each caller holds its own window and closes it before the next case.
        auto w = std::make_unique<TfrmSlideshow_Euro_01>(*editor);
        w->show();
        return w;
    }
    // One step, and the wait for its cover.
    void step(TfrmSlideshow_Euro_01& w)
    {
        w.cmdAvantiClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.inAttesa(); }, 5000));
    }
    // The colour in the middle of the picture on show.
    static QColor centre(TfrmSlideshow_Euro_01& w)
    {
        // The sample is taken from the pixmap itself, not from the label, so margins around a
        // scaled photo do not matter.
        const QImage shown = w.imgFoto->pixmap().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
    static bool near(QColor a, QColor b)
    {
        // A difference under 16 in every channel absorbs JPEG rounding; for example, red read back
        // as (250, 4, 6) still counts as red.
        return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
               std::abs(a.blue() - b.blue()) < 16;
    }
    static bool showsBlank(TfrmSlideshow_Euro_01& w)
    {
        // Blank means no photo is recorded as shown and the pixels are exactly those of the blank
        // picture.
        return w.fotoMostrata() == 0 && w.imgFoto->pixmap().toImage() == w.imgBianco->pixmap().toImage();
    }
};

// Records 1..n, one step without change keeping the last photo, then 1 again.
TEST_F(SlideshowTest, StepsShowTheCoversInFileOrderAndWrapAround)
{
    struct Case {
        int cards;
        std::vector<std::pair<const char*, int>> steps; // label after the step, photo shown
    };
    // With three cards, the step after card 3 shows "0" and keeps photo 3, then the show wraps
    // around to 1. With one card, the same happens around its only cover.
    const Case cases[] = {
        {3, {{"1", 1}, {"2", 2}, {"3", 3}, {"0", 3}, {"1", 1}, {"2", 2}}},
        {1, {{"1", 1}, {"0", 1}, {"1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        archiveWithCovers(c.cards);
        auto w = open();
        // At opening the interval is 6000 ms, the timer is already running, there is no position
        // yet and the blank picture is shown.
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" Slide Show Vinili"));
        EXPECT_EQ(w->intervallo(), 6000);
        EXPECT_TRUE(w->Timer->isActive());
        EXPECT_EQ(w->lblPosizione->text(), QString());
        EXPECT_TRUE(showsBlank(*w));
        for (const auto& [label, photo] : c.steps) {
            SCOPED_TRACE(label);
            step(*w);
            EXPECT_EQ(w->lblPosizione->text(), QLatin1String(label));
            EXPECT_EQ(w->fotoMostrata(), photo);
            EXPECT_TRUE(near(centre(*w), kColours[photo - 1])) << centre(*w).name().toStdString();
        }
        EXPECT_FALSE(w->lblPosizione->isVisible());
        EXPECT_FALSE(w->cmdAvanti->isVisible());
        // Closed before the next case, which writes a new archive and its covers.
        w->close();
    }
    EXPECT_TRUE(dialogs.shown().empty());
    expectEditorUnchanged();
}

TEST_F(SlideshowTest, MissingOrUnreadableCoverShowsTheBlankPictureSilently)
{
    archiveWithCovers(3);
    // Card 2 has no cover file, and card 3's file holds text that no image reader can decode.
    QFile::remove(coverPath(2));
    QFile damaged(coverPath(3));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("non è una foto");
    damaged.close();

    auto w = open();
    // The "0" step keeps the previous picture, which after card 3 is the blank one.
    const std::pair<int, bool> expected[] = {{1, false}, {2, true}, {3, true}, {0, true}, {1, false}};
    for (const auto& [label, blank] : expected) {
        SCOPED_TRACE(label);
        step(*w);
        EXPECT_EQ(w->lblPosizione->text(), QString::number(label));
        EXPECT_EQ(showsBlank(*w), blank);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// Quick steps in a row: the cover of an earlier step that arrives late never replaces
// the one that is due.
TEST_F(SlideshowTest, LateCoverOfAnEarlierStepIsDropped)
{
    archiveWithCovers(4);
    auto w = open();
    // Three steps without waiting: only the last step's cover may end up on show.
    w->cmdAvantiClick();
    w->cmdAvantiClick();
    w->cmdAvantiClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->inAttesa(); }, 5000));
    // Gives any covers still being loaded time to be delivered before the check.
    QTest::qWait(50); // anything still on its way arrives
    EXPECT_EQ(w->lblPosizione->text(), QStringLiteral("3"));
    EXPECT_EQ(w->fotoMostrata(), 3);
    EXPECT_TRUE(near(centre(*w), kColours[2]));
}

TEST_F(SlideshowTest, EmptyArchiveShowsTheMessageAndCloses)
{
    // No cards at all: the step shows the information message instead of a cover.
    writeCards({});
    auto w = open();
    dialogs.expect(Dialogs::Kind::Information, kMsgSlideshowVuoto);
    w->cmdAvantiClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Timer->isActive());
    EXPECT_EQ(w->lblPosizione->text(), QString());
    expectEditorUnchanged();
}

TEST_F(SlideshowTest, ArchiveAccessFailureStopsTheTimerAndKeepsThePicture)
{
    archiveWithCovers(2);
    auto w = open();
    step(*w);
    ASSERT_EQ(w->fotoMostrata(), 1);
    // A folder in place of the archive file makes the next read of the archive fail.
    ASSERT_TRUE(QFile::remove(archivePath()));
    ASSERT_TRUE(QDir().mkpath(archivePath()));
    dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
    // The error stops the timer, but the window stays open with the last picture and position.
    w->cmdAvantiClick();
    EXPECT_FALSE(w->Timer->isActive());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->fotoMostrata(), 1);
    EXPECT_EQ(w->lblPosizione->text(), QStringLiteral("1"));
}

TEST_F(SlideshowTest, TimerDrivesTheStepsAndAClickCloses)
{
    archiveWithCovers(2);
    for (const bool onPanel : {false, true}) {
        SCOPED_TRACE(onPanel ? "panel" : "picture");
        auto w = open();
        // A 10 ms interval lets the timer step on its own at once; start() restarts the timer with
        // the new interval.
        w->setIntervallo(10);
        w->Timer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->fotoMostrata() == 1; }, 5000));
        // The cast gives both branches of the conditional a common type; a click on either the
        // panel or the picture closes the window.
        QTest::mouseClick(onPanel ? w->panContainer : static_cast<QWidget*>(w->imgFoto), Qt::LeftButton, Qt::NoModifier,
                          QPoint(2, 2));
        EXPECT_FALSE(w->isVisible());
    }
    // Before the first step as well.
    auto w = open();
    // The picture, which is the click target, carries an accessible name.
    EXPECT_FALSE(w->imgFoto->accessibleName().isEmpty());
    QTest::mouseClick(w->imgFoto, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    expectEditorUnchanged();
}

// Photos larger and smaller than the picture alike fill it as far as their proportions
// allow, centred.
TEST_F(SlideshowTest, CoversAreScaledToFitWithTheirProportionsKept)
{
    const std::pair<QSize, const char*> sizes[] = {
        {QSize(3000, 1000), "wide and larger"}, {QSize(90, 180), "tall and smaller"}, {QSize(4000, 4000), "square"}};
    for (const auto& [size, what] : sizes) {
        SCOPED_TRACE(what);
        archiveWithCovers(1, size);
        auto w = open();
        step(*w);
        // The photo fits when one side fills the room, no side goes past it and its proportions
        // stay within 0.02; 3000 x 1000 must keep a ratio of 3.
        const QSize room = w->imgFoto->size();
        const QSize shown = w->imgFoto->pixmap().deviceIndependentSize().toSize();
        EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height())
            << shown.width() << "x" << shown.height();
        EXPECT_LE(shown.width(), room.width());
        EXPECT_LE(shown.height(), room.height());
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(size.width()) / size.height(), 0.02);
        EXPECT_EQ(w->imgFoto->alignment(), Qt::AlignCenter);
        EXPECT_EQ(w->panContainer->geometry().center(), w->rect().center());
        w->close();
    }
}

// The panel is the screen less a margin on a maximised window; a smaller window (no
// window manager to maximise it) still shows the whole photo.
TEST_F(SlideshowTest, PanelFitsTheScreenAndAWindowSmallerThanIt)
{
    archiveWithCovers(1, QSize(1200, 1200));
    auto w = open();
    // The panel is the screen less 60 in width and 90 in height, capped at the window's own size.
    const QSize screen = w->screen()->geometry().size();
    EXPECT_EQ(w->panContainer->size(),
              QSize(std::min(screen.width() - 60, w->width()), std::min(screen.height() - 90, w->height())));
    w->close();

    TfrmSlideshow_Euro_01 small(*editor);
    small.show();
    // Out of the maximised state the platform puts the window back at its normal size
    // on a later turn: resized until the size stays.
    small.setWindowState(Qt::WindowNoState);
    // Each poll waits 10 ms and then resizes to 500 x 300 again, and succeeds only when the size
    // had already stayed at that value since the last poll.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::qWait(10);
            const bool stays = small.size() == QSize(500, 300);
            small.resize(500, 300);
            return stays;
        },
        2000));
    // The 1200 x 1200 photo is limited by the window's 300 of height and shows at 300 x 300.
    small.cmdAvantiClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !small.inAttesa(); }, 5000));
    ASSERT_EQ(small.size(), QSize(500, 300));
    EXPECT_TRUE(small.rect().contains(small.panContainer->geometry()));
    EXPECT_EQ(small.imgFoto->size(), small.panContainer->size());
    EXPECT_EQ(small.imgFoto->pixmap().deviceIndependentSize().toSize(), QSize(300, 300));
}

TEST(SlideshowPasso, DecodeCoverHonoursTheArea)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    QImage img(1600, 1200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(path, "JPEG"));
    // 1600 x 1200 into 800 x 800 scales by 0.5 to 800 x 600; into 4000 x 900, the height limits
    // the scale to 0.75, giving 1200 x 900.
    EXPECT_EQ(slideshow::decodeCover(path, QSize(800, 800)).size(), QSize(800, 600));
    EXPECT_EQ(slideshow::decodeCover(path, QSize(4000, 900)).size(), QSize(1200, 900));
    // A missing file and an empty area both give a null image.
    EXPECT_TRUE(slideshow::decodeCover(dir.filePath(QStringLiteral("manca.jpg")), QSize(800, 800)).isNull());
    EXPECT_TRUE(slideshow::decodeCover(path, QSize()).isNull());
}
