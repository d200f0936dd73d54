/*
 * Holds the text of every help topic. Each guida function builds its GuidaTopic once, in a
 * function-local static, and returns a reference to it that stays valid for the whole run.
 * guidaArgomento maps the short topic names, which windows register for F1 and the help buttons,
 * to those functions. guidaArgomenti lists every topic in the order the PDF guide prints them, and
 * testoGuida joins a topic's paragraphs into the single body the help window shows. The help
 * window and the PDF writer read the same GuidaTopic, so a paragraph changed here changes both.
 */
#include "app/GuidaTopics.h"

// The help bodies are plain prose, one string per paragraph.

QString passwordIniziale()
{
    // The initial password comes from the build-time macro GP_INITIAL_PASSWORD. QStringLiteral
    // accepts only a string literal, so the macro must expand to a quoted string or the build
    // fails. guidaAvvio puts this value into its paragraph about the first start.
    return QStringLiteral(GP_INITIAL_PASSWORD);
}

// This is the start screen's topic, under the key "avvio". TTastoGuida in Groovarium.cpp falls
// back to it for any window that registered no topic, and it is the first topic of the PDF. Its
// paragraphs summarise most other topics, so a change of behaviour described elsewhere usually
// needs a matching change here.
const GuidaTopic& guidaAvvio()
{
    // The static is built on the first call only. C++ guarantees this initialisation runs once
    // even if two threads call at the same moment, and the object lives until the program exits,
    // so the pointers handed out by guidaArgomento and guidaArgomenti stay valid. The .arg on the
    // password paragraph therefore also runs once. The text always names the initial password,
    // never one the user has set since. The figures stated here (three attached files, ten search
    // keys, 30 days before a backup is suggested) are repeated in other topics and must be changed
    // in every place together.
    static const GuidaTopic topic{
        QStringLiteral("Uno sguardo a Groovarium Pro"),
        {
            QStringLiteral("Groovarium Pro è il programma pensato per chi colleziona dischi in vinile: permette di "
                           "catalogare ogni disco della propria raccolta in una scheda completa di dati, fotografie "
                           "e documenti, e di ritrovarlo in pochi istanti."),
            QStringLiteral("Il programma gestisce un numero illimitato di archivi: si può dedicare un archivio a "
                           "ogni genere musicale, a ogni mobile della discoteca o a ogni collezione. La finestra di "
                           "ricerca, oltre a trovare i dischi, stampa il riepilogo dei risultati."),
            QStringLiteral("La schermata iniziale presenta due aree di lavoro: a sinistra \"Crea nuovo archivio\", "
                           "per preparare un archivio vuoto a cui dare un nome; a destra \"Apri archivio "
                           "esistente\", per scegliere dall'elenco l'archivio su cui lavorare. Sotto di esse si "
                           "trovano \"Backup della collezione\", \"Ripristina da backup\", \"Verifica collezione\" e la "
                           "data dell'ultimo backup."),
            QStringLiteral("Tutti i dati si trovano nella cartella in cui è installato il programma: gli archivi, "
                           "le fotografie dei dischi e i documenti allegati. Con \"Backup della collezione\" tutta la "
                           "collezione si salva in un unico file, riletto e verificato, su una chiavetta USB o su un "
                           "altro disco; con \"Ripristina da backup\" la si recupera senza perdere nulla di ciò che "
                           "la cartella contiene in quel momento. \"Verifica collezione\" controlla che ogni "
                           "archivio e ogni foto si leggano per intero e dice, in un rapporto, che cosa va "
                           "sistemato."),
            QStringLiteral("Per creare un archivio si sceglie \"Crea nuovo archivio\", si scrive il nome e si preme "
                           "\"Applica e chiudi\". Conviene usare nomi completi e descrittivi, ad esempio \"Rock "
                           "anni 70\" oppure \"Jazz - prime stampe\": il nome compare nell'elenco degli archivi e "
                           "nell'intestazione della scheda."),
            QStringLiteral("Per aprire un archivio si sceglie \"Apri archivio esistente\", si seleziona il nome "
                           "nell'elenco e si preme \"Apri archivio\". Dalla stessa finestra, con l'icona del "
                           "cestino, si elimina l'archivio selezionato: l'eliminazione non può essere annullata."),
            QStringLiteral("Ogni disco occupa una scheda. Nella scheda si annotano il titolo dell'album, la "
                           "tipologia, l'artista o il gruppo, l'etichetta discografica, i brani principali, l'anno "
                           "di pubblicazione e il valore stimato in euro."),
            QStringLiteral("Completano la scheda il formato, il genere musicale, la rarità, la nazione, la durata "
                           "complessiva, il codice di catalogo, gli eventuali difetti, gli inserti, il colore del "
                           "vinile, il peso, la tiratura, lo stato di conservazione e il luogo in cui il disco è "
                           "custodito."),
            QStringLiteral("Il campo \"Note\" accoglie tutto ciò che non trova posto negli altri campi: una dedica "
                           "sulla copertina, la provenienza del disco, il prezzo pagato. Poiché anche le note si "
                           "possono cercare, è utile scrivervi parole chiave che aiutino a ritrovare il disco."),
            QStringLiteral("Il segno \"In vendita\" indica i dischi che si desidera vendere o scambiare. Il "
                           "riepilogo dei dischi in vendita li elenca tutti insieme, con il loro valore stimato, e "
                           "li stampa in un unico prospetto da portare alle fiere del disco."),
            QStringLiteral("Ogni scheda conserva due fotografie: la copertina e il disco. Le foto si caricano da "
                           "file JPEG o bitmap oppure si scattano direttamente con la webcam collegata al computer."),
            QStringLiteral("Le fotografie vengono adattate automaticamente alla cornice della scheda; un clic sul "
                           "pulsante di ingrandimento mostra la foto a tutto schermo per osservarne ogni "
                           "particolare, ad esempio le scritte incise sul vinile."),
            QStringLiteral("La presentazione (slide show) mostra a tutto schermo, una dopo l'altra, le copertine "
                           "dei dischi dell'archivio aperto: un modo piacevole per sfogliare la collezione."),
            QStringLiteral("La finestra delle copertine mostra l'intera collezione come gli scaffali di un negozio di "
                           "dischi: tutte le copertine affiancate, da ingrandire a piacere e da restringere con un "
                           "filtro mentre si scrive; un doppio clic su una copertina apre la scheda del disco."),
            QStringLiteral("A ogni scheda si possono allegare fino a tre file, ciascuno con una breve descrizione: "
                           "la scansione del retro di copertina, un certificato di autenticità, la ricevuta "
                           "d'acquisto. I file allegati si aprono con un clic."),
            QStringLiteral("La ricerca accetta fino a dieci chiavi contemporaneamente, anche parziali: basta "
                           "scrivere una parte del titolo, dell'artista o di qualunque altro campo. Combinando più "
                           "filtri si restringe l'elenco fino a trovare esattamente i dischi cercati."),
            QStringLiteral("L'intero archivio si può esportare in un foglio di lavoro in formato Excel, da aprire "
                           "con i più comuni programmi di calcolo per elaborare i dati o condividerli."),
            QStringLiteral("La scheda visualizzata si stampa su un foglio con la fotografia della copertina, oppure "
                           "se ne controlla prima l'anteprima di stampa. Anche gli elenchi della ricerca e dei "
                           "dischi in vendita si stampano in forma di riepilogo. Le statistiche della collezione "
                           "mostrano quanti dischi contiene l'archivio e quanto vale, per genere, decennio, rarità e "
                           "stato di conservazione; da lì si stampa, o si salva in PDF, l'inventario per "
                           "l'assicurazione, con le copertine, i subtotali per genere e la firma del proprietario."),
            QStringLiteral("Groovarium Pro può essere installato in una cartella condivisa della rete locale: in "
                           "questo modo più computer consultano gli stessi archivi. È bene che un solo utente alla "
                           "volta modifichi le schede di un archivio."),
            QStringLiteral("L'accesso al programma è protetto da una password, richiesta a ogni avvio. La password "
                           "si può cambiare in qualunque momento dalla finestra di accesso con il pulsante "
                           "\"Cambia password\"; le lettere minuscole e maiuscole non accentate sono considerate "
                           "uguali."),
            QStringLiteral("Al primo avvio la password da utilizzare è \"%1\": si consiglia di sostituirla subito con "
                           "una password personale, facile da ricordare ma difficile da indovinare.")
                .arg(passwordIniziale()),
            QStringLiteral("Il programma funziona anche da una chiavetta USB: basta copiarvi la cartella del "
                           "programma e avviarlo da lì. Una chiavetta o un disco esterno sono anche il posto giusto "
                           "per il backup della collezione: la schermata iniziale ricorda quando è stato fatto "
                           "l'ultimo e ne suggerisce uno nuovo dopo 30 giorni."),
            QStringLiteral("In sintesi: si crea un archivio, lo si apre, si compilano le schede con fotografie e "
                           "allegati, e poi si cerca, si stampa e si esporta. Buon ascolto e buona catalogazione con "
                           "Groovarium Pro!"),
        }};
    // The reference points at the static, so it outlives the call and every call returns the same
    // address.
    return topic;
}

