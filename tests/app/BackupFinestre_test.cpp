// The backup and restore windows, from the start screen, as a collector uses them.

#include "AppFixture.h"
#include "app/Avvio.h"
#include "app/Backup.h"
#include "app/BackupMessaggi.h"
#include "app/Ripristino.h"
#include "backup/Make.h"
#include "backup/Settings.h"
#include "support/Collezione.h"
#include "support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using Kind = Dialogs::Kind;

// Each test starts with the sample collection written into the program folder and the start screen
// shown, since the backup and restore windows open from its buttons; stick is a temporary folder
// outside the program folder that serves as the destination.
class BackupFinestreTest : public AppTest {
  protected:
    void SetUp() override
    {
        AppTest::SetUp();
        writeCollection(platform.programFolder);
        app->frmAvvio().show();
    }
    QString stickPath(const QString& name) const { return stick.path() + u'/' + name; }

    // Opens the backup window from the start screen and acts on it with `act`; `inside`
    // scripts the prompts that come while the window is open.
    void backupWindow(std::function<void(TfrmBackup&)> act, std::function<void()> inside = {})
    {
        // The callback receives the window while it runs modally and returns its result(), so the
        // window's own buttons decide how that run ends; act runs inside the callback because that
        // is where the test gets hold of the window.
        dialogs.expectModal([act](QDialog& d) {
            auto& w = dynamic_cast<TfrmBackup&>(d);
            act(w);
            return w.result();
        });
        // The prompts are scripted after the window's own expectation and before the click, so
        // they are in place when the window raises them.
        if (inside)
            inside();
        app->frmAvvio().btnBackupClick();
    }
    static void start(TfrmBackup& w, const QString& path)
    {
        w.txtDestinazione->setText(path);
        QTest::mouseClick(w.cmdAvvia, Qt::LeftButton);
    }
    // Polls until the work is no longer running, for up to 60 s; it returns false on timeout,
    // which callers turn into a fatal ASSERT.
    static bool waitDone(TfrmBackup& w)
    {
        return QTest::qWaitFor([&] { return !w.inCorso(); }, 60000);
    }

    // A backup of the collection as it is now, made without the window.
    QString backupNow()
    {
        // Builds the ZIP straight from the program folder with backup::makeBackup, so restore
        // tests start from a known backup without going through the backup window.
        backup::Work work;
        const QString zip = stickPath(QStringLiteral("backup.zip"));
        backup::makeBackup(platform.programFolder, zip, work);
        return zip;
    }
    // Picks `zip` from the start screen and acts on the restore window once it is checked.
    void restoreWindow(const QString& zip, std::function<void(TfrmRipristino&)> act, std::function<void()> inside = {})
    {
        dialogs.expectOpenFile(zip).expectModal([act](QDialog& d) {
            auto& w = dynamic_cast<TfrmRipristino&>(d);
            // The restore window checks the chosen file first; waiting until it leaves Verifica
            // means act sees either the preview or the finished state after a refusal.
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.stato() != TfrmRipristino::Stato::Verifica; }, 60000));
            act(w);
            return w.result();
        });
        if (inside)
            inside();
        app->frmAvvio().btnRipristinoClick();
    }
    static bool waitRestored(TfrmRipristino& w)
    {
        return QTest::qWaitFor([&] { return w.stato() != TfrmRipristino::Stato::Ripristino; }, 60000);
    }

    QTemporaryDir stick;
};

