#include "app/Backup.h"

#include "app/BackupLavoro.h"
#include "app/BackupMessaggi.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "backup/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStorageInfo>

namespace {

const QString kTesto = QStringLiteral("color: #1E3F66;");

QLabel* testo(const char* name, QRect place, QWidget* parent, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(appFont("Verdana", 10, bold));
    l->setStyleSheet(kTesto);
    l->setWordWrap(true);
    l->setGeometry(place);
    return l;
}

// The share of the whole task done: the copy, then the check that reads it all again.
double quotaFatta(const backup::Progress& p)
{
    if (p.total <= 0)
        return 0;
    const double parte = std::clamp(double(p.done) / double(p.total), 0.0, 1.0);
    return p.phase == backup::Phase::Copy ? parte / 2 : 0.5 + parte / 2;
}

} // namespace

TfrmBackup::TfrmBackup(QWidget* owner, Platform& platform, QDateTime now)
    : TGradientDialog(owner, QSize(640, 560), QColor(0x46, 0x82, 0xB4), Qt::white), m_platform(platform),
      m_now(std::move(now))
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral(" Backup della collezione"));
    logoStrip(QStringLiteral("imgLogo"), QStringLiteral("app/logo"), QRect(20, 12, 600, 84), this);

    lblTitolo = new QLabel(QStringLiteral("Backup della collezione"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(appFont("Arial", 16, true));
    lblTitolo->setStyleSheet(QStringLiteral("color: #DC143C;"));
    lblTitolo->setGeometry(22, 104, 596, 30);

    QWidget* card = appCard(QStringLiteral("panBackup"), QRect(20, 140, 600, 348), this);
    m_contenuto = backup::contentsOf(backup::collectionFiles(platform.programFolder));
    lblContenuto = testo("lblContenuto", QRect(16, 12, 568, 44), card);
    lblContenuto->setText(testoContenutoBackup(m_contenuto));

    auto* lblDestinazione = testo("lblDestinazione", QRect(16, 64, 568, 20), card, true);
    lblDestinazione->setText(QStringLiteral("File di backup:"));
    txtDestinazione = new QLineEdit(card);
    txtDestinazione->setObjectName(QStringLiteral("txtDestinazione"));
    txtDestinazione->setFont(appFont("Verdana", 10));
    txtDestinazione->setGeometry(16, 88, 446, 30);
    txtDestinazione->setAccessibleName(QStringLiteral("File di backup"));
    applyFocusHighlight(txtDestinazione);
    lblDestinazione->setBuddy(txtDestinazione);
    const QString cartella = backup::readBackupSettings(platform.programFolder).folder;
    const QString dove = !cartella.isEmpty() && QFileInfo(cartella).isDir() ? cartella : QDir::homePath();
    txtDestinazione->setText(QDir(dove).filePath(backup::defaultBackupFileName(m_now)));
    cmdSfoglia = appButton(QStringLiteral("cmdSfoglia"), QStringLiteral("Sfoglia..."), card);
    cmdSfoglia->setGeometry(472, 86, 112, 34);
    cmdSfoglia->setAccessibleName(QStringLiteral("Scegli dove salvare il backup"));

    auto* lblNota = testo("lblNota", QRect(16, 124, 568, 36), card);
    lblNota->setFont(appFont("Verdana", 8));
    lblNota->setText(QStringLiteral("Il backup viene riletto dal disco e confrontato con l'originale prima di prendere "
                                    "il suo nome: un file di backup con questo nome è sempre completo e verificato."));

    lblFase = testo("lblFase", QRect(16, 170, 568, 20), card, true);
    prgBackup = new QProgressBar(card);
    prgBackup->setObjectName(QStringLiteral("prgBackup"));
    prgBackup->setGeometry(16, 194, 568, 22);
    prgBackup->setRange(0, 1000);
    prgBackup->setTextVisible(false);
    prgBackup->setAccessibleName(QStringLiteral("Avanzamento del backup"));
    lblFile = testo("lblFile", QRect(16, 222, 568, 18), card);
    lblFile->setWordWrap(false);
    lblFile->setFont(appFont("Verdana", 9));
    lblQuantita = testo("lblQuantita", QRect(16, 244, 568, 18), card);
    lblQuantita->setFont(appFont("Verdana", 9));
    lblEsito = testo("lblEsito", QRect(16, 170, 568, 62), card, true);
    lblEsito->setStyleSheet(QStringLiteral("color: #1B7F2A;"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblFase, prgBackup, lblFile, lblQuantita, lblEsito})
        w->hide();

    cmdGuida = appButton(QStringLiteral("cmdGuida"), QStringLiteral("Guida"), this);
    cmdGuida->setIcon(QIcon(picture(QStringLiteral("icons/guida"), QSize(22, 22))));
    cmdGuida->setGeometry(20, 506, 110, 36);
    cmdGuida->setAccessibleName(QStringLiteral("Guida al backup"));
    cmdAvvia = appButton(QStringLiteral("cmdAvvia"), QStringLiteral("Avvia backup"), this);
    cmdAvvia->setGeometry(360, 506, 140, 36);
    cmdAvvia->setDefault(true);
    cmdAnnulla = appButton(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), this);
    cmdAnnulla->setGeometry(510, 506, 110, 36);
    setTabOrder(txtDestinazione, cmdSfoglia);
    setTabOrder(cmdSfoglia, cmdAvvia);
    setTabOrder(cmdAvvia, cmdAnnulla);
    setTabOrder(cmdAnnulla, cmdGuida);

    m_lavoro = new TLavoroBackup(this);
    m_lavoro->onProgress = [this](const backup::Progress& p) { mostraAvanzamento(p); };
    m_lavoro->onFinished = [this](std::exception_ptr error) { fine(error); };

    connect(cmdSfoglia, &QPushButton::clicked, this, &TfrmBackup::cmdSfogliaClick);
    connect(cmdAvvia, &QPushButton::clicked, this, &TfrmBackup::cmdAvviaClick);
    connect(cmdAnnulla, &QPushButton::clicked, this, &TfrmBackup::cmdAnnullaClick);
    connect(cmdGuida, &QPushButton::clicked, this, &TfrmBackup::cmdGuidaClick);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &TfrmBackup::cmdGuidaClick);
    cmdAvvia->setFocus();
}

