/*
 * Gives the shared record-sheet window its title, help topic and message, and prints the sheet it
 * is handed through the print dialog, turning only a failed print into an exception.
 */
#include "output/StampaCartolina.h"

#include "editor/Cartoline.h"
#include "platform/Platform.h"
#include "platform/ReportOutput.h"

#include <stdexcept>

TfrmStampaCartolina::TfrmStampaCartolina(TfrmCartoline& editor)
    : TFinestraScheda(
          editor, {"frmStampaCartolina", " Stampa documento", "Stampa", "output/istruzioni_stampa", kMsgStampaScheda})
{
}

void TfrmStampaCartolina::esegui(report::Report& scheda)
{
    // Cancelling the print dialog prints nothing and says nothing.
    if (report::printWithDialog(scheda, m_editor.platform().dialogs, this) == report::Outcome::Failed)
        throw std::runtime_error("record sheet not printed");
}
