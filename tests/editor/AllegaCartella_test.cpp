/*
 * Tests the window the editor opens from its cmdFile button, which lets each card name up to three
 * attached documents with a description for each. Every test sets the editor's six hidden labels,
 * opens the window through withWindow, and queues the answers of the file chooser and message
 * boxes before pressing buttons. A picked file is copied into Documenti_Allegati as soon as it is
 * picked. The labels change only when Applica closes the window. The checks then read the labels,
 * the folder's files and the card as saved.
 */
#include "EditorFixture.h"

#include "../bench/ArchiveGenerator.h"
#include "editor/AllegaCartella.h"
#include "editor/Allegati.h"
#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kCopiaFallita = QString::fromUtf8(kMsgCopiaFallita);

// Every test has a Scaricati folder, which stands as the place picked files come from.
class Allegati : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Scaricati"))));
    }

    // The editor's hidden labels, in the order lblFile01..03, lblDesc01..03.
    QStringList labels() const
    {
        QStringList out;
        for (QLabel* l : form->allegati)
            out << l->text();
        return out;
    }
    void setLabels(const QStringList& values)
    {
        // value(i) gives an empty string past the list's end, so a short list also clears the
        // remaining labels.
        for (int i = 0; i < 6; ++i)
            form->allegati[i]->setText(values.value(i));
    }

    // Presses "Allega file" and runs `act` on the window while it is open; returns the
    // window's result. Prompts the window shows are scripted inside `act`.
    int withWindow(const std::function<void(TfrmAllegaCartella&)>& act)
    {
        // The handler must be queued before the click, because the modal window runs inside
        // click(). result stays -1 if the window never opens.
        int result = -1;
        dialogs.expectModal([&](QDialog& d) {
            auto& w = dynamic_cast<TfrmAllegaCartella&>(d);
            act(w);
            result = w.result();
            return result;
        });
        click("cmdFile");
        return result;
    }

    QString download(const QString& name, const QByteArray& bytes) const
    {
        const QString path = pathOf(QStringLiteral("Scaricati/") + name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QString attached(const QString& name) const { return pathOf(QStringLiteral("Documenti_Allegati/") + name); }

    static void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Expects the replace question (with this text, when given) and presses one of its
    // buttons: "btnSi", "btnNo" or "btnEntrambi".
    void answerReplace(const char* button, std::optional<QString> text = std::nullopt)
    {
        // The button is found by its object name. The text is compared as std::string, so a
        // mismatch prints readable text.
        dialogs.expectModal([button, text](QDialog& d) {
            auto& box = dynamic_cast<QMessageBox&>(d);
            if (text) {
                EXPECT_EQ(box.text().toStdString(), text->toStdString());
            }
            auto* b = box.findChild<QPushButton*>(QString::fromLatin1(button));
            EXPECT_NE(b, nullptr) << button;
            if (b)
                b->click();
            return 0;
        });
    }
};

TEST_F(Allegati, OpensOnTheCardsNamesAndDescriptions)
{
    struct Caso {
        QStringList labels;
        std::array<bool, 3> apri;
    };
    // Names and descriptions are trimmed. Apri is enabled only in rows whose trimmed name is not
    // empty.
    const Caso casi[] = {
        {{}, {false, false, false}},
        {{"", "  Libretto.pdf ", "", "", "Il libretto interno", ""}, {false, true, false}},
        {{"a.pdf", "b.txt", "c.jpg", "uno", "due", "tre"}, {true, true, true}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.labels.join(u'|').toStdString());
        setLabels(c.labels);
        const int result = withWindow([&](TfrmAllegaCartella& w) {
            // The hidden label holds the marker that the window was opened from the card editor.
            // ApplyWritesBackOnlyForTheEditor changes it.
            EXPECT_EQ(w.lblMemory->text(), QStringLiteral("cartoline"));
            EXPECT_FALSE(w.lblMemory->isVisibleTo(&w));
            for (int r = 0; r < 3; ++r) {
                SCOPED_TRACE(r);
                EXPECT_EQ(w.txtFile[r]->text(), c.labels.value(r).trimmed());
                EXPECT_EQ(w.txtDesc[r]->text(), c.labels.value(3 + r).trimmed());
                EXPECT_EQ(w.btnApri[r]->isEnabled(), c.apri[r]);
            }
            press(w.btnAnnulla);
        });
        EXPECT_EQ(result, QDialog::Rejected);
    }
}

TEST_F(Allegati, LaidOutAsDesigned)
{
    withWindow([&](TfrmAllegaCartella& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" Allega file"));
        EXPECT_EQ(w.size(), QSize(634, 534));
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed border";
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        auto* container = w.findChild<QWidget*>(QStringLiteral("panContainer"));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->geometry(), QRect(12, 15, 609, 503));
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            // Rows are 120 pixels apart: row 2's name field sits at y = 108 + 240 = 348.
            const int dy = 120 * r;
            const QString nn = QStringLiteral("0%1").arg(r + 1);
            EXPECT_EQ(w.txtFile[r]->objectName(), QStringLiteral("txtFile") + nn);
            EXPECT_EQ(w.txtFile[r]->geometry(), QRect(28, 108 + dy, 338, 22));
            EXPECT_TRUE(w.txtFile[r]->isReadOnly());
            EXPECT_EQ(w.imgCancella[r]->geometry(), QRect(370, 108 + dy, 22, 22));
            EXPECT_FALSE(w.imgCancella[r]->icon().isNull());
            EXPECT_FALSE(w.imgCancella[r]->accessibleName().isEmpty()) << "a pressable picture says what it does";
            EXPECT_EQ(w.btnSfoglia[r]->text(), QStringLiteral("Sfoglia..."));
            EXPECT_EQ(w.btnSfoglia[r]->geometry(), QRect(400, 104 + dy, 86, 28));
            EXPECT_EQ(w.btnApri[r]->text(), QStringLiteral("Apri"));
            EXPECT_EQ(w.btnApri[r]->geometry(), QRect(494, 104 + dy, 86, 28));
            EXPECT_EQ(w.txtDesc[r]->objectName(), QStringLiteral("txtDesc") + nn);
            EXPECT_EQ(w.txtDesc[r]->geometry(), QRect(28, 158 + dy, 552, 22));
            EXPECT_EQ(w.txtDesc[r]->maxLength(), 250);
            auto* label = w.findChild<QLabel*>(QStringLiteral("lblFile") + nn);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("Nome %1° file allegato:").arg(r + 1));
        }
        EXPECT_EQ(w.btnAnnulla->geometry(), QRect(312, 456, 126, 32));
        EXPECT_EQ(w.btnApplica->text(), QStringLiteral("Applica e chiudi"));
        EXPECT_EQ(w.btnApplica->geometry(), QRect(447, 456, 154, 32));
        auto* istruzioni = w.findChild<QLabel*>(QStringLiteral("imgIstruzioni"));
        ASSERT_NE(istruzioni, nullptr);
        EXPECT_FALSE(istruzioni->pixmap().isNull());
        press(w.btnAnnulla);
    });
}

