/*
 * Declares the archive-creation window and the Italian notices it shows.
 */
#pragma once

#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class TGroovarium;
class TImageButton;

// Creates a new, empty archive under the name the user types.
class TfrmCreaCatalogo : public TForm {
    Q_OBJECT
  public:
    // The application reference is kept, so the application must outlive the window.
    explicit TfrmCreaCatalogo(TGroovarium& app);

    // Receives the archive name, limited by the validator that the constructor attaches.
    QLineEdit* txtFile = nullptr;
    TImageButton* btnApplica = nullptr;
    TImageButton* btnAnnulla = nullptr;
    TImageButton* imgGuida = nullptr;
    // Hidden label holding the path built by the last Applica click.
    QLabel* lblFile = nullptr;

    void btnApplicaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TGroovarium& m_app;
};

// Shown when the trimmed name is empty.
inline const QString kMsgNomeMancante =
    QStringLiteral("Attenzione: per creare l'archivio di dischi in vinile è necessario indicarne il nome.");
// Shown both when nomeArchivioUsato finds the name and when creating the file finds it taken.
inline const QString kMsgNomeUsato = QStringLiteral(
    "Attenzione: il nome dell'archivio di dischi in vinile indicato è già stato utilizzato in precedenza.\r\n\r\n"
    "Inserire un nome diverso oppure, se si desidera aprire un archivio di vinili già creato, premere il pulsante "
    "Apri archivio esistente.");
// Shown after publish succeeds, just before the window closes.
inline const QString kMsgArchivioCreato =
    QStringLiteral("Il file relativo al nuovo archivio di dischi in vinile è stato creato con successo.\r\n\r\n"
                   "E' ora possibile visualizzarlo nell'elenco degli archivi esistenti.");
// The general error notice after the file system refused to create the file; the
// system's own (English) reason is never shown.
inline const QString kMsgCreazioneFallita =
    QStringLiteral("Attenzione: non è stato possibile creare il file del nuovo archivio di dischi in vinile. Il nome "
                   "indicato non è accettato dal sistema oppure la cartella di installazione del programma non è "
                   "scrivibile");
