/*
 * Runs the collection check as a background task and shows its report. cmdAvviaClick starts
 * verifica::check with a progress callback that posts into a LatestValue, whose handler
 * avanzamento moves the bar. When the task ends, onFinished calls fine, which reports a cancel or
 * an error, or lets mostraRisultato fill the outcome label and the report text. cmdRiparaClick
 * asks first, repairs in place and then starts a new check. m_risultato is written by the task and
 * read only after it has ended.
 */
#include "app/Verifica.h"

#include "app/BackupLavoro.h"
#include "app/BackupMessaggi.h"
#include "app/VerificaTesto.h"
#include "backup/Restore.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "storage/Archivio.h"

#include <QCheckBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The share of the whole check done: the photos, when they are read, take the longer part.
double quotaFatta(const verifica::Progress& p, bool foto)
{
    // With photos on, the archive phase fills 0–30% and the photo phase 30–100%. For example,
    // archives 5 of 10 gives 0.15 and photos 5 of 10 gives 0.65. A zero total gives 0 instead of a
    // division by zero, and the clamp caps done > total at 1.
    const double parte = p.total > 0 ? std::clamp(double(p.done) / double(p.total), 0.0, 1.0) : 0.0;
    if (!foto)
        return parte;
    return p.phase == verifica::Progress::Phase::Archives ? parte * 0.3 : 0.3 + parte * 0.7;
}

} // namespace

TfrmVerifica::TfrmVerifica(QWidget* owner, Platform& platform, QDateTime now)
    : TFinestraLavoro(owner, platform, QSize(700, 640), QStringLiteral("Verifica collezione"),
                      QStringLiteral("verifica")),
      m_now(std::move(now))
{
    setObjectName(QStringLiteral("frmVerifica"));
    QWidget* c = card();
    // Leaves 16 pixels of margin on each side, matching the x of 16 used below.
    const int w = c->width() - 32;
    lblSpiegazione = testo("lblSpiegazione", QRect(16, 10, w, 58), c);
    lblSpiegazione->setText(QStringLiteral(
        "La verifica legge ogni archivio fino all'ultimo byte, controlla le foto di ogni scheda e cerca ciò che un "
        "salvataggio interrotto o un file estraneo possono aver lasciato nella cartella del programma. Non modifica "
        "nulla."));
    chkFoto = new QCheckBox(QStringLiteral("Leggi ogni foto per intero (più lento con molte foto)"), c);
    chkFoto->setObjectName(QStringLiteral("chkFoto"));
    chkFoto->setFont(appFont("Verdana", 10));
    chkFoto->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    chkFoto->setCursor(Qt::PointingHandCursor);
    chkFoto->setGeometry(16, 72, w, 24);
    chkFoto->setChecked(true);

    // The result label and the report start hidden; mostraRisultato shows them after a run, and
    // setInCorso hides them again when the next run starts.
    creaAvanzamento(108);
    lblEsito = testo("lblEsito", QRect(16, 104, w, 40), c, true);
    lblEsito->hide();
    txtRapporto = new QPlainTextEdit(c);
    txtRapporto->setObjectName(QStringLiteral("txtRapporto"));
    txtRapporto->setReadOnly(true);
    // Read-only, yet reached by Tab and read line by line with the arrows.
    txtRapporto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtRapporto->setTabChangesFocus(true);
    txtRapporto->setFont(appFont("Verdana", 9));
    txtRapporto->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #1E3F66; background: #FFFFFF; border: 1px "
                                              "solid #A9C1DA; } QPlainTextEdit:focus { border: 2px solid #F0A030; }"));
    // Fills the card down to 12 pixels from its bottom: 148 + (height − 160).
    txtRapporto->setGeometry(16, 148, w, c->height() - 160);
    txtRapporto->setAccessibleName(QStringLiteral("Rapporto della verifica"));
    txtRapporto->hide();

    cmdRipara = appButton(QStringLiteral("cmdRipara"), QStringLiteral("Ripara"), this);
    cmdRipara->setGeometry(270, 586, 120, 36);
    cmdRipara->setAccessibleName(QStringLiteral("Ripara ciò che si può riparare in sicurezza"));
    cmdRipara->hide();
    cmdAvvia = appButton(QStringLiteral("cmdAvvia"), QStringLiteral("Avvia verifica"), this);
    cmdAvvia->setGeometry(400, 586, 160, 36);
    cmdAvvia->setDefault(true);
    setTabOrder(chkFoto, txtRapporto);
    setTabOrder(txtRapporto, cmdRipara);
    setTabOrder(cmdRipara, cmdAvvia);
    setTabOrder(cmdAvvia, cmdAnnulla);
    setTabOrder(cmdAnnulla, cmdGuida);

    // The progress callback made in cmdAvviaClick captures its own copy of this shared pointer
    // rather than the window; the destructor stops the work before detaching it.
    m_progress = LatestValue<verifica::Progress>::create(this, [this](verifica::Progress p) { avanzamento(p); });
    lavoro()->onFinished = [this](std::exception_ptr error) { fine(error); };
    connect(cmdAvvia, &QPushButton::clicked, this, &TfrmVerifica::cmdAvviaClick);
    connect(cmdRipara, &QPushButton::clicked, this, &TfrmVerifica::cmdRiparaClick);
    cmdAvvia->setFocus();
}

TfrmVerifica::~TfrmVerifica()
{
    // Stops the work before detaching the progress object, because the task's lambda captures this
    // window and writes m_risultato.
    fermaLavoro();
    m_progress->detach();
}