TEST_F(Allegati, APickedFileIsCopiedAndSavedWithTheCard)
{
    const QByteArray contenuto = "%PDF-1.4 la ricevuta d'acquisto";
    const QString ricevuta = download(QStringLiteral("Ricevuta.pdf"), contenuto);
    const QString greco = download(QString::fromUtf8("Ελληνικά.pdf"), "testo greco");
    const int result = withWindow([&](TfrmAllegaCartella& w) {
        // Three chooser answers are queued. The empty path stands for a cancelled chooser.
        dialogs.expectOpenFile(QString()).expectOpenFile(ricevuta).expectOpenFile(greco);
        press(w.btnSfoglia[0]); // cancelled: nothing changes, nothing is asked
        EXPECT_EQ(w.txtFile[0]->text(), QString());
        EXPECT_FALSE(w.btnApri[0]->isEnabled());
        // A cancelled pick does not even create the documents folder.
        EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("Documenti_Allegati"))));

        press(w.btnSfoglia[0]);
        EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Ricevuta.pdf"));
        EXPECT_TRUE(w.btnApri[0]->isEnabled());
        QTest::keyClicks(w.txtDesc[0], QStringLiteral("Ricevuta del negozio"));
        // A name the archive's code cannot hold is attached under one it can.
        press(w.btnSfoglia[2]);
        // Each of the eight characters the card cannot hold becomes '_', so the name becomes eight
        // underscores followed by ".pdf".
        EXPECT_EQ(w.txtFile[2]->text(), QStringLiteral("________.pdf"));
        press(w.btnApplica);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialogs.fileDialogs().value(0), QStringLiteral("Selezionare il file da allegare:"));
    EXPECT_EQ(readFile(attached(QStringLiteral("Ricevuta.pdf"))), contenuto);
    EXPECT_EQ(readFile(ricevuta), contenuto) << "the picked file stays where it was";
    EXPECT_EQ(labels(), QStringList({QStringLiteral("Ricevuta.pdf"), QString(), QStringLiteral("________.pdf"),
                                     QStringLiteral("Ricevuta del negozio"), QString(), QString()}));

    // What the card stores names the files in the folder.
    fillMandatory();
    // Saving shows an information box, which is expected here so that it does not fail the test.
    dialogs.expect(Dialogs::Kind::Information);
    click("cmdSalva");
    form->SvuotaScheda();
    // The card is cleared and read back from the archive, so the names checked are those the
    // archive stored.
    click("cmdPrimo");
    EXPECT_EQ(readFile(attached(form->allegati[0]->text())), contenuto);
    EXPECT_EQ(readFile(attached(form->allegati[2]->text())), QByteArray("testo greco"));
    EXPECT_EQ(form->allegati[3]->text(), QStringLiteral("Ricevuta del negozio"));
}

