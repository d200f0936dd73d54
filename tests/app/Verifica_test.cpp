// "Verifica collezione" from the start screen, as a collector uses it: the report, the
// repairs asked for first, and "Annulla".

#include "AppFixture.h"
#include "app/Avvio.h"
#include "app/Verifica.h"
#include "app/VerificaTesto.h"
#include "storage/Archivio.h"
#include "support/Collezione.h"
#include "support/Files.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = Dialogs::Kind;

// A 40×30 single-colour JPEG built in memory. Written whole it is a sound photo, and cutting it to
// its first 100 bytes makes a damaged one.
QByteArray jpeg()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg");
    return bytes;
}

TScheda card(const QString& title)
{
    TScheda s = emptyScheda();
    putText(s, Campo::Titolo, title);
    // The sale field gets an accepted value, so it does not count as a fault: the report flags «In
    // vendita» values that are neither «Sì» nor «No».
    putText(s, Campo::InVendita, kInVenditaNo);
    return s;
}

class VerificaFinestraTest : public AppTest {
  protected:
    // Two archives, Rock with 2 cards and Jazz with 1, and photos A and B for card 1 of each.
    // Rock's second card has no photo, which gives the "1 scheda è senza foto" note. The start
    // screen is shown because the check opens from it.
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(writeCards(pathOf("Rock.vin"), {card("Nevermind"), card("In Utero")}));
        ASSERT_TRUE(writeCards(pathOf("Jazz.vin"), {card("Kind of Blue")}));
        QDir().mkpath(pathOf("Foto_Vinili"));
        for (const char* name : {"Rock_Foto_A_1.jpg", "Rock_Foto_B_1.jpg", "Jazz_Foto_A_1.jpg", "Jazz_Foto_B_1.jpg"})
            ASSERT_TRUE(writeFile(pathOf("Foto_Vinili/") + QString::fromLatin1(name), jpeg()));
        app->frmAvvio().show();
    }

    // Opens the window from the start screen and acts on it; `inside` scripts the prompts
    // that come while it is open.
    void verifica(std::function<void(TfrmVerifica&)> act, std::function<void()> inside = {})
    {
        // Returns the window's own result, so the caller sees what the scripted actions set.
        dialogs.expectModal([act](QDialog& d) {
            auto& w = dynamic_cast<TfrmVerifica&>(d);
            act(w);
            return w.result();
        });
        // The prompts shown while the window is open are queued here, before the click that opens
        // it.
        if (inside)
            inside();
        // The click starts everything, so every expectation has to be queued above it.
        app->frmAvvio().btnVerificaClick();
    }
    static bool waitDone(TfrmVerifica& w)
    {
        // Polls until the check stops running and gives false after 30 seconds.
        return QTest::qWaitFor([&] { return !w.inCorso(); }, 30000);
    }
};

} // namespace

TEST_F(VerificaFinestraTest, AWholeCollectionIsReportedSoByKeyboardAlone)
{
    verifica([](TfrmVerifica& w) {
        w.show();
        // The start button has the focus, so Return alone starts the check.
        EXPECT_EQ(w.focusWidget(), w.cmdAvvia);
        EXPECT_TRUE(w.chkFoto->isChecked());
        // The report stays hidden until a check has ended.
        EXPECT_FALSE(w.txtRapporto->isVisibleTo(&w));
        QTest::keyClick(w.focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitDone(w));
        ASSERT_TRUE(w.risultato());
        EXPECT_EQ(w.lblEsito->text(), QStringLiteral("Nessun problema: la collezione è integra."));
        // The accessible name repeats the outcome, so a screen reader announces it.
        EXPECT_EQ(w.lblEsito->accessibleName(), w.lblEsito->text());
        EXPECT_TRUE(w.txtRapporto->isVisibleTo(&w));
        EXPECT_EQ(w.focusWidget(), w.txtRapporto) << "the report is read first";
        const QString testo = w.txtRapporto->toPlainText();
        // 2 archives, 3 cards (2 + 1) and the 4 photos written in SetUp.
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Controllati 2 archivi (3 schede) e 4 foto, lette per intero.")))
            << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("Archivio «Rock» (2 schede): nessun problema.")));
        EXPECT_TRUE(testo.contains(QStringLiteral("Nota: 1 scheda è senza foto")));
        EXPECT_FALSE(w.cmdRipara->isVisibleTo(&w)) << "nothing to repair";
        // When there is nothing to cancel, "Annulla" reads "Chiudi", and Escape closes the window.
        EXPECT_EQ(w.cmdAnnulla->text(), QStringLiteral("Chiudi"));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    dialogs.verifyDone();
}

