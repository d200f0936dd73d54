// The integrity check of a program folder: what it finds, what it never reads through,
// and the two repairs it may make.

#include "platform/SafeFile.h"
#include "storage/Archivio.h"
#include "storage/Salvataggio.h"
#include "storage/Verifica.h"
#include "storage/VerificaFoto.h"
#include "support/Collezione.h"
#include "support/FailingCalls.h"
#include "support/Files.h"
#include "support/PictureFiles.h"
#include "support/ScriptedCalls.h"
#include "support/Fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fotostore::Lato;
using verifica::Entry;
using verifica::PhotoFault;

// A minimal card: only its title and its for-sale mark. The default mark is a valid one, so the
// card raises no fault unless a test damages it.
TScheda card(const QString& title, const QString& sale = kInVenditaNo)
{
    TScheda s = emptyScheda();
    putText(s, Campo::Titolo, title);
    putText(s, Campo::InVendita, sale);
    return s;
}

// Encodes the image into memory in the given format. The text entry adds a comment segment, so
// that the JPEG checks must step over a segment that holds no image data.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setText(QStringLiteral("Description"), QStringLiteral("copertina")); // a comment segment
    writer.write(image);
    return bytes;
}

// A small photo with some detail, so that its coded data holds every kind of byte.
QByteArray photo(int seed = 1, bool progressive = false)
{
    // The seed changes the noise, so photo(1) and photo(2) have different bytes and a swapped
    // photo would be noticed.
    QImage image(96, 64, QImage::Format_RGB32);
    quint32 x = 2654435761u * static_cast<quint32>(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int i = 0; i < image.width(); ++i) {
            // x advances at each pixel and its top bits are added to a gradient, so neighbouring
            // pixels differ and the compressed data is varied.
            x = x * 1664525u + 1013904223u;
            image.setPixel(i, y, qRgb(i * 2 + (x >> 28), y * 3 + (x >> 27), (x >> 24)));
        }
    return encoded(image, "jpg", progressive);
}

class VerificaTest : public ProgramFolderTest {
  protected:
    // Paths are taken relative to the program folder, with the photos inside its Foto_Vinili
    // folder.
    QString fotoPath(const QString& name) const { return pathOf(QStringLiteral("Foto_Vinili/") + name); }
    void writePhotos(const QString& archive, int position)
    {
        // Writes both the _A_ and the _B_ photo of the card at this position, both with the bytes
        // of photo(position).
        for (const char* side : {"_Foto_A_", "_Foto_B_"})
            ASSERT_TRUE(writeFile(fotoPath(archive + QString::fromLatin1(side) + QString::number(position) +
                                           QStringLiteral(".jpg")),
                                  photo(position)));
    }
    // With photos false the check only looks whether each photo file is there and reads none of
    // them, as the quick check further down shows.
    verifica::Report check(bool photos = true)
    {
        verifica::Options options;
        options.photos = photos;
        return verifica::check(platform.programFolder, options);
    }
    // Finds an archive's report by its file name. When there is none it records a failure and
    // returns nullptr, so each caller asserts the pointer before using it.
    const verifica::ArchiveReport* archive(const verifica::Report& r, const QString& file)
    {
        for (const auto& a : r.archives)
            if (a.file == file)
                return &a;
        ADD_FAILURE() << "no report of " << file.toStdString();
        return nullptr;
    }
    // Both folders are made for every test, so a plain folder reports them as Folder, not Missing.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(pathOf(QStringLiteral("Foto_Vinili")));
        QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati")));
    }
};

} // namespace

