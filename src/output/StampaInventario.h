#pragma once

#include "platform/Forms.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class TImageButton;
struct Platform;

// "Stampa inventario": the insurance inventory of an archive printed, previewed or
// written to a PDF file. The owner's name is asked the first time and kept; the cover
// thumbnails can be left out, and are by default for very large archives. A small
// per-use window; the archive is only read.
class TfrmStampaInventario : public TDialogForm {
    Q_OBJECT
  public:
    struct Archivio {
        QString percorso; // full path of the .vin file
        QString nome;     // archive name
    };
    // `schede` is the number of cards, which decides whether thumbnails are proposed.
    TfrmStampaInventario(Platform& platform, Archivio archivio, int schede, QWidget* owner);

    QLabel* lblTitolo = nullptr;
    QLabel* lblSpiegazione = nullptr;
    QLabel* lblProprietario = nullptr;
    QPushButton* btnCambia = nullptr;
    TImageButton* imgGuida = nullptr;
    QCheckBox* chkMiniature = nullptr;
    QLabel* lblNota = nullptr;
    QPushButton* btnAnnulla = nullptr;
    QPushButton* btnAnteprima = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnStampa = nullptr;

    void btnStampaClick();
    void btnAnteprimaClick();
    void btnPdfClick();
    void btnCambiaClick();

    // Where "Salva PDF" proposes to write: the program folder, named after the archive.
    QString pdfProposto() const;

  private:
    enum class Uscita { Stampa, Anteprima, Pdf };
    void esegui(Uscita uscita);
    void mostraProprietario(const QString& nome);

    Platform& m_platform;
    Archivio m_archivio;
};

inline const QString kMsgStampaInventario =
    QStringLiteral("Attenzione: la stampa dell'inventario non è andata a buon fine.\n\r\n\rControllare che la "
                   "stampante sia pronta o che il file scelto si possa scrivere.");
inline const QString kMsgPdfInventario =
    QStringLiteral("Attenzione: il file PDF dell'inventario non si può scrivere.\n\r\n\rScegliere un'altra cartella "
                   "o controllare che il file non sia aperto in un altro programma.");
inline const QString kMsgPdfInventarioApri =
    QStringLiteral("L'inventario è stato salvato nel file PDF.\r\n\r\nSi vuole aprirlo adesso?");
