#pragma once

#include "platform/Forms.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
struct Platform;

// The collection owner's name, printed on the insurance inventory. It is ours, not the
// archive's: it lives in a small settings file in the program folder, so that copying
// the folder takes it along, and it is asked once.
namespace proprietario {

// The longest name: the question takes no more, and a name from a settings file
// written by hand is cut to it.
inline constexpr int kLunghezzaNome = 100;

// The settings file: "Impostazioni.ini" in the program folder.
QString fileImpostazioni(const QString& programFolder);
// The stored name, at most kLunghezzaNome characters; empty when there is none or the
// file cannot be read.
QString leggi(const QString& programFolder);
// Stores the name; false when the file cannot be written.
bool scrivi(const QString& programFolder, const QString& nome);

// Asks the name in TfrmProprietario, proposing `attuale`; the name, trimmed, or nothing
// when the user cancels. A name that cannot be stored is used all the same, after a
// warning.
std::optional<QString> chiedi(Platform& platform, QWidget* owner, const QString& attuale);

// The stored name, or the question when there is none yet.
std::optional<QString> nomeOppureChiedi(Platform& platform, QWidget* owner);

} // namespace proprietario

// The small window that asks the owner's name.
class TfrmProprietario : public TDialogForm {
    Q_OBJECT
  public:
    TfrmProprietario(QWidget* owner, const QString& attuale);

    QLabel* lblTitolo = nullptr;
    QLabel* lblSpiegazione = nullptr;
    QLineEdit* txtProprietario = nullptr;
    QPushButton* btnAnnulla = nullptr;
    QPushButton* btnConferma = nullptr;

    // The trimmed name typed.
    QString nome() const;

  private:
    void aggiorna();
};

inline const QString kMsgProprietarioNonSalvato =
    QStringLiteral("Attenzione: il nome del proprietario non si può salvare nella cartella del programma.\n\r\n\r"
                   "L'inventario lo riporta lo stesso, ma la prossima volta verrà chiesto di nuovo.");
