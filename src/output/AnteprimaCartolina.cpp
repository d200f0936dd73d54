/*
 * Opens a modal report preview for the record sheet handed to esegui, using the editor's dialogs.
 */
#include "output/AnteprimaCartolina.h"

#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/ReportPreview.h"

TfrmAnteprimaCartolina::TfrmAnteprimaCartolina(TfrmCartoline& editor)
    : TFinestraScheda(editor, {"frmAnteprimaCartolina", " Anteprima di stampa", "Mostra anteprima",
                               "output/istruzioni_anteprima", kMsgAnteprimaScheda})
{
}

void TfrmAnteprimaCartolina::esegui(report::Report& scheda)
{
    Dialogs& dialogs = m_editor.platform().dialogs;
    TReportPreview anteprima(scheda, dialogs, this);
    // Printing from the preview fails with the print window's warning.
    anteprima.onPrintFailed = [&dialogs, &anteprima] { dialogs.warning(&anteprima, kMsgStampaScheda); };
    dialogs.execModal(anteprima);
}
