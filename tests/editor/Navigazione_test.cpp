/*
 * Tests the editor's four navigation buttons and the archive functions behind them. Each window
 * test writes an archive, sets the position label and the fields, clicks a button, then checks the
 * label, the fields and the dialogs that were expected before the click. The ArchiveWork tests
 * call navigazione::salva and navigazione::naviga directly, checking the positions they return and
 * the EArchivioAccess they throw.
 */
#include "EditorFixture.h"

#include "../bench/ArchiveGenerator.h"
#include "editor/Navigazione.h"
#include "storage/Archivio.h"

#include <QFile>

namespace {

const QString kVuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");

// The generator numbers cards from 0, so position 3 maps to generator::card(1, 2), the card
// cmdUltimo shows on a three-card archive.
QString titoloDi(int position) // 1-based
{
    return takeText(generator::card(1, position - 1), Campo::Titolo);
}

class Navigation : public EditorTest {};

// Every row of the outcome table: the button, the card on show (0 = new card), the size
// of the archive, and then the card shown afterwards (0 = the position label stays as it
// was, -1 = emptied) and whether the empty-archive message comes.
TEST_F(Navigation, OutcomeTable)
{
    struct Caso {
        const char* button;
        int shown;
        int count;
        int expected;
        bool message;
    };
    // Rows worth noting: cmdAvanti on an empty archive empties the label (-1) where the other
    // buttons keep it; cmdIndietro on card 1 gives no message even on an empty archive; cmdAvanti
    // on the last card keeps the label as it was.
    const Caso casi[] = {
        {"cmdPrimo", 0, 0, 0, true},     {"cmdPrimo", 3, 0, 0, true},     {"cmdPrimo", 0, 5, 1, false},
        {"cmdPrimo", 4, 5, 1, false},    {"cmdUltimo", 0, 0, 0, true},    {"cmdUltimo", 2, 0, 0, true},
        {"cmdUltimo", 0, 5, 5, false},   {"cmdUltimo", 2, 5, 5, false},   {"cmdAvanti", 0, 0, -1, true},
        {"cmdAvanti", 3, 0, -1, true},   {"cmdAvanti", 0, 5, 1, false},   {"cmdAvanti", 2, 5, 3, false},
        {"cmdAvanti", 5, 5, 0, false},   {"cmdIndietro", 1, 0, 0, false}, {"cmdIndietro", 1, 5, 0, false},
        {"cmdIndietro", 0, 0, 0, true},  {"cmdIndietro", 3, 0, 0, true},  {"cmdIndietro", 0, 5, 1, false},
        {"cmdIndietro", 4, 5, 3, false}, {"cmdIndietro", 2, 5, 1, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(
            QStringLiteral("%1 on card %2 of %3").arg(QLatin1String(c.button)).arg(c.shown).arg(c.count).toStdString());
        // Each row writes its own archive of count cards, so no row depends on the one before it.
        ASSERT_TRUE(generator::writeArchive(archive(), c.count));
        form->SvuotaScheda();
        const QString before = c.shown ? QString::number(c.shown) : QString();
        form->lblPosizione->setText(before);
        // A marker title: if it is still there after the click, the button loaded no card over the
        // unsaved edit.
        edit(Campo::Titolo)->setText(QStringLiteral("modifiche non salvate"));
        // The message is registered before the click; verifyDone then checks that the expected
        // dialog came.
        if (c.message)
            dialogs.expect(Dialogs::Kind::Information, kVuoto);

        click(c.button);

        dialogs.verifyDone();
        if (c.expected > 0) {
            EXPECT_EQ(form->position(), QString::number(c.expected));
            EXPECT_EQ(edit(Campo::Titolo)->text(), titoloDi(c.expected));
        } else {
            // With no card loaded, the label is empty for -1 and unchanged for 0, and the marker
            // must still be in place.
            EXPECT_EQ(form->position(), c.expected < 0 ? QString() : before);
            EXPECT_EQ(edit(Campo::Titolo)->text(), QStringLiteral("modifiche non salvate"));
        }
    }
}

TEST_F(Navigation, ShowsEveryFieldOfTheCard)
{
    ASSERT_TRUE(generator::writeArchive(archive(), 3));
    click("cmdUltimo");
    const TScheda expected = generator::card(1, 2);
    // Every text field must match the stored card; the check box stands for InVendita and is
    // ticked only when that text equals kInVenditaSi.
    for (int i = 0; i < kCampiTesto; ++i)
        EXPECT_EQ(form->edits[i]->text(), takeText(expected, static_cast<Campo>(i))) << kCampi[i].name;
    EXPECT_EQ(form->chkInVendita->isChecked(), takeText(expected, Campo::InVendita) == kInVenditaSi);
}

TEST_F(Navigation, ValueIsShownAsStored)
{
    TScheda s = generator::card(1, 0);
    // A comma value and attachment texts must come back exactly as stored; the test reads File02
    // from allegati[1] and Desc02 from allegati[4].
    putText(s, Campo::Valore, u"12,5");
    putText(s, Campo::File02, u"contratto.pdf");
    putText(s, Campo::Desc02, u"Ricevuta d'acquisto");
    TArchivio a;
    a.open(archive());
    a.write(s);
    a.close();
    click("cmdPrimo");
    EXPECT_EQ(edit(Campo::Valore)->text(), QStringLiteral("12,5"));
    EXPECT_EQ(form->allegati[1]->text(), QStringLiteral("contratto.pdf"));
    EXPECT_EQ(form->allegati[4]->text(), QStringLiteral("Ricevuta d'acquisto"));
}

TEST_F(Navigation, UnknownForSaleTextKeepsTheBox)
{
    // An empty for-sale text is neither yes nor no, so showing this card leaves the box as it was:
    // ticked after card 1, unticked when it was cleared by hand.
    TScheda strano = generator::card(1, 0);
    putText(strano, Campo::InVendita, u"");
    TScheda si = strano;
    putText(si, Campo::InVendita, kInVenditaSi);
    TArchivio a;
    a.open(archive());
    a.write(si);
    a.write(strano);
    a.close();

    click("cmdPrimo");
    ASSERT_TRUE(form->chkInVendita->isChecked());
    click("cmdAvanti");
    EXPECT_EQ(form->position(), QStringLiteral("2"));
    EXPECT_TRUE(form->chkInVendita->isChecked());

    form->chkInVendita->setChecked(false);
    form->MostraScheda(strano);
    EXPECT_FALSE(form->chkInVendita->isChecked());
}

TEST_F(Navigation, ArchiveDeletedWhileOpenIsCreatedAgainEmpty)
{
    ASSERT_TRUE(generator::writeArchive(archive(), 4));
    click("cmdUltimo");
    // With the archive removed after card 4 was shown, each button creates an empty archive again,
    // reports it empty and leaves the label at 4. The file is removed once more before the next
    // button.
    ASSERT_TRUE(QFile::remove(archive()));

    for (const char* b : {"cmdPrimo", "cmdUltimo", "cmdIndietro"}) {
        SCOPED_TRACE(b);
        dialogs.expect(Dialogs::Kind::Information, kVuoto);
        click(b);
        dialogs.verifyDone();
        EXPECT_TRUE(QFile::exists(archive()));
        EXPECT_EQ(QFile(archive()).size(), 0);
        EXPECT_EQ(form->position(), QStringLiteral("4"));
        ASSERT_TRUE(QFile::remove(archive()));
    }
    form->lblPosizione->setText(QStringLiteral("1"));
    click("cmdIndietro"); // on card 1: no message, but the archive is there again
    EXPECT_TRUE(QFile::exists(archive()));
}

TEST_F(Navigation, ArchiveThatCannotBeOpenedShowsTheAccessError)
{
    // The folder "manca" does not exist, so the archive cannot be opened or created, and every
    // button reports the access error with the label left empty.
    form->lblFile->setText(pathOf(QStringLiteral("manca/Jazz.vin")));
    for (const char* b : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
        SCOPED_TRACE(b);
        dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
        click(b);
        dialogs.verifyDone();
        EXPECT_EQ(form->position(), QString());
    }
}

TEST_F(Navigation, PartialCardAtTheEndIsNotACard)
{
    ASSERT_TRUE(generator::writeArchive(archive(), 2));
    QFile f(archive());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Only 100 bytes are added, less than one kSchedaSize record, so the archive still counts 2
    // cards.
    f.write(QByteArray(100, 'x'));
    f.close();
    click("cmdUltimo");
    EXPECT_EQ(form->position(), QStringLiteral("2"));
    click("cmdAvanti");
    EXPECT_EQ(form->position(), QStringLiteral("2"));
}

// The archive work without the window.
class ArchiveWork : public ProgramFolderTest {};

TEST_F(ArchiveWork, SaveAppendsOrRewritesAndReportsWhich)
{
    const QString path = pathOf(QStringLiteral("Rock.vin"));
    ASSERT_TRUE(generator::writeArchive(path, 3));
    const TScheda nuova = generator::card(9, 0);
    // An empty position appends the card as number 4 of the three-card archive.
    const auto aggiunta = navigazione::salva(path, QString(), nuova);
    EXPECT_EQ(aggiunta.posizione, 4);
    EXPECT_FALSE(aggiunta.riscritta);
    // The spaces around "2" are accepted; the card is rewritten in place, and the size of four
    // records shows that nothing was appended.
    const auto riscritta = navigazione::salva(path, QStringLiteral(" 2 "), nuova);
    EXPECT_EQ(riscritta.posizione, 2);
    EXPECT_TRUE(riscritta.riscritta);
    EXPECT_EQ(QFile(path).size(), qint64(4 * kSchedaSize));
}

TEST_F(ArchiveWork, PositionsBeyondTheArchiveFail)
{
    const QString path = pathOf(QStringLiteral("Rock.vin"));
    ASSERT_TRUE(generator::writeArchive(path, 3));
    // Position 9 is past the three cards. salva throws and the file does not grow, and naviga
    // backwards throws too.
    EXPECT_THROW(navigazione::salva(path, QStringLiteral("9"), generator::card(1, 0)), EArchivioAccess);
    EXPECT_EQ(QFile(path).size(), qint64(3 * kSchedaSize));
    EXPECT_THROW(navigazione::naviga(path, QStringLiteral("9"), navigazione::Verso::Indietro), EArchivioAccess);
    // "next" past the end is simply nothing.
    EXPECT_EQ(navigazione::naviga(path, QStringLiteral("9"), navigazione::Verso::Avanti).tipo,
              navigazione::Esito::Tipo::Nulla);
}

} // namespace
