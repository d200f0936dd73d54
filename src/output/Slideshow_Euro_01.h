#pragma once

#include "platform/Forms.h"

#include <QImage>

#include <optional>

class QLabel;
class QTimer;
class TImageButton;
class TfrmCartoline;

// The slideshow: the cover photos of the open archive, one card after another in file
// order, one every interval, full screen, until the user clicks. A per-use window owned
// by the editor, whose card it leaves as it was.
//
// Each cover is decoded at the size it is shown on a worker thread, and the next one is
// prepared while the current one is on show, so that a step does little more than read
// one card on the user-interface thread. A decoded cover comes back with the position and
// the generation it was asked for; one that is no longer wanted is dropped.
class TfrmSlideshow_Euro_01 : public TDialogForm {
    Q_OBJECT
  public:
    static constexpr int kIntervallo = 6000;

    explicit TfrmSlideshow_Euro_01(TfrmCartoline& editor);
    ~TfrmSlideshow_Euro_01() override;

    QWidget* panContainer = nullptr;
    TImageButton* imgFoto = nullptr;
    QLabel* lblPosizione = nullptr;    // hidden: the position of the cover on show
    TImageButton* cmdAvanti = nullptr; // hidden: one step, pressed by the timer
    QLabel* imgBianco = nullptr;       // hidden: the blank picture
    QTimer* Timer = nullptr;

    // Milliseconds between two steps (6000 unless changed).
    void setIntervallo(int ms);
    int intervallo() const;

    // The position whose cover is on show, 0 for the blank picture.
    int fotoMostrata() const { return m_mostrata; }
    // True while a step waits for its cover to be decoded.
    bool inAttesa() const { return m_attesa.generazione != 0; }
    // True once the cover prepared for a step to come has been decoded.
    bool prossimaPronta() const { return m_pronta.has_value(); }

    void TimerTimer();
    void cmdAvantiClick();
    void imgFotoClick();
    void panContainerClick();

  protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Richiesta {
        quint64 generazione = 0;
        int posizione = 0;
    };
    // Loads the cover of `posizione` and prepares that of `successiva`.
    void subApriFoto(int posizione, int successiva);
    Richiesta richiedi(int posizione);
    void arrivata(quint64 generazione, const QImage& copertina);
    void mostra(int posizione, QImage copertina);
    void aggiornaImmagine();
    // The size at which covers are decoded: the picture's size in device pixels.
    QSize area() const;

    TfrmCartoline& m_editor;
    quint64 m_generazione = 0;
    Richiesta m_attesa;             // the cover the current step waits for
    Richiesta m_anticipo;           // the cover prepared for a step to come
    std::optional<QImage> m_pronta; // m_anticipo's cover once decoded (null: blank)
    QImage m_copertina;             // on show; null for the blank picture
    int m_mostrata = 0;
};

inline const QString kMsgSlideshowVuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");
