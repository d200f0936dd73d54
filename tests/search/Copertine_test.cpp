#include "search/Copertine.h"

#include "ListWindowFixture.h"
#include "editor/FotoSlot.h"
#include "platform/ImageButton.h"
#include "search/CopertineMiniature.h"
#include "search/CopertineVista.h"
#include "search/InVendita.h"
#include "search/ListPage.h"
#include "search/TrovaCartoline.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"
#include "support/PictureFiles.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

using searchtest::Fields;

namespace {

class CopertineTest : public ListWindowTest {
  protected:
    // Cards "Disco 1" ... "Disco n" by "Artista 1" ..., every third not for sale, with a
    // cover photo each in its own colour.
    void collezione(int n)
    {
        std::vector<TScheda> cards;
        for (int i = 1; i <= n; ++i)
            cards.push_back(searchtest::card(
                Fields(QStringLiteral("Disco %1").arg(i), QStringLiteral("Artista %1").arg(i), QStringLiteral("1980"),
                       i % 2 ? QStringLiteral("Jazz") : QStringLiteral("Rock"), {}, QStringLiteral("%1,00").arg(i * 10),
                       i % 3 ? QStringLiteral("Sì") : QStringLiteral("No"))));
        writeCards(cards);
        ASSERT_TRUE(fotostore::ensureFolder(platform.programFolder));
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(plainPicture(QSize(300, 300), QColor::fromHsv(i * 37 % 360, 200, 200))
                            .save(foto(i, fotostore::Lato::Copertina), "JPEG"));
    }
    QString foto(int posizione, fotostore::Lato lato) const
    {
        return fotostore::path(platform.programFolder, QStringLiteral("Prova"), QString::number(posizione), lato);
    }

    std::unique_ptr<TfrmCopertine> apri()
    {
        auto w = std::make_unique<TfrmCopertine>(*editor);
        w->resize(1000, 700);
        w->show();
        return w;
    }
    static QStringList mostrate(TfrmCopertine& w)
    {
        QStringList out;
        for (int r = 0; r < w.model().rowCount(); ++r)
            out << w.model().index(r).data().toString();
        return out;
    }
    static int corrente(TfrmCopertine& w) { return w.lstCopertine->currentIndex().row(); }
    static bool copertinePronte(TfrmCopertine& w, int righe)
    {
        return QTest::qWaitFor(
            [&] {
                for (int r = 0; r < righe; ++r)
                    if (w.miniature().stato(w.model().indice(r)) == TMiniatureCopertine::Stato::DaFare)
                        return false;
                return true;
            },
            20000);
    }
};

// Every card of the archive, in archive order, with its count; the covers come from the
// photo store; the hint line tells what the cover in focus is.
TEST_F(CopertineTest, ShowsEveryCardInArchiveOrderWithItsCover)
{
    collezione(5);
    auto w = apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Copertine dei dischi in vinile"));
    EXPECT_EQ(mostrate(*w), (QStringList{"Disco 1", "Disco 2", "Disco 3", "Disco 4", "Disco 5"}));
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("5 copertine"));
    EXPECT_EQ(w->lblArchivio->text(), QStringLiteral("Archivio: Prova"));
    ASSERT_TRUE(copertinePronte(*w, 5));
    const QImage prima = w->miniature().immagine(0);
    EXPECT_EQ(prima.size(), QSize(160, 160));
    EXPECT_NEAR(prima.pixelColor(5, 5).hue(), 37, 6);
    EXPECT_EQ(corrente(*w), 0);
    EXPECT_EQ(w->panInfo->text(), QStringLiteral("Disco 1 - Artista 1 - 1980 - € 10,00"));
}

// The filter narrows the wall as the user types, with the count of what is shown.
TEST_F(CopertineTest, TheFilterNarrowsTheWallAsTheUserTypes)
{
    collezione(12);
    auto w = apri();
    QTest::keyClicks(w->txtFiltro, QStringLiteral("ROCK"));
    EXPECT_EQ(mostrate(*w).size(), 6);
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("6 di 12 copertine"));
    QTest::keyClicks(w->txtFiltro, QStringLiteral(" "));
    EXPECT_TRUE(mostrate(*w).isEmpty());
    EXPECT_TRUE(w->lblVuoto->isVisible());
    EXPECT_EQ(w->lblVuoto->text(), QStringLiteral("Nessuna copertina corrisponde al filtro."));
    w->txtFiltro->setText(QStringLiteral("disco 1"));
    EXPECT_EQ(mostrate(*w), (QStringList{"Disco 1", "Disco 10", "Disco 11", "Disco 12"}));
    EXPECT_FALSE(w->lblVuoto->isVisible());
    w->txtFiltro->clear();
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("12 copertine"));
}

