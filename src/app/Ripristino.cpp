/*
 * Runs the restore from a backup zip in a work window that moves through the states Verifica,
 * Anteprima, Ripristino and Finito. Construction starts background work that checks the zip
 * through its open descriptor and compares its archives with the program folder; fineVerifica
 * either closes the window, when the check was cancelled or refused, or fills the preview. The
 * user restores everything or only the checked archives; cmdRipristinaClick starts the restore on
 * the same worker, and fineRipristino either accepts the window or, on failure, compares again and
 * returns to the preview. ripristinaDaBackup picks the file, opens it and closes the descriptor
 * only after the window is gone.
 */
#include "app/Ripristino.h"

#include "app/BackupLavoro.h"
#include "app/BackupMessaggi.h"
#include "backup/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Italiano.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

QRadioButton* opzione(const char* name, const QString& text, QRect place, QWidget* parent)
{
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    o->setFont(appFont("Verdana", 10));
    o->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    o->setCursor(Qt::PointingHandCursor);
    o->setGeometry(place);
    return o;
}

// Always holds at least the photo and document parts, so takeLast leaves a non-empty list.
// Example: 3 photos, 1 document, password, no settings gives "Contiene inoltre 3 foto, 1 documento
// e la password di accesso."; zero photos reads "0 foto", since only 1 is singular.
QString altroContenuto(const backup::Contents& c)
{
    QStringList parti;
    parti << (c.photos == 1 ? QStringLiteral("1 foto") : QLocale(QLocale::Italian).toString(c.photos) + " foto");
    parti << (c.documents == 1 ? QStringLiteral("1 documento")
                               : QLocale(QLocale::Italian).toString(c.documents) + " documenti");
    if (c.password)
        parti << QStringLiteral("la password di accesso");
    if (c.settings)
        parti << QStringLiteral("le impostazioni");
    const QString ultimo = parti.takeLast();
    return QStringLiteral("Contiene inoltre %1 e %2.").arg(parti.join(QStringLiteral(", ")), ultimo);
}

} // namespace

// The descriptor is not owned: ripristinaDaBackup closes it after this window is destroyed.
TfrmRipristino::TfrmRipristino(QWidget* owner, Platform& platform, int zipFd, const QString& zipPath, QDateTime now)
    : TFinestraLavoro(owner, platform, QSize(760, 640), QStringLiteral("Ripristino da backup"),
                      QStringLiteral("ripristino")),
      m_zipFd(zipFd), m_zipPath(zipPath), m_now(std::move(now))
{
    setObjectName(QStringLiteral("frmRipristino"));
    lblBackup = testo("lblBackup", QRect(16, 10, 688, 62), card());
    creaAnteprima(card());
    creaAvanzamento(298);

    cmdRipristina = appButton(QStringLiteral("cmdRipristina"), QStringLiteral("Ripristina"), this);
    cmdRipristina->setGeometry(480, 586, 140, 36);
    cmdRipristina->setDefault(true);
    // Tab goes list, both options, Ripristina, Annulla, then the help button.
    setTabOrder(lstArchivi, optTutto);
    setTabOrder(optTutto, optScelti);
    setTabOrder(optScelti, cmdRipristina);
    setTabOrder(cmdRipristina, cmdAnnulla);
    setTabOrder(cmdAnnulla, cmdGuida);
    connect(cmdRipristina, &QPushButton::clicked, this, &TfrmRipristino::cmdRipristinaClick);

    lavoro()->onProgress = [this](const backup::Progress& p) {
        // The share of the work done, kept in 0..1: 30 of 120 gives 0.25, a zero total gives 0,
        // and done beyond total gives 1.
        const double quota = p.total > 0 ? std::clamp(double(p.done) / double(p.total), 0.0, 1.0) : 0.0;
        aggiornaAvanzamento(p.phase == backup::Phase::Verify
                                ? QStringLiteral("Verifica del backup...")
                                : QStringLiteral("Ripristino dei file nella cartella del programma..."),
                            quota, p);
    };
    // Set before the work starts, so the progress is on screen and the list hidden while the
    // backup is checked.
    setStato(Stato::Verifica);
    // Checked before anything else: nothing is shown of a backup that is not sound.
    lavoro()->onFinished = [this](std::exception_ptr error) { fineVerifica(error); };
    const QString folder = m_platform.programFolder;
    // The folder is copied for the worker, which writes m_checked and m_archivi; they are read
    // only once onFinished reports no error.
    lavoro()->start([this, folder](backup::Work& work) {
        m_checked = backup::checkBackup(m_zipFd, work);
        m_archivi = backup::compareArchives(*m_checked, folder);
    });
}

TfrmRipristino::~TfrmRipristino()
{
    // Stops the worker first, since its callbacks and task use this window and its members.
    fermaLavoro();
}

