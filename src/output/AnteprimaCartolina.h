#pragma once

#include "output/FinestraScheda.h"

// Shows the record sheet of the card the editor shows in the preview window, which
// can print it too.
class TfrmAnteprimaCartolina : public TFinestraScheda {
    Q_OBJECT
  public:
    explicit TfrmAnteprimaCartolina(TfrmCartoline& editor);

  protected:
    void esegui(report::Report& scheda) override;
};
