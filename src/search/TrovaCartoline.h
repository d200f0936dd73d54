#pragma once

#include "platform/Forms.h"
#include "storage/Scheda.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmCartoline;
class TListPage;
class TSearchPage;

// The search window: up to ten partial keys on the filter page, the hits as list lines
// on the results page; a double click opens the card in the editor. A per-use window
// owned by the editor.
class TfrmTrovaCartoline : public TDialogForm {
    Q_OBJECT
  public:
    static constexpr int kFiltri = 10;

    explicit TfrmTrovaCartoline(TfrmCartoline& editor);
    ~TfrmTrovaCartoline() override;

    // Filter page: the ten filter edits and their highlights in table order
    // (txtTitolo, txtTipologia, txtEditore, ... txtNote), the buttons and hidden labels.
    TSearchPage* panAvvio = nullptr;
    std::array<QLineEdit*, kFiltri> filtri{};
    std::array<QFrame*, kFiltri> effCampi{};
    QPushButton* btnCerca = nullptr;
    QPushButton* btnAnnulla = nullptr;
    QLabel* lblAttendere = nullptr; // the wait notice
    QLabel* lblConta = nullptr;     // hidden: filled-in filters of the running search
    QLabel* lblMemory = nullptr;    // hidden: who opened the window ("cartoline")

    // Results page.
    TListPage* panContainer = nullptr;

    // The field each filter edit tests, in table order.
    static Campo campoFiltro(int i);

  public slots:
    void btnCercaClick();
    void btnAnnullaClick();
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
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildFilterPage();
    void showWaitNotice();

    TfrmCartoline& m_editor;
};
