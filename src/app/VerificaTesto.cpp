/*
 * Turns a verifica::Report into the Italian text of the check window and carries out its repairs.
 * esitoVerifica gives the one-line outcome. testoVerifica builds the report as paragraphs: the
 * totals, one paragraph per archive, then the folder, foreign-entry, orphan and temporary-file
 * notes. Small helpers format numbers with Italian grouping and pick the singular or plural by
 * count. domandaRiparazione and riparaCollezione select archives by the same two conditions, so
 * the question lists exactly the repairs attempted, and testoRiparazione words their result.
 */
#include "app/VerificaTesto.h"

#include "app/BackupMessaggi.h"

#include <QLocale>

using verifica::ArchiveReport;
using verifica::Entry;
using verifica::Journal;
using verifica::PhotoFault;
using verifica::Report;

namespace {

const QString kPunto = QStringLiteral("  • ");

QString numero(qint64 n)
{
    // Uses Italian grouping; for example, 12345 becomes "12.345".
    return QLocale(QLocale::Italian).toString(n);
}

QString conteggio(qint64 n, const char* uno, const char* molti)
{
    // Only exactly 1 takes the singular: conteggio(1, "scheda", "schede") gives "1 scheda", 0
    // gives "0 schede", and 1500 gives "1.500 schede".
    return n == 1 ? QStringLiteral("1 ") + QString::fromUtf8(uno) : numero(n) + u' ' + QString::fromUtf8(molti);
}

QString virgolette(const QString& nome)
{
    return QStringLiteral("«") + nome + QStringLiteral("»");
}

// "Titolo album", "In vendita", "2° file allegato".
QString nomeCampo(Campo campo)
{
    // File and description fields are numbered by their distance from the first field of their
    // run, so File01..File03 and Desc01..Desc03 must be consecutive in Campo. For example, File02
    // gives "nome del 2° file allegato".
    const int i = static_cast<int>(campo);
    if (campo == Campo::InVendita)
        return QStringLiteral("In vendita");
    if (campo >= Campo::File01 && campo <= Campo::File03)
        return QStringLiteral("nome del %1° file allegato").arg(i - static_cast<int>(Campo::File01) + 1);
    if (campo >= Campo::Desc01 && campo <= Campo::Desc03)
        return QStringLiteral("descrizione del %1° file allegato").arg(i - static_cast<int>(Campo::Desc01) + 1);
    // Other fields take their label up to the first colon, so a label such as "Titolo album:"
    // gives "Titolo album"; a label without a colon is used whole.
    QString label = QString::fromUtf8(campoInfo(campo).label);
    const qsizetype colon = label.indexOf(u':');
    return colon >= 0 ? label.left(colon) : label;
}

QString lato(fotostore::Lato l)
{
    // Any side other than the cover is treated as the disc photo.
    return l == fotostore::Lato::Copertina ? QStringLiteral("copertina") : QStringLiteral("foto del disco");
}

QString guasto(PhotoFault f)
{
    switch (f) {
    case PhotoFault::Missing:
        return QStringLiteral("manca");
    case PhotoFault::Foreign:
        return QStringLiteral("è un collegamento o un file speciale");
    case PhotoFault::Unreadable:
        return QStringLiteral("non si può leggere");
    case PhotoFault::Damaged:
        return QStringLiteral("è danneggiata o incompleta");
    case PhotoFault::TooLarge:
        return QStringLiteral("è troppo grande per essere mostrata");
    }
    // Reached only by a value outside the listed faults, which then gets no wording.
    return QString();
}

// The listed items, then how many the list leaves out.
QString elenco(const QStringList& voci, qint64 totale)
{
    // The list may be shorter than the total. For example, three items and a total of 10 give "a;
    // b; c e altre 7". When the list is as long as the total, no tail is added.
    QString testo = voci.join(QStringLiteral("; "));
    if (totale > voci.size())
        testo += QStringLiteral(" e altre %1").arg(numero(totale - voci.size()));
    return testo;
}

QString nonLetto(const ArchiveReport& a)
{
    // The cases are checked in order: a wrong kind of entry, then a busy file, and only then a
    // missing read permission, which is the wording left for every other unreadable case.
    if (a.entry != Entry::File)
        return QStringLiteral("non è stato letto: al suo posto c'è un %1, che il programma non apre.")
            .arg(testoVoce(a.entry));
    if (a.busy)
        return QStringLiteral("non è stato letto: un altro programma lo stava salvando e lo ha tenuto occupato a "
                              "lungo. Ripetere la verifica tra qualche istante.");
    return QStringLiteral("non si può leggere: accertarsi di possedere i privilegi di lettura nella cartella del "
                          "programma.");
}

QStringList problemiArchivio(const ArchiveReport& a)
{
    QStringList righe;
    // A complete journal counts as a problem here; a torn one is only a note, in noteArchivio.
    if (a.journal == Journal::Complete)
        righe << QStringLiteral("un salvataggio non è terminato: con «Ripara», o alla prossima apertura "
                                "dell'archivio, la scheda e le sue foto tornano come erano prima di quel salvataggio.");
    if (a.tailBytes > 0)
        righe << QStringLiteral("alla fine del file ci sono %1 che non formano una scheda intera, resti di un "
                                "salvataggio interrotto o di una copia incompleta. Il programma non li legge; con "
                                "«Ripara» vengono spostati in una cartella «Ripristino_…» e l'archivio torna a "
                                "schede intere.")
                     .arg(conteggio(a.tailBytes, "byte", "byte"));
    if (a.badLengthCards > 0) {
        QStringList voci;
        for (const verifica::FieldFault& f : a.badLengths) {
            // One card can report several faults. Identical card-and-field pairs are listed once,
            // while the count comes from badLengthCards.
            const QString voce = QStringLiteral("scheda %1 (%2)").arg(numero(f.position), nomeCampo(f.campo));
            if (!voci.contains(voce))
                voci << voce;
        }
        righe << QStringLiteral("%1 con un campo che dichiara più caratteri di quanti ne può contenere: %2. Il "
                                "programma ne mostra solo la parte che entra nel campo; conviene controllare e "
                                "salvare di nuovo queste schede.")
                     .arg(conteggio(a.badLengthCards, "scheda", "schede"), elenco(voci, a.badLengthCards));
    }
    if (a.badSaleCards > 0) {
        QStringList voci;
        for (qint64 p : a.badSale)
            voci << QStringLiteral("scheda %1").arg(numero(p));
        righe << QStringLiteral("%1 in cui «In vendita» non è né «Sì» né «No» (una scheda vuota o danneggiata): %2.")
                     .arg(conteggio(a.badSaleCards, "scheda", "schede"), elenco(voci, a.badSaleCards));
    }
    if (a.photoProblemCount > 0) {
        QStringList voci;
        // Each listed photo reads like "scheda 12, copertina manca". The list can be shorter than
        // photoProblemCount, and elenco adds the rest as a number.
        for (const verifica::PhotoProblem& p : a.photoProblems)
            voci << QStringLiteral("scheda %1, %2 %3").arg(numero(p.position), lato(p.lato), guasto(p.fault));
        righe << QStringLiteral("%1 con problemi: %2. La scheda mostra al loro posto l'immagine vuota.")
                     .arg(conteggio(a.photoProblemCount, "foto", "foto"), elenco(voci, a.photoProblemCount));
    }
    return righe;
}

QStringList noteArchivio(const ArchiveReport& a)
{
    QStringList righe;
    // When every card lacks photos, the wording says "all" instead of giving a count; for example,
    // 40 of 40 gives "tutte le schede sono senza foto".
    if (a.cardsWithoutPhotos > 0 && a.cards > 0)
        righe << QStringLiteral("%1 senza foto (ad esempio importate da un elenco).")
                     .arg(a.cardsWithoutPhotos == a.cards ? QStringLiteral("tutte le schede sono")
                                                          : conteggio(a.cardsWithoutPhotos, "scheda è", "schede sono"));
    if (a.journal == Journal::Torn)
        righe << QStringLiteral("resta la traccia di un salvataggio che non è mai cominciato: l'archivio è come "
                                "prima, e la traccia viene eliminata alla prossima apertura dell'archivio.");
    // More than one name for the same file means hard links; a count of 1 is the plain case and
    // gets no note.
    if (a.links > 1)
        righe << QStringLiteral("lo stesso file ha %1 nomi nel disco (una copia fatta con collegamenti fisici): "
                                "al prossimo salvataggio l'archivio diventa un file a sé e le altre copie restano "
                                "come sono.")
                     .arg(numero(a.links));
    return righe;
}

QString paragrafoArchivio(const ArchiveReport& a)
{
    const QString titolo = QStringLiteral("Archivio %1").arg(virgolette(a.name));
    // An archive that could not be read gets a single sentence, with no card count or lists.
    if (a.entry != Entry::File || a.unreadable || a.busy)
        return titolo + u' ' + nonLetto(a);
    QString testo = titolo + QStringLiteral(" (%1)").arg(conteggio(a.cards, "scheda", "schede"));
    const QStringList problemi = problemiArchivio(a);
    const QStringList note = noteArchivio(a);
    // Notes do not count as problems: an archive with notes only still says "nessun problema." and
    // then lists the notes.
    if (problemi.isEmpty())
        testo += QStringLiteral(": nessun problema.");
    else
        testo += u':';
    for (const QString& r : problemi)
        testo += u'\n' + kPunto + r;
    for (const QString& r : note)
        testo += u'\n' + kPunto + QStringLiteral("Nota: ") + r;
    return testo;
}

} // namespace

