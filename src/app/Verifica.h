#pragma once

#include "app/FinestraLavoro.h"
#include "platform/LatestValue.h"
#include "storage/Verifica.h"

#include <QDateTime>

#include <memory>
#include <optional>

class QCheckBox;
class QPlainTextEdit;

// "Verifica collezione": checks every archive, the photos of every card and the files of
// the program folder, on a thread of its own with its progress and "Annulla", then shows
// the report in Italian. "Ripara" makes, after asking, the repairs that lose nothing: an
// interrupted save rolled back, a torn tail moved into the restore's safety folder. A
// per-use window owned by the start screen.
class TfrmVerifica : public TFinestraLavoro {
    Q_OBJECT
  public:
    // `now`, when valid, dates the safety folder of a repair in place of the clock.
    TfrmVerifica(QWidget* owner, Platform& platform, QDateTime now = QDateTime());
    ~TfrmVerifica() override;

    QLabel* lblSpiegazione = nullptr;
    QCheckBox* chkFoto = nullptr;
    QLabel* lblEsito = nullptr;
    QPlainTextEdit* txtRapporto = nullptr;
    QPushButton* cmdRipara = nullptr;
    QPushButton* cmdAvvia = nullptr;

    void cmdAvviaClick();
    void cmdRiparaClick();
    void cmdAnnullaClick() override;

    // The report of the last check that ended.
    const std::optional<verifica::Report>& risultato() const { return m_risultato; }

  private:
    void avanzamento(const verifica::Progress& p);
    void fine(std::exception_ptr error);
    void setInCorso(bool attivo);
    void mostraRisultato();

    QDateTime m_now;
    std::shared_ptr<LatestValue<verifica::Progress>> m_progress;
    // Set on the task's thread, read once it has ended.
    std::optional<verifica::Report> m_risultato;
};

// Opens the check from `owner`.
void verificaCollezione(QWidget& owner, Platform& platform);
