#pragma once

#include "platform/Forms.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TfrmCartoline;

// The attached documents of the card on show: up to three files, each copied into the
// attachment folder as soon as it is picked, with a description. "Applica e chiudi"
// hands the names and descriptions back to the editor's hidden labels; they reach the
// archive when the card is saved.
class TfrmAllegaCartella : public TDialogForm {
    Q_OBJECT
  public:
    static constexpr int kRighe = 3;
    static constexpr QSize kClientSize{634, 534};

    explicit TfrmAllegaCartella(TfrmCartoline& editor);

    QLabel* lblMemory = nullptr; // mode marker: "cartoline" when the editor opened it
    // Row r (0..2) holds the controls numbered 01..03: txtFile01, btnApri01, ...
    std::array<QLineEdit*, kRighe> txtFile{};
    std::array<QLineEdit*, kRighe> txtDesc{};
    std::array<QToolButton*, kRighe> imgCancella{};
    std::array<QPushButton*, kRighe> btnSfoglia{};
    std::array<QPushButton*, kRighe> btnApri{};
    QPushButton* btnAnnulla = nullptr;
    QPushButton* btnApplica = nullptr;

    // The handlers of a row's controls, for row 0..2.
    void btnSfogliaClick(int riga);
    void btnApriClick(int riga);
    void imgCancellaClick(int riga);
    void txtFileChange(int riga);
    void btnApplicaClick();
    void btnAnnullaClick();

  private:
    void creaRiga(QWidget* container, int riga);

    TfrmCartoline& m_editor;
};

// The editor's "Allega file": opens the window on the card's six attachment values.
void allegaFile(TfrmCartoline& editor);

inline constexpr const char* kMsgCopiaFallita =
    "Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati. Accertarsi che "
    "il file sia leggibile e di possedere i privilegi di scrittura nella cartella di installazione del "
    "programma.";
inline constexpr const char* kMsgNonRegolare =
    "Attenzione: il file scelto non è un documento che si possa allegare (è una cartella, una periferica o un "
    "canale di comunicazione tra programmi). Scegliere un file normale.";
inline constexpr const char* kMsgNomeTroppoLungo =
    "Attenzione: il nome del file è troppo lungo per essere registrato nella scheda. Rinominare il file con "
    "un nome più breve e riprovare.";
// %1: the file name.
inline constexpr const char* kMsgFileMancante = "Il file \"%1\" non è presente nella cartella dei documenti allegati.";