QString testoVoce(Entry entry)
{
    // Other, and any value outside the listed ones, fall through to the generic "file speciale".
    switch (entry) {
    case Entry::Missing:
        return QStringLiteral("nome vuoto");
    case Entry::File:
        return QStringLiteral("file");
    case Entry::Folder:
        return QStringLiteral("cartella");
    case Entry::Link:
        return QStringLiteral("collegamento simbolico");
    case Entry::Fifo:
        return QStringLiteral("FIFO (una «pipe» con nome)");
    case Entry::Device:
        return QStringLiteral("file di dispositivo");
    case Entry::Socket:
        return QStringLiteral("socket");
    case Entry::Other:
        break;
    }
    return QStringLiteral("file speciale");
}

QString esitoVerifica(const Report& report)
{
    const qint64 problemi = report.problems();
    if (problemi == 0)
        return QStringLiteral("Nessun problema: la collezione è integra.");
    // The singular and plural differ in both verb and noun, so the two phrases are written out
    // separately.
    QString testo = problemi == 1 ? QStringLiteral("Trovato 1 problema.")
                                  : QStringLiteral("Trovati %1 problemi.").arg(numero(problemi));
    // The repairable remark is added only when there are problems, since zero problems returned
    // earlier.
    if (report.repairable())
        testo += QStringLiteral(" Una parte si può riparare in sicurezza con «Ripara».");
    return testo;
}

