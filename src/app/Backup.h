#pragma once

#include "app/FinestraLavoro.h"
#include "backup/Make.h"

#include <QDateTime>

#include <optional>

class QLineEdit;

// "Backup della collezione": the whole collection into one ZIP file, read back and
// checked before it takes its name. Shows what will be saved and where, then the file
// being copied, the bytes done and an estimate, and "Annulla"; at the end the verified
// result. A per-use window owned by the start screen.
class TfrmBackup : public TFinestraLavoro {
    Q_OBJECT
  public:
    TfrmBackup(QWidget* owner, Platform& platform, QDateTime now = QDateTime::currentDateTime());
    ~TfrmBackup() override;

    QLabel* lblContenuto = nullptr;
    QLineEdit* txtDestinazione = nullptr;
    QPushButton* cmdSfoglia = nullptr;
    QLabel* lblEsito = nullptr;
    QPushButton* cmdAvvia = nullptr;

    void cmdSfogliaClick();
    void cmdAvviaClick();
    void cmdAnnullaClick() override;

    // The backup made, once it is verified.
    const std::optional<backup::BackupResult>& risultato() const { return m_risultato; }

  private:
    void fine(std::exception_ptr error);
    void setInCorso(bool attivo);
    // The chosen file with ".zip" at its end, absolute.
    QString destinazione() const;

    QDateTime m_now;
    backup::Contents m_contenuto;
    // Set on the task's thread, read once it has ended.
    std::optional<backup::BackupResult> m_risultato;
};

// Opens the backup window from `owner`; true when a verified backup was made.
bool faiBackup(QWidget& owner, Platform& platform);
