#pragma once

#include "platform/Forms.h"

#include <QImage>

class QLabel;
class QPushButton;
class TfrmCartoline;

namespace report {
class Report;
}

// The frame that the record sheet's print and preview windows share: a small fixed
// dialog centred on the editor, a white card with the pictures that explain the
// operation, "Annulla" and the main button. When shown it takes the editor's cover;
// the main button fills the sheet from the editor, prepares it and hands it to
// esegui(); any failure on the way gets the window's warning, and the window closes.
class TFinestraScheda : public TDialogForm {
    Q_OBJECT
  public:
    ~TFinestraScheda() override;

    QWidget* shpRiquadro = nullptr;
    QLabel* imgIstruzioni = nullptr;
    QPushButton* btnAnnulla = nullptr;
    QPushButton* btnStampa = nullptr;

    // The cover as it goes to the sheet.
    const QImage& imgLogo() const { return m_copertina; }

    void btnStampaClick();
    void btnAnnullaClick();

  protected:
    struct Aspetto {
        const char* nome;
        const char* titolo;
        const char* pulsante;
        const char* istruzioni; // picture name
        QString avviso;         // the warning when the operation fails
    };
    TFinestraScheda(TfrmCartoline& editor, const Aspetto& aspetto);

    // Step 5: prints or previews the prepared sheet. Throws when that fails.
    virtual void esegui(report::Report& scheda) = 0;

    void FormShow();
    void showEvent(QShowEvent* event) override;

    TfrmCartoline& m_editor;

  private:
    QString m_avviso;
    QImage m_copertina;
};

inline const QString kMsgStampaScheda = QStringLiteral(
    "Attenzione: la stampa non è andata a buon fine.\n\r\n\rSi consiglia di ridurre le dimensioni della foto.");
inline const QString kMsgAnteprimaScheda =
    QStringLiteral("Attenzione: la visualizzazione dell'anteprima di stampa non è andata a buon fine.\n\r\n\rSi "
                   "consiglia di ridurre le dimensioni della foto.");