TEST_F(VerificaTest, AWholeCollectionHasNothingToReport)
{
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Nevermind"), card("In Utero", kInVenditaSi), card("Bleach")}));
    // An upper-case extension still counts as an archive, and an archive with no cards is reported
    // too.
    ASSERT_TRUE(writeCards(pathOf("jazz.VIN"), {card("Kind of Blue")}));
    ASSERT_TRUE(writeCards(pathOf("Vuoto.vin"), {}));
    // Only cards 1 and 2 of Rock get photos; card 3 stays without any.
    for (int p : {1, 2})
        writePhotos(QStringLiteral("Rock"), p);
    // Settings files at the names the program uses; as plain files they are not counted as
    // foreign.
    ASSERT_TRUE(writeFile(pathOf("Impostazioni.ini"), "[Inventario]\n"));
    ASSERT_TRUE(writeFile(pathOf("unins000.dll"), "[Accesso]\r\nValore=0A\r\n"));

    std::vector<verifica::Progress> steps;
    verifica::Options options;
    // Collects every progress step, so the last one of each phase can be checked below.
    options.onProgress = [&](const verifica::Progress& p) { steps.push_back(p); };
    const verifica::Report r = verifica::check(platform.programFolder, options);

    EXPECT_EQ(r.problems(), 0);
    EXPECT_FALSE(r.repairable());
    EXPECT_TRUE(r.foreign.empty());
    EXPECT_EQ(r.photoFolder, Entry::Folder);
    EXPECT_EQ(r.documentFolder, Entry::Folder);
    ASSERT_EQ(r.archives.size(), 3u);
    // In plain byte order 'R' comes before 'j', so putting jazz.VIN first shows the archives are
    // not listed in byte order.
    EXPECT_EQ(r.archives[0].file, QStringLiteral("jazz.VIN")) << "the catalogue's order";
    EXPECT_EQ(r.archives[0].name, QStringLiteral("jazz"));
    EXPECT_EQ(r.archives[1].file, QStringLiteral("Rock.vin"));
    // 3 Rock cards + 1 jazz card + 0 in Vuoto gives 4 cards; 2 Rock cards with two photos each
    // give 4 photos.
    EXPECT_EQ(r.cards(), 4);
    EXPECT_EQ(r.photos(), 4);
    const auto* rock = archive(r, QStringLiteral("Rock.vin"));
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->cardsWithPhotos, 2);
    EXPECT_EQ(rock->cardsWithoutPhotos, 1) << "a card without any photo is a note, not a fault";
    EXPECT_EQ(rock->problems(), 0);
    // The link count of the archive file: 1 while it has only its own name.
    EXPECT_EQ(rock->links, 1);

    // A folder copied with `cp -al`: the same file under two names is a note, no fault.
    QTemporaryDir copy;
    // A hard link from outside the folder raises the link count to 2 without adding any file
    // inside the folder.
    ASSERT_EQ(::link(qPrintable(pathOf("Rock.vin")), qPrintable(copy.filePath("Rock.vin"))), 0);
    const verifica::Report linked = verifica::check(platform.programFolder);
    EXPECT_EQ(archive(linked, QStringLiteral("Rock.vin"))->links, 2);
    EXPECT_EQ(linked.problems(), 0);

    ASSERT_FALSE(steps.empty());
    const auto lastArchive = std::find_if(steps.rbegin(), steps.rend(), [](const verifica::Progress& p) {
        return p.phase == verifica::Progress::Phase::Archives;
    });
    ASSERT_NE(lastArchive, steps.rend());
    EXPECT_EQ(lastArchive->done, lastArchive->total);
    // The archive phase counts bytes over all the archives: 4 cards × kSchedaSize, and it ends
    // with done equal to total.
    EXPECT_EQ(lastArchive->total, 4 * qint64(kSchedaSize));
    // The photo phase comes last and counts the 4 photos it reads.
    EXPECT_EQ(steps.back().phase, verifica::Progress::Phase::Photos);
    EXPECT_EQ(steps.back().total, 4);
}