// This is the topic for creating, opening and deleting archives, under the key "archivi", and the
// second topic of the PDF.
const GuidaTopic& guidaArchivi()
{
    // The paragraphs restate how an archive is named: the VIN extension, the characters refused in
    // a name, and that deletion is final. A change to any of these in the archive code has to be
    // mirrored here.
    static const GuidaTopic topic{
        QStringLiteral("Creazione e apertura archivi vinili"),
        {
            QStringLiteral("Dalla schermata iniziale si accede alle due aree di lavoro: \"Crea nuovo archivio\" "
                           "prepara un archivio vuoto, \"Apri archivio esistente\" mostra l'elenco degli archivi "
                           "già creati."),
            QStringLiteral("Tutti gli archivi si trovano nella cartella di installazione del programma, insieme "
                           "alle fotografie e ai documenti allegati. Per una copia di sicurezza si usa \"Backup della "
                           "collezione\" nella schermata iniziale, che salva tutto in un unico file verificato; "
                           "\"Ripristina da backup\" la riporta nella cartella."),
            QStringLiteral("Per creare un archivio si scrive il nome nella casella: il programma crea nella "
                           "cartella di installazione un file con quel nome e l'estensione VIN, ad esempio \"Rock "
                           "anni 70.vin\". Alcuni caratteri, come la barra o i due punti, non sono ammessi."),
            QStringLiteral("Si consiglia di dare agli archivi nomi completi e descrittivi, che ne dicano subito il "
                           "contenuto: \"Jazz - prime stampe\" è più chiaro di \"Archivio 2\"."),
            QStringLiteral("Per confermare la creazione si preme \"Applica e chiudi\". L'archivio appena creato è "
                           "vuoto: lo si apre selezionandolo nell'elenco di \"Apri archivio esistente\" e premendo "
                           "\"Apri archivio\"."),
            QStringLiteral("Per eliminare un archivio lo si seleziona nell'elenco e si preme l'icona del cestino. "
                           "Dopo la conferma il file viene cancellato definitivamente: l'operazione non può essere "
                           "annullata."),
        }};
    return topic;
}

