/*
 * The backup window reads what the collection holds, proposes a ZIP file named after the given
 * time in the saved backup folder or the home folder, and runs backup::makeBackup on the worker
 * thread when "Avvia backup" passes its checks. The worker's progress feeds the progress area, and
 * its end reaches fine, which reports a cancellation or failure or shows the result. After a
 * result, fine turns "Annulla" into "Chiudi" and stores the folder and the date of the last
 * complete backup. faiBackup runs the window modally and reports whether a result was produced.
 */
#include "app/Backup.h"

#include "app/BackupLavoro.h"
#include "app/BackupMessaggi.h"
#include "backup/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>

namespace {

// The share of the whole task done: the copy, then the check that reads it all again.
double quotaFatta(const backup::Progress& p)
{
    // A total of zero or less gives no progress rather than a division by zero.
    if (p.total <= 0)
        return 0;
    const double parte = std::clamp(double(p.done) / double(p.total), 0.0, 1.0);
    // The copy fills the first half and the check the second: 30 of 60 files copied gives 0.25,
    // and 30 of 60 checked gives 0.75.
    return p.phase == backup::Phase::Copy ? parte / 2 : 0.5 + parte / 2;
}

} // namespace

TfrmBackup::TfrmBackup(QWidget* owner, Platform& platform, QDateTime now)
    : TFinestraLavoro(owner, platform, QSize(640, 560), QStringLiteral("Backup della collezione"),
                      QStringLiteral("backup")),
      m_now(std::move(now))
{
    setObjectName(QStringLiteral("frmBackup"));
    QWidget* c = card();
    // The same contents feed both the text shown here and the free-space check in cmdAvviaClick.
    m_contenuto = backup::contentsOf(backup::collectionFiles(platform.programFolder));
    lblContenuto = testo("lblContenuto", QRect(16, 12, 568, 44), c);
    lblContenuto->setText(testoContenutoBackup(m_contenuto));

    auto* lblDestinazione = testo("lblDestinazione", QRect(16, 64, 568, 20), c, true);
    lblDestinazione->setText(QStringLiteral("File di backup:"));
    txtDestinazione = new QLineEdit(c);
    txtDestinazione->setObjectName(QStringLiteral("txtDestinazione"));
    txtDestinazione->setFont(appFont("Verdana", 10));
    txtDestinazione->setGeometry(16, 88, 446, 30);
    txtDestinazione->setAccessibleName(QStringLiteral("File di backup"));
    applyFocusHighlight(txtDestinazione);
    lblDestinazione->setBuddy(txtDestinazione);
    const QString cartella = backup::readBackupSettings(platform.programFolder).folder;
    // The saved folder is used only if it is set and is still a directory, for example a drive
    // that is plugged in; otherwise the home folder is used.
    const QString dove = !cartella.isEmpty() && QFileInfo(cartella).isDir() ? cartella : QDir::homePath();
    // The default name comes from m_now, so a caller passing a fixed time gets a predictable name.
    txtDestinazione->setText(QDir(dove).filePath(backup::defaultBackupFileName(m_now)));
    cmdSfoglia = appButton(QStringLiteral("cmdSfoglia"), QStringLiteral("Sfoglia..."), c);
    cmdSfoglia->setGeometry(472, 86, 112, 34);
    cmdSfoglia->setAccessibleName(QStringLiteral("Scegli dove salvare il backup"));

    auto* lblNota = testo("lblNota", QRect(16, 124, 568, 36), c);
    lblNota->setFont(appFont("Verdana", 8));
    lblNota->setText(QStringLiteral("Il backup viene riletto dal disco e confrontato con l'originale prima di prendere "
                                    "il suo nome: un file di backup con questo nome è sempre completo e verificato."));
    // lblEsito takes the same place as the progress area, and it is shown only once the task has
    // ended.
    creaAvanzamento(170);
    lblEsito = testo("lblEsito", QRect(16, 170, 568, 62), c, true);
    lblEsito->setStyleSheet(QStringLiteral("color: #1B7F2A;"));
    lblEsito->hide();

    cmdAvvia = appButton(QStringLiteral("cmdAvvia"), QStringLiteral("Avvia backup"), this);
    cmdAvvia->setGeometry(360, 506, 140, 36);
    cmdAvvia->setDefault(true);
    // The chain runs on into cmdAnnulla and cmdGuida, which the base window provides.
    setTabOrder(txtDestinazione, cmdSfoglia);
    setTabOrder(cmdSfoglia, cmdAvvia);
    setTabOrder(cmdAvvia, cmdAnnulla);
    setTabOrder(cmdAnnulla, cmdGuida);

    // Called with the newest progress only; the phase chooses both the text and which half of the
    // bar quotaFatta fills.
    lavoro()->onProgress = [this](const backup::Progress& p) {
        aggiornaAvanzamento(p.phase == backup::Phase::Copy
                                ? QStringLiteral("Copia dei file nel backup...")
                                : QStringLiteral("Verifica del backup: ogni file viene riletto dal disco..."),
                            quotaFatta(p), p);
    };
    lavoro()->onFinished = [this](std::exception_ptr error) { fine(error); };
    connect(cmdSfoglia, &QPushButton::clicked, this, &TfrmBackup::cmdSfogliaClick);
    connect(cmdAvvia, &QPushButton::clicked, this, &TfrmBackup::cmdAvviaClick);
    // Enter starts the backup from the box as well: "Avvia backup" is the default button.
    txtDestinazione->setFocus();
}

TfrmBackup::~TfrmBackup()
{
    fermaLavoro();
}

