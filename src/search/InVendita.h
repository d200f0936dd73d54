#pragma once

#include "platform/Forms.h"

class TfrmCartoline;
class TListPage;

// The on-sale list: every card of the open archive not marked "No", listed as soon as
// the window opens; a double click opens the card in the editor. A per-use window
// owned by the editor.
class TfrmInVendita : public TDialogForm {
    Q_OBJECT
  public:
    explicit TfrmInVendita(TfrmCartoline& editor);
    ~TfrmInVendita() override;

    TListPage* panContainer = nullptr;

  public slots:
    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();
    // The listed cards as a wall of covers; a card opened there closes this window too.
    void btnCopertineClick();

  protected:
    void FormShow();
    void FormClose();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    TfrmCartoline& m_editor;
};