TEST_F(Allegati, ANameAlreadyInTheFolderAsksBeforeReplacing)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // Each answer starts from an empty documents folder.
        QDir(pathOf(QStringLiteral("Documenti_Allegati"))).removeRecursively();
        const QString scelto = download(QStringLiteral("Garanzia.pdf"), "prima versione");
        withWindow([&](TfrmAllegaCartella& w) {
            dialogs.expectOpenFile(scelto).expectOpenFile(scelto);
            // The question must match domandaSostituzione with no other cards listed and "Garanzia
            // (2).pdf" as the keep-both name.
            answerReplace(yes ? "btnSi" : "btnNo",
                          allegati::domandaSostituzione({}, QStringLiteral("Garanzia (2).pdf")));
            press(w.btnSfoglia[0]);
            // The same file again, changed since, for the second row.
            writeFile(scelto, "seconda versione");
            press(w.btnSfoglia[1]);
            EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Garanzia.pdf"));
            EXPECT_EQ(w.txtFile[1]->text(), QStringLiteral("Garanzia.pdf")) << "either answer names the file";
            EXPECT_TRUE(w.btnApri[1]->isEnabled());
            press(w.btnApplica);
        });
        // Sì overwrites with the second version, while No keeps the first. Both rows name the same
        // file either way.
        EXPECT_EQ(readFile(attached(QStringLiteral("Garanzia.pdf"))),
                  yes ? QByteArray("seconda versione") : QByteArray("prima versione"));
        EXPECT_EQ(labels().mid(0, 2), QStringList({QStringLiteral("Garanzia.pdf"), QStringLiteral("Garanzia.pdf")}));
    }
}

TEST_F(Allegati, PickingTheFileInTheFolderLeavesItWhole)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    const QByteArray contenuto = "il documento già allegato a un'altra scheda";
    ASSERT_TRUE(writeFile(attached(QStringLiteral("Inserto.pdf")), contenuto));
    withWindow([&](TfrmAllegaCartella& w) {
        // The file in the folder is picked directly and through a path with "..". No question is
        // queued, so none may appear, and the file must keep its bytes.
        dialogs.expectOpenFile(attached(QStringLiteral("Inserto.pdf")))
            .expectOpenFile(pathOf(QStringLiteral("Documenti_Allegati/../Documenti_Allegati/Inserto.pdf")));
        press(w.btnSfoglia[0]);
        press(w.btnSfoglia[1]);
        EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Inserto.pdf"));
        EXPECT_EQ(w.txtFile[1]->text(), QStringLiteral("Inserto.pdf"));
        press(w.btnApplica);
    });
    EXPECT_EQ(readFile(attached(QStringLiteral("Inserto.pdf"))), contenuto);
}

