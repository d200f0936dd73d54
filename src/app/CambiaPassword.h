/*
 * Declares the password-change window and the Italian notices that its checks show.
 */
#pragma once

#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFocusFrame;
class TGroovarium;

// Changes the access password; always returns to the login window.
class TfrmCambiaPassword : public TForm {
    Q_OBJECT
  public:
    // Keeps a reference to the application, not a copy, so the application must outlive the
    // window.
    explicit TfrmCambiaPassword(TGroovarium& app);
    void showForm() override;

    // The constructor creates these widgets with the window as their parent; until then they are
    // null.
    QLabel* lblRigo05 = nullptr;
    QLabel* lblRigo06 = nullptr;
    QLabel* lblRigo07 = nullptr;
    QLineEdit* txtPasswordOld = nullptr;
    QLineEdit* txtPasswordNew = nullptr;
    QLineEdit* txtConferma = nullptr;
    TFocusFrame* effPasswordOld = nullptr;
    TFocusFrame* effPasswordNew = nullptr;
    TFocusFrame* effConferma = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdEsci = nullptr;
    QLabel* imgLogo = nullptr;

    void cmdOKClick();
    void cmdEsciClick();

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Enables OK only while all three boxes hold text after trimControls. It is connected to each
    // box's textChanged.
    void aggiornaOK();

    TGroovarium& m_app;
};

// Shown when the old password does not match the stored one.
inline const QString kMsgVecchiaErrata = QStringLiteral("Attenzione: vecchia password errata.");
// Shown when the new entry is empty or differs from its confirmation.
inline const QString kMsgNonConfermata = QStringLiteral(
    "Attenzione: la nuova password non è stata confermata correttamente. E' necessario reinserire entrambi i valori.");
// Shown when the password file cannot be read or written.
inline const QString kMsgModificaErrore = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. Si consiglia di "
    "reinstallare il software.");
// A new password holding a character that cannot be stored, shown in the text.
inline QString msgCarattereNonAmmesso(const QString& carattere)
{
    // %1 takes the text that passwordCharacterRefused returns: one character, or a whole surrogate
    // pair.
    return QStringLiteral("Attenzione: la nuova password contiene il carattere «%1», che non può essere "
                          "memorizzato. E' necessario reinserire entrambi i valori senza questo carattere.")
        .arg(carattere);
}
inline const QString kMsgModificaOk = QStringLiteral("Modifica della password completata con successo.");
