#pragma once

#include "platform/Forms.h"

class TGroovarium;
class TImageButton;

// The start screen: create or open an archive, help, about, credits, site, exit.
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

    void imgApp01Click();
    void imgApp02Click();
    void imgGuidaClick();
    void imgInfoClick();
    void imgSitoClick();
    void imgCreditiClick();
    void imgEsciClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TGroovarium& m_app;
};
