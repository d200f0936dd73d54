/*
 * Declares the login window, a TForm whose child widgets are public pointers filled in by its
 * constructor, with its click handlers public and the OK-button update private. The two notices it
 * shows are defined here as shared constant strings.
 */
#pragma once

#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFocusFrame;
class TGroovarium;

// The login window: the application's main window and the first one shown.
class TfrmPassword : public TForm {
    Q_OBJECT
  public:
    explicit TfrmPassword(TGroovarium& app);
    void showForm() override;

    QLabel* lblRigo05 = nullptr;
    QLineEdit* txtPassword = nullptr;
    TFocusFrame* effPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* btnCambiaPassword = nullptr;
    QPushButton* cmdEsci = nullptr;
    QLabel* imgLogo = nullptr;

    void cmdOKClick();
    void btnCambiaPasswordClick();
    void cmdEsciClick();
    void txtPasswordReturn();

  protected:
    void FormShow() override;

  private:
    void aggiornaOK();

    // Held by reference: the application must outlive the window.
    TGroovarium& m_app;
};

// The notices of the login window.
inline const QString kMsgPasswordErrata = QStringLiteral("Attenzione: password errata.");
// Shown when the stored password cannot be read at all.
inline const QString kMsgLetturaPassword = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. Si consiglia di "
    "reinstallare il software.");