TEST_F(VerificaTest, EveryLengthByteAndForSaleMarkIsChecked)
{
    struct Case {
        const char* what;
        std::function<void(TScheda&)> damage;
        std::vector<verifica::FieldFault> lengths; // at position 2
        bool badSale;
    };
    // Sets only the length byte of a field, leaving its text bytes as they were.
    auto length = [](Campo c, int n) {
        return [c, n](TScheda& s) { reinterpret_cast<unsigned char*>(&s)[campoInfo(c).offset] = static_cast<unsigned char>(n); };
    };
    // Writes a length and up to two text bytes. The min keeps the copy inside the field when the
    // length given is 3.
    auto sale = [](const char* bytes, int n) {
        return [bytes, n](TScheda& s) {
            unsigned char* f = reinterpret_cast<unsigned char*>(&s) + campoInfo(Campo::InVendita).offset;
            f[0] = static_cast<unsigned char>(n);
            std::memcpy(f + 1, bytes, std::min(n, 2));
        };
    };
    // The capacity itself is allowed and one past it is a fault; only the exact stored marks are
    // valid; a length past the mark's field is a length fault, but the first two bytes still read
    // as a valid mark.
    const Case cases[] = {
        {"a title at its capacity", length(Campo::Titolo, 120), {}, false},
        {"a title one past", length(Campo::Titolo, 121), {{2, Campo::Titolo, 121}}, false},
        {"a year of 5 digits", length(Campo::Anno, 5), {{2, Campo::Anno, 5}}, false},
        {"the last field", length(Campo::Desc03, 255), {{2, Campo::Desc03, 255}}, false},
        {"two fields of one card",
         [](TScheda& s) {
             reinterpret_cast<unsigned char*>(&s)[campoInfo(Campo::Valore).offset] = 13;
             reinterpret_cast<unsigned char*>(&s)[campoInfo(Campo::Note).offset] = 251;
         },
         {{2, Campo::Valore, 13}, {2, Campo::Note, 251}},
         false},
        {"for sale: Sì", sale("S\xEC", 2), {}, false},
        {"for sale: a blank kept by another program", sale("No", 2), {}, false},
        {"for sale: empty", sale("", 0), {}, true},
        {"for sale: Si without the accent", sale("Si", 2), {}, true},
        {"for sale: no in lower case", sale("no", 2), {}, true},
        {"for sale: a length past the field, read as its capacity", sale("No", 3), {{2, Campo::InVendita, 3}}, false},
        {"a card of zeros, as a power cut leaves it", [](TScheda& s) { s = emptyScheda(); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damage always goes to the middle card, with whole cards around it, so every reported
        // fault must name position 2.
        TScheda damaged = card("Due");
        c.damage(damaged);
        ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Uno"), damaged, card("Tre", kInVenditaSi)}));
        const verifica::Report r = check();
        const auto* rock = archive(r, QStringLiteral("Rock.vin"));
        ASSERT_TRUE(rock);
        EXPECT_EQ(rock->cards, 3);
        EXPECT_EQ(rock->badLengths, c.lengths);
        // Counts cards, not fields: "two fields of one card" lists two faults but counts one card.
        EXPECT_EQ(rock->badLengthCards, c.lengths.empty() ? 0 : 1);
        EXPECT_EQ(rock->badSale, c.badSale ? std::vector<qint64>{2} : std::vector<qint64>{});
        // One problem for each card with a length fault plus one for each bad mark. The two-field
        // case gives 1 + 0.
        EXPECT_EQ(r.problems(), (c.lengths.empty() ? 0 : 1) + (c.badSale ? 1 : 0));
        EXPECT_FALSE(r.repairable()) << "nothing of this is repaired";
    }
}

TEST_F(VerificaTest, ListsKeepTheFirstFaultsAndCountThemAll)
{
    // 300 cards, each with "?" as its mark, which is no valid mark.
    std::vector<TScheda> cards(300, card("Uno", QStringLiteral("?")));
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), cards));
    const verifica::Report r = check();
    EXPECT_EQ(r.archives[0].badSaleCards, 300);
    // The list keeps only the first kMaxListed positions while the count covers all 300. The first
    // listed is position 1, so positions start at 1.
    ASSERT_EQ(r.archives[0].badSale.size(), verifica::kMaxListed);
    EXPECT_EQ(r.archives[0].badSale.front(), 1);
    EXPECT_EQ(r.problems(), 300);
}

// A card written only in part (an append cut by a crash, a copy cut short): kept aside in
// the restore's safety folder, never simply dropped, and the archive back to whole cards.
TEST_F(VerificaTest, ATornTailIsMovedAsideAfterWhichTheArchiveIsWhole)
{
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Uno"), card("Due")}));
    const QByteArray whole = readFile(pathOf("Rock.vin"));
    // 1000 bytes is less than one card of kSchedaSize bytes, so the file ends with a torn card.
    const QByteArray torn = whole.left(1000);
    ASSERT_TRUE(writeFile(pathOf("Rock.vin"), whole + torn));

    const verifica::Report before = check();
    EXPECT_EQ(before.archives[0].cards, 2);
    // tailBytes is the file size less its whole cards: 2 × kSchedaSize + 1000 - 2 × kSchedaSize.
    EXPECT_EQ(before.archives[0].tailBytes, 1000);
    EXPECT_EQ(before.problems(), 1);
    EXPECT_TRUE(before.repairable());

    // A copy made with hard links keeps its bytes: the archive gets a file of its own.
    QTemporaryDir copy;
    // The copy shares its data with the archive, so cutting the archive's file in place would cut
    // the copy too.
    ASSERT_EQ(::link(qPrintable(pathOf("Rock.vin")), qPrintable(copy.filePath("Rock.vin"))), 0);

    const QString safety = QStringLiteral("Ripristino_2024-03-24_1030");
    // Returns where the tail went, relative to the program folder: a file named after the archive
    // with ".coda" inside the safety folder.
    const QString kept = verifica::moveTornTail(platform.programFolder, QStringLiteral("Rock.vin"), safety);
    EXPECT_EQ(kept, safety + QStringLiteral("/Rock.vin.coda"));
    EXPECT_EQ(readFile(pathOf(kept)), torn);
    EXPECT_EQ(readFile(pathOf("Rock.vin")), whole);
    // The linked copy still holds the full bytes, which shows the tail was not cut from the shared
    // data.
    EXPECT_EQ(readFile(copy.filePath("Rock.vin")), whole + torn);

    const verifica::Report after = check();
    EXPECT_EQ(after.problems(), 0);
    EXPECT_FALSE(after.repairable());
    // With no tail left, a second move does nothing and returns an empty path.
    EXPECT_TRUE(verifica::moveTornTail(platform.programFolder, QStringLiteral("Rock.vin"), safety).isEmpty())
        << "nothing left to move";
}

