/*
 * Fills the editor's TEditorLinks with one callback per action. Each window callback builds its
 * window on the stack from the editor, runs it modally through the editor's platform dialogs and
 * destroys it on return, so only one such window exists at a time. The callbacks that reach the
 * application capture `app` by reference, so the returned links must not be used after `app` is
 * gone. tornaAvvio swaps the cards form for the start form.
 */
#include "app/Links.h"

#include "app/Avvio.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "output/AnteprimaCartolina.h"
#include "output/ExpCartoline.h"
#include "output/Slideshow_Euro_01.h"
#include "output/StampaCartolina.h"
#include "output/Statistiche.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "search/Copertine.h"
#include "search/InVendita.h"
#include "search/TrovaCartoline.h"

#include <QLabel>

TEditorLinks editorLinks(TGroovarium& app)
{
    TEditorLinks links;
    links.tornaAvvio = [&app] { switchForm(app.frmCartoline(), app.frmAvvio()); };
    links.trova = [](TfrmCartoline& editor) {
        TfrmTrovaCartoline window(editor);
        // The search window is told it searches cards before it is shown.
        window.lblMemory->setText(QStringLiteral("cartoline"));
        editor.platform().dialogs.execModal(window);
    };
    links.inVendita = [](TfrmCartoline& editor) {
        TfrmInVendita window(editor);
        editor.platform().dialogs.execModal(window);
    };
    links.stampa = [](TfrmCartoline& editor) {
        TfrmStampaCartolina window(editor);
        editor.platform().dialogs.execModal(window);
    };
    links.anteprima = [](TfrmCartoline& editor) {
        TfrmAnteprimaCartolina window(editor);
        editor.platform().dialogs.execModal(window);
    };
    links.esporta = [&app](TfrmCartoline& editor) {
        TfrmExpCartoline window(editor,
                                [&app](QWidget& owner) { mostraGuida(owner, app.platform(), guidaEsportazione()); });
        editor.platform().dialogs.execModal(window);
    };
    links.slideshow = [](TfrmCartoline& editor) {
        TfrmSlideshow_Euro_01 window(editor);
        editor.platform().dialogs.execModal(window);
    };
    links.statistiche = [](TfrmCartoline& editor) {
        TfrmStatistiche window(editor);
        editor.platform().dialogs.execModal(window);
    };
    links.copertine = [](TfrmCartoline& editor) {
        TfrmCopertine window(editor);
        editor.platform().dialogs.execModal(window);
    };
    links.guida = [&app](TfrmCartoline& editor) { mostraGuida(editor, app.platform(), guidaCartoline()); };
    return links;
}