TEST_F(Allegati, AFailedCopyWarnsAndKeepsTheOldName)
{
    struct Caso {
        const char* what;
        std::function<QString()> prepare; // returns the file the chooser gives
        bool asks;                        // whether the replace question comes first
    };
    // asks says whether the replace question comes first. Only a folder sitting at the target's
    // own name counts as a file already there.
    const Caso casi[] = {
        {"a file where the folder should be",
         [&] {
             writeFile(pathOf(QStringLiteral("Documenti_Allegati")), "non una cartella");
             return download(QStringLiteral("Nuovo.pdf"), "nuovo");
         },
         false},
        {"a source gone before it is copied", [&] { return pathOf(QStringLiteral("Scaricati/Sparito.pdf")); }, false},
        {"a folder in the target's place",
         [&] {
             QDir().mkpath(attached(QStringLiteral("Nuovo.pdf")));
             return download(QStringLiteral("Nuovo.pdf"), "nuovo");
         },
         true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.what);
        // The folder is removed in both of its forms, as a file or as a directory, because one
        // case leaves a plain file in its place.
        QFile::remove(pathOf(QStringLiteral("Documenti_Allegati")));
        QDir(pathOf(QStringLiteral("Documenti_Allegati"))).removeRecursively();
        setLabels({QStringLiteral("Vecchio.pdf")});
        withWindow([&](TfrmAllegaCartella& w) {
            // prepare runs inside the window, before the chooser's answer is queued.
            dialogs.expectOpenFile(c.prepare());
            if (c.asks)
                answerReplace("btnSi");
            dialogs.expect(Dialogs::Kind::Warning, kCopiaFallita);
            press(w.btnSfoglia[0]);
            EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Vecchio.pdf"));
            EXPECT_TRUE(w.btnApri[0]->isEnabled());
            press(w.btnApplica);
        });
        EXPECT_EQ(labels().value(0), QStringLiteral("Vecchio.pdf"));
        // Every queued dialog must have been used before the next case starts.
        dialogs.verifyDone();
    }
}

TEST_F(Allegati, ClearingARowAndApplying)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    ASSERT_TRUE(writeFile(attached(QStringLiteral("Testi.pdf")), "i testi"));
    setLabels({QStringLiteral("Testi.pdf"), QString(), QString(), QStringLiteral("I testi delle canzoni")});
    withWindow([&](TfrmAllegaCartella& w) {
        // The picture button clears only the name. The description stays, and the file in the
        // folder is left in place.
        press(w.imgCancella[0]);
        EXPECT_EQ(w.txtFile[0]->text(), QString());
        EXPECT_FALSE(w.btnApri[0]->isEnabled());
        EXPECT_EQ(w.txtDesc[0]->text(), QStringLiteral("I testi delle canzoni"));
        press(w.btnApplica);
    });
    EXPECT_EQ(labels().value(0), QString());
    EXPECT_EQ(labels().value(3), QStringLiteral("I testi delle canzoni"));
    EXPECT_TRUE(QFileInfo::exists(attached(QStringLiteral("Testi.pdf")))) << "the folder's file is never deleted";
    // LeggiScheda builds the card from the form, so the cleared name reaches what would be saved.
    const TScheda s = form->LeggiScheda();
    EXPECT_EQ(takeText(s, Campo::File01), QString());
    EXPECT_EQ(takeText(s, Campo::Desc01), QStringLiteral("I testi delle canzoni"));
}

