#pragma once

#include "output/FinestraBarra.h"

#include <functional>

class QLabel;
class QTableView;
class TExportModel;
class TImageButton;
class TfrmCartoline;

// The spreadsheet export: every card of the open archive in a grid, which the user may
// touch up before writing it to Archivio_Vinili.xls in the program folder and opening
// it. A per-use window owned by the editor; the archive is only read.
class TfrmExpCartoline : public TFinestraBarra {
    Q_OBJECT
  public:
    // `guida` shows the help window on the export topic, owned by the window it is given.
    TfrmExpCartoline(TfrmCartoline& editor, std::function<void(QWidget&)> guida = {});
    ~TfrmExpCartoline() override;

    QLabel* icoHand = nullptr;
    TImageButton* cmdEsporta = nullptr;
    TImageButton* cmdGuida = nullptr;
    TImageButton* cmdEsci = nullptr;
    QTableView* grdRecords = nullptr;

    TExportModel& model() const { return *m_model; }
    // Where the export writes: the program folder and the file's fixed name.
    QString filePath() const;

    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

  protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;

  private:
    void creaBarra();
    void creaGriglia();

    TfrmCartoline& m_editor;
    std::function<void(QWidget&)> m_guida;
    TExportModel* m_model = nullptr;
};

inline const QString kMsgEsportaDomanda = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
inline const QString kMsgEsportaApri =
    QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
inline const QString kMsgEsportaFallita = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di Excel non "
    "sia già aperto.");