TEST_F(BackupFinestreTest, ABackupFromTheStartScreenIsVerifiedAndRemembered)
{
    TfrmAvvio& avvio = app->frmAvvio();
    // Before any backup the label gives the no-backup wording and the advice panel is visible; a
    // verified backup changes both.
    EXPECT_EQ(avvio.lblUltimoBackup->text(), QStringLiteral("Ultimo backup: mai"));
    EXPECT_TRUE(avvio.panConsiglio->isVisibleTo(&avvio));

    const QString zip = stickPath(QStringLiteral("Vinili.zip"));
    backupWindow(
        [&](TfrmBackup& w) {
            EXPECT_TRUE(w.txtDestinazione->text().contains(QStringLiteral("Groovarium_Pro_backup_")));
            // The counts and the size come from the sample collection written in SetUp; the size
            // is shown with a decimal comma.
            EXPECT_EQ(w.lblContenuto->text(), QStringLiteral("Il backup conterrà 2 archivi (5 schede), 7 foto, 4 "
                                                             "documenti, la password di accesso e le impostazioni: "
                                                             "176,9 kB in tutto."));
            // Browsing is answered by the save-file expectation scripted below, which gives a path
            // without an extension.
            w.cmdSfogliaClick();
            EXPECT_EQ(w.txtDestinazione->text(), zip) << "the extension is added";
            QTest::mouseClick(w.cmdAvvia, Qt::LeftButton);
            ASSERT_TRUE(waitDone(w));
            EXPECT_TRUE(w.lblEsito->isVisibleTo(&w));
            EXPECT_TRUE(w.lblEsito->text().startsWith(
                QStringLiteral("Backup verificato: 2 archivi, 5 schede, 7 foto, 4 documenti, 176,9 kB")));
            EXPECT_EQ(w.cmdAnnulla->text(), QStringLiteral("Chiudi"));
            QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
        },
        [&] { dialogs.expectSaveFile(stickPath(QStringLiteral("Vinili"))); });
    EXPECT_TRUE(QFileInfo(zip).isFile());
    // A verified backup stores its folder and the time of verification in the program folder; the
    // next window and the start screen read them back.
    const backup::BackupSettings remembered = backup::readBackupSettings(platform.programFolder);
    EXPECT_EQ(remembered.folder, stick.path());
    EXPECT_TRUE(remembered.lastVerified.isValid());
    EXPECT_EQ(avvio.lblUltimoBackup->text(), QStringLiteral("Ultimo backup: oggi"));
    EXPECT_FALSE(avvio.panConsiglio->isVisibleTo(&avvio));

    // The next backup proposes the same folder.
    backupWindow([&](TfrmBackup& w) {
        EXPECT_EQ(QFileInfo(w.txtDestinazione->text()).absolutePath(), stick.path());
        QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
    });
}

TEST_F(BackupFinestreTest, TheBackupIsRefusedWhereItCouldNotProtectAnything)
{
    // A snapshot of every file is taken before the refused attempts and compared at the end, to
    // show that none of them wrote anything.
    const auto folder = folderSnapshot(platform.programFolder);
    // The cases are an empty path, a folder that does not exist on the destination, and two places
    // inside the program folder itself, one of them in a subfolder.
    const std::pair<QString, QString> cases[] = {
        {QString(), kMsgBackupDestinazioneMancante},
        {stickPath(QStringLiteral("manca/backup.zip")), kMsgBackupCartellaMancante},
        {pathOf("backup.zip"), kMsgBackupNellaCartella},
        {pathOf("Documenti_Allegati/backup.zip"), kMsgBackupNellaCartella},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        backupWindow(
            [&](TfrmBackup& w) {
                start(w, path);
                // A refused destination never starts the work, so inCorso is false right after the
                // click.
                EXPECT_FALSE(w.inCorso());
                QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
            },
            [&] { dialogs.expect(Kind::Warning, message); });
        // Called after each case, so a scripted prompt that was not used is reported against that
        // path.
        dialogs.verifyDone();
    }
    EXPECT_EQ(folderSnapshot(platform.programFolder), folder);
}