void TfrmRipristino::creaAnteprima(QWidget* card)
{
    auto* lblArchivi = testo("lblArchivi", QRect(16, 76, 688, 20), card, true);
    lblArchivi->setText(QStringLiteral("Archivi contenuti nel backup:"));
    lstArchivi = new QTreeWidget(card);
    lstArchivi->setObjectName(QStringLiteral("lstArchivi"));
    lstArchivi->setGeometry(16, 98, 688, 154);
    lstArchivi->setRootIsDecorated(false);
    lstArchivi->setColumnCount(3);
    lstArchivi->setHeaderLabels(
        {QStringLiteral("Archivio"), QStringLiteral("Schede"), QStringLiteral("Rispetto alla cartella del programma")});
    lstArchivi->setAccessibleName(QStringLiteral("Archivi contenuti nel backup"));
    lstArchivi->setFont(appFont("Verdana", 9));
    lstArchivi->setStyleSheet(QStringLiteral("QTreeWidget { background: white; border: 1px solid #87CEEB; }"));
    lstArchivi->header()->setStretchLastSection(true);
    lstArchivi->setColumnWidth(0, 300);
    lstArchivi->setColumnWidth(1, 70);
    lblArchivi->setBuddy(lstArchivi);
    lblAltro = testo("lblAltro", QRect(16, 258, 688, 36), card);

    optTutto = opzione("optTutto", QStringLiteral("Ripristina tutto il backup"), QRect(16, 298, 688, 24), card);
    optScelti =
        opzione("optScelti",
                QStringLiteral("Ripristina solo gli archivi spuntati, con le loro foto e i documenti delle loro "
                               "schede"),
                QRect(16, 324, 688, 24), card);
    optTutto->setChecked(true);
    connect(optTutto, &QRadioButton::clicked, this, &TfrmRipristino::optClick);
    connect(optScelti, &QRadioButton::clicked, this, &TfrmRipristino::optClick);
    lblSicurezza = testo("lblSicurezza", QRect(16, 356, 688, 62), card);
}

// Anteprima shows the list, the options and the safety note; Verifica shows only the backup label
// and the progress; Ripristino shows the list with the progress. The list is enabled only in
// preview with optScelti checked.
void TfrmRipristino::setStato(Stato stato)
{
    m_stato = stato;
    const bool anteprima = stato == Stato::Anteprima;
    const bool lavoro = stato == Stato::Verifica || stato == Stato::Ripristino;
    for (QWidget* w : std::initializer_list<QWidget*>{optTutto, optScelti, lblSicurezza})
        w->setVisible(anteprima);
    mostraAvanzamento(lavoro);
    const bool elenco = stato != Stato::Verifica;
    lstArchivi->setVisible(elenco);
    lblAltro->setVisible(elenco);
    // The label is local to creaAnteprima, so it is found by its object name.
    if (QWidget* l = findChild<QLabel*>(QStringLiteral("lblArchivi")))
        l->setVisible(elenco);
    lstArchivi->setEnabled(anteprima && optScelti->isChecked());
    cmdRipristina->setEnabled(anteprima);
    if (stato == Stato::Verifica) {
        lblBackup->setText(QStringLiteral("Verifica del backup in corso: ogni file viene letto e confrontato con la "
                                          "sua impronta prima di mostrare il contenuto.\n") +
                           QDir::toNativeSeparators(m_zipPath));
        lblFase->setText(QStringLiteral("Verifica del backup..."));
    } else if (stato == Stato::Ripristino) {
        lblFase->setText(QStringLiteral("Ripristino dei file nella cartella del programma..."));
    }
}

void TfrmRipristino::fineVerifica(std::exception_ptr error)
{
    // Cancelled closes silently and Refused warns first; an exception of any other type is
    // rethrown out of this method.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const backup::Cancelled&) {
        } catch (const backup::Refused& r) {
            qWarning("backup refused: %s", r.what());
            m_platform.dialogs.warning(this, messaggioRifiuto(r));
        }
        m_stato = Stato::Finito;
        TGradientDialog::reject();
        return;
    }
    riempiAnteprima();
    setStato(Stato::Anteprima);
    optTutto->setFocus();
}

void TfrmRipristino::riempiAnteprima()
{
    const backup::Manifest& m = m_checked->manifest;
    std::vector<const backup::FileRecord*> tutti;
    // Every file of the manifest is counted for the summary, not only the archives.
    for (const backup::FileRecord& f : m.files)
        tutti.push_back(&f);
    const backup::Contents c = backup::contentsOf(tutti);
    const QDateTime data = m.date.toLocalTime();
    lblBackup->setText(QStringLiteral("Backup del %1 alle %2 (%3 %4): %5.\nIl backup è integro: ogni file "
                                      "corrisponde alla sua impronta.")
                           .arg(shortDate(data.date()), data.toString(QStringLiteral("HH:mm")), m.program, m.version,
                                riepilogoBackup(c)));
    lblAltro->setText(altroContenuto(c));
    lstArchivi->clear();
    const QLocale italiano(QLocale::Italian);
    for (const backup::ArchiveState& s : m_archivi) {
        auto* item = new QTreeWidgetItem(lstArchivi);
        item->setText(0, s.path);
        item->setText(1, italiano.toString(s.cards));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, testoConfronto(s));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Each archive starts checked, so optScelti with no change restores every archive listed.
        item->setCheckState(0, Qt::Checked);
    }
    lblSicurezza->setText(
        QStringLiteral("Prima di essere sostituiti, i file della cartella del programma vengono spostati nella "
                       "cartella «%1», dentro la cartella del programma: non si perde nulla. I file che il backup "
                       "non contiene restano come sono.")
            .arg(backup::safetyFolderName(m_platform.programFolder, m_now.toUTC())));
}