TEST_F(VerificaTest, ATailIsLeftAloneWhereMovingItWouldNotBeSafe)
{
    // One card's worth of bytes plus a 10-byte tail.
    ASSERT_TRUE(writeFile(pathOf("Rock.vin"), QByteArray(kSchedaSize + 10, 'x')));
    const QString safety = QStringLiteral("Ripristino_2024-03-24_1030");
    // Each refusal must return an empty path and leave the archive at its full size.
    const auto untouched = [&] {
        EXPECT_TRUE(verifica::moveTornTail(platform.programFolder, QStringLiteral("Rock.vin"), safety).isEmpty());
        EXPECT_EQ(QFileInfo(pathOf("Rock.vin")).size(), qint64(kSchedaSize) + 10);
    };
    {
        SCOPED_TRACE("a save of another program holds the archive");
        // A short wait makes the refusal come quickly instead of after the default wait; the
        // default is restored at the end of the block.
        TArchivioLock::setDefaultWait(std::chrono::milliseconds(50));
        // A descriptor of its own takes an OFD write lock. The zeroed flock leaves l_start and
        // l_len at 0, which covers the whole file.
        const int other = ::open(QFile::encodeName(pathOf("Rock.vin")).constData(), O_RDWR | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &fl), 0);
        untouched();
        // The check sees the lock and marks the archive busy.
        EXPECT_TRUE(check().archives[0].busy);
        ::close(other);
        TArchivioLock::setDefaultWait(TArchivioLock::kWait);
    }
    {
        SCOPED_TRACE("a link where the safety folder goes");
        // The safety folder's name is a symlink to another folder, so writing the tail there would
        // write outside the program folder.
        ASSERT_EQ(::symlink(qPrintable(tempDir.path()), qPrintable(pathOf(safety))), 0);
        untouched();
        ::unlink(qPrintable(pathOf(safety)));
    }
    {
        SCOPED_TRACE("a link at the archive's name");
        // The archive's name becomes a symlink to the real file; the move refuses and the file
        // behind the link keeps its size.
        ASSERT_TRUE(QFile::rename(pathOf("Rock.vin"), pathOf("altrove.bin")));
        ASSERT_TRUE(QFile::link(pathOf("altrove.bin"), pathOf("Rock.vin")));
        EXPECT_TRUE(verifica::moveTornTail(platform.programFolder, QStringLiteral("Rock.vin"), safety).isEmpty());
        EXPECT_EQ(QFileInfo(pathOf("altrove.bin")).size(), qint64(kSchedaSize) + 10);
    }
    // No tail file was written in any of the three cases.
    EXPECT_FALSE(QFileInfo::exists(pathOf(safety + QStringLiteral("/Rock.vin.coda"))));
}

