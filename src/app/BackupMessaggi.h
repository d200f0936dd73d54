#pragma once

#include "backup/Check.h"
#include "backup/Collection.h"
#include "backup/Make.h"
#include "backup/Restore.h"
#include "backup/Work.h"

#include <QString>

// The texts of the backup and restore windows, made from what the backup layer reports.

// "9,8 GB": sizes as the desktop's file manager shows them (powers of 1000).
QString dimensione(qint64 bytes);
// "3 archivi, 41.210 schede, 82.113 foto, 37 documenti, 9,8 GB".
QString riepilogoBackup(const backup::Contents& c);
// "Backup verificato: " and the summary.
QString testoBackupVerificato(const backup::Contents& c);
// The result of a backup: "Backup verificato" only when it holds every file of the collection.
QString testoEsitoBackup(const backup::BackupResult& r);
// What the start says of a restore that was killed half way and that it finished or undid.
QString messaggioRipristinoRipreso(const backup::Resumed& r);
// What a backup of the folder will hold, before it starts.
QString testoContenutoBackup(const backup::Contents& c);
// "circa 3 minuti rimanenti", "meno di un minuto rimanente".
QString testoRimanente(qint64 seconds);

QString messaggioErroreBackup(const backup::Failure& failure);
QString messaggioRifiuto(const backup::Refused& refused);
QString messaggioErroreRipristino(const backup::Failure& failure);
QString messaggioRipristinoRiuscito(const backup::RestoreResult& result);
// How an archive of the backup stands against the folder's, for the preview's list, whose
// column says "Rispetto alla cartella del programma": "meno recente (nella cartella: 97 schede)".
QString testoConfronto(const backup::ArchiveState& state);

inline const QString kMsgBackupAnnullato =
    QStringLiteral("Il backup è stato annullato: non è stato scritto nessun file.");
inline const QString kMsgRipristinoAnnullato =
    QStringLiteral("Il ripristino è stato annullato: la cartella del programma è stata riportata com'era.");
inline const QString kMsgBackupDestinazioneMancante =
    QStringLiteral("Attenzione: indicare il file in cui salvare il backup, ad esempio su una chiavetta USB o su un "
                   "disco esterno.");
inline const QString kMsgBackupCartellaMancante =
    QStringLiteral("Attenzione: la cartella indicata per il backup non esiste.\r\n\r\nScegliere la cartella con il "
                   "pulsante Sfoglia.");
inline const QString kMsgBackupNellaCartella = QStringLiteral(
    "Attenzione: il backup non può essere salvato nella cartella del programma, perché andrebbe perso insieme alla "
    "collezione che deve proteggere.\r\n\r\nScegliere una chiavetta USB, un disco esterno o un'altra cartella.");
inline const QString kMsgBackupSostituire =
    QStringLiteral("Nella cartella scelta esiste già un file con questo nome.\r\n\r\nSi vuole sostituirlo con il "
                   "nuovo backup? Il file esistente verrà sostituito solo a backup verificato.");
inline const QString kMsgRipristinoNessunArchivio =
    QStringLiteral("Attenzione: selezionare nell'elenco almeno un archivio da ripristinare.");
QString msgBackupSpazioScarso(qint64 liberi, qint64 necessari);
