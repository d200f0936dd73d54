/*
 * Turns counts, sizes, results and reasons from the backup layer into the Italian texts of the
 * backup and restore windows. numero and conteggio format counts with Italian digit grouping and a
 * singular or plural noun, and the summary texts are built from them. The message builders switch
 * on a failure or refusal reason, and each adds a closing sentence saying what state the program
 * folder was left in.
 */
#include "app/BackupMessaggi.h"

#include <QLocale>

using backup::Failure;
using backup::Refused;

namespace {

// Italian grouping uses a dot: 41210 becomes "41.210".
QString numero(qint64 n)
{
    return QLocale(QLocale::Italian).toString(n);
}

// Only exactly 1 takes the singular, written as a plain "1"; zero takes the plural, as in "0
// schede". Both nouns are UTF-8 C strings.
QString conteggio(qint64 n, const char* uno, const char* molti)
{
    return n == 1 ? QStringLiteral("1 ") + QString::fromUtf8(uno) : numero(n) + u' ' + QString::fromUtf8(molti);
}

} // namespace

QString dimensione(qint64 bytes)
{
    // One decimal place and powers of 1000: 9 800 000 000 bytes gives "9,8 GB".
    return QLocale(QLocale::Italian).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString riepilogoBackup(const backup::Contents& c)
{
    // Always the same order, and every count appears even when it is zero.
    return QStringList{conteggio(c.archives, "archivio", "archivi"), conteggio(c.cards, "scheda", "schede"),
                       conteggio(c.photos, "foto", "foto"), conteggio(c.documents, "documento", "documenti"),
                       dimensione(c.bytes)}
        .join(QStringLiteral(", "));
}

QString testoBackupVerificato(const backup::Contents& c)
{
    return QStringLiteral("Backup verificato: ") + riepilogoBackup(c);
}

QString testoEsitoBackup(const backup::BackupResult& r)
{
    QString testo;
    // "Backup verificato" is used only when no file was left unreadable.
    if (r.unreadable.isEmpty()) {
        testo = testoBackupVerificato(r.contents);
    } else {
        QStringList nomi;
        for (const QString& f : r.unreadable)
            nomi << QStringLiteral("«") + backup::shownName(f) + QStringLiteral("»");
        // The pronoun and the verb follow the number of unreadable files: one gives "questo file …
        // è", more give "questi file … sono".
        testo = QStringLiteral("Backup completato ma non completo: ") + riepilogoBackup(r.contents) +
                QStringLiteral(".\nNon è stato possibile leggere %1, che quindi non %2 nel backup: %3.")
                    .arg(r.unreadable.size() == 1 ? QStringLiteral("questo file") : QStringLiteral("questi file"),
                         r.unreadable.size() == 1 ? QStringLiteral("è") : QStringLiteral("sono"),
                         nomi.join(QStringLiteral(", ")));
    }
    // One line for each archive ending in an incomplete card, appended whether or not files were
    // unreadable.
    for (const QString& a : r.partialCards)
        testo += QStringLiteral("\nL'archivio «%1» termina con una scheda incompleta, che non è stata copiata.")
                     .arg(backup::shownName(a));
    return testo;
}

QString testoContenutoBackup(const backup::Contents& c)
{
    // The first part puts the cards in brackets after the archives, as in "2 archivi (10 schede)".
    QStringList parti{conteggio(c.archives, "archivio", "archivi") + QStringLiteral(" (") +
                          conteggio(c.cards, "scheda", "schede") + u')',
                      conteggio(c.photos, "foto", "foto"), conteggio(c.documents, "documento", "documenti")};
    // The password and the settings are listed only when present, so the list has three to five
    // items.
    if (c.password)
        parti << QStringLiteral("la password di accesso");
    if (c.settings)
        parti << QStringLiteral("le impostazioni");
    // The last item is joined with "e" and the others with commas: [A, F, D] gives "A, F e D".
    // There are always at least three items, so taking the last is safe.
    const QString ultimo = parti.takeLast();
    return QStringLiteral("Il backup conterrà %1 e %2: %3 in tutto.")
        .arg(parti.join(QStringLiteral(", ")), ultimo, dimensione(c.bytes));
}

QString testoRimanente(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("meno di un minuto rimanente");
    // Rounded to the nearest minute: 89 s gives (89+30)/60 = 1, and 90 s gives 2.
    const qint64 minuti = (seconds + 30) / 60;
    if (minuti < 60)
        return minuti == 1 ? QStringLiteral("circa 1 minuto rimanente")
                           : QStringLiteral("circa %1 minuti rimanenti").arg(minuti);
    // From 60 rounded minutes on, hours and minutes are shown: 5430 s gives 91 minutes, which is
    // "1 ora e 31 minuti"; 3600 s gives exactly "1 ora".
    const qint64 ore = minuti / 60;
    const qint64 resto = minuti % 60;
    const QString testoOre = ore == 1 ? QStringLiteral("1 ora") : QStringLiteral("%1 ore").arg(ore);
    return resto == 0 ? QStringLiteral("circa %1 rimanenti").arg(testoOre)
                      : QStringLiteral("circa %1 e %2 minuti rimanenti").arg(testoOre).arg(resto);
}

QString msgBackupSpazioScarso(qint64 liberi, qint64 necessari)
{
    // Both sizes use dimensione.
    return QStringLiteral("Attenzione: sul disco scelto restano %1 liberi, mentre il backup può occupare fino a %2."
                          "\r\n\r\nSi vuole provare comunque? Se lo spazio non basta, non resterà nessun file a metà.")
        .arg(dimensione(liberi), dimensione(necessari));
}

QString messaggioErroreBackup(const Failure& f)
{
    // The closing sentence shared by every backup failure.
    const QString nienteAMeta =
        QStringLiteral("\r\n\r\nNon è rimasto nessun file a metà e la cartella del programma non è stata toccata.");
    // Each reason with its own case adds its own advice after the closing sentence; other reasons
    // get the generic write message.
    switch (f.reason) {
    case Failure::Reason::TargetFull:
        return QStringLiteral(
                   "Attenzione: il disco di destinazione si è riempito e il backup non è stato completato.") +
               nienteAMeta + QStringLiteral(" Liberare spazio o scegliere un altro disco, poi ripetere il backup.");
    case Failure::Reason::TargetTooBig:
        return QStringLiteral("Attenzione: il disco di destinazione non accetta file grandi quanto questo backup (ad "
                              "esempio una chiavetta formattata in FAT32, che non supera i 4 GB per file).") +
               nienteAMeta + QStringLiteral(" Scegliere un disco formattato in exFAT, NTFS o ext4.");
    case Failure::Reason::SourceRead:
        // f.file is inserted as it comes here, without shownName.
        return QStringLiteral("Attenzione: non è stato possibile leggere il file «%1» della cartella del programma, e "
                              "il backup non è stato completato.")
                   .arg(f.file) +
               nienteAMeta;
    case Failure::Reason::ArchiveBusy:
        return QStringLiteral("Attenzione: l'archivio «%1» è rimasto occupato a lungo da un altro programma che lo "
                              "stava salvando, e il backup non è stato completato.")
                   .arg(f.file) +
               nienteAMeta + QStringLiteral(" Riprovare tra qualche istante.");
    case Failure::Reason::VerifyFailed:
        return QStringLiteral("Attenzione: rileggendo il backup appena scritto, il suo contenuto non corrisponde "
                              "all'originale: il disco o la chiavetta di destinazione potrebbe essere difettoso, e il "
                              "backup non è stato conservato.") +
               nienteAMeta + QStringLiteral(" Riprovare oppure scegliere un altro disco.");
    default:
        return QStringLiteral("Attenzione: non è stato possibile scrivere il backup nella cartella scelta: il disco o "
                              "la chiavetta potrebbe essere stato scollegato, oppure mancano i permessi di "
                              "scrittura.") +
               nienteAMeta;
    }
}

// Each reason sets the text after "perché"; some carry a «%1» for the offending entry.
QString messaggioRifiuto(const Refused& r)
{
    QString motivo;
    switch (r.reason) {
    case Refused::Reason::NotAFile:
        motivo = QStringLiteral("non è un file normale.");
        break;
    case Refused::Reason::Damaged:
        motivo = QStringLiteral("è incompleto o danneggiato (ad esempio copiato solo in parte).");
        break;
    case Refused::Reason::NoManifest:
        motivo = QStringLiteral("non è un backup di Groovarium Pro: manca l'elenco di controllo dei file.");
        break;
    case Refused::Reason::BadManifest:
        motivo = QStringLiteral("il suo elenco di controllo dei file è illeggibile, oppure è stato scritto da una "
                                "versione più recente di Groovarium Pro.");
        break;
    case Refused::Reason::BadName:
        motivo = QStringLiteral("contiene «%1», un nome che un backup di Groovarium Pro non contiene mai (un "
                                "percorso con \"..\", assoluto o fuori dalle cartelle della collezione).");
        break;
    case Refused::Reason::NotRegular:
        motivo = QStringLiteral("contiene «%1», che è un collegamento o una cartella invece di un file.");
        break;
    case Refused::Reason::Encrypted:
        motivo = QStringLiteral("è protetto da una password.");
        break;
    case Refused::Reason::NotListed:
        motivo = QStringLiteral("contiene «%1», che l'elenco di controllo dei file non riporta (oppure lo contiene "
                                "due volte).");
        break;
    case Refused::Reason::Missing:
        motivo = QStringLiteral("non contiene il file «%1», che l'elenco di controllo riporta.");
        break;
    case Refused::Reason::Size:
        motivo = QStringLiteral("il file «%1» ha una dimensione diversa da quella registrata nell'elenco di "
                                "controllo.");
        break;
    case Refused::Reason::Ratio:
        motivo = QStringLiteral("il file «%1» è compresso in modo anomalo (oltre 100 a 1), come i file costruiti per "
                                "riempire il disco.");
        break;
    case Refused::Reason::CaseClash:
        motivo = QStringLiteral("contiene «%1» e un altro file con lo stesso nome scritto con maiuscole e minuscole "
                                "diverse, che la cartella del programma (su una chiavetta o una cartella di rete) non "
                                "distingue, e i due file non si possono tenere entrambi.");
        break;
    case Refused::Reason::Digest:
        motivo = QStringLiteral("il contenuto del file «%1» non corrisponde all'impronta SHA-256 registrata: il file "
                                "è stato alterato o si è danneggiato.");
        break;
    }
    // r.entry is inserted only where the text has a placeholder, so texts without one stay
    // unchanged.
    if (motivo.contains(QLatin1String("%1")))
        motivo = motivo.arg(r.entry);
    // Every refusal ends by saying that nothing was written in the program folder.
    return QStringLiteral("Attenzione: il file scelto non può essere ripristinato perché ") + motivo +
           QStringLiteral("\r\n\r\nNella cartella del programma non è stato scritto nulla.");
}

QString messaggioErroreRipristino(const Failure& f)
{
    // Most restore failures close by saying the folder was put back as it was; ReadOnly has its
    // own closing instead.
    const QString comEra = QStringLiteral("\r\n\r\nLa cartella del programma è stata riportata com'era.");
    switch (f.reason) {
    case Failure::Reason::NoSpace:
        return QStringLiteral("Attenzione: nella cartella del programma non c'è spazio sufficiente per i file da "
                              "ripristinare.") +
               comEra;
    case Failure::Reason::ArchiveBusy:
        return QStringLiteral("Attenzione: l'archivio «%1» è rimasto occupato a lungo da un altro programma che lo "
                              "stava salvando, e il ripristino non è stato completato.")
                   .arg(backup::shownName(f.file)) +
               comEra + QStringLiteral(" Riprovare tra qualche istante.");
    case Failure::Reason::ReadOnly:
        // An empty f.file means the folder itself is read-only; otherwise the named archive is.
        return (f.file.isEmpty()
                    ? QStringLiteral("Attenzione: la cartella del programma è in sola lettura (ad esempio una chiavetta "
                                     "protetta da scrittura o una cartella di rete condivisa senza permesso di "
                                     "scrittura), e il ripristino non è stato fatto.")
                    : QStringLiteral("Attenzione: l'archivio «%1» è in sola lettura, e il ripristino non è stato fatto.")
                          .arg(backup::shownName(f.file))) +
               QStringLiteral(" Togliere la protezione da scrittura, poi ripetere il ripristino.\r\n\r\nNella "
                              "cartella del programma non è stato scritto nulla.");
    case Failure::Reason::Changed:
        return QStringLiteral("Attenzione: il file di backup è cambiato o non si legge più mentre veniva ripristinato "
                              "(la chiavetta è stata scollegata?), e il ripristino non è stato completato.") +
               comEra;
    default:
        return QStringLiteral("Attenzione: non è stato possibile scrivere nella cartella del programma, e il "
                              "ripristino non è stato completato. Accertarsi di possedere i privilegi di scrittura "
                              "nella cartella di installazione del programma.") +
               comEra;
    }
}

QString messaggioRipristinoRiuscito(const backup::RestoreResult& r)
{
    // The summary is closed with a full stop before any further notes.
    QString testo = QStringLiteral("Ripristino completato: ") + riepilogoBackup(r.contents) + u'.';
    // Noted only when the restored contents included the password.
    if (r.contents.password)
        testo += QStringLiteral(" La password di accesso è tornata quella in uso al momento del backup.");
    // The safety folder is mentioned only when one was made.
    if (!r.safetyFolder.isEmpty())
        testo += QStringLiteral("\r\n\r\nI file che sono stati sostituiti si trovano nella cartella «%1», dentro la "
                                "cartella del programma.")
                     .arg(r.safetyFolder);
    // One paragraph for each archive saved by another program during the restore, pointing to the
    // moved copy in the safety folder.
    for (const QString& a : r.savedDuring)
        testo += QStringLiteral("\r\n\r\nL'archivio «%1» è stato salvato da un altro programma durante il "
                                "ripristino: le schede salvate in quel momento si trovano nella copia spostata nella "
                                "cartella «%2».")
                     .arg(backup::shownName(a), r.safetyFolder);
    // For each case rename, both names go through bareName and then shownName.
    for (const auto& [prima, dopo] : r.renamed)
        testo += QStringLiteral("\r\n\r\nLa cartella del programma non distingue le maiuscole dalle minuscole: il "
                                "documento «%1» è stato ripristinato come «%2», e le schede che lo citano sono state "
                                "aggiornate.")
                     .arg(backup::shownName(backup::bareName(prima)), backup::shownName(backup::bareName(dopo)));
    return testo;
}

QString messaggioRipristinoRipreso(const backup::Resumed& r)
{
    // finished chooses between a restore completed at start-up and one that was undone.
    QString testo = r.finished
                        ? QStringLiteral("Ripristino interrotto: all'avvio è stato portato a termine, e la cartella "
                                         "contiene ora i file del backup.")
                        : QStringLiteral("Ripristino interrotto: la cartella è stata riportata com'era.");
    // Replaced files are mentioned only when the restore was completed and a safety folder exists.
    if (r.finished && !r.safetyFolder.isEmpty())
        testo += QStringLiteral(" I file che sono stati sostituiti si trovano nella cartella «%1», dentro la cartella "
                                "del programma.")
                     .arg(r.safetyFolder);
    // Files that could not be put back are listed by their shown names, whichever way the restore
    // ended.
    if (!r.missing.isEmpty()) {
        QStringList nomi;
        for (const QString& f : r.missing)
            nomi << QStringLiteral("«") + backup::shownName(f) + QStringLiteral("»");
        testo += QStringLiteral("\r\n\r\nAttenzione: questi file non si sono potuti rimettere al loro posto e "
                                "mancano dalla cartella: %1. Ripristinarli di nuovo dal backup.")
                     .arg(nomi.join(QStringLiteral(", ")));
    }
    return testo;
}

QString testoConfronto(const backup::ArchiveState& s)
{
    using backup::Comparison;
    // A negative currentCards leaves out the card count; the suffix is added only to "più
    // recente", "meno recente" and "diverso".
    const QString attuale =
        s.currentCards >= 0 ? QStringLiteral(" (nella cartella: %1)").arg(conteggio(s.currentCards, "scheda", "schede"))
                            : QString();
    switch (s.comparison) {
    case Comparison::Absent:
        return QStringLiteral("non presente");
    case Comparison::Same:
        return QStringLiteral("uguale");
    case Comparison::Newer:
        return QStringLiteral("più recente") + attuale;
    case Comparison::Older:
        return QStringLiteral("meno recente") + attuale;
    case Comparison::Different:
        return QStringLiteral("diverso") + attuale;
    }
    // Reached only for a value outside the listed comparisons, and gives an empty text.
    return QString();
}