// Links and special files where files of ours should be: named, never read through, never
// waited on (a FIFO opened for reading would hang the check).
TEST_F(VerificaTest, LinksAndSpecialFilesAtOurNamesAreNamedAndNeverReadThrough)
{
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Uno"), card("Due")}));
    writePhotos(QStringLiteral("Rock"), 1);
    QTemporaryDir outside;
    // The files outside differ from those inside (three cards, a real photo), so any read through
    // a link would change the counts.
    ASSERT_TRUE(writeCards(outside.filePath("vero.vin"), {card("Altrove"), card("Altrove"), card("Altrove")}));
    ASSERT_TRUE(writeFile(outside.filePath("vera.jpg"), photo()));
    ASSERT_EQ(::mkfifo(qPrintable(outside.filePath("fifo")), 0600), 0);

    struct Case {
        const char* name;
        std::function<void()> plant;
        Entry entry;
    };
    // Returns an action that plants a symlink at one of the folder's names, pointing at target.
    auto link = [&](const char* name, QString target) {
        return [this, name, target] { ASSERT_TRUE(QFile::link(target, pathOf(QString::fromUtf8(name)))); };
    };
    // Returns an action that plants a FIFO at one of the folder's names.
    auto fifo = [this](const char* name) {
        return [this, name] { ASSERT_EQ(::mkfifo(qPrintable(pathOf(QString::fromUtf8(name))), 0600), 0); };
    };
    // Each planted name is one the check owns: archives, settings files, photos of an existing
    // card and of no card, and the journal.
    const Case cases[] = {
        {"Linkato.vin", link("Linkato.vin", outside.filePath("vero.vin")), Entry::Link},
        {"Fifo.vin", fifo("Fifo.vin"), Entry::Fifo},
        {"LinkFifo.vin", link("LinkFifo.vin", outside.filePath("fifo")), Entry::Link},
        {"Cartella.vin", [this] { QDir().mkpath(pathOf("Cartella.vin")); }, Entry::Folder},
        {"Impostazioni.ini", link("Impostazioni.ini", outside.filePath("vero.vin")), Entry::Link},
        {"unins000.dll", fifo("unins000.dll"), Entry::Fifo},
        {"Foto_Vinili/Rock_Foto_A_2.jpg", link("Foto_Vinili/Rock_Foto_A_2.jpg", outside.filePath("vera.jpg")),
         Entry::Link},
        {"Foto_Vinili/Rock_Foto_B_2.jpg", fifo("Foto_Vinili/Rock_Foto_B_2.jpg"), Entry::Fifo},
        {"Foto_Vinili/Rock_Foto_A_9.jpg", fifo("Foto_Vinili/Rock_Foto_A_9.jpg"), Entry::Fifo},
        {".Rock.vin-journal", fifo(".Rock.vin-journal"), Entry::Fifo},
    };
    std::vector<verifica::Foreign> expected;
    for (const Case& c : cases) {
        c.plant();
        expected.push_back({QString::fromUtf8(c.name), c.entry});
    }
    // Sorted by path, the order in which the report is expected to list its foreign entries.
    std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) { return x.path < y.path; });

    const verifica::Report r = check();
    EXPECT_EQ(r.foreign, expected);
    const auto* linked = archive(r, QStringLiteral("Linkato.vin"));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->entry, Entry::Link);
    // vero.vin has three cards; a count of 0 shows that none of them was read through the link.
    EXPECT_EQ(linked->cards, 0) << "the linked file is never read";
    const auto* rock = archive(r, QStringLiteral("Rock.vin"));
    ASSERT_TRUE(rock);
    // The link and the FIFO at card 2's photo names are reported as Foreign, not as damaged
    // photos.
    EXPECT_EQ(rock->photoProblems, (std::vector<verifica::PhotoProblem>{{2, Lato::Copertina, PhotoFault::Foreign},
                                                                        {2, Lato::Disco, PhotoFault::Foreign}}));
    // Rock has two cards, so a photo name at position 9 belongs to no card and counts as an
    // orphan.
    EXPECT_EQ(r.orphanPhotos, 1) << "the FIFO past the last card";
    EXPECT_EQ(rock->journal, verifica::Journal::None) << "a FIFO is no journal of ours";
    // 10 is the number of names planted above.
    EXPECT_EQ(r.problems(), 10) << "each foreign name once";
}

TEST_F(VerificaTest, PhotoFoldersThatAreNotFoldersOfOursAreNotEntered)
{
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Uno")}));
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath("Rock_Foto_A_1.jpg"), "non una foto"));
    ASSERT_TRUE(QDir(pathOf("Foto_Vinili")).removeRecursively());
    ASSERT_TRUE(QDir(pathOf("Documenti_Allegati")).removeRecursively());
    // The photo folder becomes a symlink to a folder that holds a file named like Rock's cover 1.
    ASSERT_TRUE(QFile::link(outside.path(), pathOf("Foto_Vinili")));
    // The document folder's name is taken by a plain file.
    ASSERT_TRUE(writeFile(pathOf("Documenti_Allegati"), "un file"));

    const verifica::Report r = check();
    EXPECT_EQ(r.photoFolder, Entry::Link);
    EXPECT_EQ(r.documentFolder, Entry::File);
    EXPECT_EQ(r.foreign, (std::vector<verifica::Foreign>{{QStringLiteral("Documenti_Allegati"), Entry::File},
                                                         {QStringLiteral("Foto_Vinili"), Entry::Link}}));
    // 0 checked shows that the cover name inside the linked folder was never opened.
    EXPECT_EQ(r.archives[0].photosChecked, 0) << "nothing read through the link";
    EXPECT_EQ(r.archives[0].photoProblemCount, 0);
    EXPECT_EQ(r.problems(), 2);

    // With both names gone neither folder exists; Missing is not a fault.
    ASSERT_TRUE(QFile::remove(pathOf("Foto_Vinili")));
    ASSERT_TRUE(QFile::remove(pathOf("Documenti_Allegati")));
    const verifica::Report fresh = check();
    EXPECT_EQ(fresh.photoFolder, Entry::Missing) << "a folder not made yet is no fault";
    EXPECT_EQ(fresh.problems(), 0);
}