// A torn card at the end of an archive and a damaged photo: both reported, the tail moved
// aside only once the user says yes, the photo left as it is.
TEST_F(VerificaFinestraTest, RepairsAreAskedForAndLoseNothing)
{
    const QByteArray rock = readFile(pathOf("Rock.vin"));
    // "mezza scheda" is 12 characters, which gives the 12 bytes the report and the question name.
    ASSERT_TRUE(writeFile(pathOf("Rock.vin"), rock + "mezza scheda"));
    ASSERT_TRUE(writeFile(pathOf("Foto_Vinili/Jazz_Foto_B_1.jpg"), jpeg().left(100)));
    // Snapshot of the folder, to prove later that only the repair changed anything.
    const auto before = folderSnapshot(platform.programFolder);

    verifica(
        [&](TfrmVerifica& w) {
            QTest::mouseClick(w.cmdAvvia, Qt::LeftButton);
            ASSERT_TRUE(waitDone(w));
            EXPECT_EQ(w.lblEsito->text(),
                      QStringLiteral("Trovati 2 problemi. Una parte si può riparare in sicurezza con «Ripara»."));
            const QString testo = w.txtRapporto->toPlainText();
            EXPECT_TRUE(testo.contains(QStringLiteral("alla fine del file ci sono 12 byte che non formano una scheda "
                                                      "intera")))
                << testo.toStdString();
            EXPECT_TRUE(testo.contains(QStringLiteral("1 foto con problemi: scheda 1, foto del disco è danneggiata "
                                                      "o incompleta.")));
            ASSERT_TRUE(w.cmdRipara->isVisibleTo(&w));
            // The first confirmation is answered no, so the folder must stay exactly as before.
            QTest::mouseClick(w.cmdRipara, Qt::LeftButton); // answered no
            EXPECT_EQ(folderSnapshot(platform.programFolder), before);
            QTest::mouseClick(w.cmdRipara, Qt::LeftButton); // answered yes
            ASSERT_TRUE(waitDone(w));
            // The check runs again after the repair. Only the photo is left, so 2 problems become
            // 1.
            EXPECT_EQ(w.lblEsito->text(), QStringLiteral("Trovato 1 problema.")) << "the photo stays for the user";
            EXPECT_FALSE(w.cmdRipara->isVisibleTo(&w));
            QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
        },
        [&] {
            // The answers come in order: no, then yes, then the notice after the repair. nullopt
            // accepts any question text.
            dialogs.expectConfirm(std::nullopt, false).expectConfirm(std::nullopt, true).expect(Kind::Information);
        });
    const QString domanda = dialogs.shown()[0].text;
    EXPECT_TRUE(domanda.contains(QStringLiteral("archivio «Rock»: i 12 byte della scheda incompleta vengono "
                                                "spostati")))
        << domanda.toStdString();
    // The repair creates exactly one Ripristino_* folder, which holds the moved tail.
    const QStringList safety = QDir(platform.programFolder).entryList({QStringLiteral("Ripristino_*")}, QDir::Dirs);
    ASSERT_EQ(safety.size(), 1);
    const QString kept = safety.front() + QStringLiteral("/Rock.vin.coda");
    // The tail is kept byte for byte, not deleted.
    EXPECT_EQ(readFile(pathOf(kept)), "mezza scheda");
    // The notice after the repair, the third message shown, tells where the tail went.
    EXPECT_TRUE(dialogs.shown()[2].text.contains(kept));
    EXPECT_EQ(readFile(pathOf("Rock.vin")), rock);
    // Removes the safety folder and its file from the comparison. Apart from Rock.vin, which is
    // back to its original bytes, the folder must match the snapshot.
    auto after = folderSnapshot(platform.programFolder);
    after.erase(safety.front());
    after.erase(kept);
    auto expected = before;
    expected[QStringLiteral("Rock.vin")] = rock;
    EXPECT_EQ(after, expected) << "nothing else changed";
}

