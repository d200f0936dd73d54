#pragma once

#include "app/AppLook.h"
#include "backup/Work.h"

#include <QElapsedTimer>

class QProgressBar;
class QPushButton;
class TLavoroBackup;
struct Platform;

// The frame the backup and restore windows share: the logo, the red title, the white card,
// the progress of a task that runs on a thread of its own (phase, bar, file, amount and the
// time left), and the buttons "Guida" (F1 too) and "Annulla". While the task runs,
// "Annulla" and closing the window stop it.
class TFinestraLavoro : public TGradientDialog {
    Q_OBJECT
  public:
    QLabel* lblTitolo = nullptr;
    QLabel* lblFase = nullptr;
    QProgressBar* prgAvanzamento = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblQuantita = nullptr;
    QPushButton* cmdGuida = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    bool inCorso() const;
    void cmdGuidaClick();
    virtual void cmdAnnullaClick();

  protected:
    // `argomento`: the help topic of the window, for "Guida" and F1.
    TFinestraLavoro(QWidget* owner, Platform& platform, QSize size, const QString& titolo, const QString& argomento);
    // The task writes into the windows' members: each window stops it in its destructor,
    // before they go.
    void fermaLavoro();

    QWidget* card() const { return m_card; }
    // A text of the card: Verdana 10, dark blue, wrapped.
    static QLabel* testo(const char* name, QRect place, QWidget* parent, bool bold = false);
    // The progress, on the card from `top` down; hidden until a task starts.
    void creaAvanzamento(int top);
    void mostraAvanzamento(bool visibile);
    // `quota`: the share of the whole task done, from 0 to 1.
    void aggiornaAvanzamento(const QString& fase, double quota, const backup::Progress& p);

    TLavoroBackup* lavoro() const { return m_lavoro; }
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    Platform& m_platform;

  private:
    QString m_argomento;
    QWidget* m_card = nullptr;
    TLavoroBackup* m_lavoro = nullptr;
    QElapsedTimer m_orologio;
};