// This is the topic of the archive window that shows one card at a time, under the key
// "cartoline", and the fourth topic of the PDF. Lookup goes by key only, so the title shown can
// change without breaking F1.
const GuidaTopic& guidaCartoline()
{
    // The field list, the three attachments and the webcam steps quote the card's labels
    // ("Sfoglia", "Accendi webcam", "Cattura foto", "Importa foto in scheda"). Renaming a button
    // on the card means editing the matching sentence here.
    static const GuidaTopic topic{
        QStringLiteral("App Archivio Vinili"),
        {
            QStringLiteral("La finestra dell'archivio mostra una scheda alla volta: con i pulsanti di navigazione si "
                           "scorrono i dischi già catalogati, mentre una scheda vuota permette di inserire un nuovo "
                           "disco."),
            QStringLiteral("I campi della scheda raccolgono titolo, tipologia, artista, etichetta, brani principali, "
                           "anno, valore stimato in euro, formato, genere, rarità, nazione, durata, codice di "
                           "catalogo, difetti, inserti, colore del vinile, peso, tiratura, stato di conservazione e "
                           "collocazione."),
            QStringLiteral("Il campo \"Note\" è libero: vi si possono scrivere osservazioni e parole chiave, che la "
                           "ricerca troverà come tutti gli altri campi."),
            QStringLiteral("Il segno \"In vendita\" inserisce il disco nel riepilogo dei dischi in vendita, che si "
                           "apre e si stampa dall'apposito pulsante."),
            QStringLiteral("Le fotografie della copertina e del disco si caricano con \"Sfoglia\" da un file JPEG o "
                           "bitmap, oppure con la webcam: \"Accendi webcam\", \"Cattura foto\" e infine \"Importa "
                           "foto in scheda\". Le foto vengono conservate quando si salva la scheda."),
            QStringLiteral("Le foto si adattano alla cornice della scheda; il pulsante di ingrandimento le mostra a "
                           "tutto schermo, e un clic sulla foto, Invio o Esc le richiudono."),
            QStringLiteral("La presentazione mostra a tutto schermo le copertine di tutti i dischi dell'archivio, una "
                           "dopo l'altra."),
            QStringLiteral("Con il pulsante a forma di graffetta si allegano alla scheda fino a tre file, ciascuno con "
                           "una descrizione."),
            QStringLiteral("La ricerca trova i dischi con una o più chiavi anche parziali; un doppio clic su un "
                           "risultato, oppure Invio o la barra spaziatrice sulla voce scelta, apre la relativa scheda."),
            QStringLiteral("L'archivio si esporta in un foglio Excel; la scheda visualizzata si stampa con la foto "
                           "della copertina o se ne mostra l'anteprima di stampa."),
        }};
    return topic;
}

