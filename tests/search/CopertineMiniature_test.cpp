#include "search/CopertineMiniature.h"

#include "storage/FotoStore.h"
#include "support/Files.h"
#include "support/Fixture.h"
#include "support/PictureFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <numeric>

namespace {

using Stato = TMiniatureCopertine::Stato;

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

class MiniatureTest : public ProgramFolderTest {
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
    }

    QString foto(int posizione, fotostore::Lato lato) const
    {
        return fotostore::path(platform.programFolder, QStringLiteral("Prova"), QString::number(posizione), lato);
    }
    void scrivi(int posizione, fotostore::Lato lato, const QByteArray& bytes) const
    {
        ASSERT_TRUE(writeFile(foto(posizione, lato), bytes));
    }

    std::unique_ptr<TMiniatureCopertine> miniature(int cards, int threads = 0)
    {
        TMiniatureCopertine::Origine origine{platform.programFolder, QStringLiteral("Prova"), {}, bianco, {}};
        origine.posizioni.resize(static_cast<std::size_t>(cards));
        std::iota(origine.posizioni.begin(), origine.posizioni.end(), 1);
        return std::make_unique<TMiniatureCopertine>(std::move(origine), ThumbnailCache(), threads);
    }
    static std::vector<int> tutte(int cards)
    {
        std::vector<int> out(static_cast<std::size_t>(cards));
        std::iota(out.begin(), out.end(), 0);
        return out;
    }
    static bool attendi(TMiniatureCopertine& m, const std::vector<int>& indici)
    {
        return QTest::qWaitFor(
            [&] {
                return std::all_of(indici.begin(), indici.end(), [&](int i) { return m.stato(i) != Stato::DaFare; });
            },
            20000);
    }

    // What the editor leaves in the store for a card saved without that photo.
    const QByteArray bianco = jpeg(plainPicture(QSize(366, 260), QColor(0xF0, 0xF0, 0xF0)));
};

// Each card's cover comes from its cover photo, or from its disc photo where it has no
// cover (no file, the editor's blank picture, a file that does not decode); a card with
// neither has none. A 23000 x 23000 JPEG is reduced by its decoder; a picture that would
// have to be decoded whole at that size is refused at once.
TEST_F(MiniatureTest, EachCardGetsItsCoverOrItsDiscOrNone)
{
    using fotostore::Lato;
    const QByteArray blu = jpeg(plainPicture(QSize(600, 600), Qt::blue));
    const QByteArray verde = jpeg(plainPicture(QSize(600, 400), Qt::green));
    const QByteArray rotta = QByteArray("\xFF\xD8\xFF\xE0 rotta", 10) + QByteArray(3000, '\x55');
    const struct {
        const char* caso;
        QByteArray copertina; // empty: no file
        QByteArray disco;
        std::optional<QColor> colore; // none: the card has no cover
        QSize size;
    } cases[] = {
        {"cover", blu, verde, QColor(Qt::blue), {200, 200}},
        {"no photo", {}, {}, std::nullopt, {}},
        {"disc only", {}, verde, QColor(Qt::green), {200, 133}},
        {"blank cover, disc", bianco, verde, QColor(Qt::green), {200, 133}},
        {"blank cover only", bianco, {}, std::nullopt, {}},
        {"damaged cover, disc", rotta, verde, QColor(Qt::green), {200, 133}},
        {"damaged cover only", rotta, {}, std::nullopt, {}},
        {"23000 x 23000 JPEG", hugeGreyJpeg(23000, 23000), {}, QColor(128, 128, 128), {200, 200}},
        {"23000 x 23000 PNG", pngWithHugeHeader(23000, 23000), {}, std::nullopt, {}},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        if (!cases[i].copertina.isEmpty())
            scrivi(i + 1, Lato::Copertina, cases[i].copertina);
        if (!cases[i].disco.isEmpty())
            scrivi(i + 1, Lato::Disco, cases[i].disco);
    }
    auto m = miniature(n);
    m->richiedi(tutte(n), 200);
    ASSERT_TRUE(attendi(*m, tutte(n)));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].caso);
        const QImage img = m->immagine(i);
        if (!cases[i].colore) {
            EXPECT_EQ(m->stato(i), Stato::SenzaFoto);
            EXPECT_TRUE(img.isNull());
            continue;
        }
        EXPECT_EQ(m->stato(i), Stato::Pronta);
        // Fitted into the size asked for, proportions kept (to the pixel).
        EXPECT_EQ(img.width(), cases[i].size.width());
        EXPECT_NEAR(img.height(), cases[i].size.height(), 1);
        const QColor c = img.pixelColor(2, 2);
        EXPECT_NEAR(c.red(), cases[i].colore->red(), 12);
        EXPECT_NEAR(c.green(), cases[i].colore->green(), 12);
        EXPECT_NEAR(c.blue(), cases[i].colore->blue(), 12);
    }
}

