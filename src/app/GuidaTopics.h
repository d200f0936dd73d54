#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A help topic: a one-line title and a body of paragraphs. The topics are fixed texts
// of the program; the help window and the PDF guide both show them.
struct GuidaTopic {
    QString titolo;
    QStringList paragrafi;
};

const GuidaTopic& guidaAvvio();        // start screen
const GuidaTopic& guidaArchivi();      // create-archive window and catalogue
const GuidaTopic& guidaCartoline();    // record editor
const GuidaTopic& guidaEsportazione(); // spreadsheet export
const GuidaTopic& guidaImportazione(); // import of a collection from a CSV file
const GuidaTopic& guidaCopertine();    // the wall of covers
const GuidaTopic& guidaStatistiche();  // collection statistics
const GuidaTopic& guidaInventario();   // insurance inventory
const GuidaTopic& guidaBackup();       // backup of the whole collection
const GuidaTopic& guidaRipristino();   // restore from a backup
const GuidaTopic& guidaVerifica();     // the check of the collection

// The topic a window names for its help ("avvio", "archivi", "importazione",
// "cartoline", "esportazione", "statistiche", "inventario", "backup", "ripristino",
// "copertine", "verifica"); null
// for an unknown name.
const GuidaTopic* guidaArgomento(const QString& nome);

// Every topic, in the order of the PDF guide.
std::vector<const GuidaTopic*> guidaArgomenti();

// The body text: paragraphs joined by one empty line (CR LF CR LF), none at the ends.
QString testoGuida(const GuidaTopic& topic);

// The password written into a new program folder (a build setting).
QString passwordIniziale();