void TfrmVerifica::cmdAvviaClick()
{
    if (inCorso())
        return;
    // Dropping the old report means a cancelled or failed run leaves none, so Chiudi and Ripara
    // never act on a stale result.
    m_risultato.reset();
    setInCorso(true);
    allowLargePhotos(); // the photos that other windows decode, the check reads
    verifica::Options options;
    options.photos = chkFoto->isChecked();
    options.onProgress = [progress = m_progress](const verifica::Progress& p) { progress->post(p); };
    const QString folder = m_platform.programFolder;
    lavoro()->start([this, folder, options](backup::Work& work) mutable {
        // The cancel flag belongs to the work object, which exists only inside the task, so it can
        // only be bound here.
        options.cancel = &work.cancel;
        m_risultato = verifica::check(folder, options);
    });
}

void TfrmVerifica::avanzamento(const verifica::Progress& p)
{
    // Progress that arrives after the run has ended is dropped, so it cannot overwrite the ended
    // state.
    if (!inCorso())
        return;
    const bool archivi = p.phase == verifica::Progress::Phase::Archives;
    // Carries the check's numbers in the backup progress shape that the shared display takes,
    // under the Verify phase.
    const backup::Progress mostrato{backup::Phase::Verify, p.file, p.done, p.total};
    aggiornaAvanzamento(archivi ? QStringLiteral("Lettura degli archivi, scheda per scheda...")
                                : QStringLiteral("Controllo delle foto..."),
                        quotaFatta(p, chkFoto->isChecked()), mostrato);
    if (!archivi) {
        const QLocale it(QLocale::Italian);
        // During the photo phase the counter is given in photos with Italian grouping; for
        // example, 1234 of 5000 shows as "1.234 di 5.000 foto".
        lblQuantita->setText(QStringLiteral("%1 di %2 foto").arg(it.toString(p.done), it.toString(p.total)));
    }
}

void TfrmVerifica::setInCorso(bool attivo)
{
    chkFoto->setEnabled(!attivo);
    cmdAvvia->setEnabled(!attivo);
    if (attivo) {
        lblEsito->hide();
        txtRapporto->hide();
        cmdRipara->hide();
    }
    mostraAvanzamento(attivo);
}

void TfrmVerifica::fine(std::exception_ptr error)
{
    setInCorso(false);
    if (error) {
        // The exception is rethrown only to sort it by type. A cancel is shown as plain
        // information, while anything derived from std::exception is logged and shown as the
        // archive-access warning.
        try {
            std::rethrow_exception(error);
        } catch (const verifica::Cancelled&) {
            m_platform.dialogs.information(this, QStringLiteral("La verifica è stata interrotta."));
        } catch (const std::exception& e) {
            qWarning("collection check failed: %s", e.what());
            m_platform.dialogs.warning(this, kMsgArchivioAccesso);
        }
        cmdAvvia->setFocus();
        return;
    }
    mostraRisultato();
}

void TfrmVerifica::mostraRisultato()
{
    // Empty when the task ended without storing a report.
    if (!m_risultato)
        return;
    const verifica::Report& r = *m_risultato;
    lblEsito->setText(esitoVerifica(r));
    lblEsito->setAccessibleName(lblEsito->text());
    lblEsito->setStyleSheet(r.problems() == 0 ? QStringLiteral("color: #1B7F2A;") : QStringLiteral("color: #B03A00;"));
    lblEsito->show();
    txtRapporto->setPlainText(testoVerifica(r));
    txtRapporto->show();
    // Ripara is offered only when the report has something repairable. Annulla becomes Chiudi,
    // which cmdAnnullaClick turns into accept.
    cmdRipara->setVisible(r.repairable());
    cmdAvvia->setText(QStringLiteral("Verifica di nuovo"));
    cmdAnnulla->setText(QStringLiteral("Chiudi"));
    txtRapporto->setFocus();
}

void TfrmVerifica::cmdRiparaClick()
{
    // Ignores a click while a check runs, or when there is no repairable report.
    if (inCorso() || !m_risultato || !m_risultato->repairable())
        return;
    Dialogs& dialogs = m_platform.dialogs;
    if (!dialogs.confirm(this, domandaRiparazione(*m_risultato)))
        return;
    const QString& folder = m_platform.programFolder;
    // The safety folder is dated by m_now when it is valid, otherwise by the clock at the time of
    // the click.
    const Riparazione fatto = riparaCollezione(folder, *m_risultato, backup::safetyFolderName(folder, m_now.isValid() ? m_now : QDateTime::currentDateTime()));
    const QString testo = testoRiparazione(fatto);
    // Any archive that was not repaired turns the message into a warning.
    if (fatto.nonRiusciti.isEmpty())
        dialogs.information(this, testo);
    else
        dialogs.warning(this, testo);
    // The report as the folder is now.
    cmdAvviaClick();
}

void TfrmVerifica::cmdAnnullaClick()
{
    // Once a check has ended with a report, the button closes the window; while a check is
    // running, or when there is no report, it keeps the base class's behaviour.
    if (!inCorso() && m_risultato)
        accept();
    else
        TFinestraLavoro::cmdAnnullaClick();
}

void verificaCollezione(QWidget& owner, Platform& platform)
{
    TfrmVerifica window(&owner, platform);
    centreOnScreen(window);
    platform.dialogs.execModal(window);
}