// "Annulla" while an archive is kept locked by a save of another program: the check stops at
// once, says so, and the window is ready for another try.
TEST_F(VerificaFinestraTest, AnnullaStopsTheCheck)
{
    // A second descriptor takes an open-file-description write lock. Because the struct is zeroed,
    // l_start and l_len are 0, which covers the whole file. Such a lock conflicts with the
    // program's own descriptors even within the same process.
    const int other = ::open(QFile::encodeName(pathOf("Rock.vin")).constData(), O_RDWR | O_CLOEXEC);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &fl), 0);
    verifica(
        [&](TfrmVerifica& w) {
            QTest::mouseClick(w.cmdAvvia, Qt::LeftButton);
            // Right after the click the check is still running, held up by the lock.
            EXPECT_TRUE(w.inCorso());
            EXPECT_TRUE(w.prgAvanzamento->isVisibleTo(&w));
            EXPECT_FALSE(w.chkFoto->isEnabled());
            QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
            // The 2-second limit requires Annulla to end the check without waiting for the lock to
            // be released.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w.inCorso(); }, 2000)) << "not after the lock's wait";
            // An interrupted check has no result.
            EXPECT_FALSE(w.risultato());
            EXPECT_TRUE(w.cmdAvvia->isEnabled());
            // The second click closes the window. The notice that the check was stopped is queued
            // in the inside script.
            QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
        },
        [&] { dialogs.expect(Kind::Information, QStringLiteral("La verifica è stata interrotta.")); });
    ::close(other);
}

TEST(VerificaTesto, FaultsAreNamedInWordsACollectorKnows)
{
    // The report is built by hand, with no files involved, to check only the wording.
    verifica::Report r;
    verifica::ArchiveReport a;
    a.file = QStringLiteral("Rock.vin");
    a.name = QStringLiteral("Rock");
    // Shown with an Italian thousands separator, as "1.200".
    a.cards = 1200;
    a.badLengthCards = 3;
    // Each entry holds a card number, a field and the declared length.
    a.badLengths = {{4, Campo::Titolo, 121}, {4, Campo::Desc02, 255}, {9, Campo::Valore, 13}};
    a.badSaleCards = 60;
    // Lists cards 1 to kMaxListed out of 60. The expected "scheda 50 e altre 10" holds when
    // kMaxListed is 50: the last listed card, then 60 − 50 more.
    for (qint64 p = 1; p <= qint64(verifica::kMaxListed); ++p)
        a.badSale.push_back(p);
    // Two names for one file in the folder, as the text "2 nomi" says.
    a.links = 2;
    r.archives.push_back(a);
    verifica::ArchiveReport linked;
    linked.file = QStringLiteral("Altro.vin");
    linked.name = QStringLiteral("Altro");
    // An archive whose entry is a FIFO is counted among the "2 archivi" but reported as not read.
    linked.entry = verifica::Entry::Fifo;
    r.archives.push_back(linked);
    r.foreign = {{QStringLiteral("Altro.vin"), verifica::Entry::Fifo},
                 {QStringLiteral("Impostazioni.ini"), verifica::Entry::Link}};
    r.orphanPhotos = 3;
    // 1,500,000 bytes appear as "1,5 MB", and 2,000 bytes below as "2,0 kB", both with a decimal
    // comma.
    r.orphanPhotoBytes = 1500000;
    r.staleTemporaries = 1;
    r.staleTemporaryBytes = 2000;

    const QString testo = testoVerifica(r);
    const QStringList attesi = {
        QStringLiteral("Controllati 2 archivi (1.200 schede); nessuna foto da leggere."),
        QStringLiteral("3 schede con un campo che dichiara più caratteri di quanti ne può contenere: scheda 4 (Titolo "
                       "album); scheda 4 (descrizione del 2° file allegato); scheda 9 (Valore stimato)."),
        QStringLiteral("60 schede in cui «In vendita» non è né «Sì» né «No»"),
        QStringLiteral("scheda 50 e altre 10."),
        QStringLiteral("lo stesso file ha 2 nomi nel disco"),
        QStringLiteral("Archivio «Altro» non è stato letto: al suo posto c'è un FIFO (una «pipe» con nome)"),
        QStringLiteral("«Impostazioni.ini»: collegamento simbolico"),
        QStringLiteral("3 foto non appartengono a nessuna scheda (1,5 MB)"),
        QStringLiteral("resta 1 file temporaneo di salvataggi interrotti (2,0 kB): viene eliminato"),
    };
    for (const QString& atteso : attesi)
        EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n---\n" << testo.toStdString();
    // The outcome line is built separately from the report text and gives only the total.
    EXPECT_EQ(esitoVerifica(r), QStringLiteral("Trovati 65 problemi."));
}
