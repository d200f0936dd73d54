#pragma once

#include "app/AppLook.h"
#include "backup/Make.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <optional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class TLavoroBackup;
struct Platform;

// "Backup della collezione": the whole collection into one ZIP file, read back and
// checked before it takes its name. Shows what will be saved and where, then the file
// being copied, the bytes done and an estimate, and "Annulla"; at the end the verified
// result. A per-use window owned by the start screen.
class TfrmBackup : public TGradientDialog {
    Q_OBJECT
  public:
    TfrmBackup(QWidget* owner, Platform& platform, QDateTime now = QDateTime::currentDateTime());
    ~TfrmBackup() override;

    QLabel* lblTitolo = nullptr;
    QLabel* lblContenuto = nullptr;
    QLineEdit* txtDestinazione = nullptr;
    QPushButton* cmdSfoglia = nullptr;
    QLabel* lblFase = nullptr;
    QProgressBar* prgBackup = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblQuantita = nullptr;
    QLabel* lblEsito = nullptr;
    QPushButton* cmdGuida = nullptr;
    QPushButton* cmdAvvia = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void cmdSfogliaClick();
    void cmdAvviaClick();
    void cmdAnnullaClick();
    void cmdGuidaClick();

    bool inCorso() const;
    // The backup made, once it is verified.
    const std::optional<backup::BackupResult>& risultato() const { return m_risultato; }

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void mostraAvanzamento(const backup::Progress& p);
    void fine(std::exception_ptr error);
    void setInCorso(bool attivo);
    // The chosen file with ".zip" at its end, absolute.
    QString destinazione() const;

    Platform& m_platform;
    QDateTime m_now;
    backup::Contents m_contenuto;
    TLavoroBackup* m_lavoro = nullptr;
    QElapsedTimer m_orologio;
    std::optional<backup::BackupResult> m_risultato;
};

// Opens the backup window from `owner`; true when a verified backup was made.
bool faiBackup(QWidget& owner, Platform& platform);