// This is the Excel export topic, under the key "esportazione", and the sixth topic of the PDF.
const GuidaTopic& guidaEsportazione()
{
    // The second paragraph describes the question asked after the file is written: answering Sì
    // opens the file. A change to that dialog must be mirrored here.
    static const GuidaTopic topic{
        QStringLiteral("Esportazione archivio vinili in Excel"),
        {
            QStringLiteral("L'esportazione produce un foglio di lavoro in formato XLS con tutte le schede "
                           "dell'archivio aperto, che i più comuni programmi di calcolo sono in grado di aprire."),
            QStringLiteral("Facendo clic sull'icona del foglio di calcolo nella finestra con la griglia, il "
                           "programma scrive il file; se alla domanda che segue si risponde Sì, il file si apre "
                           "immediatamente."),
            QStringLiteral("Una volta aperto nel programma di calcolo, il foglio può essere salvato con il nome e "
                           "nella cartella che si preferiscono."),
        }};
    return topic;
}

// This is the CSV import topic, under the key "importazione". It is defined after the export topic
// but printed third in the PDF, because the PDF order comes only from guidaArgomenti.
const GuidaTopic& guidaImportazione()
{
    // The third and fifth paragraphs describe what the csv namespace reads: a comma or semicolon
    // as separator, and a file that mixes UTF-8 and Windows-1252 read line by line, which Table
    // reports as Encoding::Mixed. The fourth paragraph lists which rows the preview flags and how
    // a repeated row is excluded, so a change to those rules has to be reflected there.
    static const GuidaTopic topic{
        QStringLiteral("Importazione di una collezione da file CSV"),
        {
            QStringLiteral("Chi tiene già la propria collezione su Discogs o in un foglio di calcolo può portarla in "
                           "Groovarium Pro senza riscriverla: nella finestra \"Apri archivio esistente\" il "
                           "pulsante \"Importa...\" legge un file CSV e crea un nuovo archivio con una scheda per "
                           "ogni riga del file."),
            QStringLiteral("Il file che Discogs produce esportando la collezione viene riconosciuto da solo e ogni "
                           "colonna finisce nel campo giusto: le condizioni del disco e della copertina diventano lo "
                           "stato di conservazione, ad esempio \"Disco VG+ / Copertina NM\", e il numero della "
                           "pubblicazione su Discogs si aggiunge in fondo alle note."),
            QStringLiteral("Da un foglio di calcolo si salva il file in formato CSV, con la virgola o il punto e "
                           "virgola come separatore. Nell'anteprima si sceglie per ogni colonna del file il campo "
                           "della scheda che la riceve, oppure nessun campo; se la prima riga contiene i nomi delle "
                           "colonne, non diventa una scheda."),
            QStringLiteral("L'anteprima mostra ogni riga come verrà salvata ed evidenzia le righe con testi più lunghi "
                           "del campo, che vengono tagliati, quelle con caratteri che l'archivio non può contenere, "
                           "salvati come punto interrogativo, quelle che ripetono un disco già presente nel file (per "
                           "Discogs la stessa pubblicazione, per gli altri file tutti i campi uguali) e quelle con un "
                           "valore che non è un importo, salvato così com'è. Con le apposite caselle queste righe si "
                           "possono escludere dall'importazione; una riga ripetuta resta esclusa solo se la sua prima "
                           "copia viene importata."),
            QStringLiteral("Il valore si legge anche con il simbolo o la sigla della valuta (\"€ 30\", \"12,5 $\", "
                           "\"EUR 20\") e con i punti delle migliaia (\"1.250,00\"). Un file che mescola le codifiche "
                           "UTF-8 e Windows-1252 viene letto riga per riga, e l'anteprima lo segnala."),
            QStringLiteral("Si scrive il nome del nuovo archivio e si preme \"Crea archivio\": l'archivio compare "
                           "nell'elenco solo quando tutte le schede sono state scritte. Se l'importazione viene "
                           "interrotta o non riesce, non resta nessun archivio a metà."),
            QStringLiteral("Le schede importate non sono in vendita, hanno il valore stimato \"0,00\" quando il file "
                           "non ne indica uno e non hanno fotografie: si completano poi aprendo l'archivio."),
        }};
    return topic;
}

