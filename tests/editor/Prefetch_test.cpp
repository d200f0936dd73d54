// The neighbours' photos are decoded ahead, and never shown for the wrong card or from
// a file that has changed since.

#include "EditorFixture.h"

#include "../bench/ArchiveGenerator.h"
#include "editor/FotoPrefetch.h"
#include "storage/FotoStore.h"

#include <QFile>

namespace {

constexpr int kCards = 6;

// Card n's cover has hue 40 n, its disc hue 40 n + 20: a photo seen in a slot tells
// which card and side it came from.
int hueOf(int card, fotostore::Lato lato)
{
    return 40 * card + (lato == fotostore::Lato::Disco ? 20 : 0);
}

class Prefetch : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(generator::writeArchive(archive(), kCards));
        fotostore::ensureFolder(platform.programFolder);
        for (int n = 1; n <= kCards; ++n)
            for (auto lato : {fotostore::Lato::Copertina, fotostore::Lato::Disco})
                writePhoto(n, lato, hueOf(n, lato));
        form->resize(1100, 760);
        form->show();
    }

    QString photoPath(int card, fotostore::Lato lato) const
    {
        return fotostore::path(platform.programFolder, QStringLiteral("Jazz"), QString::number(card), lato);
    }
    void writePhoto(int card, fotostore::Lato lato, int hue) const
    {
        writePicture(photoPath(card, lato), QSize(640, 480), hue, "JPG");
    }

    // The hue at the middle of what a slot paints; -1 for the blank picture.
    static int shownHue(TFotoSlot* slot)
    {
        if (slot->isBlank())
            return -1;
        const QImage painted = slot->grab().toImage();
        return painted.pixelColor(painted.rect().center()).hsvHue();
    }
    void expectShows(int card) const
    {
        SCOPED_TRACE(card);
        EXPECT_EQ(form->position(), QString::number(card));
        EXPECT_NEAR(shownHue(form->imgFoto), hueOf(card, fotostore::Lato::Copertina), 6);
        EXPECT_NEAR(shownHue(form->imgFoto02), hueOf(card, fotostore::Lato::Disco), 6);
    }
    void goTo(int card)
    {
        form->lblPosizione->setText(QString::number(card - 1));
        click("cmdAvanti");
    }
    TFotoPrefetch& prefetch() const { return form->prefetch(); }
};

TEST_F(Prefetch, OneStepForwardAndBackShowsPhotosDecodedAhead)
{
    goTo(3);
    expectShows(3);
    prefetch().attendi();
    const int before = prefetch().giaPronte();
    click("cmdAvanti");
    expectShows(4);
    EXPECT_EQ(prefetch().giaPronte(), before + 2) << "both photos of card 4 were ready";
    prefetch().attendi();
    click("cmdIndietro");
    expectShows(3);
    EXPECT_EQ(prefetch().giaPronte(), before + 4) << "and card 3's are still held";
}

TEST_F(Prefetch, AJumpWhileNeighboursDecodeShowsTheCardJumpedTo)
{
    // No waiting anywhere: the jumps land while the neighbours of each card decode.
    goTo(2);
    click("cmdUltimo");
    expectShows(kCards);
    click("cmdPrimo");
    expectShows(1);
    goTo(4); // as a card opened from the search list is shown
    expectShows(4);
    EXPECT_LE(prefetch().held(), 3);
}

TEST_F(Prefetch, APhotoChangedSinceItWasDecodedAheadIsReadAgain)
{
    using fotostore::Lato;
    goTo(2);
    prefetch().attendi();
    // Card 3's cover replaced (as a save does: a new file), its disc rewritten in place
    // with other bytes, card 1's cover removed.
    ASSERT_TRUE(saveFotoFile(photoPath(3, Lato::Copertina), TFoto::fromImage(testPicture(QSize(320, 240), 300))));
    {
        QFile disc(photoPath(3, Lato::Disco));
        ASSERT_TRUE(disc.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QImage img = testPicture(QSize(300, 200), 330);
        img.save(&disc, "JPG");
    }
    ASSERT_TRUE(QFile::remove(photoPath(1, Lato::Copertina)));

    click("cmdAvanti");
    EXPECT_NEAR(shownHue(form->imgFoto), 300, 6);
    EXPECT_NEAR(shownHue(form->imgFoto02), 330, 6);
    prefetch().attendi();
    click("cmdPrimo");
    EXPECT_EQ(shownHue(form->imgFoto), -1) << "a removed photo shows the blank picture";
}

TEST_F(Prefetch, PhotosSavedWithTheCardAreShownWhenTheCardComesBack)
{
    goTo(3);
    prefetch().attendi();
    form->imgFoto->setFoto(TFoto::fromImage(testPicture(QSize(400, 300), 250)));
    form->imgFoto02->showBlank(); // the disc photo cleared
    dialogs.expect(Dialogs::Kind::Information);
    click("cmdSalva");
    click("cmdIndietro");
    prefetch().attendi();
    click("cmdAvanti");
    EXPECT_EQ(form->position(), QStringLiteral("3"));
    EXPECT_NEAR(shownHue(form->imgFoto), 250, 6);
    const QImage disc = form->imgFoto02->grab().toImage();
    EXPECT_GT(std::abs(disc.pixelColor(disc.rect().center()).hsvHue() - hueOf(3, fotostore::Lato::Disco)), 6)
        << "the cleared slot was saved as the blank picture: the old disc photo never comes back";
}

TEST_F(Prefetch, HoldsNoMoreThanTheCardOnShowAndItsNeighbours)
{
    click("cmdPrimo");
    for (int i = 0; i < kCards + 2; ++i) {
        click("cmdAvanti");
        EXPECT_LE(prefetch().held(), 3);
    }
    click("cmdNuovo");
    EXPECT_EQ(prefetch().held(), 0) << "a new card has no neighbours";
}

} // namespace
