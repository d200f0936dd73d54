#pragma once

#include "platform/Cp1252.h"
#include "support/Files.h"

#include <QByteArray>
#include <QString>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Files to import, written by hand as a collector's programs write them.

// A Discogs collection export: quoted formats, a disambiguated artist, a release date
// of 0 and a full one, a note with a line break, a doubled quote, Uncategorized.
inline QByteArray discogsCsv()
{
    return QByteArrayLiteral(
        "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date Added,"
        "Collection Media Condition,Collection Sleeve Condition,Collection Notes\r\n"
        "DGC-24425,Nirvana (2),Nevermind,DGC,\"LP, Album, RE\",5,1991,1613227,Grunge,2021-03-14 18:22:05,"
        "Near Mint (NM or M-),Very Good Plus (VG+),\r\n"
        "SHVL 804,Pink Floyd,The Dark Side Of The Moon,Harvest,\"LP, Album\",,1973-03-01,1873013,Uncategorized,"
        "2020-11-02 09:10:44,Very Good Plus (VG+),Very Good (VG),\"Prima stampa UK\r\ncon i due poster\"\r\n"
        "none,Various,\"Il \"\"Meglio\"\" di Sanremo\",Ricordi (3),\"2xLP, Comp\",,0,5550001,Uncategorized,"
        "2019-05-01 12:00:00,Good Plus (G+),Generic,\r\n"
        "PDU 1012,Mina,Del mio meglio,PDU,\"LP, Comp\",4,1971-00-00,2290101,Italiana,2022-01-09 21:15:00,"
        "Mint (M),Not Graded,Regalo di pap\xC3\xA0\r\n");
}

// An Italian spreadsheet saved as CSV: ';' between cells, decimal commas, Windows-1252.
inline QByteArray foglioItalianoCsv()
{
    return cp1252::encode(QStringLiteral("Titolo;Artista;Anno di uscita;Valore stimato;Genere;Note\r\n"
                                         "Crêuza de mä;Fabrizio De André;1984;45,50;Cantautori;"
                                         "\"Prima stampa; copertina apribile\"\r\n"
                                         "La voce del padrone;Franco Battiato;1981;1.250;Pop;Autografo — dedica\r\n"
                                         "Anime salve;Fabrizio De André;01/03/1996;€ 30;Cantautori;\r\n"
                                         ";;;;;\r\n"));
}