// This is the cover-wall topic, under the key "copertine". It is the last entry of the lookup
// table but the fifth topic of the PDF.
const GuidaTopic& guidaCopertine()
{
    // The shortcuts listed here (Ctrl with the wheel, Ctrl + and Ctrl -, Invio, Esc, Ctrl+F, the
    // arrows, Pagina su, Pagina giù, Inizio and Fine) are the cover window's keys as the help
    // states them. Changing a shortcut there means changing this text.
    static const GuidaTopic topic{
        QStringLiteral("Le copertine della collezione"),
        {
            QStringLiteral("Il pulsante \"Copertine\" della finestra dell'archivio mostra tutti i dischi dell'archivio "
                           "aperto come una parete di copertine, nell'ordine in cui sono stati archiviati, con il "
                           "titolo e l'artista sotto ciascuna. Dalla finestra di ricerca e dal riepilogo dei dischi in "
                           "vendita, il pulsante \"Copertine\" mostra le copertine dei soli dischi dell'elenco."),
            QStringLiteral("Per ogni disco compare la foto della copertina; se la scheda non ne ha una, la foto del "
                           "disco; altrimenti un'immagine vuota con la scritta \"Nessuna foto\"."),
            QStringLiteral("Nella casella \"Filtro\" si scrive una parte del titolo, dell'artista, dell'etichetta, del "
                           "codice di catalogo o del genere: mentre si scrive restano solo le copertine dei dischi che "
                           "la contengono, senza distinguere tra maiuscole e minuscole. Il numero delle copertine "
                           "mostrate si legge in basso a destra."),
            QStringLiteral("Il cursore \"Dimensione\" ingrandisce o rimpicciolisce le copertine; lo stesso fanno la "
                           "rotella del mouse tenendo premuto il tasto Ctrl e i tasti Ctrl + e Ctrl -."),
            QStringLiteral(
                "Un doppio clic su una copertina, oppure il tasto Invio, apre la scheda del disco nella "
                "finestra dell'archivio. Con le frecce, Pagina su, Pagina giù, Inizio e Fine ci si sposta "
                "tra le copertine; la riga in basso dice titolo, artista, anno e valore della copertina "
                "scelta o indicata dal mouse. Ctrl+F porta alla casella del filtro, Esc chiude la finestra."),
            QStringLiteral("Le miniature delle copertine si preparano in sottofondo la prima volta e si conservano "
                           "nella cartella delle miniature del computer, la stessa che usano i programmi di gestione "
                           "dei file: le volte successive la parete compare subito, e le stesse miniature servono "
                           "all'inventario per l'assicurazione. Mentre il lavoro procede, in basso si legge quante "
                           "miniature sono pronte, e intanto si può scorrere e scegliere liberamente. Se una foto "
                           "cambia, la sua miniatura si rifà da sola; cancellare la cartella delle miniature non fa "
                           "perdere nulla."),
        }};
    return topic;
}

// This is the statistics topic, under the key "statistiche", and the seventh topic of the PDF.
const GuidaTopic& guidaStatistiche()
{
    // The last paragraph says F1 opens this page. That holds only while the statistics window
    // registers "statistiche" as its help topic.
    static const GuidaTopic topic{
        QStringLiteral("Statistiche della collezione"),
        {
            QStringLiteral("La finestra delle statistiche si apre dalla finestra dell'archivio con il pulsante del "
                           "grafico e legge tutte le schede dell'archivio aperto, senza modificarne nessuna."),
            QStringLiteral("In alto si leggono il numero dei dischi, il valore complessivo della collezione, il "
                           "valore medio e quello del disco più prezioso, e quanti dischi sono segnati come in "
                           "vendita."),
            QStringLiteral("Le schede in basso raccolgono i dischi per genere musicale, per decennio di uscita, per "
                           "rarità e per stato di conservazione, con il numero dei dischi e il loro valore; i "
                           "generi e i decenni sono anche disegnati in un grafico."),
            QStringLiteral("Se il valore stimato di alcune schede non si riesce a leggere, ad esempio \"circa 40\", "
                           "la finestra lo segnala e ne elenca le schede, che non entrano nei totali: basta "
                           "correggere il valore nella scheda e salvarla."),
            QStringLiteral("Il pulsante dell'inventario apre la finestra da cui si stampa l'inventario della "
                           "collezione per l'assicurazione. Con la tastiera si passa da un pulsante all'altro con "
                           "Tab e si preme con la barra spaziatrice o con Invio; F1 apre questa pagina."),
        }};
    return topic;
}

