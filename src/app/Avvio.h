#pragma once

#include "platform/Forms.h"

class QLabel;
class QPushButton;
class TGroovarium;
class TImageButton;

// The start screen: create or open an archive, back the collection up, restore or check
// it, help, about, credits, site, exit. It says when the last verified backup was made and,
// once per start, suggests one when none was ever made or the last is old.
class TfrmAvvio : public TForm {
    Q_OBJECT
  public:
    explicit TfrmAvvio(TGroovarium& app);

    TImageButton* imgApp01 = nullptr;
    TImageButton* btnApp01 = nullptr;
    TImageButton* imgApp02 = nullptr;
    TImageButton* btnApp02 = nullptr;
    TImageButton* imgGuida = nullptr;
    TImageButton* imgInfo = nullptr;
    TImageButton* imgSito = nullptr;
    TImageButton* imgCrediti = nullptr;
    TImageButton* imgEsci = nullptr;
    TImageButton* btnBackup = nullptr;
    TImageButton* btnRipristino = nullptr;
    TImageButton* btnVerifica = nullptr;
    QLabel* lblUltimoBackup = nullptr;
    QWidget* panConsiglio = nullptr;
    QLabel* lblConsiglio = nullptr;
    QPushButton* cmdChiudiConsiglio = nullptr;

    void imgApp01Click();
    void imgApp02Click();
    void imgGuidaClick();
    void imgInfoClick();
    void imgSitoClick();
    void imgCreditiClick();
    void imgEsciClick();
    void btnBackupClick();
    void btnRipristinoClick();
    void btnVerificaClick();
    void cmdChiudiConsiglioClick();

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void creaStrisciaBackup(QWidget* panel);
    // The last backup line, and the suggestion when `suggerisci` and one is due.
    void aggiornaBackup(bool suggerisci);
    void posizionaUltimoBackup();

    TGroovarium& m_app;
    bool m_consiglioDato = false;
};
