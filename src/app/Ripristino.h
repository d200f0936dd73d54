#pragma once

#include "app/FinestraLavoro.h"
#include "backup/Restore.h"

#include <QDateTime>

#include <optional>
#include <vector>

class QRadioButton;
class QTreeWidget;

// "Ripristina da backup": checks a backup against its manifest before anything is written,
// shows what it holds (each archive with its cards and how it stands against the folder's),
// and restores all of it or the chosen archives, moving whatever it replaces into the
// safety folder first. A per-use window owned by the start screen; it reads the backup
// through a descriptor its opener keeps open.
class TfrmRipristino : public TFinestraLavoro {
    Q_OBJECT
  public:
    TfrmRipristino(QWidget* owner, Platform& platform, int zipFd, const QString& zipPath,
                   QDateTime now = QDateTime::currentDateTime());
    ~TfrmRipristino() override;

    QLabel* lblBackup = nullptr;
    QTreeWidget* lstArchivi = nullptr;
    QLabel* lblAltro = nullptr;
    QRadioButton* optTutto = nullptr;
    QRadioButton* optScelti = nullptr;
    QLabel* lblSicurezza = nullptr;
    QPushButton* cmdRipristina = nullptr;

    enum class Stato { Verifica, Anteprima, Ripristino, Finito };
    Stato stato() const { return m_stato; }

    void cmdRipristinaClick();
    void optClick();

  private:
    void creaAnteprima(QWidget* card);
    void setStato(Stato stato);
    void fineVerifica(std::exception_ptr error);
    void fineRipristino(std::exception_ptr error);
    void riempiAnteprima();
    backup::Selection scelta() const;

    int m_zipFd;
    QString m_zipPath;
    QDateTime m_now;
    Stato m_stato = Stato::Verifica;
    // Set on the task's thread, read once it has ended.
    std::optional<backup::Checked> m_checked;
    std::vector<backup::ArchiveState> m_archivi;
    std::optional<backup::RestoreResult> m_esito;
};

// Asks for a backup file and opens the restore window on it; true when something was
// restored.
bool ripristinaDaBackup(QWidget& owner, Platform& platform);
