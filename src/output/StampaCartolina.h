#pragma once

#include "output/FinestraScheda.h"

// Prints the record sheet of the card the editor shows, through the print dialog.
class TfrmStampaCartolina : public TFinestraScheda {
    Q_OBJECT
  public:
    explicit TfrmStampaCartolina(TfrmCartoline& editor);

  protected:
    void esegui(report::Report& scheda) override;
};