QString testoVerifica(const Report& report)
{
    QStringList paragrafi;
    QString controllati =
        QStringLiteral("Controllati %1 (%2)")
            .arg(conteggio(static_cast<qint64>(report.archives.size()), "archivio", "archivi"),
                 conteggio(report.cards(), "scheda", "schede"));
    // Three cases: photos not read in full (only their presence was checked), photos read but none
    // found, or photos read with a count.
    if (!report.photosChecked)
        controllati += QStringLiteral("; delle foto è stata controllata solo la presenza.");
    else if (report.photos() == 0)
        controllati += QStringLiteral("; nessuna foto da leggere.");
    else
        controllati += QStringLiteral(" e %1, lette per intero.").arg(conteggio(report.photos(), "foto", "foto"));
    paragrafi << controllati;
    for (const ArchiveReport& a : report.archives)
        paragrafi << paragrafoArchivio(a);

    // Only an entry of another kind gets a paragraph; a missing folder or a real folder gets none.
    if (report.photoFolder != Entry::Folder && report.photoFolder != Entry::Missing)
        paragrafi << QStringLiteral("La cartella delle foto «Foto_Vinili» è un %1: il programma non vi legge e non vi "
                                    "scrive nulla, e le foto non sono state controllate.")
                         .arg(testoVoce(report.photoFolder));
    if (report.documentFolder != Entry::Folder && report.documentFolder != Entry::Missing)
        paragrafi << QStringLiteral("La cartella dei documenti allegati «Documenti_Allegati» è un %1: il programma "
                                    "non vi legge e non vi scrive nulla.")
                         .arg(testoVoce(report.documentFolder));
    QStringList estranei;
    for (const verifica::Foreign& f : report.foreign)
        if (f.path != QLatin1String("Foto_Vinili") && f.path != QLatin1String("Documenti_Allegati"))
            estranei << kPunto + virgolette(f.path) + QStringLiteral(": ") + testoVoce(f.entry);
    if (!estranei.isEmpty())
        paragrafi << QStringLiteral("Al posto di file della collezione ci sono collegamenti o file speciali, che il "
                                    "programma non legge e non sovrascrive mai (possono essere stati messi da un "
                                    "altro utente della cartella condivisa): conviene eliminarli o sostituirli con "
                                    "i file giusti, ad esempio da un backup.\n") +
                         estranei.join(u'\n');
    // Each orphan journal gets its own paragraph.
    for (const QString& j : report.orphanJournals)
        paragrafi << QStringLiteral("Il file %1 è la traccia di un salvataggio interrotto di un archivio che non c'è "
                                    "più: non serve a nulla e si può eliminare.")
                         .arg(virgolette(j));
    // The subject and verb change with the count, so one photo and many photos are worded
    // separately; dimensione gives the space they take up.
    if (report.orphanPhotos > 0)
        paragrafi << QStringLiteral("Nota: nella cartella delle foto %1 a nessuna scheda (%2): sono di archivi "
                                    "eliminati o di schede che non esistono. Se si crea un archivio con lo stesso "
                                    "nome, compariranno sulle sue schede.")
                         .arg(report.orphanPhotos == 1 ? QStringLiteral("1 foto non appartiene")
                                                       : numero(report.orphanPhotos) +
                                                             QStringLiteral(" foto non appartengono"),
                              dimensione(report.orphanPhotoBytes));
    if (report.staleTemporaries > 0)
        paragrafi << QStringLiteral("Nota: %1 di salvataggi interrotti (%2): %3 alla prossima apertura di un "
                                    "archivio.")
                         .arg(report.staleTemporaries == 1
                                  ? QStringLiteral("resta 1 file temporaneo")
                                  : QStringLiteral("restano %1 file temporanei").arg(numero(report.staleTemporaries)),
                              dimensione(report.staleTemporaryBytes),
                              report.staleTemporaries == 1 ? QStringLiteral("viene eliminato")
                                                           : QStringLiteral("vengono eliminati"));
    // Paragraphs are separated by a blank line, and the items inside them by single line breaks.
    return paragrafi.join(QStringLiteral("\n\n"));
}