// "Annulla" in the middle and a disk that takes no more: an Italian message, nothing on the
// stick, the folder untouched, and the window ready for another try.
TEST_F(BackupFinestreTest, ABackupStoppedHalfWayLeavesNothingAndSaysSo)
{
    // A 48 MiB photo (48 << 20 = 50,331,648 bytes) keeps the backup running long enough for the
    // click on Annulla to land while it is still in progress.
    writeFile(pathOf("Foto_Vinili/Grande_Foto_A_1.jpg"), sampleBytes(QStringLiteral("grande"), 48 << 20));
    const auto folder = folderSnapshot(platform.programFolder);

    backupWindow(
        [&](TfrmBackup& w) {
            start(w, stickPath(QStringLiteral("backup.zip")));
            EXPECT_TRUE(w.inCorso());
            EXPECT_TRUE(w.prgAvanzamento->isVisibleTo(&w));
            QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
            ASSERT_TRUE(waitDone(w));
            // After the cancellation Avvia is enabled again and the window stays open; the second
            // click on Annulla closes it.
            EXPECT_TRUE(w.cmdAvvia->isEnabled()) << "ready for another try";
            QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
        },
        [&] { dialogs.expect(Kind::Information, kMsgBackupAnnullato); });
    EXPECT_EQ(folderSnapshot(stick.path()), (std::map<QString, QByteArray>{}));

    {
        // Within this block, writing is held to 1 MiB (1 << 20), far below the 48 MiB photo, so
        // the ZIP cannot be finished; active() confirms that the limit took effect.
        FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.active());
        // The expected warning is built with messaggioErroreBackup from a TargetTooBig failure
        // with an empty path and detail.
        backup::Failure tooBig(backup::Failure::Reason::TargetTooBig, QString(), "");
        backupWindow(
            [&](TfrmBackup& w) {
                start(w, stickPath(QStringLiteral("backup.zip")));
                ASSERT_TRUE(waitDone(w));
                QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
            },
            [&] { dialogs.expect(Kind::Warning, messaggioErroreBackup(tooBig)); });
    }
    EXPECT_EQ(folderSnapshot(stick.path()), (std::map<QString, QByteArray>{}));
    EXPECT_EQ(folderSnapshot(platform.programFolder), folder);
    // Neither the cancelled backup nor the failed one counts, so the start screen still reports
    // that no backup was made.
    EXPECT_EQ(app->frmAvvio().lblUltimoBackup->text(), QStringLiteral("Ultimo backup: mai"));
}

