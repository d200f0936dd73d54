// The windows a keyboard user meets beyond the editor: the lists, the zoom, the print
// preview, the text buttons, the photo buttons, and the focus when windows close.
#include "Tastiera.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Crypt.h"
#include "app/GuidaTopics.h"
#include "app/Password.h"
#include "editor/FotoSlot.h"
#include "editor/Zoom.h"
#include "platform/ReportPageView.h"
#include "platform/ReportPreview.h"
#include "search/Copertine.h"
#include "support/Accessibile.h"
#include "support/PictureFiles.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>

#include <functional>

namespace {

using Kind = Dialogs::Kind;

struct Tasto {
    const char* nome;
    int key;
    Qt::KeyboardModifiers mods;
};

const QString kApriVendita = QStringLiteral("Visualizza il riepilogo dei dischi in vinile in vendita.");

class TastieraFinestreTest : public TastieraTest {
  protected:
    // The editor on Jazz showing its last card, the focus in the title.
    TfrmCartoline& editorSullUltima()
    {
        TfrmCartoline& editor = editorOnJazz();
        editor.edit(Campo::Titolo)->setFocus();
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(editor.position(), QStringLiteral("3"));
        return editor;
    }

    // The window that opened a modal one is active again with the focus where it was, so
    // that the next key works without a click.
    static bool focusBackOn(QWidget* control)
    {
        return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; }, 2000) &&
               control->window()->isActiveWindow();
    }
};

} // namespace

// Return, Enter, Space and the context-menu key open the selected line of either list
// in the editor, as a double click does.
TEST_F(TastieraFinestreTest, AListedCardOpensFromTheKeyboard)
{
    TfrmCartoline& editor = editorSullUltima();
    const Tasto tasti[] = {
        {"Invio", Qt::Key_Return, Qt::NoModifier},
        {"Invio del tastierino", Qt::Key_Enter, Qt::KeypadModifier},
        {"Spazio", Qt::Key_Space, Qt::NoModifier},
        {"menu contestuale", Qt::Key_Menu, Qt::NoModifier},
    };
    for (const bool ricerca : {true, false})
        for (const Tasto& t : tasti) {
            SCOPED_TRACE(std::string(ricerca ? "ricerca, " : "in vendita, ") + t.nome);
            key(Qt::Key_End, Qt::ControlModifier);
            ASSERT_EQ(editor.position(), QStringLiteral("3"));
            dialogs.expectModal([&](QDialog& d) {
                d.show();
                activate(d);
                if (ricerca) {
                    tabTo(QStringLiteral("Cerca"));
                    key(Qt::Key_Return);
                }
                tabTo(QStringLiteral("Elenco dei dischi"));
                key(Qt::Key_Down); // "Kind of Blue", the second line in order
                key(t.key, t.mods);
                EXPECT_FALSE(d.isVisible());
                return d.result();
            });
            if (ricerca) {
                key(Qt::Key_F, Qt::ControlModifier);
            } else {
                tabTo(kApriVendita);
                key(Qt::Key_Space);
            }
            dialogs.verifyDone();
            EXPECT_EQ(editor.position(), QStringLiteral("1"));
            EXPECT_EQ(editor.edit(Campo::Titolo)->text(), QStringLiteral("Kind of Blue"));
        }
}