// This is the insurance inventory topic, under the key "inventario", and the eighth topic of the
// PDF.
const GuidaTopic& guidaInventario()
{
    // The paragraphs describe the layout of the printed inventory: grouping by genre with
    // subtotals, page numbering, the owner's name remembered between uses, and the option to leave
    // out thumbnails. A change to the inventory output must be mirrored here.
    static const GuidaTopic topic{
        QStringLiteral("Inventario per l'assicurazione"),
        {
            QStringLiteral("L'inventario elenca tutti i dischi dell'archivio aperto in un documento da consegnare "
                           "all'assicurazione: per ogni disco la miniatura della copertina, la posizione in "
                           "archivio, titolo e artista, etichetta e codice di catalogo, anno, stato di "
                           "conservazione e valore stimato."),
            QStringLiteral("I dischi sono raggruppati per genere musicale, ciascun genere con il proprio subtotale; "
                           "in fondo si trovano il totale generale, il luogo, la data e lo spazio per la firma del "
                           "proprietario. Ogni pagina porta il proprio numero e il numero totale delle pagine."),
            QStringLiteral("La prima volta il programma chiede il nome del proprietario da stampare "
                           "nell'intestazione e lo ricorda per le volte successive; con il pulsante apposito lo si "
                           "può cambiare in qualunque momento."),
            QStringLiteral("L'inventario si stampa, si controlla prima nell'anteprima di stampa oppure si salva in un "
                           "file PDF da inviare per posta elettronica. Per gli archivi molto grandi le miniature "
                           "delle copertine si possono escludere, per un documento più breve."),
            QStringLiteral("Le schede il cui valore non si riesce a leggere compaiono nell'elenco con il valore "
                           "segnalato come non leggibile e non entrano nei totali: conviene correggerle prima di "
                           "stampare l'inventario."),
        }};
    return topic;
}

// This is the backup topic, under the key "backup", and the ninth topic of the PDF.
const GuidaTopic& guidaBackup()
{
    // "Foto_Vinili" names a real folder of the collection, and the 30-day reminder appears in
    // guidaAvvio as well. If either changes in the backup code or on the start screen, both topics
    // need editing.
    static const GuidaTopic topic{
        QStringLiteral("Backup della collezione"),
        {
            QStringLiteral("Con \"Backup della collezione\", nella schermata iniziale, tutta la collezione finisce "
                           "in un unico file ZIP: gli archivi con tutte le schede, le fotografie dei dischi, i "
                           "documenti allegati, la password di accesso e le impostazioni. Il file si chiama ad "
                           "esempio \"Groovarium_Pro_backup_2024-03-24_1030.zip\" e si salva dove si preferisce."),
            QStringLiteral("Conviene salvare il backup su una chiavetta USB o su un disco esterno, e tenerne una copia "
                           "lontano dal computer: un backup che sta sullo stesso disco della collezione si perde "
                           "insieme a essa. Per questo il programma non lo salva nella propria cartella. La cartella "
                           "scelta viene ricordata per il backup successivo."),
            QStringLiteral("Il backup si può fare anche mentre altri computer della rete usano gli stessi archivi: "
                           "ogni archivio viene copiato intero, e chi salva una scheda in quel momento attende "
                           "qualche istante che la copia sia finita."),
            QStringLiteral("Durante il backup la finestra mostra il file che viene copiato, quanto è stato fatto e una "
                           "stima del tempo che manca. Alla fine il file viene riletto dal disco e ogni file che "
                           "contiene viene confrontato con l'originale attraverso la sua impronta SHA-256: solo "
                           "allora il backup prende il suo nome e la finestra mostra \"Backup verificato\", con il "
                           "numero di archivi, schede, foto e documenti."),
            QStringLiteral("Se un file della collezione non si può leggere, il backup viene fatto senza di lui e la "
                           "finestra elenca per nome i file mancanti, invece di dire \"Backup verificato\". I nomi "
                           "dei file vengono conservati così come sono, anche con caratteri insoliti, e le "
                           "sottocartelle di \"Foto_Vinili\" fanno parte del backup."),
            QStringLiteral("Il pulsante \"Annulla\" interrompe il backup senza lasciare file a metà; lo stesso "
                           "avviene se il disco si riempie o se la chiavetta viene scollegata. Il backup legge "
                           "soltanto la cartella del programma e non la modifica mai."),
            QStringLiteral("La schermata iniziale dice quando è stato fatto l'ultimo backup verificato e, se non ne "
                           "è mai stato fatto uno o se l'ultimo ha più di 30 giorni, suggerisce di farne uno nuovo."),
        }};
    return topic;
}