QString domandaRiparazione(const Report& report)
{
    QStringList azioni;
    for (const ArchiveReport& a : report.archives) {
        // Uses the same two conditions as riparaCollezione: a complete journal is rolled back, and
        // a torn tail is moved only when there is no journal at all, so a tail beside a torn
        // journal is not offered.
        if (a.journal == Journal::Complete)
            azioni << kPunto + QStringLiteral("archivio %1: la scheda del salvataggio interrotto e le sue foto "
                                              "tornano come erano prima.")
                                   .arg(virgolette(a.name));
        else if (a.tailBytes > 0 && a.journal == Journal::None)
            azioni << kPunto + QStringLiteral("archivio %1: i %2 della scheda incompleta vengono spostati nella "
                                              "cartella «Ripristino_…» dentro la cartella del programma.")
                                   .arg(virgolette(a.name), conteggio(a.tailBytes, "byte", "byte"));
    }
    // Lines here end in \r\n, unlike the report's \n.
    return QStringLiteral("Si vogliono fare queste riparazioni?\r\n\r\n") + azioni.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nNient'altro viene modificato: i byte spostati restano conservati, e le schede e "
                          "le foto intere non vengono toccate.");
}

Riparazione riparaCollezione(const QString& programFolder, const Report& report, const QString& cartellaSicurezza)
{
    Riparazione esito;
    for (const ArchiveReport& a : report.archives) {
        if (a.journal == Journal::Complete) {
            // rollBack reports success as a bool, and the archive's name goes to the matching
            // list.
            if (verifica::rollBack(programFolder, a.file))
                esito.ripristinati << a.name;
            else
                esito.nonRiusciti << a.name;
        } else if (a.tailBytes > 0 && a.journal == Journal::None) {
            // moveTornTail returns where the bytes went, or an empty string when it could not move
            // them.
            const QString dove = verifica::moveTornTail(programFolder, a.file, cartellaSicurezza);
            if (dove.isEmpty())
                esito.nonRiusciti << a.name;
            else
                esito.codeSpostate << dove;
        }
    }
    // Archives that need no repair appear in none of the three lists.
    return esito;
}

QString testoRiparazione(const Riparazione& r)
{
    QStringList righe;
    // A failure first: the message is then a warning, which begins with it.
    for (const QString& nome : r.nonRiusciti)
        righe << QStringLiteral("Attenzione: l'archivio %1 non è stato riparato, perché un altro programma lo sta "
                                "usando oppure mancano i privilegi di scrittura nella cartella del programma. "
                                "Riprovare tra qualche istante.")
                     .arg(virgolette(nome));
    // Next come the rolled-back archives, then where each torn tail went, each as its own
    // paragraph separated by a blank line.
    for (const QString& nome : r.ripristinati)
        righe << QStringLiteral("Archivio %1: il salvataggio interrotto è stato annullato, la scheda e le sue foto "
                                "sono tornate come erano prima.")
                     .arg(virgolette(nome));
    for (const QString& dove : r.codeSpostate)
        righe << QStringLiteral("I byte della scheda incompleta sono stati spostati in %1, dentro la cartella del "
                                "programma.")
                     .arg(virgolette(dove));
    return righe.join(QStringLiteral("\r\n\r\n"));
}
