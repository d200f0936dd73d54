#pragma once

#include "storage/Verifica.h"

#include <QString>
#include <QStringList>

// The texts of "Verifica collezione", made from the checker's report: what a collector
// reads, in Italian, with counts.

// The one line above the report: "Nessun problema: la collezione è integra." or
// "Trovati 3 problemi." with what a repair can do.
QString esitoVerifica(const verifica::Report& report);

// The whole report, one paragraph per archive and one per finding of the folder; lists
// of cards keep the first ones and say how many more there are.
QString testoVerifica(const verifica::Report& report);

// What the safe repairs change, asked before they are made.
QString domandaRiparazione(const verifica::Report& report);

// What the repairs did.
struct Riparazione {
    QStringList ripristinati;  // archives whose interrupted save was rolled back
    QStringList codeSpostate;  // where each torn tail went ("Ripristino_.../Rock.vin.coda")
    QStringList nonRiusciti;   // archives whose repair could not be made
};

// Makes the safe repairs the report offers: a complete journal rolled back, a torn tail
// moved into the safety folder `cartellaSicurezza` (the restore's naming).
Riparazione riparaCollezione(const QString& programFolder, const verifica::Report& report,
                             const QString& cartellaSicurezza);

QString testoRiparazione(const Riparazione& riparazione);

// "collegamento simbolico", "FIFO (pipe con nome)"...: what stands at a name.
QString testoVoce(verifica::Entry entry);