TEST_F(VerificaTest, PhotosAreReadToTheirEndAndMatchedToTheirCards)
{
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), std::vector<TScheda>(8, card("Uno"))));
    // An archive whose name, Rock_Foto_A, looks like the start of Rock's own photo names, so its
    // photos must not be taken for Rock's.
    ASSERT_TRUE(writeCards(pathOf("Rock_Foto_A.vin"), {card("Uno")}));
    const QByteArray good = photo(3);
    QByteArray zeroTail = good;
    // Zeros the second half and keeps the header, so the photo still starts like a JPEG.
    std::memset(zeroTail.data() + zeroTail.size() / 2, 0, zeroTail.size() - zeroTail.size() / 2);
    QImage bitmap(20, 10, QImage::Format_RGB32);
    bitmap.fill(Qt::red);

    const std::pair<int, QByteArray> covers[] = {
        {1, good},
        {2, good.left(good.size() - 2)},        // cut short of its end marker
        {3, good.left(good.size() / 2)},        // cut in half
        {4, zeroTail},                          // the tail zeros after a power cut
        {5, QByteArray("niente di leggibile")}, // not a picture
        {6, QByteArray()},                      // empty
        {7, encoded(bitmap, "bmp")},            // a bitmap under a .jpg name reads
        {8, good + QByteArray(5000, '\x55')},   // a camera's trailer after the end marker
    };
    // Each cover is damaged in a different way; every disc is the good photo except card 8, which
    // gets none.
    for (const auto& [position, bytes] : covers) {
        const QString p = QString::number(position);
        ASSERT_TRUE(writeFile(fotoPath(QStringLiteral("Rock_Foto_A_") + p + QStringLiteral(".jpg")), bytes));
        if (position != 8) {
            ASSERT_TRUE(writeFile(fotoPath(QStringLiteral("Rock_Foto_B_") + p + QStringLiteral(".jpg")), good));
        }
    }
    // Not Rock's: the cover of card 1 of "Rock_Foto_A", and photos of no card at all.
    ASSERT_TRUE(writeFile(fotoPath("Rock_Foto_A_Foto_A_1.jpg"), good));
    ASSERT_TRUE(writeFile(fotoPath("Rock_Foto_A_Foto_B_1.jpg"), good));
    ASSERT_TRUE(writeFile(fotoPath("Rock_Foto_A_9.jpg"), QByteArray(100, 'x')));
    ASSERT_TRUE(writeFile(fotoPath("Cancellato_Foto_B_1.jpg"), QByteArray(50, 'x')));
    ASSERT_TRUE(writeFile(fotoPath("Rock_Foto_A_01.jpg"), good)); // a name the store never writes
    ASSERT_TRUE(writeFile(fotoPath("Thumbs.db"), "x"));

    const verifica::Report r = check();
    const auto* rock = archive(r, QStringLiteral("Rock.vin"));
    ASSERT_TRUE(rock);
    // Covers 2 to 6 are damaged; the bitmap of 7 and the trailer of 8 are accepted; the disc of 8
    // is missing.
    EXPECT_EQ(rock->photoProblems, (std::vector<verifica::PhotoProblem>{
                                       {2, Lato::Copertina, PhotoFault::Damaged},
                                       {3, Lato::Copertina, PhotoFault::Damaged},
                                       {4, Lato::Copertina, PhotoFault::Damaged},
                                       {5, Lato::Copertina, PhotoFault::Damaged},
                                       {6, Lato::Copertina, PhotoFault::Damaged},
                                       {8, Lato::Disco, PhotoFault::Missing},
                                   }));
    // 8 covers + 7 discs = 15 photos read.
    EXPECT_EQ(rock->photosChecked, 15);
    EXPECT_EQ(rock->cardsWithPhotos, 7);
    // Rock_Foto_A_Foto_A_1.jpg and its B side belong to card 1 of Rock_Foto_A.vin, not to Rock.
    EXPECT_EQ(archive(r, QStringLiteral("Rock_Foto_A.vin"))->cardsWithPhotos, 1);
    // Orphans are Rock_Foto_A_9.jpg (100 bytes, past Rock's 8 cards) and Cancellato_Foto_B_1.jpg
    // (50 bytes); 100 + 50 = 150. The 01 name and Thumbs.db are not counted.
    EXPECT_EQ(r.orphanPhotos, 2);
    EXPECT_EQ(r.orphanPhotoBytes, 150);
    // Only the six photo problems listed above.
    EXPECT_EQ(r.problems(), 6);

    // Asked only whether they are there: nothing is read, a missing one is still found.
    const verifica::Report quick = check(false);
    EXPECT_EQ(archive(quick, QStringLiteral("Rock.vin"))->photoProblems,
              (std::vector<verifica::PhotoProblem>{{8, Lato::Disco, PhotoFault::Missing}}));
    // No photo is read in this mode, so the count of photos read is 0.
    EXPECT_EQ(quick.photos(), 0);
}