void TfrmRipristino::optClick()
{
    lstArchivi->setEnabled(m_stato == Stato::Anteprima && optScelti->isChecked());
}

backup::Selection TfrmRipristino::scelta() const
{
    backup::Selection s;
    s.everything = optTutto->isChecked();
    // With everything chosen the archive list stays empty; otherwise it holds the column-0 paths
    // of the checked rows.
    if (!s.everything)
        for (int i = 0; i < lstArchivi->topLevelItemCount(); ++i)
            if (lstArchivi->topLevelItem(i)->checkState(0) == Qt::Checked)
                s.archives << lstArchivi->topLevelItem(i)->text(0);
    return s;
}

void TfrmRipristino::cmdRipristinaClick()
{
    // Ignores a click or Return arriving outside the preview, such as during a restore already
    // running.
    if (m_stato != Stato::Anteprima)
        return;
    const backup::Selection selection = scelta();
    if (!selection.everything && selection.archives.isEmpty()) {
        m_platform.dialogs.warning(this, kMsgRipristinoNessunArchivio);
        return;
    }
    setStato(Stato::Ripristino);
    // Read before the restore, which may replace the settings file with the backup's.
    const backup::BackupSettings prima = backup::readBackupSettings(m_platform.programFolder);
    lavoro()->onFinished = [this, prima](std::exception_ptr error) {
        // What the program knows of its backups is newer than what a restored settings file says.
        if (!error && prima.lastVerified.isValid()) {
            const backup::BackupSettings dopo = backup::readBackupSettings(m_platform.programFolder);
            // Example: the folder last verified a backup on a later day than the restored file
            // says, or the file has no date; the earlier settings are written back. A failed write
            // is only logged, and the restore still counts as done.
            if (!dopo.lastVerified.isValid() || dopo.lastVerified < prima.lastVerified) {
                try {
                    backup::writeBackupSettings(m_platform.programFolder, prima);
                } catch (const std::exception& e) {
                    qWarning("the backup settings could not be written: %s", e.what());
                }
            }
        }
        fineRipristino(error);
    };
    const QString folder = m_platform.programFolder;
    const QDateTime when = m_now.toUTC();
    lavoro()->start([this, selection, folder, when](backup::Work& work) {
        m_esito = backup::restore(m_zipFd, *m_checked, selection, folder, work, when);
    });
}

void TfrmRipristino::fineRipristino(std::exception_ptr error)
{
    Dialogs& dialogs = m_platform.dialogs;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const backup::Cancelled&) {
            dialogs.information(this, kMsgRipristinoAnnullato);
        } catch (const backup::Failure& f) {
            qWarning("restore failed: %s", f.what());
            dialogs.warning(this, messaggioErroreRipristino(f));
        }
        // A failed or cancelled restore may have changed the folder, so the comparison is made
        // again before the preview returns for another try; other exception types leave this
        // method.
        m_archivi = backup::compareArchives(*m_checked, m_platform.programFolder);
        riempiAnteprima();
        setStato(Stato::Anteprima);
        return;
    }
    m_stato = Stato::Finito;
    dialogs.information(this, messaggioRipristinoRiuscito(*m_esito));
    accept();
}

bool ripristinaDaBackup(QWidget& owner, Platform& platform)
{
    const QString cartella = backup::readBackupSettings(platform.programFolder).folder;
    // Starts in the folder the backup settings name, or the home folder when they name none.
    const QString file = platform.dialogs.openFileName(
        &owner, QStringLiteral("Ripristina da backup"), cartella.isEmpty() ? QDir::homePath() : cartella,
        QStringLiteral("Backup di Groovarium Pro (*.zip *.ZIP);;Tutti i file (*)"));
    if (file.isEmpty())
        return false;
    // Without waiting on anything that is not a plain file: the check refuses it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        platform.dialogs.warning(&owner, QStringLiteral("Attenzione: non è stato possibile aprire il file di backup "
                                                        "scelto.\r\n\r\nNella cartella del programma non è stato "
                                                        "scritto nulla."));
        return false;
    }
    bool fatto = false;
    {
        // Scoped so the window, and with it its worker, is gone before the descriptor is closed.
        TfrmRipristino window(&owner, platform, fd, file);
        centreOnScreen(window);
        fatto = platform.dialogs.execModal(window) == QDialog::Accepted;
    }
    ::close(fd);
    // True only when the window was accepted, that is after a restore that succeeded.
    return fatto;
}
