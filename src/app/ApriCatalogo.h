#pragma once

#include "platform/Forms.h"

class QLabel;
class QListWidget;
class TGroovarium;
class TImageButton;

// The archive catalogue: lists the archives, opens one in the editor, deletes one.
class TfrmApriCatalogo : public TForm {
    Q_OBJECT
  public:
    explicit TfrmApriCatalogo(TGroovarium& app);

    QListWidget* lstFiles = nullptr;
    QLabel* lblCreati = nullptr;
    TImageButton* btnApri = nullptr;
    TImageButton* btnImporta = nullptr;
    TImageButton* btnElimina = nullptr;
    TImageButton* btnAnnulla = nullptr;
    TImageButton* imgGuida = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblMemory = nullptr;

    void btnApriClick();
    // Imports a CSV file (a Discogs collection, a spreadsheet) as a new archive, which is
    // then selected in the list.
    void btnImportaClick();
    void btnEliminaClick();
    void btnAnnullaClick();
    void imgGuidaClick();
    // Rebuilds the list and the count line; no line is selected afterwards.
    void CaricaElenco();

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QString rigaSelezionata() const;

    TGroovarium& m_app;
};

inline const QString kMsgElencoVuoto = QStringLiteral("Attenzione: l'elenco non contiene nessun archivio.");
inline const QString kMsgSelezionaApri = QStringLiteral(
    "Attenzione: selezionare l'archivio di vinili dall'elenco prima di premere il pulsante Apri archivio.");
inline const QString kMsgElencoVuotoElimina =
    QStringLiteral("Attenzione: l'elenco non contiene nessun archivio di dischi in vinile.");
inline const QString kMsgSelezionaElimina = QStringLiteral(
    "Attenzione: selezionare dall'elenco l'archivio da eliminare prima di premere il pulsante del cestino.");
inline const QString kMsgConfermaElimina = QStringLiteral(
    "Si sta per eliminare l'archivio di dischi in vinile selezionato. Si ricorda che il file eliminato non potrà "
    "essere recuperato.\r\n\r\nSi conferma l'eliminazione dell'archivio?");
inline const QString kMsgEliminato = QStringLiteral("L'archivio di vinili è stato eliminato con successo.");
inline const QString kMsgEliminazioneFallita = QStringLiteral(
    "Attenzione: non è stato possibile eliminare l'archivio di dischi in vinile selezionato.\r\n\r\n"
    "Accertarsi che il file non sia in uso e di possedere i privilegi di scrittura nella cartella di installazione "
    "del programma.");