TEST_F(Allegati, AnnullaWritesNothingBack)
{
    const QStringList prima{QStringLiteral("a.pdf"), QString(), QString(), QStringLiteral("uno")};
    setLabels(prima);
    const int result = withWindow([&](TfrmAllegaCartella& w) {
        // Annulla discards the labels' changes, but the copy made at pick time stays in the
        // folder.
        dialogs.expectOpenFile(download(QStringLiteral("Nuovo.pdf"), "nuovo"));
        press(w.btnSfoglia[2]);
        press(w.imgCancella[0]);
        w.txtDesc[1]->setText(QStringLiteral("scritta e poi annullata"));
        press(w.btnAnnulla);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(labels(), QStringList({QStringLiteral("a.pdf"), QString(), QString(), QStringLiteral("uno"), QString(),
                                     QString()}));
    EXPECT_EQ(readFile(attached(QStringLiteral("Nuovo.pdf"))), QByteArray("nuovo")) << "copied files remain";
}

TEST_F(Allegati, ApriOpensOnlyFilesInTheFolder)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    ASSERT_TRUE(writeFile(attached(QStringLiteral("Libretto.pdf")), "libretto"));
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("segreto.txt")), "fuori dalla cartella"));
    // A damaged or foreign card: its names are reduced to bare file names.
    setLabels({QStringLiteral("Libretto.pdf"), QStringLiteral("../segreto.txt"), QStringLiteral("Manca.pdf")});
    withWindow([&](TfrmAllegaCartella& w) {
        dialogs
            .expect(Dialogs::Kind::Notice,
                    QStringLiteral("Il file \"../segreto.txt\" non è presente nella cartella dei documenti allegati."))
            .expect(Dialogs::Kind::Notice,
                    QStringLiteral("Il file \"Manca.pdf\" non è presente nella cartella dei documenti allegati."));
        press(w.btnApri[0]);
        press(w.btnApri[1]);
        press(w.btnApri[2]);
        ASSERT_TRUE(writeFile(attached(QStringLiteral("segreto.txt")), "dentro la cartella"));
        press(w.btnApri[1]);
        press(w.btnAnnulla);
    });
    EXPECT_EQ(shell.opened, QStringList({u'"' + attached(QStringLiteral("Libretto.pdf")) + u'"',
                                         u'"' + attached(QStringLiteral("segreto.txt")) + u'"'}));
}