// Asking again drops the covers asked before and not yet begun; the background then
// puts every card's thumbnail into the cache without handing the others to the window.
TEST_F(MiniatureTest, AskingAgainDropsWhatIsNoLongerInSight)
{
    constexpr int kCards = 30;
    for (int p = 1; p <= kCards; ++p)
        scrivi(p, fotostore::Lato::Copertina, jpeg(plainPicture(QSize(1600, 1200), QColor::fromHsv(p * 11, 200, 200))));
    auto m = miniature(kCards, 1);
    m->richiedi(tutte(kCards - 1), 128);
    m->richiedi({kCards - 1}, 128);
    m->avviaSfondo();
    ASSERT_TRUE(attendi(*m, {kCards - 1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->sfondoFinito(); }, 30000));
    QTest::qWait(50);
    int consegnate = 0;
    for (int i = 0; i < kCards - 1; ++i)
        consegnate += !m->immagine(i).isNull();
    EXPECT_LE(consegnate, 2); // at most what was being made at the moment
    EXPECT_EQ(m->pronte(), kCards);
    const ThumbnailCache cache;
    for (int p = 1; p <= kCards; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(QFileInfo::exists(cache.thumbnailPath(
            TMiniatureCopertine::taglia(128), ThumbnailCache::fileUri(foto(p, fotostore::Lato::Copertina)))));
    }
}

// A new size brings every cover again at that size; until it comes, the earlier one is
// there to draw.
TEST_F(MiniatureTest, ANewSizeBringsTheCoversAgain)
{
    for (int p = 1; p <= 3; ++p)
        scrivi(p, fotostore::Lato::Copertina, jpeg(plainPicture(QSize(800, 800), Qt::blue)));
    auto m = miniature(3);
    m->richiedi(tutte(3), 100);
    ASSERT_TRUE(attendi(*m, tutte(3)));
    EXPECT_EQ(m->immagine(0).size(), QSize(100, 100));
    m->richiedi(tutte(3), 300);
    EXPECT_FALSE(m->immagine(0).isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->immagine(2).size() == QSize(300, 300); }, 20000));
    EXPECT_EQ(m->immagine(0).size(), QSize(300, 300));
}

// Without a cache that can be written the covers still come; the background, whose work
// would be lost, stops.
TEST_F(MiniatureTest, AnUnwritableCacheStillShowsCovers)
{
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("un_file")), "x"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(pathOf(QStringLiteral("un_file"))));
    for (int p = 1; p <= 12; ++p)
        scrivi(p, fotostore::Lato::Copertina, jpeg(plainPicture(QSize(400, 400), Qt::blue)));
    auto m = miniature(12);
    m->richiedi({0, 1, 2}, 128);
    m->avviaSfondo();
    ASSERT_TRUE(attendi(*m, {0, 1, 2}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m->stato(i), Stato::Pronta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->sfondoFinito(); }, 20000));
    EXPECT_LT(m->pronte(), 12);
}

} // namespace