TfrmBackup::~TfrmBackup()
{
    // The task writes into this window's members: it ends before they go.
    delete m_lavoro;
}

bool TfrmBackup::inCorso() const
{
    return m_lavoro->running();
}

QString TfrmBackup::destinazione() const
{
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
    txtDestinazione->setText(destinazione());
}

void TfrmBackup::cmdAvviaClick()
{
    if (inCorso())
        return;
    Dialogs& dialogs = m_platform.dialogs;
    const QString path = destinazione();
    if (path.isEmpty()) {
        dialogs.warning(this, kMsgBackupDestinazioneMancante);
        txtDestinazione->setFocus();
        return;
    }
    const QString cartella = QFileInfo(path).absolutePath();
    if (!QFileInfo(cartella).isDir()) {
        dialogs.warning(this, kMsgBackupCartellaMancante);
        txtDestinazione->setFocus();
        return;
    }
    if (backup::isInsideFolder(path, m_platform.programFolder)) {
        dialogs.warning(this, kMsgBackupNellaCartella);
        txtDestinazione->setFocus();
        return;
    }
    const qint64 liberi = QStorageInfo(cartella).bytesAvailable();
    if (liberi >= 0 && liberi < m_contenuto.bytes &&
        !dialogs.confirm(this, msgBackupSpazioScarso(liberi, m_contenuto.bytes)))
        return;
    if (QFileInfo(path).exists() && !dialogs.confirm(this, kMsgBackupSostituire))
        return;

    txtDestinazione->setText(path);
    m_risultato.reset();
    setInCorso(true);
    const QString folder = m_platform.programFolder;
    const QDateTime when = m_now.toUTC();
    // Set on the task's thread, read here only once it has ended.
    m_lavoro->start(
        [this, folder, path, when](backup::Work& work) { m_risultato = backup::makeBackup(folder, path, work, when); });
}