TEST_F(Allegati, ApplyWritesBackOnlyForTheEditor)
{
    setLabels({QStringLiteral("a.pdf")});
    const int result = withWindow([&](TfrmAllegaCartella& w) {
        // Applica writes back only when the marker, trimmed, reads "cartoline". Otherwise the
        // window stays open; the padded " cartoline " is accepted.
        w.lblMemory->setText(QStringLiteral("ricerca"));
        w.txtDesc[0]->setText(QStringLiteral("nuova"));
        press(w.btnApplica);
        EXPECT_EQ(w.result(), 0) << "the window stays open";
        w.lblMemory->setText(QStringLiteral(" cartoline "));
        press(w.btnApplica);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(labels().value(3), QStringLiteral("nuova"));
}

// A FIFO waits for a writer and a device never ends: both are refused at once, without a
// byte read, and the window never waits for them.
TEST_F(Allegati, AFifoOrADeviceIsRefusedAtOnce)
{
    const QString fifo = pathOf(QStringLiteral("Scaricati/coda.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Should the window ever wait on the FIFO, a writer comes after a while to end the
    // wait, so that the test fails instead of hanging.
    std::atomic<bool> finito{false};
    // Three seconds in, the thread keeps opening the FIFO for writing without blocking. Such an
    // open succeeds only while a reader is waiting, so it ends any read the window got stuck in,
    // until the test finishes or 20 seconds pass.
    std::thread sblocca([&] {
        const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto dopo = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!finito && std::chrono::steady_clock::now() < dopo)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!finito && std::chrono::steady_clock::now() < fine) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // A 16 MiB limit on file size keeps an unwanted copy of /dev/zero from filling the disk.
    const FileSizeLimit disk(16 << 20); // should /dev/zero ever be copied
    ASSERT_TRUE(disk.active());
    QElapsedTimer trascorso;
    trascorso.start();
    withWindow([&](TfrmAllegaCartella& w) {
        for (const QString& scelto : {fifo, QStringLiteral("/dev/zero")}) {
            SCOPED_TRACE(scelto.toStdString());
            dialogs.expectOpenFile(scelto).expect(Dialogs::Kind::Warning, QString::fromUtf8(kMsgNonRegolare));
            press(w.btnSfoglia[0]);
            EXPECT_EQ(w.txtFile[0]->text(), QString());
        }
        press(w.btnAnnulla);
    });
    const qint64 durata = trascorso.elapsed();
    finito = true;
    sblocca.join();
    // 2000 ms is under the 3 seconds before the helper first writes, so a window that had waited
    // on the FIFO fails here.
    EXPECT_LT(durata, 2000);
    // The folder must hold nothing, not even a hidden or partial file.
    EXPECT_TRUE(QDir(pathOf(QStringLiteral("Documenti_Allegati")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// Two cards attaching files of the same name: the question says which other cards refer
// to the document in the folder (not the card on show), and "Conserva entrambi" keeps
// the earlier file for them.
TEST_F(Allegati, TheReplaceQuestionNamesTheOtherCardsAndCanKeepBoth)
{
    // Each card keeps only the one attachment name given to it, in the field given.
    auto conAllegato = [](int index, Campo campo, const QString& nome) {
        TScheda s = generator::card(7, index);
        for (const Campo c : {Campo::File01, Campo::File02, Campo::File03})
            putText(s, c, QString());
        putText(s, campo, nome);
        return s;
    };
    const QString ricevuta = QStringLiteral("Ricevuta.pdf");
    ASSERT_TRUE(writeCards(
        archive(), {conAllegato(0, Campo::File01, ricevuta), conAllegato(1, Campo::File02, QStringLiteral("Altro.pdf")),
                    conAllegato(2, Campo::File02, ricevuta), conAllegato(3, Campo::File03, ricevuta)}));
    ASSERT_TRUE(writeCards(pathOf(QStringLiteral("Rock.vin")),
                           {conAllegato(4, Campo::File01, QStringLiteral("ricevuta.pdf")),
                            conAllegato(5, Campo::File03, QStringLiteral(" Ricevuta.pdf"))}));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    ASSERT_TRUE(writeFile(attached(ricevuta), "la ricevuta della prima scheda"));
    // "Ricevuta (2).pdf" is already taken, so keeping both must pick "(3)".
    ASSERT_TRUE(writeFile(attached(QStringLiteral("Ricevuta (2).pdf")), "un altro documento"));
    form->lblPosizione->setText(QStringLiteral("3")); // the card on show
    const QString scelto = download(ricevuta, "la ricevuta della terza scheda");

    const QString domanda = QStringLiteral(
        "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.\r\n\r\n"
        "Lo stesso file è allegato anche a: archivio «Jazz», schede 1 e 4; archivio «Rock», scheda 2. "
        "Sostituendolo, cambia anche per quelle schede.\r\n\r\n"
        "Si vuole sovrascrivere il file esistente? Con «Conserva entrambi» il nuovo file viene allegato come "
        "«Ricevuta (3).pdf».");
    withWindow([&](TfrmAllegaCartella& w) {
        dialogs.expectOpenFile(scelto);
        answerReplace("btnEntrambi", domanda);
        press(w.btnSfoglia[1]);
        EXPECT_EQ(w.txtFile[1]->text(), QStringLiteral("Ricevuta (3).pdf"));
        press(w.btnApplica);
    });
    EXPECT_EQ(readFile(attached(ricevuta)), "la ricevuta della prima scheda");
    EXPECT_EQ(readFile(attached(QStringLiteral("Ricevuta (2).pdf"))), "un altro documento");
    EXPECT_EQ(readFile(attached(QStringLiteral("Ricevuta (3).pdf"))), "la ricevuta della terza scheda");
    EXPECT_EQ(form->allegati[1]->text(), QStringLiteral("Ricevuta (3).pdf"));
}

// A link planted at the name counts as a file there, even one leading nowhere: the
// question is asked, and Sì puts a file of ours in the link's place.
TEST_F(Allegati, ALinkAtTheNameIsAskedAboutAndReplacedNotWrittenThrough)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    const QString bersaglio = outside.filePath(QStringLiteral("bersaglio.pdf"));
    // The link points outside the folder, to a file that does not exist.
    ASSERT_TRUE(QFile::link(bersaglio, attached(QStringLiteral("Ricevuta.pdf"))));
    const QString scelto = download(QStringLiteral("Ricevuta.pdf"), "la ricevuta");
    withWindow([&](TfrmAllegaCartella& w) {
        dialogs.expectOpenFile(scelto);
        answerReplace("btnSi");
        press(w.btnSfoglia[0]);
        EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Ricevuta.pdf"));
        press(w.btnApplica);
    });
    // Sì replaces the link itself, so nothing appears at its target.
    EXPECT_FALSE(QFileInfo::exists(bersaglio)) << "nothing is created outside the folder";
    EXPECT_FALSE(QFileInfo(attached(QStringLiteral("Ricevuta.pdf"))).isSymLink());
    EXPECT_EQ(readFile(attached(QStringLiteral("Ricevuta.pdf"))), "la ricevuta");
}

} // namespace
