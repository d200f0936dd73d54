#pragma once

#include "platform/Forms.h"
#include "search/CopertineDati.h"

#include <memory>
#include <optional>
#include <vector>

template <typename T> class QFutureWatcher;
class QLabel;
class QLineEdit;
class QListView;
class QSlider;
class QTimer;
class TCopertinaDelegate;
class TCopertineModel;
class TImageButton;
class TMiniatureCopertine;
class TfrmCartoline;

// "Copertine": the cards of the open archive as a wall of covers, in archive order, with
// the title and artist under each; every card, or those of a search result or of the
// on-sale list. The filter box narrows the wall as the user types; the slider (or Ctrl
// and the mouse wheel) sets the size of the covers. A double click or Return opens the
// card in the editor, as opening a listed card does, and closes the wall (Accepted).
// A per-use window, maximised; the thumbnails come from the desktop's thumbnail cache.
class TfrmCopertine : public TDialogForm {
    Q_OBJECT
  public:
    enum class Elenco { Archivio, Ricerca, InVendita };
    static constexpr int kLatoMinimo = 96;
    static constexpr int kLatoMassimo = 320;
    static constexpr int kLatoIniziale = 160;
    // The cards whose texts are read before the wall shows: more than the first screens
    // of a large screen at the smallest size.
    static constexpr int kSchedeSubito = 2000;

    // `posizioni` (ascending) are the cards of a search result or of the on-sale list;
    // the archive's cards are all shown for Elenco::Archivio. `owner` is the window that
    // opens the wall, the editor when none is given.
    TfrmCopertine(TfrmCartoline& editor, Elenco elenco = Elenco::Archivio, std::vector<int> posizioni = {},
                  QWidget* owner = nullptr);
    ~TfrmCopertine() override;

    QWidget* shpBarra = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblTitolo = nullptr;
    QLabel* lblArchivio = nullptr;
    QLabel* lblFiltro = nullptr;
    QLineEdit* txtFiltro = nullptr;
    QLabel* lblDimensione = nullptr;
    QSlider* sldDimensione = nullptr;
    TImageButton* cmdGuida = nullptr;
    TImageButton* cmdEsci = nullptr;
    QListView* lstCopertine = nullptr;
    QLabel* lblVuoto = nullptr; // over the list when it shows no cover
    QWidget* shpInfo = nullptr;
    QLabel* panInfo = nullptr;      // the hint line
    QLabel* lblMiniature = nullptr; // thumbnails still being made in the background
    QLabel* lblConta = nullptr;     // covers shown

    const CopertineDati& dati() const { return m_dati; }
    TCopertineModel& model() const { return *m_model; }
    TMiniatureCopertine& miniature() const { return *m_miniature; }
    // The position of the card opened from the wall, 0 while none was.
    int schedaAperta() const { return m_aperta; }

    void txtFiltroChange();
    void sldDimensioneChange();
    // Opens the card of the current cover in the editor.
    void lstCopertineDblClick();
    void cmdGuidaClick();
    void cmdEsciClick();

  protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void creaBarra();
    void creaElenco();
    void creaInfo();
    void carica();
    // Reads the texts of every card on a thread of its own, once the first screen is in.
    void caricaTesti();
    void testiCaricati();
    // The covers of the first screen are in (or have had their time).
    void primaSchermata();
    // Fits the cells to the list's width and asks for the covers in and near sight.
    void aggiorna();
    void pianificaAggiornamento();
    void mostraConta();
    void mostraAvanzamento();
    void mostraSuggerimento(const QString& testo);
    void copertinaPronta(int indice);

    TfrmCartoline& m_editor;
    Elenco m_elenco;
    std::vector<int> m_posizioni;
    CopertineDati m_dati;
    TCopertineModel* m_model = nullptr;
    TCopertinaDelegate* m_delegate = nullptr;
    std::unique_ptr<TMiniatureCopertine> m_miniature;
    QTimer* m_avanzamento = nullptr;
    QFutureWatcher<std::optional<CopertineDati>>* m_testi = nullptr;
    bool m_aggiornamento = false;
    // The rows in sight at the last look, first and past the last.
    int m_primaInVista = 0;
    int m_dopoInVista = 0;
    bool m_primaSchermata = false;
    QString m_suggerimento; // the whole hint, cut to panInfo's width as it is shown
    bool m_letto = true;
    int m_aperta = 0;
};

inline const QString kHintCopertine =
    QStringLiteral("Visualizza le copertine di tutti i dischi in vinile in archivio.");