TEST(VerificaFoto, AJpegIsWholeOnlyUpToItsEndMarker)
{
    // Runs once with baseline and once with progressive coding, since the data after the header is
    // laid out differently in each.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QByteArray good = photo(7, progressive);
        // The photo starts with the JPEG start marker, so the structure check does more than
        // refuse a non-JPEG.
        ASSERT_TRUE(good.startsWith("\xFF\xD8"));
        EXPECT_TRUE(verifica::jpegStructureWhole(good.constData(), good.size()));
        EXPECT_TRUE(verifica::photoReadsWhole(good));
        // Cut anywhere, it is never whole.
        for (qsizetype cut = 0; cut < good.size(); cut += 7)
            ASSERT_FALSE(verifica::jpegStructureWhole(good.constData(), cut)) << cut;
        // A block of garbage in the coded data leaves markers that are not there.
        QByteArray garbage = good;
        for (int i = 0; i < 64; ++i)
            garbage[garbage.size() / 2 + i] = static_cast<char>(0xFF - (i % 3) * 0x20);
        EXPECT_FALSE(verifica::photoReadsWhole(garbage));
    }
    // A photo the program would never decode: flagged from its header alone.
    EXPECT_EQ(verifica::readPhoto(hugeGreyJpeg(30000, 30000)), verifica::PhotoRead::TooLarge);
    EXPECT_EQ(verifica::readPhoto(hugeGreyJpeg(3000, 2000)), verifica::PhotoRead::Whole);
    // Bitmaps and PNGs are decoded; a bitmap cut short would decode with black rows.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const char* format : {"bmp", "png"}) {
        SCOPED_TRACE(format);
        const QByteArray whole = encoded(picture, format);
        EXPECT_TRUE(verifica::photoReadsWhole(whole));
        // Cut to 90% of its bytes, a bitmap or PNG must fail to read whole.
        EXPECT_FALSE(verifica::photoReadsWhole(whole.left(whole.size() * 9 / 10)));
    }
}

TEST_F(VerificaTest, OnlyStaleTemporariesOfOursAreCounted)
{
    // Temporaries of the names the program uses: two .tmp files at the top and in the photo
    // folder, and a photo moved aside.
    ASSERT_TRUE(writeFile(pathOf(".groovarium-abc123.tmp"), QByteArray(100, 'x')));
    ASSERT_TRUE(writeFile(fotoPath(".groovarium-zz9.tmp"), QByteArray(20, 'x')));
    ASSERT_TRUE(writeFile(fotoPath(".groovarium-vecchia.old"), QByteArray(7, 'x'))); // a photo moved aside
    ASSERT_TRUE(writeFile(pathOf("Documenti_Allegati/.groovarium-recente.tmp"), "x"));
    ASSERT_TRUE(writeFile(pathOf(".groovarium-NOSTRO.tmp"), "x")); // not a name of ours
    // While open, the writer's file must be left out of the count, whatever its age.
    SafeFile writing(pathOf("Documenti_Allegati/Lungo.pdf"));   // a writer holds it
    ASSERT_TRUE(writing.isOpen());

    // Younger than an hour: a write may still be going on.
    const verifica::Report r = check();
    // With the default age every file here is too young, so none is counted.
    EXPECT_EQ(r.staleTemporaries, 0);

    // As the crash tests count them: every one that no writer holds, whatever its age.
    verifica::Options all;
    all.temporaryAge = std::chrono::seconds(0);
    const verifica::Report left = verifica::check(platform.programFolder, all);
    // Four are counted: 100 + 20 + 7 + 1 = 128 bytes. The upper-case name and the one the writer
    // holds are left out.
    EXPECT_EQ(left.staleTemporaries, 4);
    EXPECT_EQ(left.staleTemporaryBytes, 128);
    // Left-over temporaries are counted but are not problems.
    EXPECT_EQ(left.problems(), 0) << "they go at the next opening of an archive";
}

TEST_F(VerificaTest, TheCheckStopsWhenCancelled)
{
    // 1000 cards, so the check reports progress before it has finished.
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), std::vector<TScheda>(1000, card("Uno"))));
    std::atomic<bool> cancel{false};
    verifica::Options options;
    options.cancel = &cancel;
    int calls = 0;
    options.onProgress = [&](const verifica::Progress&) {
        // Cancels at the first progress report; the check then throws Cancelled without reporting
        // again, so calls stays 1.
        if (++calls == 1)
            cancel = true;
    };
    EXPECT_THROW(verifica::check(platform.programFolder, options), verifica::Cancelled);
    EXPECT_EQ(calls, 1);
}

TEST_F(VerificaTest, AnArchiveUsedWithoutLocksIsCheckedAllTheSame)
{
    ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Uno"), card("Due")}));
    // One extra byte makes a torn tail to be moved.
    ASSERT_TRUE(writeFile(pathOf("Rock.vin"), readFile(pathOf("Rock.vin")) + "x"));
    // Lock calls fail with ENOLCK.
    FailingCalls noLocks(ENOLCK);
    const verifica::Report r = check();
    // A failed lock call is not taken as another program's lock, so the archive is not marked
    // busy.
    EXPECT_FALSE(r.archives[0].busy);
    EXPECT_EQ(r.archives[0].cards, 2);
    EXPECT_FALSE(verifica::moveTornTail(platform.programFolder, QStringLiteral("Rock.vin"),
                                        QStringLiteral("Ripristino_x"))
                     .isEmpty());
    // The move still went ahead, leaving exactly two whole cards.
    EXPECT_EQ(QFileInfo(pathOf("Rock.vin")).size(), 2 * qint64(kSchedaSize));
}

