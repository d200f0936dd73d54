#include "search/CopertineDati.h"

#include "SearchTestCards.h"
#include "search/CopertineVista.h"
#include "support/Fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TScheda scheda(std::initializer_list<std::pair<Campo, const char*>> campi)
{
    TScheda s = emptyScheda();
    for (const auto& [campo, testo] : campi)
        putText(s, campo, QString::fromUtf8(testo));
    return s;
}

// Five cards, each with one word in one field only.
CopertineDati collezione()
{
    CopertineDati dati;
    dati.aggiungi(scheda({{Campo::Titolo, "Kind of Blue"}, {Campo::Editore, "Miles Davis"}, {Campo::Anno, "1959"}}), 1);
    dati.aggiungi(scheda({{Campo::Titolo, "Nevermind"}, {Campo::Serie, "Blue Note"}}), 2);
    dati.aggiungi(scheda({{Campo::Titolo, "Abbey Road"}, {Campo::Destinatario, "PCS 7088"}, {Campo::Carta, "Rock"}}),
                  5);
    dati.aggiungi(scheda({{Campo::Titolo, "Crêuza de mä"},
                          {Campo::Editore, "Fabrizio De André"},
                          {Campo::Note, "blues nelle note"},
                          {Campo::Tipologia, "LP blu"}}),
                  7);
    dati.aggiungi(scheda({{Campo::Titolo, "ROCKABILLY"}, {Campo::Carta, "hard rock"}}), 9);
    return dati;
}

QStringList titoli(const CopertineDati& dati, const std::vector<int>& indici)
{
    QStringList out;
    for (const int i : indici)
        out << dati.testo(i, CopertineDati::Testo::Titolo);
    return out;
}

} // namespace

// The filter box matches as the search window does: parts of the title, artist, label,
// catalogue code and genre, the letters A-Z in either case, the text as typed.
TEST(CopertineFiltro, MatchesTheFiveFieldsAsTheSearchDoes)
{
    const CopertineDati dati = collezione();
    const struct {
        const char* typed;
        QStringList titles;
    } cases[] = {
        {"", {"Kind of Blue", "Nevermind", "Abbey Road", "Crêuza de mä", "ROCKABILLY"}},
        {"   ", {"Kind of Blue", "Nevermind", "Abbey Road", "Crêuza de mä", "ROCKABILLY"}},
        {"BLUE", {"Kind of Blue", "Nevermind"}}, // title, label
        {"davis", {"Kind of Blue"}},             // artist
        {"pcs 70", {"Abbey Road"}},              // catalogue code
        {"rock", {"Abbey Road", "ROCKABILLY"}},  // genre, title
        {"blu", {"Kind of Blue", "Nevermind"}},  // not the type, not the notes
        {"1959", {}},                            // not the year
        {"andré", {"Crêuza de mä"}},             // an accent as stored
        {"ANDRÉ", {}},                           // accented capitals are not folded
        {" blue", {"Kind of Blue"}},             // the blank before counts
        {"blue ", {"Nevermind"}},
        {"€ ≠", {}}, // a character no card can hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(titoli(dati, filtraCopertine(dati, QString::fromUtf8(c.typed))), c.titles);
    }
}

// Typing on only narrows: the wall then looks at the covers it shows, and that must give
// what a fresh filter gives, also when the text is changed rather than extended.
TEST(CopertineFiltro, TypingOnGivesWhatAFreshFilterGives)
{
    const CopertineDati dati = collezione();
    TCopertineModel model(dati);
    for (const char* typed :
         {"b", "bl", "blu", "blue", "blue ", "blue", "Blue N", "", "r", "ro", "rOck", "rock a", "o", "ab", "a"}) {
        SCOPED_TRACE(typed);
        model.filtra(QString::fromUtf8(typed));
        std::vector<int> righe;
        for (int r = 0; r < model.rowCount(); ++r)
            righe.push_back(model.indice(r));
        EXPECT_EQ(righe, filtraCopertine(dati, QString::fromUtf8(typed)));
    }
}

// The wall reads the archive once: every card in archive order, or those of a list; a
// screen reader hears each cover by its title, with what the status line tells.
TEST(CopertineDatiTest, ReadsTheCardsOfTheArchiveOrOfAList)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Prova.vin");
    std::vector<TScheda> cards;
    for (int i = 1; i <= 6; ++i)
        cards.push_back(searchtest::card({QStringLiteral("Disco %1").arg(i), QStringLiteral("Artista %1").arg(i),
                                          QStringLiteral("19%1").arg(70 + i), QString(), QString(),
                                          i == 2 ? QString() : QStringLiteral("%1,50").arg(i)}));
    putText(cards[3], Campo::Titolo, QString());
    ASSERT_TRUE(searchtest::writeCards(path, cards));

    CopertineDati tutte;
    tutte.carica(path);
    ASSERT_EQ(tutte.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tutte.posizione(i), i + 1);
    EXPECT_EQ(tutte.descrizione(0), QStringLiteral("Disco 1 - Artista 1 - 1971 - € 1,50"));
    EXPECT_EQ(tutte.descrizione(1), QStringLiteral("Disco 2 - Artista 2 - 1972"));
    EXPECT_EQ(tutte.descrizione(3), QStringLiteral("(senza titolo) - Artista 4 - 1974 - € 4,50"));

    TCopertineModel model(tutte);
    EXPECT_EQ(model.index(3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("(senza titolo)"));
    EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Disco 1"));
    EXPECT_EQ(model.index(0).data(Qt::AccessibleDescriptionRole).toString(), tutte.descrizione(0));

    CopertineDati elenco;
    const std::vector<int> posizioni = {2, 5, 6, 40};
    elenco.carica(path, &posizioni);
    ASSERT_EQ(elenco.count(), 3);
    EXPECT_EQ(elenco.posizione(1), 5);
    EXPECT_EQ(elenco.testo(1, CopertineDati::Testo::Titolo), QStringLiteral("Disco 5"));

    // The first cards at once, the others by their position until a whole reading comes.
    for (const std::vector<int>* lista : {static_cast<const std::vector<int>*>(nullptr), &posizioni}) {
        SCOPED_TRACE(lista ? "list" : "archive");
        CopertineDati prime;
        prime.carica(path, lista, 2);
        CopertineDati intere;
        intere.carica(path, lista);
        ASSERT_EQ(prime.count(), intere.count());
        EXPECT_FALSE(prime.completa());
        for (int i = 0; i < prime.count(); ++i) {
            EXPECT_EQ(prime.posizione(i), intere.posizione(i));
            EXPECT_EQ(prime.testo(i, CopertineDati::Testo::Titolo),
                      i < 2 ? intere.testo(i, CopertineDati::Testo::Titolo) : QString());
        }
        EXPECT_FALSE(prime.prendiTesti(CopertineDati(tutte)) && lista);
        CopertineDati copia = intere;
        EXPECT_TRUE(prime.prendiTesti(std::move(copia)));
        EXPECT_TRUE(prime.completa());
        EXPECT_EQ(prime.testo(prime.count() - 1, CopertineDati::Testo::Titolo),
                  intere.testo(intere.count() - 1, CopertineDati::Testo::Titolo));
    }
}
