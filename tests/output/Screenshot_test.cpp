/*
 * Opens output windows over archives written to the fixture's program folder and saves a
 * screenshot of each at the states worth showing, with a few checks that the window shows what was
 * written. Each test writes the archive "Prova" at archivePath() before building its window,
 * because the fixture's editor points at that path through its labels. Windows are built on the
 * editor, or on another window for dialogs, so they open as they do from the program.
 */
#include "ArchiveGenerator.h"
#include "CollezioneDiProva.h"
#include "OutputFixture.h"
#include "output/ExpCartoline.h"
#include "output/Proprietario.h"
#include "output/Slideshow_Euro_01.h"
#include "output/StampaInventario.h"
#include "output/Statistiche.h"
#include "platform/ImageButton.h"
#include "storage/FotoStore.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// A photographed sleeve: a night sky over the sea, the band's name and the title.
QImage sleevePhoto()
{
    // A square photo large enough that the slideshow has to scale it down to show it.
    QImage img(1500, 1500, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The stops at 0.62 and 0.63 are one hundredth apart, so the sky turns into sea at a sharp
    // horizon instead of blending.
    QLinearGradient sky(0, 0, 0, 1500);
    sky.setColorAt(0, QColor(0x0B, 0x10, 0x3A));
    sky.setColorAt(0.62, QColor(0xD8, 0x5A, 0x3C));
    sky.setColorAt(0.63, QColor(0x1C, 0x3F, 0x6E));
    sky.setColorAt(1, QColor(0x08, 0x1A, 0x33));
    p.fillRect(img.rect(), sky);
    // The disc fades to a fully transparent edge, so the sun melts into the sky without an
    // outline.
    QRadialGradient sun(QPointF(750, 930), 260);
    sun.setColorAt(0, QColor(0xFF, 0xE0, 0x8A));
    sun.setColorAt(1, QColor(0xFF, 0x8C, 0x3A, 0));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(750, 930), 260, 260);
    // Fourteen half-transparent strips under the sun, staggered by i mod 3 and shortened by i mod
    // 4; for i = 5 that gives x = 600, y = 1100 and a width of 400.
    for (int i = 0; i < 14; ++i)
        p.fillRect(QRect(520 + (i % 3) * 40, 960 + i * 28, 460 - (i % 4) * 60, 6), QColor(0xFF, 0xB0, 0x5A, 150));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Serif"), 84, QFont::Bold));
    p.drawText(QRect(0, 140, 1500, 200), Qt::AlignCenter, QStringLiteral("MARE D'INVERNO"));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 54));
    p.drawText(QRect(0, 330, 1500, 100), Qt::AlignCenter, QStringLiteral("Ornella Vanoni"));
    return img;
}

} // namespace

// No members of its own: the screenshot tests only need the editor and archive that
// OutputWindowTest sets up.
class OutputScreenshot : public OutputWindowTest {};

TEST_F(OutputScreenshot, ExportGridWithCards)
{
    ASSERT_TRUE(generator::writeArchive(archivePath(), 40));
    TfrmExpCartoline w(*editor);
    w.show();
    // A current cell on the third row makes the grid's selection visible, and the pointer over the
    // export button shows its hover state.
    w.grdRecords->setCurrentIndex(w.grdRecords->model()->index(2, 2));
    QTest::mouseMove(w.cmdEsporta);
    saveScreenshot(w, QStringLiteral("frmExpCartoline"));
    EXPECT_EQ(w.grdRecords->model()->rowCount(), 40);
}

TEST_F(OutputScreenshot, SlideshowShowingACover)
{
    // A single card, so the cover saved under position "1" belongs to it.
    writeCards({outputtest::card({{Campo::Titolo, "Mare d'inverno"}})});
    ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
    ASSERT_TRUE(sleevePhoto().save(fotostore::path(platform.programFolder, QStringLiteral("Prova"), QStringLiteral("1"),
                                                   fotostore::Lato::Copertina),
                                   "JPEG", 90));
    TfrmSlideshow_Euro_01 w(*editor);
    w.show();
    saveScreenshot(w, QStringLiteral("frmSlideshow_avvio"));
    // The first step loads the cover without blocking; the screenshot waits, for at most 5 s,
    // until nothing is still pending.
    w.cmdAvantiClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.inAttesa(); }, 5000));
    saveScreenshot(w, QStringLiteral("frmSlideshow_copertina"));
    EXPECT_EQ(w.fotoMostrata(), 1);
}

TEST_F(OutputScreenshot, StatisticsWithChartsAndTheInventoryWindow)
{
    writeCards(collezione::schede(400));
    TfrmStatistiche w(*editor);
    w.show();
    QTest::mouseMove(w.cmdInventario);
    saveScreenshot(w, QStringLiteral("frmStatistiche_generi"));
    // Each of the tabs at indices 1 to 3 is shown and captured in turn.
    w.tabGruppi->setCurrentIndex(1);
    saveScreenshot(w, QStringLiteral("frmStatistiche_decenni"));
    w.tabGruppi->setCurrentIndex(2);
    saveScreenshot(w, QStringLiteral("frmStatistiche_rarita"));
    w.tabGruppi->setCurrentIndex(3);
    saveScreenshot(w, QStringLiteral("frmStatistiche_controllo"));
    EXPECT_EQ(w.statistiche().schede, 400);

    // The inventory window gets the archive's path and name and the card count that was written,
    // with the statistics window as its parent.
    TfrmStampaInventario inventario(platform, {archivePath(), QStringLiteral("Prova")}, 400, &w);
    inventario.show();
    saveScreenshot(inventario, QStringLiteral("frmStampaInventario"));
    // The owner dialog opens over the inventory window with a name already filled in.
    TfrmProprietario proprietario(&inventario, QStringLiteral("Mario Rossi"));
    proprietario.show();
    saveScreenshot(proprietario, QStringLiteral("frmProprietario"));
}
