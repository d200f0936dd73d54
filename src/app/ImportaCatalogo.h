#pragma once

#include "app/Csv.h"
#include "app/ImportaMappa.h"
#include "platform/Forms.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QTableView;
class TImageButton;
class TModelloImport;
struct Platform;

// Imports a CSV file as a new archive. The preview shows every row as it will be stored
// and marks the rows cut to fit, those with characters the archive cannot hold, the
// repeated ones, those whose value cannot be read and those short of cells; for a file
// that is not a Discogs export the user picks the field of each column. Nothing is
// written before "Crea archivio", and then all or nothing.
// A per-use window owned by the archive catalogue.
class TfrmImportaCatalogo : public TDialogForm {
    Q_OBJECT
  public:
    TfrmImportaCatalogo(QWidget& owner, Platform& platform, csv::Table table, const QString& filePath);
    ~TfrmImportaCatalogo() override;

    QLabel* lblFile = nullptr;
    QLineEdit* txtNome = nullptr;
    QLabel* lblDiscogs = nullptr;
    QCheckBox* chkIntestazione = nullptr;
    QScrollArea* scrColonne = nullptr;
    std::vector<QComboBox*> cboColonne; // one per column of the file (not for Discogs)
    QTableView* grdAnteprima = nullptr;
    QLabel* lblConteggi = nullptr;
    QLabel* lblCodifica = nullptr; // shown for a file that mixes two encodings
    QCheckBox* chkEscludiTagliate = nullptr;
    QCheckBox* chkEscludiNonRappresentabili = nullptr;
    QCheckBox* chkEscludiRipetute = nullptr;
    QCheckBox* chkEscludiValori = nullptr;
    QCheckBox* chkSoloSegnalate = nullptr;
    QProgressBar* prgScrittura = nullptr;
    TImageButton* btnCrea = nullptr;
    TImageButton* btnAnnulla = nullptr;
    TImageButton* imgGuida = nullptr;

    TModelloImport& model() const { return *m_model; }
    const importa::Mappa& mappa() const { return m_mappa; }
    // What the choices leave out.
    std::uint8_t escludi() const;
    // The name of the archive created; empty while none is.
    QString archivioCreato() const { return m_creato; }

    void btnCreaClick();
    void btnAnnullaClick();
    void imgGuidaClick();
    void chkIntestazioneClick();
    void cboColonnaChange(int colonna);
    void chkEscludiClick();
    void chkSoloSegnalateClick();

  signals:
    // While the archive is written: the cards written so far and the total.
    void avanzamento(int fatte, int totale);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void creaIntestazione(const QString& filePath);
    void creaColonne();
    void creaAnteprima();
    void creaScelte();
    // Rebuilds the rows after a change of the mapping.
    void ricalcola();
    void aggiornaConteggi();
    void aggiornaColonne();
    QString nomeColonna(int colonna) const;
    void setScrittura(bool attiva);

    Platform& m_platform;
    csv::Table m_table;
    importa::Mappa m_mappa;
    TModelloImport* m_model = nullptr;
    QWidget* m_panel = nullptr;
    QString m_creato;
    bool m_scrittura = false;
    bool m_interrompi = false;
};

// The import from the catalogue: the file chooser, the reading of the file (a fault is
// a warning that names the line) and the import window. Returns the name of the archive
// created, empty when none was.
QString importaCollezione(QWidget& owner, Platform& platform);

inline const QString kMsgImportaNomeMancante = QStringLiteral(
    "Attenzione: per importare la collezione è necessario indicare il nome del nuovo archivio di dischi in vinile.");
inline const QString kMsgImportaNomeUsato =
    QStringLiteral("Attenzione: il nome dell'archivio di dischi in vinile indicato è già stato utilizzato in "
                   "precedenza.\r\n\r\nInserire un nome diverso per l'archivio da importare.");
inline const QString kMsgImportaFotoRimaste = QStringLiteral(
    "Attenzione: nella cartella delle fotografie ci sono ancora le foto di un archivio eliminato con questo nome, "
    "che comparirebbero sulle schede importate.\r\n\r\nInserire un nome diverso per l'archivio da importare.");
inline const QString kMsgImportaNessunaColonna =
    QStringLiteral("Attenzione: nessuna colonna del file è assegnata a un campo della scheda.\r\n\r\nScegliere "
                   "nell'elenco delle colonne il campo della scheda che riceve ciascuna di esse.");
inline const QString kMsgImportaNessunaRiga =
    QStringLiteral("Attenzione: nessuna riga del file diventerebbe una scheda: il file non contiene dischi oppure "
                   "sono state escluse tutte le righe.");
inline const QString kMsgImportaSoloIntestazione = QStringLiteral(
    "Attenzione: il file scelto contiene soltanto i nomi delle colonne, senza nessun disco da importare.");
inline const QString kMsgImportaInterrotta =
    QStringLiteral("L'importazione è stata interrotta: nessun archivio è stato creato.");
inline const QString kMsgImportaFallita = QStringLiteral(
    "Attenzione: non è stato possibile scrivere il nuovo archivio di dischi in vinile, e nessun archivio è stato "
    "creato.\r\n\r\nAccertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma "
    "e che il disco non sia pieno.");
// The notice after a complete import.
QString msgImportaRiuscita(const QString& nome, int schede);