// Arrows, Home/End and Page Up/Down move among the covers; Return opens the card in
// focus in the editor, with its photos, and closes the wall.
TEST_F(CopertineTest, TheKeyboardMovesAndReturnOpensTheCard)
{
    collezione(30);
    auto w = apri();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(w->lstCopertine->hasFocus());
    const int colonne = w->lstCopertine->viewport()->width() / w->lstCopertine->gridSize().width();
    ASSERT_GE(colonne, 2);
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 1 + colonne}, {Qt::Key_Left, colonne}, {Qt::Key_Up, 0},
                 {Qt::Key_End, 29},  {Qt::Key_Home, 0},           {Qt::Key_PageDown, -1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        QTest::keyClick(w->lstCopertine, s.key);
        if (s.row >= 0)
            EXPECT_EQ(corrente(*w), s.row);
        else
            EXPECT_GE(corrente(*w), colonne);
    }
    QTest::keyClick(w->lstCopertine, Qt::Key_Home);
    QTest::keyClick(w->lstCopertine, Qt::Key_Right);
    QTest::keyClick(w->lstCopertine, Qt::Key_Right);
    QTest::keyClick(w->lstCopertine, Qt::Key_Return);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->schedaAperta(), 3);
    EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("3"));
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Disco 3"));
    EXPECT_FALSE(editor->imgFoto->isBlank());
}

// A double click opens the card from the wall of a search result, and the search window
// closes with it, as a double click on the list does.
TEST_F(CopertineTest, ACardOpensFromTheWallOfASearchResult)
{
    collezione(9);
    TfrmTrovaCartoline trova(*editor);
    trova.lblMemory->setText(QStringLiteral("cartoline"));
    trova.show();
    trova.findChild<QLineEdit*>(QStringLiteral("txtEditore"))->setText(QStringLiteral("artista 1"));
    trova.btnCercaClick();
    ASSERT_EQ(trova.panContainer->lines().count(), 1);

    QStringList viste;
    dialogs.expectModal([&](QDialog& d) {
        auto& wall = dynamic_cast<TfrmCopertine&>(d);
        wall.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wall));
        QApplication::processEvents();
        viste = mostrate(wall);
        EXPECT_EQ(wall.lblArchivio->text(), QStringLiteral("Risultato della ricerca nell'archivio Prova"));
        wall.lstCopertine->doItemsLayout();
        const QRect cella = wall.lstCopertine->visualRect(wall.model().index(0));
        EXPECT_EQ(wall.lstCopertine->indexAt(cella.center()).row(), 0);
        // A double click as the desktop delivers it: a click, then the double click.
        QTest::mouseClick(wall.lstCopertine->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(wall.lstCopertine->viewport(), Qt::LeftButton, {}, cella.center());
        return wall.result();
    });
    trova.panContainer->btnCopertine->click();
    EXPECT_EQ(viste, QStringList{"Disco 1"});
    EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("1"));
    EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Disco 1"));
    EXPECT_FALSE(trova.isVisible());
}

// The on-sale list's wall shows its cards in archive order; closing the wall leaves the
// list open and the editor as it was.
TEST_F(CopertineTest, TheOnSaleWallShowsTheCardsOnSale)
{
    collezione(7);
    TfrmInVendita vendita(*editor);
    vendita.show();
    QStringList viste;
    dialogs.expectModal([&](QDialog& d) {
        auto& wall = dynamic_cast<TfrmCopertine&>(d);
        viste = mostrate(wall);
        wall.cmdEsciClick();
        return wall.result();
    });
    vendita.panContainer->btnCopertine->click();
    EXPECT_EQ(viste, (QStringList{"Disco 1", "Disco 2", "Disco 4", "Disco 5", "Disco 7"}));
    EXPECT_TRUE(vendita.isVisible());
    EXPECT_TRUE(editor->lblPosizione->text().isEmpty());
}

// A card saved by the editor without a cover photo shows its disc photo on the wall.
TEST_F(CopertineTest, ACardSavedWithoutACoverShowsItsDisc)
{
    writeCards({searchtest::titled(QStringLiteral("Solo disco"))});
    editor->lblPosizione->setText(QStringLiteral("1"));
    editor->imgFoto->showBlank();
    editor->imgFoto02->setFoto(TFoto::fromImage(plainPicture(QSize(400, 400), Qt::green)));
    ASSERT_TRUE(editor->SalvaFoto());
    ASSERT_TRUE(QFileInfo::exists(foto(1, fotostore::Lato::Copertina)));
    auto w = apri();
    ASSERT_TRUE(copertinePronte(*w, 1));
    EXPECT_EQ(w->miniature().stato(0), TMiniatureCopertine::Stato::Pronta);
    EXPECT_GT(w->miniature().immagine(0).pixelColor(2, 2).green(), 200);
    EXPECT_LT(w->miniature().immagine(0).pixelColor(2, 2).red(), 40);
}