// This is the restore topic, under the key "ripristino", and the tenth topic of the PDF.
const GuidaTopic& guidaRipristino()
{
    // The "Ripristino_" folder, followed by the date and time, is named here and in guidaVerifica.
    // The penultimate paragraph describes the resume on the next start that TGroovarium::start
    // performs through backup::resumeInterruptedRestore.
    static const GuidaTopic topic{
        QStringLiteral("Ripristino da backup"),
        {
            QStringLiteral("Con \"Ripristina da backup\", nella schermata iniziale, si sceglie un file di backup "
                           "creato da Groovarium Pro. Prima di scrivere qualunque cosa il programma lo rilegge per "
                           "intero e controlla ogni file con la sua impronta: un backup danneggiato, incompleto o "
                           "alterato viene rifiutato e la cartella del programma resta com'è."),
            QStringLiteral("La finestra mostra la data del backup e gli archivi che contiene, ciascuno con il numero "
                           "delle schede e il confronto con l'archivio dello stesso nome presente nella cartella del "
                           "programma: più recente, meno recente, uguale oppure non presente."),
            QStringLiteral("Si può ripristinare tutto il backup oppure solo gli archivi scelti nell'elenco: in questo "
                           "caso tornano gli archivi scelti, le loro fotografie e i documenti allegati alle loro "
                           "schede. Gli archivi che si trovano nella cartella ma non nel backup restano come sono."),
            QStringLiteral("Il ripristino non fa perdere nulla: ogni file della cartella del programma che verrebbe "
                           "sostituito viene prima spostato nella cartella \"Ripristino_\" seguita dalla data e "
                           "dall'ora, dentro la cartella del programma, da dove lo si può recuperare in qualunque "
                           "momento."),
            QStringLiteral("Se il ripristino non riesce a metà, ad esempio perché il disco si è riempito, oppure viene "
                           "annullato, tutto ciò che era stato spostato torna al suo posto e la cartella del "
                           "programma resta com'era prima."),
            QStringLiteral("Se il programma viene chiuso a forza o il computer si spegne durante il ripristino, al "
                           "successivo avvio il ripristino viene portato a termine, se tutti i file del backup erano "
                           "già stati scritti, oppure annullato, e un messaggio dice quale delle due cose è "
                           "avvenuta: non manca mai un file senza che lo si sappia."),
            QStringLiteral("Se un altro computer della rete salva un archivio durante il ripristino, il salvataggio "
                           "finisce prima dello scambio, e le sue schede si trovano nella copia spostata nella "
                           "cartella \"Ripristino_\" (il messaggio finale lo dice), oppure aspetta e finisce "
                           "nell'archivio ripristinato."),
            QStringLiteral("Le chiavette USB (FAT, exFAT) e molte cartelle di rete non distinguono le maiuscole dalle "
                           "minuscole: se il backup contiene due documenti come \"Ricevuta.pdf\" e "
                           "\"RICEVUTA.PDF\", il secondo viene ripristinato come \"Ricevuta (2).pdf\" e le schede "
                           "che lo citano vengono aggiornate; due archivi o due fotografie con nomi così non si "
                           "possono tenere entrambi, e il ripristino viene rifiutato prima di scrivere qualsiasi "
                           "cosa."),
        }};
    return topic;
}