TEST_F(BackupFinestreTest, TheRestorePreviewShowsEachArchiveAgainstTheFolder)
{
    const QString zip = backupNow();
    // With Jazz.vin gone after the backup, the preview shows it as missing from the folder, while
    // the untouched Rock.vin shows as equal.
    QFile::remove(pathOf("Jazz.vin"));
    restoreWindow(zip, [&](TfrmRipristino& w) {
        ASSERT_EQ(w.stato(), TfrmRipristino::Stato::Anteprima);
        ASSERT_EQ(w.lstArchivi->topLevelItemCount(), 2);
        const QTreeWidgetItem* jazz = w.lstArchivi->topLevelItem(0);
        EXPECT_EQ(jazz->text(0), QStringLiteral("Jazz.vin"));
        EXPECT_EQ(jazz->text(1), QStringLiteral("2"));
        EXPECT_EQ(jazz->text(2), QStringLiteral("non presente"));
        EXPECT_EQ(w.lstArchivi->topLevelItem(1)->text(2), QStringLiteral("uguale"));
        EXPECT_TRUE(w.lblBackup->text().contains(QStringLiteral("2 archivi, 5 schede, 7 foto, 4 documenti")));
        EXPECT_EQ(w.lblAltro->text(),
                  QStringLiteral("Contiene inoltre 7 foto, 4 documenti, la password di accesso e le impostazioni."));
        EXPECT_TRUE(w.lblSicurezza->text().contains(QStringLiteral("Ripristino_")));
        EXPECT_TRUE(w.optTutto->isChecked());
        EXPECT_FALSE(w.lstArchivi->isEnabled()) << "the list is for choosing only";
        QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(QFile::exists(pathOf("Jazz.vin"))) << "nothing restored on Annulla";
}

TEST_F(BackupFinestreTest, RestoringEverythingKeepsTheReplacedFilesAndSaysWhere)
{
    const QString zip = backupNow();
    const auto backedUp = folderSnapshot(platform.programFolder);
    // One file is changed and one removed after the backup, so the restore has something to
    // replace and something to bring back.
    writeFile(pathOf("Foto_Vinili/Rock_Foto_A_1.jpg"), "nuova copertina");
    QFile::remove(pathOf("Jazz.vin"));
    restoreWindow(
        zip,
        [&](TfrmRipristino& w) {
            QTest::mouseClick(w.cmdRipristina, Qt::LeftButton);
            // Right after the click the window is still in the Ripristino state, so the click does
            // not wait for the restore; waitRestored then waits for the window to leave that
            // state.
            EXPECT_EQ(w.stato(), TfrmRipristino::Stato::Ripristino);
            ASSERT_TRUE(waitRestored(w));
        },
        [&] { dialogs.expect(Kind::Information); });
    // The Information notice scripted above is read back from the record of shown dialogs so its
    // wording can be checked.
    const QString done = dialogs.shown().back().text;
    EXPECT_TRUE(done.startsWith(QStringLiteral("Ripristino completato: 2 archivi, 5 schede, 7 foto, 4 documenti")))
        << done.toStdString();
    // Exactly one Ripristino_* folder appears in the program folder; the notice names it, and it
    // holds the changed photo as it was before the restore.
    const QStringList safety = QDir(platform.programFolder).entryList({QStringLiteral("Ripristino_*")}, QDir::Dirs);
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(done.contains(safety.front()));
    EXPECT_TRUE(done.contains(QStringLiteral("La password di accesso è tornata quella in uso al momento del backup.")));
    EXPECT_EQ(readFile(pathOf(safety.front() + QStringLiteral("/Foto_Vinili/Rock_Foto_A_1.jpg"))), "nuova copertina");
    // Every entry of the backed-up snapshot is back with its bytes; entries marked <dir> are
    // folders, for which readFile is expected to give empty data.
    for (const auto& [path, bytes] : backedUp)
        EXPECT_EQ(readFile(pathOf(path)), bytes == "<dir>" ? QByteArray() : bytes) << path.toStdString();
}

TEST_F(BackupFinestreTest, OnlyTheChosenArchivesComeBack)
{
    const QString zip = backupNow();
    // Rock.vin is emptied to zero bytes and Jazz.vin removed; only Jazz.vin is chosen below, so
    // Rock.vin must stay empty.
    writeFile(pathOf("Rock.vin"), QByteArray());
    QFile::remove(pathOf("Jazz.vin"));
    restoreWindow(
        zip,
        [&](TfrmRipristino& w) {
            QTest::mouseClick(w.optScelti, Qt::LeftButton);
            EXPECT_TRUE(w.lstArchivi->isEnabled());
            // With every archive unchecked the restore is refused with the first scripted warning
            // and the window stays in Anteprima; checking row 0, which is Jazz.vin in the
            // preview's order, lets the second attempt run.
            for (int i = 0; i < w.lstArchivi->topLevelItemCount(); ++i)
                w.lstArchivi->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            QTest::mouseClick(w.cmdRipristina, Qt::LeftButton);
            EXPECT_EQ(w.stato(), TfrmRipristino::Stato::Anteprima);
            w.lstArchivi->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(w.cmdRipristina, Qt::LeftButton);
            ASSERT_TRUE(waitRestored(w));
        },
        [&] { dialogs.expect(Kind::Warning, kMsgRipristinoNessunArchivio).expect(Kind::Information); });
    // Jazz.vin comes back at its backed-up size of two cards of kSchedaSize bytes each.
    EXPECT_EQ(QFileInfo(pathOf("Jazz.vin")).size(), qint64(2 * kSchedaSize));
    EXPECT_EQ(QFileInfo(pathOf("Rock.vin")).size(), 0) << "not chosen";
}

// The window's side of the hostile ZIPs: the warning names the fault, and nothing is written
// in the folder or beside it.
TEST_F(BackupFinestreTest, AHostileBackupIsRefusedWithAWarningAndNothingWritten)
{
    // The hostile ZIP lives outside both the program folder and the stick, so a file escaping
    // either of them can be looked for.
    QTemporaryDir outside;
    const QString zip = outside.path() + QStringLiteral("/ostile.zip");
    {
        backup::Work work;
        const QString made = backupNow();
        QByteArray bytes = readFile(made);
        // The same length in both places, so the ZIP stays whole: "Rock.vin" becomes "../k.vin".
        bytes.replace("Rock.vin", "../k.vin");
        writeFile(zip, bytes);
        QFile::remove(made);
    }
    const auto folder = folderSnapshot(platform.programFolder);
    // The expected warning is built with messaggioRifiuto from a BadName refusal naming ../k.vin,
    // the entry that climbs out of its folder.
    backup::Refused refused(backup::Refused::Reason::BadName, QStringLiteral("../k.vin"), "");
    // The refusal comes during the check, so the window is already Finito when act runs, and act
    // only checks that state.
    restoreWindow(
        zip, [&](TfrmRipristino& w) { EXPECT_EQ(w.stato(), TfrmRipristino::Stato::Finito); },
        [&] { dialogs.expect(Kind::Warning, messaggioRifiuto(refused)); });
    EXPECT_EQ(folderSnapshot(platform.programFolder), folder);
    // ../k.vin resolved against the stick would land in the parent of the temporary directory; no
    // file may appear there.
    EXPECT_FALSE(QFile::exists(stick.path() + QStringLiteral("/../k.vin")));
    EXPECT_FALSE(QFile::exists(platform.programFolder + QStringLiteral("../k.vin")));
}

TEST_F(BackupFinestreTest, TheStartScreenSuggestsABackupOncePerStart)
{
    TfrmAvvio& avvio = app->frmAvvio();
    // The fixture's own start screen is hidden so that only the new application's screen is on
    // show.
    avvio.hide();
    backup::BackupSettings s;
    s.lastVerified = QDateTime::currentDateTimeUtc().addDays(-45);
    backup::writeBackupSettings(platform.programFolder, s);
    // A new TGroovarium reads the settings written just before, so the 45-day-old verification
    // appears on its start screen.
    auto fresh = std::make_unique<TGroovarium>(platform);
    TfrmAvvio& w = fresh->frmAvvio();
    w.show();
    EXPECT_EQ(w.lblUltimoBackup->text(), QStringLiteral("Ultimo backup: 45 giorni fa"));
    ASSERT_TRUE(w.panConsiglio->isVisibleTo(&w));
    EXPECT_EQ(w.lblConsiglio->text(), QStringLiteral("L'ultimo backup ha 45 giorni: conviene farne uno nuovo."));
    // Closing the advice hides it, and hiding and showing the same screen does not bring it back.
    QTest::mouseClick(w.cmdChiudiConsiglio, Qt::LeftButton);
    EXPECT_FALSE(w.panConsiglio->isVisibleTo(&w));
    w.hide();
    w.show();
    EXPECT_FALSE(w.panConsiglio->isVisibleTo(&w)) << "once per start";

    s.lastVerified = QDateTime::currentDateTimeUtc().addDays(-12);
    backup::writeBackupSettings(platform.programFolder, s);
    // A 12-day-old backup gives its age but no advice, so the limit for advice lies above 12 days
    // and at or below 45.
    fresh = std::make_unique<TGroovarium>(platform);
    fresh->frmAvvio().show();
    EXPECT_EQ(fresh->frmAvvio().lblUltimoBackup->text(), QStringLiteral("Ultimo backup: 12 giorni fa"));
    EXPECT_FALSE(fresh->frmAvvio().panConsiglio->isVisibleTo(&fresh->frmAvvio()));
}

TEST_F(BackupFinestreTest, TheWindowsWorkFromTheKeyboard)
{
    backupWindow([&](TfrmBackup& w) {
        // The modal window is shown and activated so that keyboard focus is real; the first
        // focused control must be the destination box.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), w.txtDestinazione);
        EXPECT_EQ(w.txtDestinazione->accessibleName(), QStringLiteral("File di backup"));
        std::vector<QWidget*> chain;
        QWidget* f = w.txtDestinazione;
        // Walks the focus chain from the destination box, skipping widgets that take no Tab focus
        // or are hidden, and collects the next five stops, which must come in the listed order.
        for (int i = 0; i < 5; ++i, f = f->nextInFocusChain()) {
            while (!(f->focusPolicy() & Qt::TabFocus) || !f->isVisibleTo(&w))
                f = f->nextInFocusChain();
            chain.push_back(f);
        }
        EXPECT_EQ(chain,
                  (std::vector<QWidget*>{w.txtDestinazione, w.cmdSfoglia, w.cmdAvvia, w.cmdAnnulla, w.cmdGuida}));
        w.txtDestinazione->setText(stickPath(QStringLiteral("tastiera.zip")));
        QTest::keyClick(w.txtDestinazione, Qt::Key_Return);
        ASSERT_TRUE(waitDone(w));
        EXPECT_TRUE(w.lblEsito->isVisibleTo(&w));
        EXPECT_EQ(QApplication::focusWidget(), w.cmdAnnulla) << "on Chiudi";
        dialogs.expectModal([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
            return 0;
        });
        // F1 opens the help dialog, which the expectation just above answers; Space on the focused
        // Annulla then closes the backup window.
        QTest::keyClick(&w, Qt::Key_F1);
        QTest::keyClick(w.cmdAnnulla, Qt::Key_Space);
    });
    EXPECT_TRUE(QFile::exists(stickPath(QStringLiteral("tastiera.zip"))));
}

} // namespace