// The checker as the judge of a save cut short: a card and its two photos rewritten, the
// machine stopped at each call of the save in turn and the power cut. Whatever the moment,
// the folder is wholly old or wholly new, or a complete journal says that it is neither;
// rolling that back leaves the folder whole and the card and its photos as they were.
TEST_F(VerificaTest, ASaveCutAtAnyCallIsSeenAndRolledBackWhole)
{
    const std::vector<TScheda> cards = {card("Uno"), card("Due"), card("Tre")};
    const QByteArray oldPhotos[2] = {photo(1), photo(2)};
    salvataggio::Richiesta richiesta;
    richiesta.posizione = 2;
    // Rewrites card 2 as for sale, with new bytes for both of its photos.
    richiesta.scheda = card("Nuova", kInVenditaSi);
    richiesta.nomeArchivio = QStringLiteral("Rock");
    richiesta.foto = {photo(3), photo(4)};
    const QString names[2] = {QStringLiteral("Rock_Foto_A_2.jpg"), QStringLiteral("Rock_Foto_B_2.jpg")};
    // Clears every file, hidden ones included (the journal, temporaries), so each run starts from
    // the same three cards and two old photos.
    const auto reset = [&] {
        for (const QString& name : QDir(platform.programFolder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(pathOf(name));
        for (const QString& name : QDir(pathOf("Foto_Vinili")).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(fotoPath(name));
        ASSERT_TRUE(writeCards(pathOf("Rock.vin"), cards));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(writeFile(fotoPath(names[i]), oldPhotos[i]));
    };
    // An injected crash makes the save's calls fail; the exception is swallowed so that the folder
    // left behind can be judged.
    const auto save = [&] {
        try {
            TArchivio archivio;
            archivio.open(pathOf("Rock.vin"));
            salvataggio::salva(archivio, richiesta);
        } catch (const EArchivioAccess&) {
        }
    };
    // Which of the two states the card and its photos are in: 0 old, 1 new, -1 neither.
    const auto state = [&] {
        const QByteArray archive = readFile(pathOf("Rock.vin"));
        const QByteArray second = archive.mid(kSchedaSize, kSchedaSize);
        const QByteArray both = readFile(fotoPath(names[0])) + readFile(fotoPath(names[1]));
        const auto bytesOf = [](const TScheda& s) { return QByteArray(reinterpret_cast<const char*>(&s), kSchedaSize); };
        // Old: three whole cards, card 2 as it was, and both old photos.
        if (archive.size() == qsizetype(3 * kSchedaSize) && second == bytesOf(cards[1]) &&
            both == oldPhotos[0] + oldPhotos[1])
            return 0;
        // New: three whole cards, card 2 as requested, and both new photos.
        if (archive.size() == qsizetype(3 * kSchedaSize) && second == bytesOf(richiesta.scheda) &&
            both == *richiesta.foto[0] + *richiesta.foto[1])
            return 1;
        return -1;
    };

    reset();
    int total = 0;
    {
        ScriptedCalls counting;
        save();
        // The number of calls a save makes with nothing injected.
        total = counting.calls();
    }
    // The save with no fault injected must end wholly new.
    ASSERT_EQ(state(), 1);
    int rolledBack = 0;
    // One step past the last call, where the save runs to its end before the crash is reached.
    for (int n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE(n);
        reset();
        {
            ScriptedCalls calls(true);
            calls.faultAt(n, ScriptedCalls::Fault::Crash);
            save();
            // The power cut keeps only what was made durable before the crash.
            calls.powerCut();
        }
        const verifica::Report r = check();
        const verifica::Journal journal = r.archives.at(0).journal;
        if (state() == -1) {
            // Any mixed state must leave a complete journal that the check reports.
            ASSERT_EQ(journal, verifica::Journal::Complete) << "a half-done save is never silent";
        }
        if (journal == verifica::Journal::Complete) {
            EXPECT_TRUE(r.repairable());
            // rollBack must return the card and both photos to the old state.
            ASSERT_TRUE(verifica::rollBack(platform.programFolder, QStringLiteral("Rock.vin")));
            EXPECT_EQ(state(), 0);
            ++rolledBack;
        }
        const verifica::Report after = check();
        EXPECT_EQ(after.problems(), 0);
        // After any rollback no complete journal is left, and the folder is again wholly old or
        // wholly new.
        EXPECT_NE(after.archives.at(0).journal, verifica::Journal::Complete);
        EXPECT_NE(state(), -1);
    }
    // At least one cut must fall while the journal is complete, or the rollback path was never
    // tested.
    EXPECT_GT(rolledBack, 0) << "some cut left a save to roll back";
}
