#pragma once

#include "platform/FileIo.h"
#include "platform/Forms.h"
#include "storage/Scheda.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TFotoPrefetch;
class TFotoSlot;
class TImageButton;
struct Platform;
class TfrmCartoline;
namespace navigazione {
enum class Verso;
}

// What the editor opens but does not own: the windows of the upper layers and the way
// back to the start screen. The application wires them; a missing one does nothing.
struct TEditorLinks {
    std::function<void()> tornaAvvio;              // exit icon and title-bar close
    std::function<void(TfrmCartoline&)> trova;     // search window
    std::function<void(TfrmCartoline&)> inVendita; // on-sale list
    std::function<void(TfrmCartoline&)> esporta;   // spreadsheet export
    std::function<void(TfrmCartoline&)> stampa;    // record sheet print
    std::function<void(TfrmCartoline&)> anteprima; // record sheet preview
    std::function<void(TfrmCartoline&)> slideshow; // slideshow
    std::function<void(TfrmCartoline&)> guida;     // help window
    // collection statistics and the insurance inventory
    std::function<void(TfrmCartoline&)> statistiche;
    std::function<void(TfrmCartoline&)> copertine; // the wall of covers
};

// The record editor: one card of the open archive at a time.
class TfrmCartoline : public TForm {
    Q_OBJECT
  public:
    TfrmCartoline(Platform& platform, TEditorLinks links = {}, QWidget* parent = nullptr);
    ~TfrmCartoline() override;

    Platform& platform() const { return m_platform; }
    TEditorLinks& links() { return m_links; }
    TFotoPrefetch& prefetch() { return *m_prefetch; }

    // State that other windows read and write (see the hand-over table).
    QLabel* lblFile = nullptr;      // hidden: full path of the open archive
    QLabel* lblNome = nullptr;      // archive name
    QLabel* lblPosizione = nullptr; // position of the card on show; empty for a new card

    // The 21 edits in record order, indexed by Campo (Titolo .. Note).
    std::array<QLineEdit*, kCampiTesto> edits{};
    QLineEdit* edit(Campo c) const { return edits[static_cast<int>(c)]; }
    QCheckBox* chkInVendita = nullptr;
    // Hidden attachment labels: lblFile01..03, lblDesc01..03.
    std::array<QLabel*, 6> allegati{};

    TFotoSlot* imgFoto = nullptr;   // cover slot
    TFotoSlot* imgFoto02 = nullptr; // disc slot

    // Show a record: fills the edits, the check box and the attachment labels.
    void MostraScheda(const TScheda& scheda);
    // Fills a card from the controls.
    TScheda LeggiScheda() const;
    // Load photos / save photos of the card at lblPosizione in archive lblNome.
    void CaricaFoto();
    bool SalvaFoto();
    // Save photos under another position (the one a new card is about to get).
    bool SalvaFoto(const QString& posizione);
    // The new card state.
    void SvuotaScheda();

    // The trimmed texts of the hand-over labels.
    QString archivePath() const;
    QString archiveName() const;
    QString position() const;

    // The status line and its hint texts.
    QLabel* panInfo = nullptr;

    // Handlers of the toolbar and of the photo buttons.
    void cmdNuovoClick();
    void cmdSalvaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void btnCaricaFotoClick();
    void btnCaricaFoto02Click();
    void btnSalvaFotoClick();
    void btnSalvaFoto02Click();
    void btnCancFotoClick();
    void btnCancFoto02Click();
    void btnZoomFotoClick();
    void btnZoomFoto02Click();
    void cmdFileClick();
    void btnAcquisisciFotoClick();
    void btnAcquisisciFoto02Click();
    // Puts the value field's text in its two-decimal form.
    void txtValoreExit();

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void creaSfondo();
    void creaCampi();
    void creaPulsanti();
    void creaFoto();
    void naviga(navigazione::Verso verso);
    void segnaSfondo(QWidget* w);
    bool filtraTasto(QLineEdit* e, QKeyEvent* key);

    Platform& m_platform;
    TEditorLinks m_links;
    // Whether the user has been told, since the archive was opened, that its folder
    // keeps no locks.
    bool m_avvisoSenzaBlocco = false;
    // Whether the user has been told, since the archive was opened, that the photo folder
    // is refused.
    bool m_avvisoFoto = false;
    std::unique_ptr<TFotoPrefetch> m_prefetch; // the neighbours' photos, decoded ahead
};

// Said after a save whose card was written but whose photos could not be: the photo
// folder is refused (`motivo` Link or NotRegular).
QString msgFotoNonSalvate(fileio::Failure motivo);

// Said once per archive opening when a save finds that the folder keeps no locks (a
// network share without a lock service).
inline const QString kMsgSenzaBlocco = QStringLiteral(
    "Attenzione: la cartella del programma non permette di riservare l'archivio durante il salvataggio, come "
    "accade con alcune cartelle condivise in rete. Le schede vengono salvate ugualmente, ma due programmi non "
    "devono salvare in questo archivio nello stesso momento.");