// This is the collection check topic, under the key "verifica". It is the eleventh and last topic
// of the PDF and of guidaArgomenti.
const GuidaTopic& guidaVerifica()
{
    // The quoted labels "Ripara" and "Leggi ogni foto per intero" name controls of the check
    // window, and "Ripristino_" matches the folder named in guidaRipristino. Renaming any of them
    // means editing this text.
    static const GuidaTopic topic{
        QStringLiteral("Verifica collezione"),
        {
            QStringLiteral("Con \"Verifica collezione\", nella schermata iniziale, il programma controlla tutta la "
                           "collezione, come un medico che fa un controllo generale: legge ogni archivio fino "
                           "all'ultimo byte e ogni foto fino alla fine, e alla fine mostra un rapporto che dice che "
                           "cosa ha trovato, con i numeri. La verifica non modifica nulla."),
            QStringLiteral("Di ogni archivio si controlla che sia fatto di schede intere, che nessun campo dichiari "
                           "più caratteri di quanti ne può contenere e che il segno \"In vendita\" sia \"Sì\" "
                           "oppure \"No\". Una scheda che non rispetta queste regole è stata danneggiata, ad "
                           "esempio da un'interruzione di corrente durante il salvataggio o da una copia fatta male."),
            QStringLiteral("Delle foto si controlla che ogni scheda abbia le sue, copertina e disco, e che ogni "
                           "foto sia completa fino all'ultimo byte: una foto copiata solo in parte, o rovinata da una "
                           "chiavetta scollegata troppo presto, viene segnalata. Per non impiegare troppo tempo con "
                           "migliaia di foto, la verifica non le ridisegna: ne legge l'intestazione e ne segue la "
                           "struttura fino al segno di fine. Togliendo \"Leggi ogni foto per intero\" si "
                           "controlla solo che le foto ci siano. Una scheda senza nessuna foto, ad esempio una scheda "
                           "importata da un elenco, non è un problema."),
            QStringLiteral("Il rapporto indica anche le foto che non appartengono a nessuna scheda (di solito di "
                           "archivi eliminati), i file temporanei rimasti da salvataggi interrotti, che il programma "
                           "elimina da sé alla prossima apertura di un archivio, e i collegamenti o i file speciali "
                           "che qualcuno ha messo al posto di un archivio, di una foto, della password o delle "
                           "impostazioni: il programma non li apre e non li sovrascrive mai."),
            QStringLiteral("Durante la verifica la finestra mostra l'archivio o la foto che sta controllando e quanta "
                           "parte del lavoro è fatta; \"Annulla\" la interrompe in qualunque momento. Un archivio "
                           "di centomila schede si verifica in meno di un secondo; le foto richiedono più tempo."),
            QStringLiteral("Il pulsante \"Ripara\" compare solo quando c'è qualcosa che si può riparare senza "
                           "perdere nulla, e chiede conferma prima di agire. Un salvataggio rimasto a metà viene "
                           "annullato: la scheda e le sue foto tornano come erano prima. I byte di una scheda "
                           "incompleta alla fine di un archivio vengono spostati in una cartella \"Ripristino_\" "
                           "seguita dalla data e dall'ora, dentro la cartella del programma, e l'archivio torna "
                           "fatto di schede intere. Nient'altro viene modificato: le schede e le foto danneggiate "
                           "vanno corrette a mano dalla scheda, oppure recuperate da un backup."),
        }};
    return topic;
}

// Finds a topic by the key a window registered. The search goes through the table in order and
// compares each key exactly and case-sensitively, so "backup" finds the backup topic while
// "Backup", an empty name or an unknown name returns nullptr. The help callback set up in
// TGroovarium then shows nothing.
const GuidaTopic* guidaArgomento(const QString& nome)
{
    // The table holds function pointers rather than topics, so a lookup builds only the topic it
    // finds. The keys must match the names windows pass to setHelpTopic, such as "avvio", the
    // fallback TTastoGuida uses.
    const std::pair<const char*, const GuidaTopic& (*)()> argomenti[] = {
        {"avvio", &guidaAvvio},           {"archivi", &guidaArchivi},           {"importazione", &guidaImportazione},
        {"cartoline", &guidaCartoline},   {"esportazione", &guidaEsportazione}, {"statistiche", &guidaStatistiche},
        {"inventario", &guidaInventario}, {"backup", &guidaBackup},           {"ripristino", &guidaRipristino}, {"copertine", &guidaCopertine},
        {"verifica", &guidaVerifica},
    };
    // The first matching key wins, so a key repeated further down the table would never be
    // reached.
    for (const auto& [chiave, argomento] : argomenti)
        if (nome == QLatin1String(chiave))
            return &argomento();
    // This is reached only when no key matched, and the caller must check for it.
    return nullptr;
}

// Returns every topic in the order the PDF prints them. Calling it builds all eleven statics, so
// the first PDF written builds each topic not yet shown. Each topic of the lookup table appears
// here exactly once. A topic added to only one of the two lists can then be reached by name but is
// left out of the PDF, or the reverse.
std::vector<const GuidaTopic*> guidaArgomenti()
{
    // This order, not the order of the definitions above, decides the sequence of chapters in the
    // PDF.
    return {&guidaAvvio(),      &guidaArchivi(),      &guidaImportazione(), &guidaCartoline(),
            &guidaCopertine(),  &guidaEsportazione(), &guidaStatistiche(),  &guidaInventario(),
            &guidaBackup(),     &guidaRipristino(),
            &guidaVerifica()};
}

// Joins the paragraphs with a blank line between each pair, without a trailing separator. For
// example, paragraphs "A" and "B" become "A\r\n\r\nB", which TfrmGuida::mostra turns into
// "A\n\nB". A single paragraph comes back unchanged, and a topic with no paragraphs gives an empty
// body.
QString testoGuida(const GuidaTopic& topic)
{
    // CR LF pairs are used here, and the help window converts them back to plain line feeds before
    // showing the text.
    return topic.paragrafi.join(QStringLiteral("\r\n\r\n"));
}