void TfrmBackup::setInCorso(bool attivo)
{
    txtDestinazione->setReadOnly(attivo);
    cmdSfoglia->setEnabled(!attivo);
    cmdAvvia->setEnabled(!attivo);
    cmdAnnulla->setAccessibleName(attivo ? QStringLiteral("Annulla il backup") : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{lblFase, prgBackup, lblFile, lblQuantita})
        w->setVisible(attivo);
    if (attivo) {
        lblEsito->hide();
        prgBackup->setValue(0);
        lblFase->setText(QStringLiteral("Copia dei file nel backup..."));
        lblFile->clear();
        lblQuantita->clear();
        m_orologio.start();
        cmdAnnulla->setFocus();
    }
}

void TfrmBackup::mostraAvanzamento(const backup::Progress& p)
{
    const bool copia = p.phase == backup::Phase::Copy;
    lblFase->setText(copia ? QStringLiteral("Copia dei file nel backup...")
                           : QStringLiteral("Verifica del backup: ogni file viene riletto dal disco..."));
    const double quota = quotaFatta(p);
    prgBackup->setValue(int(quota * 1000));
    lblFile->setText(lblFile->fontMetrics().elidedText(p.file, Qt::ElideMiddle, lblFile->width()));
    QString quantita = QStringLiteral("%1 di %2").arg(dimensione(std::min(p.done, p.total)), dimensione(p.total));
    const qint64 trascorsi = m_orologio.elapsed();
    if (trascorsi > 3000 && quota > 0.01)
        quantita += QStringLiteral("   ·   ") + testoRimanente(qint64(trascorsi * (1 - quota) / quota / 1000));
    lblQuantita->setText(quantita);
}

void TfrmBackup::fine(std::exception_ptr error)
{
    setInCorso(false);
    Dialogs& dialogs = m_platform.dialogs;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const backup::Cancelled&) {
            dialogs.information(this, kMsgBackupAnnullato);
        } catch (const backup::Failure& f) {
            qWarning("backup failed: %s", f.what());
            dialogs.warning(this, messaggioErroreBackup(f));
        }
        return;
    }
    if (!m_risultato)
        return;
    lblEsito->setText(testoBackupVerificato(m_risultato->contents) + QStringLiteral("\n") +
                      QDir::toNativeSeparators(m_risultato->path));
    lblEsito->show();
    lblEsito->setAccessibleName(lblEsito->text());
    cmdAvvia->hide();
    cmdAnnulla->setText(QStringLiteral("Chiudi"));
    cmdAnnulla->setAccessibleName(QStringLiteral("Chiudi"));
    cmdAnnulla->setFocus();
    try {
        backup::BackupSettings settings;
        settings.folder = QFileInfo(m_risultato->path).absolutePath();
        settings.lastVerified = m_risultato->date;
        backup::writeBackupSettings(m_platform.programFolder, settings);
    } catch (const std::exception& e) {
        // The backup is made and verified all the same; only the start screen will not know.
        qWarning("the backup settings could not be written: %s", e.what());
    }
}

void TfrmBackup::cmdAnnullaClick()
{
    if (inCorso()) {
        m_lavoro->cancel();
        return;
    }
    if (m_risultato)
        accept();
    else
        TGradientDialog::reject();
}

void TfrmBackup::cmdGuidaClick()
{
    mostraGuida(*this, m_platform, guidaBackup());
}

// While the backup runs, closing the window stops it first.
void TfrmBackup::reject()
{
    if (inCorso()) {
        m_lavoro->cancel();
        return;
    }
    TGradientDialog::reject();
}

void TfrmBackup::closeEvent(QCloseEvent* event)
{
    if (inCorso()) {
        m_lavoro->cancel();
        event->ignore();
        return;
    }
    TGradientDialog::closeEvent(event);
}

bool faiBackup(QWidget& owner, Platform& platform)
{
    TfrmBackup window(&owner, platform);
    centreOnScreen(window);
    platform.dialogs.execModal(window);
    return window.risultato().has_value();
}