// Letters typed on a list find the line that begins with them, and a space typed among
// them belongs to the text being found; a space after a pause opens the line.
TEST_F(TastieraFinestreTest, ASpaceTypedWhileFindingALineDoesNotOpenIt)
{
    TfrmCartoline& editor = editorSullUltima();
    dialogs.expectModal([&](QDialog& d) {
        d.show();
        activate(d);
        tabTo(QStringLiteral("Cerca"));
        key(Qt::Key_Return);
        tabTo(QStringLiteral("Elenco dei dischi"));
        auto* lista = qobject_cast<QListView*>(focus());
        EXPECT_NE(lista, nullptr);
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblRigo03"))->text(),
                  QStringLiteral("Fare doppio clic sulla voce in elenco, o premere Invio, per richiamare la scheda"));
        key(Qt::Key_End); // "Mingus Ah Um"
        type(QStringLiteral("Blue T"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(lista->currentIndex().row(), 0) << "Blue Train";
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        key(Qt::Key_Space);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor.position(), QStringLiteral("2"));
    EXPECT_EQ(editor.edit(Campo::Titolo)->text(), QStringLiteral("Blue Train"));
}

// The zoom is no trap: the photo has the focus, and Escape or Return closes the window as
// a click on the photo does.
TEST_F(TastieraFinestreTest, TheZoomClosesWithEscapeOrReturn)
{
    editorOnJazz();
    const Tasto tasti[] = {
        {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"Invio", Qt::Key_Return, Qt::NoModifier},
        {"Invio del tastierino", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const Tasto& t : tasti) {
        SCOPED_TRACE(t.nome);
        tabTo(QStringLiteral("Visualizza nelle sue dimensioni reali la foto del disco."));
        QWidget* pulsante = focus();
        dialogs.expectModal([&](QDialog& d) {
            auto& zoom = dynamic_cast<TfrmZoom&>(d);
            d.show();
            activate(d);
            EXPECT_EQ(focus(), zoom.imgFoto);
            EXPECT_EQ(focusName(), QStringLiteral("Foto ingrandita"));
            key(t.key, t.mods);
            EXPECT_FALSE(zoom.isVisible());
            return zoom.result();
        });
        key(Qt::Key_Space);
        dialogs.verifyDone();
        EXPECT_TRUE(focusBackOn(pulsante));
    }
}

// The print preview's commands are buttons Tab reaches and keys: Ctrl+P prints, Ctrl++,
// Ctrl+- and Ctrl+0 zoom, F11 fills the screen, Escape closes.
TEST_F(TastieraFinestreTest, ThePrintPreviewIsWorkedFromTheKeyboard)
{
    editorSullUltima();
    const QString daTasto = pathOf(QStringLiteral("ctrl_p.pdf"));
    const QString daPulsante = pathOf(QStringLiteral("pulsante.pdf"));
    dialogs.expectModal([&](QDialog& piccola) {
        piccola.show();
        activate(piccola);
        EXPECT_EQ(focusName(), QStringLiteral("Mostra anteprima"));
        dialogs.expectModal([&](QDialog& d) {
            auto& anteprima = dynamic_cast<TReportPreview&>(d);
            TReportPageView& pagine = *anteprima.preview;
            d.show();
            activate(d);
            EXPECT_EQ(focus(), &pagine) << "the arrows scroll the pages at once";
            EXPECT_EQ(tabOrder(d), QStringList({"Pagine del documento", "Stampa", "Riduci", "Ingrandisci",
                                                 "Dimensioni reali, 100%", "Schermo intero", "Chiudi"}));
            for (const char* nome : {"Stampa", "Riduci", "Ingrandisci", "Schermo intero", "Chiudi"}) {
                tabTo(QString::fromLatin1(nome));
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus());
                EXPECT_TRUE(iface->text(QAccessible::Description).contains(u'(')) << nome << ": its key is told";
            }

            key(Qt::Key_Plus, Qt::ControlModifier);
            EXPECT_GT(pagine.zoomFactor(), 1.0);
            key(Qt::Key_Minus, Qt::ControlModifier);
            key(Qt::Key_Minus, Qt::ControlModifier);
            EXPECT_LT(pagine.zoomFactor(), 1.0);
            key(Qt::Key_Equal, Qt::ControlModifier);
            EXPECT_DOUBLE_EQ(pagine.zoomFactor(), 1.0) << "Ctrl+= where + needs Shift";
            key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
            key(Qt::Key_0, Qt::ControlModifier);
            EXPECT_DOUBLE_EQ(pagine.zoomFactor(), 1.0);
            key(Qt::Key_F11);
            EXPECT_TRUE(d.isFullScreen());
            key(Qt::Key_F11);
            EXPECT_FALSE(d.isFullScreen());

            dialogs.expectPrint(daTasto);
            key(Qt::Key_P, Qt::ControlModifier);
            tabTo(QStringLiteral("Stampa"));
            dialogs.expectPrint(daPulsante);
            key(Qt::Key_Return);
            tabTo(QStringLiteral("Riduci"));
            key(Qt::Key_Space);
            EXPECT_LT(pagine.zoomFactor(), 1.0);
            key(Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        key(Qt::Key_Return);
        EXPECT_FALSE(piccola.isVisible());
        return piccola.result();
    });
    tabTo(QStringLiteral("Visualizza l'anteprima di stampa della scheda corrente."));
    key(Qt::Key_Space);
    dialogs.verifyDone();
    EXPECT_TRUE(QFile::exists(daTasto));
    EXPECT_TRUE(QFile::exists(daPulsante));
}

// When a window closes together with the one under it, the focus goes back to the
// window beneath both, where it was: the next key works without a click.
TEST_F(TastieraFinestreTest, TheFocusComesBackWhenTwoWindowsCloseTogether)
{
    TfrmCartoline& editor = editorSullUltima();
    struct Caso {
        const char* nome;
        QString pulsante; // the editor's button that opens the first window; none for Ctrl+F
        std::function<void(QDialog&)> percorso;
    };
    const Caso casi[] = {
        {"the print preview closed with Escape, and the small preview window with it",
         QStringLiteral("Visualizza l'anteprima di stampa della scheda corrente."),
         [&](QDialog&) {
             dialogs.expectModal([&](QDialog& d) {
                 d.show();
                 activate(d);
                 key(Qt::Key_Escape);
                 return d.result();
             });
             key(Qt::Key_Return);
         }},
        {"a card opened from the cover wall opened from the search", QString(),
         [&](QDialog&) {
             tabTo(QStringLiteral("Cerca"));
             key(Qt::Key_Return);
             tabTo(QStringLiteral("Copertine"));
             dialogs.expectModal([&](QDialog& d) {
                 EXPECT_NE(dynamic_cast<TfrmCopertine*>(&d), nullptr);
                 d.show();
                 activate(d);
                 key(Qt::Key_Return); // the first cover: "Blue Train"
                 return d.result();
             });
             key(Qt::Key_Return);
         }},
        {"the print window after the print dialog",
         QStringLiteral("Stampa la scheda corrente."),
         [&](QDialog&) {
             dialogs.expectPrint(pathOf(QStringLiteral("scheda.pdf")));
             key(Qt::Key_Return);
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        key(Qt::Key_End, Qt::ControlModifier);
        if (!c.pulsante.isEmpty())
            tabTo(c.pulsante);
        QWidget* prima = focus();
        dialogs.expectModal([&](QDialog& d) {
            d.show();
            activate(d);
            c.percorso(d);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        if (c.pulsante.isEmpty())
            key(Qt::Key_F, Qt::ControlModifier);
        else
            key(Qt::Key_Space);
        dialogs.verifyDone();
        EXPECT_TRUE(focusBackOn(prima));
        EXPECT_TRUE(editor.isActiveWindow());
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(editor.position(), QStringLiteral("1")) << "the next key reaches the editor";
    }
}

// Return presses the text button that has the focus, as Space does, in the login
// window, the change of password and the search and list pages.
TEST_F(TastieraFinestreTest, ReturnPressesTheFocusedTextButton)
{
    scriviPassword(platform.programFolder, passwordIniziale());
    app->start();
    TfrmPassword& login = app->frmPassword();
    TfrmCambiaPassword& cambia = app->frmCambiaPassword();
    activate(login);
    tabTo(QStringLiteral("Cambia password"));
    key(Qt::Key_Return);
    ASSERT_TRUE(cambia.isVisible());
    activate(cambia);
    tabTo(QStringLiteral("Chiudi"));
    key(Qt::Key_Return);
    EXPECT_FALSE(cambia.isVisible());
    ASSERT_TRUE(login.isVisible());

    // OK in the change of password, reached with Tab.
    activate(login);
    tabTo(QStringLiteral("Cambia password"));
    key(Qt::Key_Return);
    activate(cambia);
    type(passwordIniziale());
    key(Qt::Key_Tab);
    type(QStringLiteral("giradischi"));
    key(Qt::Key_Tab);
    type(QStringLiteral("giradischi"));
    tabTo(QStringLiteral("OK"));
    dialogs.expect(Kind::Notice, kMsgModificaOk);
    key(Qt::Key_Return);
    EXPECT_FALSE(cambia.isVisible());
    EXPECT_EQ(leggiPassword(platform.programFolder), storedPassword(QStringLiteral("giradischi")));

    // OK in the login window, reached with Tab.
    activate(login);
    type(QStringLiteral("giradischi"));
    tabTo(QStringLiteral("OK"));
    key(Qt::Key_Return);
    EXPECT_TRUE(app->frmAvvio().isVisible());
    EXPECT_FALSE(login.isVisible());

    // The search: "Chiudi" of the filter page, then "Cerca", "Trova", "Stampa" and
    // "Chiudi" of the results.
    TfrmCartoline& editor = editorSullUltima();
    dialogs.expectModal([&](QDialog& d) {
        d.show();
        activate(d);
        tabTo(QStringLiteral("Chiudi"));
        key(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    key(Qt::Key_F, Qt::ControlModifier);
    const QString pdf = pathOf(QStringLiteral("riepilogo.pdf"));
    dialogs.expectModal([&](QDialog& d) {
        d.show();
        activate(d);
        tabTo(QStringLiteral("Cerca"));
        key(Qt::Key_Return);
        auto* lista = d.findChild<QListView*>(QStringLiteral("lstRecords"));
        EXPECT_TRUE(lista->isVisible());
        type(QStringLiteral("mingus"));
        key(Qt::Key_Return); // in the find edit: to "Trova"
        EXPECT_EQ(focusName(), QStringLiteral("Trova"));
        key(Qt::Key_Return);
        EXPECT_EQ(lista->currentIndex().row(), 2);
        tabTo(QStringLiteral("Stampa"));
        dialogs.expectPrint(pdf);
        key(Qt::Key_Return);
        tabTo(QStringLiteral("Chiudi"));
        key(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(editor.position(), QStringLiteral("3")) << "closed without opening a card";

    // The on-sale list's "Trova".
    dialogs.expectModal([&](QDialog& d) {
        d.show();
        activate(d);
        type(QStringLiteral("kind"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        EXPECT_EQ(d.findChild<QListView*>(QStringLiteral("lstRecords"))->currentIndex().row(), 1);
        tabTo(QStringLiteral("Chiudi"));
        key(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    tabTo(kApriVendita);
    key(Qt::Key_Return);
}

// The photo buttons of the two slots are told apart by their names, and each works on
// its own slot.
TEST_F(TastieraFinestreTest, ThePhotoButtonsNameTheirSlot)
{
    TfrmCartoline& editor = editorOnJazz();
    const QString copertina = pathOf(QStringLiteral("copertina.jpg"));
    const QString disco = pathOf(QStringLiteral("disco.jpg"));
    ASSERT_TRUE(plainPicture(QSize(300, 300), Qt::red).save(copertina));
    ASSERT_TRUE(plainPicture(QSize(300, 300), Qt::blue).save(disco));
    tabTo(QStringLiteral("Carica una foto esistente della copertina."));
    dialogs.expectOpenFile(copertina);
    key(Qt::Key_Space);
    tabTo(QStringLiteral("Carica una foto esistente del disco."));
    dialogs.expectOpenFile(disco);
    key(Qt::Key_Return);
    EXPECT_FALSE(editor.imgFoto->isBlank());
    EXPECT_FALSE(editor.imgFoto02->isBlank());

    tabTo(QStringLiteral("Cancella la foto del disco."));
    key(Qt::Key_Space);
    EXPECT_TRUE(editor.imgFoto02->isBlank());
    EXPECT_FALSE(editor.imgFoto->isBlank());
    tabTo(QStringLiteral("Cancella la foto della copertina."));
    key(Qt::Key_Space);
    EXPECT_TRUE(editor.imgFoto->isBlank());

    // Every name once: no two buttons of the editor sound alike.
    const QStringList nomi = tabOrder(editor);
    for (const QString& nome : nomi)
        EXPECT_EQ(nomi.count(nome), 1) << nome.toStdString();
    for (const char* nome :
         {"Acquisisci da WebCam la foto della copertina.", "Salva in un file la foto del disco.",
          "Visualizza nelle sue dimensioni reali la foto della copertina."})
        EXPECT_TRUE(nomi.contains(QString::fromUtf8(nome))) << nome;
}