// The slider, Ctrl and the wheel, and Ctrl + / Ctrl - set the size of the covers,
// within its bounds.
TEST_F(CopertineTest, TheSizeFollowsTheSliderTheWheelAndTheKeys)
{
    collezione(4);
    auto w = apri();
    ASSERT_TRUE(copertinePronte(*w, 4));
    w->sldDimensione->setValue(240);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->miniature().immagine(3).size() == QSize(240, 240); }, 20000));
    const QSize cella = w->lstCopertine->visualRect(w->model().index(0)).size();
    EXPECT_GE(cella.width(), 240);
    EXPECT_GT(cella.height(), 240);

    auto ruota = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(QPointF(50, 50), w->lstCopertine->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->lstCopertine->viewport(), &wheel);
    };
    ruota(120, Qt::ControlModifier);
    EXPECT_EQ(w->sldDimensione->value(), 256);
    for (int i = 0; i < 20; ++i)
        ruota(-120, Qt::ControlModifier);
    EXPECT_EQ(w->sldDimensione->value(), TfrmCopertine::kLatoMinimo);
    ruota(-120, Qt::NoModifier); // a plain turn scrolls, as ever
    EXPECT_EQ(w->sldDimensione->value(), TfrmCopertine::kLatoMinimo);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->lstCopertine, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(w->sldDimensione->value(), TfrmCopertine::kLatoMinimo + 32);
}

// Every control has a name for a screen reader; the covers are a list read by title;
// the picture buttons take the focus and answer Space; the help button opens the wall's
// topic, the one F1 opens there.
TEST_F(CopertineTest, AScreenReaderAndTheKeyboardReachEverything)
{
    collezione(3);
    QWidget* guidaPer = nullptr;
    QString argomento;
    platform.help = [&](QWidget& owner, const QString& nome) {
        guidaPer = &owner;
        argomento = nome;
    };
    auto w = apri();
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->txtFiltro, w->sldDimensione, w->lstCopertine, w->cmdGuida, w->cmdEsci}) {
        SCOPED_TRACE(c->objectName().toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(iface, nullptr);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        EXPECT_NE(c->focusPolicy() & Qt::TabFocus, 0);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->txtFiltro)->text(QAccessible::Name), QStringLiteral("Filtro"));
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(w->lstCopertine);
    QStringList lette;
    for (int i = 0; i < lista->childCount(); ++i)
        if (QAccessibleInterface* voce = lista->child(i); voce && voce->role() == QAccessible::ListItem)
            lette << voce->text(QAccessible::Name);
    EXPECT_EQ(lette, (QStringList{"Disco 1", "Disco 2", "Disco 3"}));

    QAccessibleInterface* guida = QAccessible::queryAccessibleInterface(w->cmdGuida);
    ASSERT_NE(guida->actionInterface(), nullptr);
    EXPECT_TRUE(guida->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cmdGuida->setFocus();
    QTest::keyClick(w->cmdGuida, Qt::Key_Space);
    EXPECT_EQ(guidaPer, w.get());
    EXPECT_EQ(argomento, QStringLiteral("copertine"));
    EXPECT_EQ(helpTopic(*w->lstCopertine), QStringLiteral("copertine")); // what F1 opens
    w->cmdEsci->setFocus();
    QTest::keyClick(w->cmdEsci, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
}

// A large archive shows its first covers before the whole file is read; the titles of the
// others come with a reading on a thread of its own, and a filter typed meanwhile is
// applied again to every card.
TEST_F(CopertineTest, TheTitlesOfALargeArchiveComeAfterTheFirstScreen)
{
    const int n = TfrmCopertine::kSchedeSubito + 100;
    std::vector<TScheda> cards;
    for (int i = 1; i <= n; ++i)
        cards.push_back(searchtest::titled(QStringLiteral("Disco %1").arg(i)));
    writeCards(cards);
    auto w = apri();
    EXPECT_EQ(w->model().rowCount(), n);
    EXPECT_EQ(w->lblConta->text(), QLocale().toString(n) + QStringLiteral(" copertine"));
    w->txtFiltro->setText(QStringLiteral("disco %1").arg(n));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->dati().completa(); }, 20000));
    EXPECT_EQ(mostrate(*w), QStringList{QStringLiteral("Disco %1").arg(n)});
    w->txtFiltro->clear();
    EXPECT_EQ(w->model().index(n - 2).data().toString(), QStringLiteral("Disco %1").arg(n - 1));
}

// An archive that cannot be read gives the archive notice once, and an empty wall.
TEST_F(CopertineTest, AnArchiveThatCannotBeReadIsReportedOnce)
{
    ASSERT_TRUE(QDir().mkpath(archivePath()));
    dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
    auto w = apri();
    EXPECT_EQ(w->model().rowCount(), 0);
    QTest::qWait(700); // past the moment the other cards' texts would be read
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// An empty archive opens an empty wall that says so.
TEST_F(CopertineTest, AnEmptyArchiveSaysSo)
{
    writeCards({});
    auto w = apri();
    EXPECT_EQ(w->model().rowCount(), 0);
    EXPECT_EQ(w->lblConta->text(), QStringLiteral("0 copertine"));
    EXPECT_TRUE(w->lblVuoto->isVisible());
    EXPECT_EQ(w->lblVuoto->text(), QStringLiteral("L'archivio non contiene nessuna scheda."));
}

} // namespace
