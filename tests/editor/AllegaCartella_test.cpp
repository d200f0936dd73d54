#include "EditorFixture.h"

#include "editor/AllegaCartella.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kSovrascrivere = QString::fromUtf8(kMsgSovrascrivere);
const QString kCopiaFallita = QString::fromUtf8(kMsgCopiaFallita);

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
        for (int i = 0; i < 6; ++i)
            form->allegati[i]->setText(values.value(i));
    }

    // Presses "Allega file" and runs `act` on the window while it is open; returns the
    // window's result. Prompts the window shows are scripted inside `act`.
    int withWindow(const std::function<void(TfrmAllegaCartella&)>& act)
    {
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
};

TEST_F(Allegati, OpensOnTheCardsNamesAndDescriptions)
{
    struct Caso {
        QStringList labels;
        std::array<bool, 3> apri;
    };
    const Caso casi[] = {
        {{}, {false, false, false}},
        {{"", "  Libretto.pdf ", "", "", "Il libretto interno", ""}, {false, true, false}},
        {{"a.pdf", "b.txt", "c.jpg", "uno", "due", "tre"}, {true, true, true}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.labels.join(u'|').toStdString());
        setLabels(c.labels);
        const int result = withWindow([&](TfrmAllegaCartella& w) {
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
        dialogs.expectOpenFile(QString()).expectOpenFile(ricevuta).expectOpenFile(greco);
        press(w.btnSfoglia[0]); // cancelled: nothing changes, nothing is asked
        EXPECT_EQ(w.txtFile[0]->text(), QString());
        EXPECT_FALSE(w.btnApri[0]->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("Documenti_Allegati"))));

        press(w.btnSfoglia[0]);
        EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Ricevuta.pdf"));
        EXPECT_TRUE(w.btnApri[0]->isEnabled());
        QTest::keyClicks(w.txtDesc[0], QStringLiteral("Ricevuta del negozio"));
        // A name the archive's code cannot hold is attached under one it can.
        press(w.btnSfoglia[2]);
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
    dialogs.expect(Dialogs::Kind::Information);
    click("cmdSalva");
    form->SvuotaScheda();
    click("cmdPrimo");
    EXPECT_EQ(readFile(attached(form->allegati[0]->text())), contenuto);
    EXPECT_EQ(readFile(attached(form->allegati[2]->text())), QByteArray("testo greco"));
    EXPECT_EQ(form->allegati[3]->text(), QStringLiteral("Ricevuta del negozio"));
}

TEST_F(Allegati, ANameAlreadyInTheFolderAsksBeforeReplacing)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        QDir(pathOf(QStringLiteral("Documenti_Allegati"))).removeRecursively();
        const QString scelto = download(QStringLiteral("Garanzia.pdf"), "prima versione");
        withWindow([&](TfrmAllegaCartella& w) {
            dialogs.expectOpenFile(scelto).expectOpenFile(scelto).expectConfirm(kSovrascrivere, yes);
            press(w.btnSfoglia[0]);
            // The same file again, changed since, for the second row.
            writeFile(scelto, "seconda versione");
            press(w.btnSfoglia[1]);
            EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Garanzia.pdf"));
            EXPECT_EQ(w.txtFile[1]->text(), QStringLiteral("Garanzia.pdf")) << "either answer names the file";
            EXPECT_TRUE(w.btnApri[1]->isEnabled());
            press(w.btnApplica);
        });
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
        QFile::remove(pathOf(QStringLiteral("Documenti_Allegati")));
        QDir(pathOf(QStringLiteral("Documenti_Allegati"))).removeRecursively();
        setLabels({QStringLiteral("Vecchio.pdf")});
        withWindow([&](TfrmAllegaCartella& w) {
            dialogs.expectOpenFile(c.prepare());
            if (c.asks)
                dialogs.expectConfirm(kSovrascrivere, true);
            dialogs.expect(Dialogs::Kind::Warning, kCopiaFallita);
            press(w.btnSfoglia[0]);
            EXPECT_EQ(w.txtFile[0]->text(), QStringLiteral("Vecchio.pdf"));
            EXPECT_TRUE(w.btnApri[0]->isEnabled());
            press(w.btnApplica);
        });
        EXPECT_EQ(labels().value(0), QStringLiteral("Vecchio.pdf"));
        dialogs.verifyDone();
    }
}

TEST_F(Allegati, ClearingARowAndApplying)
{
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Documenti_Allegati"))));
    ASSERT_TRUE(writeFile(attached(QStringLiteral("Testi.pdf")), "i testi"));
    setLabels({QStringLiteral("Testi.pdf"), QString(), QString(), QStringLiteral("I testi delle canzoni")});
    withWindow([&](TfrmAllegaCartella& w) {
        press(w.imgCancella[0]);
        EXPECT_EQ(w.txtFile[0]->text(), QString());
        EXPECT_FALSE(w.btnApri[0]->isEnabled());
        EXPECT_EQ(w.txtDesc[0]->text(), QStringLiteral("I testi delle canzoni"));
        press(w.btnApplica);
    });
    EXPECT_EQ(labels().value(0), QString());
    EXPECT_EQ(labels().value(3), QStringLiteral("I testi delle canzoni"));
    EXPECT_TRUE(QFileInfo::exists(attached(QStringLiteral("Testi.pdf")))) << "the folder's file is never deleted";
    const TScheda s = form->LeggiScheda();
    EXPECT_EQ(takeText(s, Campo::File01), QString());
    EXPECT_EQ(takeText(s, Campo::Desc01), QStringLiteral("I testi delle canzoni"));
}

TEST_F(Allegati, AnnullaWritesNothingBack)
{
    const QStringList prima{QStringLiteral("a.pdf"), QString(), QString(), QStringLiteral("uno")};
    setLabels(prima);
    const int result = withWindow([&](TfrmAllegaCartella& w) {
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

} // namespace
