/*
 * Turns a Fields record into a card by writing each text into its field of an empty card, so tests
 * can build cards and archives from readable values. titled makes a card that holds only a title
 * and a for-sale mark.
 */
#pragma once

#include "storage/Scheda.h"
#include "support/Files.h"

#include <QString>

#include <vector>

// Cards with the fields that the lists show, and archives written from them.
namespace searchtest {

struct Fields {
    // The first six arguments follow the order of the list line's columns. The for-sale mark
    // defaults to "Sì", and the type comes last because the line does not show it.
    Fields(QString titolo_ = {}, QString editore_ = {}, QString anno_ = {}, QString carta_ = {}, QString mittente_ = {},
           QString valore_ = {}, QString vendita_ = QStringLiteral("Sì"), QString tipologia_ = {})
        : titolo(std::move(titolo_)), editore(std::move(editore_)), anno(std::move(anno_)), carta(std::move(carta_)),
          mittente(std::move(mittente_)), valore(std::move(valore_)), vendita(std::move(vendita_)),
          tipologia(std::move(tipologia_))
    {
    }
    QString titolo;
    QString editore;
    QString anno;
    QString carta;
    QString mittente;
    QString valore;
    QString vendita;
    QString tipologia;
};

inline TScheda card(const Fields& f)
{
    // putText can cut and trim the text, so the card may hold less than the Fields gave; tests
    // that compare lines read the fields back.
    TScheda s = emptyScheda();
    putText(s, Campo::Titolo, f.titolo);
    putText(s, Campo::Editore, f.editore);
    putText(s, Campo::Anno, f.anno);
    putText(s, Campo::Carta, f.carta);
    putText(s, Campo::Mittente, f.mittente);
    putText(s, Campo::Valore, f.valore);
    putText(s, Campo::InVendita, f.vendita);
    putText(s, Campo::Tipologia, f.tipologia);
    return s;
}

inline TScheda titled(const QString& titolo, const QString& vendita = QStringLiteral("Sì"))
{
    Fields f;
    f.titolo = titolo;
    f.vendita = vendita;
    return card(f);
}

using ::writeCards;

} // namespace searchtest
