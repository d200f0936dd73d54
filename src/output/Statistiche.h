#pragma once

#include "output/FinestraBarra.h"
#include "output/StatisticheCalcolo.h"

class QAbstractItemModel;
class QChartView;
class QLabel;
class QTabWidget;
class QTableView;
class TGruppiModel;
class TImageButton;
class TSenzaValoreModel;
class TfrmCartoline;

// "Statistiche collezione": what the open archive holds and is worth, with the counts
// and totals by genre, decade, rarity and state of preservation, two charts, and the
// cards whose value cannot be read named one by one. From here the insurance inventory
// is printed. A per-use window owned by the editor; the archive is only read.
class TfrmStatistiche : public TFinestraBarra {
    Q_OBJECT
  public:
    explicit TfrmStatistiche(TfrmCartoline& editor);
    ~TfrmStatistiche() override;

    QLabel* lblTitolo = nullptr;
    QLabel* lblArchivio = nullptr;
    TImageButton* cmdInventario = nullptr;
    TImageButton* cmdGuida = nullptr;
    TImageButton* cmdEsci = nullptr;

    // The summary tiles: the figure and the line below it.
    QLabel* lblSchede = nullptr;
    QLabel* lblValoreTotale = nullptr;
    QLabel* lblValoreMedio = nullptr;
    QLabel* lblValoreMassimo = nullptr;
    QLabel* lblInVendita = nullptr;
    QLabel* lblSchedeNota = nullptr;
    QLabel* lblValoreTotaleNota = nullptr;
    QLabel* lblValoreMedioNota = nullptr;
    QLabel* lblValoreMassimoNota = nullptr;
    QLabel* lblInVenditaNota = nullptr;
    // Shown when some cards have no readable value.
    QLabel* lblAvviso = nullptr;

    QTabWidget* tabGruppi = nullptr;
    QChartView* chtGeneri = nullptr;
    QChartView* chtDecenni = nullptr;
    QTableView* grdGeneri = nullptr;
    QTableView* grdDecenni = nullptr;
    QTableView* grdRarita = nullptr;
    QTableView* grdStati = nullptr;
    QTableView* grdSenzaValore = nullptr;

    const statistiche::Statistiche& statistiche() const { return m_statistiche; }

    void cmdInventarioClick();
    void cmdEsciClick();

  protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;

  private:
    void creaBarra();
    void creaRiquadri();
    void creaSchede();
    QTableView* tabella(const char* nome, QAbstractItemModel* model, QWidget* parent);
    void mostra();

    TfrmCartoline& m_editor;
    statistiche::Statistiche m_statistiche;
    TGruppiModel* m_generi = nullptr;
    TGruppiModel* m_decenni = nullptr;
    TGruppiModel* m_rarita = nullptr;
    TGruppiModel* m_stati = nullptr;
    TSenzaValoreModel* m_senzaValore = nullptr;
};

inline const QString kHintInventario =
    QStringLiteral("Stampa l'inventario della collezione da consegnare all'assicurazione.");
inline const QString kHintGuidaStatistiche = QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
inline const QString kHintEsciStatistiche = QStringLiteral("Esci da questo ambiente di lavoro.");