QString TfrmBackup::destinazione() const
{
    // An empty box stays empty so that cmdAvviaClick can refuse it. ".zip" is added unless already
    // present in any case: "backup" becomes "backup.zip", while "B.ZIP" is left as is. A relative
    // name is made absolute against the current working directory.
    QString path = txtDestinazione->text().trimmed();
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    return QFileInfo(path).absoluteFilePath();
}

void TfrmBackup::cmdSfogliaClick()
{
    const QString scelto =
        m_platform.dialogs.saveFileName(this, QStringLiteral("Salva il backup della collezione"), destinazione(),
                                        QStringLiteral("Backup di Groovarium Pro (*.zip)"));
    if (scelto.isEmpty())
        return;
    txtDestinazione->setText(scelto);
    // The choice is passed back through destinazione so the box shows the absolute name ending in
    // ".zip".
    txtDestinazione->setText(destinazione());
}

void TfrmBackup::cmdAvviaClick()
{
    // A second click while the task runs does nothing.
    if (inCorso())
        return;
    Dialogs& dialogs = m_platform.dialogs;
    const QString path = destinazione();
    const QString cartella = QFileInfo(path).absolutePath();
    QString rifiuto;
    // The checks run in order and only the first failure is shown.
    if (path.isEmpty())
        rifiuto = kMsgBackupDestinazioneMancante;
    else if (!QFileInfo(cartella).isDir())
        rifiuto = kMsgBackupCartellaMancante;
    else if (backup::isInsideFolder(path, m_platform.programFolder))
        rifiuto = kMsgBackupNellaCartella;
    if (!rifiuto.isEmpty()) {
        dialogs.warning(this, rifiuto);
        txtDestinazione->setFocus();
        return;
    }
    // A negative value is taken as unknown and skips the warning; with too little space the user
    // is only asked, and may go on.
    const qint64 liberi = QStorageInfo(cartella).bytesAvailable();
    if (liberi >= 0 && liberi < m_contenuto.bytes &&
        !dialogs.confirm(this, msgBackupSpazioScarso(liberi, m_contenuto.bytes)))
        return;
    if (QFileInfo(path).exists() && !dialogs.confirm(this, kMsgBackupSostituire))
        return;

    // The box is set to the normalised path, so it shows the file actually being written.
    txtDestinazione->setText(path);
    // Cleared first so that a failed or cancelled run cannot leave an earlier result behind for
    // risultato() or cmdAnnullaClick.
    m_risultato.reset();
    setInCorso(true);
    // Copies are captured so the task thread reads no members of the window, except m_risultato,
    // which fine reads only after the task has ended.
    const QString folder = m_platform.programFolder;
    const QDateTime when = m_now.toUTC();
    lavoro()->start(
        [this, folder, path, when](backup::Work& work) { m_risultato = backup::makeBackup(folder, path, work, when); });
}

void TfrmBackup::setInCorso(bool attivo)
{
    // The path cannot be edited while the task runs, and Sfoglia and Avvia are disabled.
    txtDestinazione->setReadOnly(attivo);
    cmdSfoglia->setEnabled(!attivo);
    cmdAvvia->setEnabled(!attivo);
    if (attivo)
        lblEsito->hide();
    mostraAvanzamento(attivo);
}

void TfrmBackup::fine(std::exception_ptr error)
{
    // The controls are re-enabled first for every outcome.
    setInCorso(false);
    Dialogs& dialogs = m_platform.dialogs;
    if (error) {
        try {
            // The exception is rethrown so it can be sorted by type: a cancellation gets an
            // information message, and a failure is logged and explained.
            std::rethrow_exception(error);
        } catch (const backup::Cancelled&) {
            dialogs.information(this, kMsgBackupAnnullato);
        } catch (const backup::Failure& f) {
            qWarning("backup failed: %s", f.what());
            dialogs.warning(this, messaggioErroreBackup(f));
        }
        return;
    }
    // No error and no result means there is nothing to show.
    if (!m_risultato)
        return;
    // Brown instead of green when some files could not be read and are missing from the backup.
    if (!m_risultato->unreadable.isEmpty())
        lblEsito->setStyleSheet(QStringLiteral("color: #A0522D;"));
    lblEsito->setText(testoEsitoBackup(*m_risultato) + QStringLiteral("\n") +
                      QDir::toNativeSeparators(m_risultato->path));
    lblEsito->setAccessibleName(lblEsito->text());
    lblEsito->show();
    // From here the window can only be closed: cmdAnnullaClick turns "Chiudi" into accept.
    cmdAvvia->hide();
    cmdAnnulla->setText(QStringLiteral("Chiudi"));
    cmdAnnulla->setFocus();
    try {
        backup::BackupSettings settings;
        // The folder becomes the default for the next backup.
        settings.folder = QFileInfo(m_risultato->path).absolutePath();
        // Only a backup of the whole collection counts as the last one.
        settings.lastVerified = m_risultato->unreadable.isEmpty() ? m_risultato->date
                                                                  : backup::readBackupSettings(m_platform.programFolder).lastVerified;
        backup::writeBackupSettings(m_platform.programFolder, settings);
    } catch (const std::exception& e) {
        // The backup is made and verified all the same; only the start screen will not know.
        qWarning("the backup settings could not be written: %s", e.what());
    }
}

void TfrmBackup::cmdAnnullaClick()
{
    // Once a result exists and no task runs, the window closes with accept; otherwise the base
    // class handles "Annulla".
    if (!inCorso() && m_risultato)
        accept();
    else
        TFinestraLavoro::cmdAnnullaClick();
}

bool faiBackup(QWidget& owner, Platform& platform)
{
    TfrmBackup window(&owner, platform);
    centreOnScreen(window);
    platform.dialogs.execModal(window);
    // True whenever a result was made, including a backup that is missing unreadable files.
    return window.risultato().has_value();
}
