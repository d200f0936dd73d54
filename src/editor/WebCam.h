#pragma once

#include "platform/Forms.h"

#include <QImage>

#include <memory>

class Camera;
class QLabel;
class QPushButton;
class TfrmCartoline;

// An image control: draws its picture scaled to fit with its proportions kept, while the
// picture itself keeps its own size.
class TFotogramma : public QWidget {
    Q_OBJECT
  public:
    explicit TFotogramma(const QString& objectName, QImage image, QWidget* parent);
    const QImage& image() const { return m_image; }
    void setImage(QImage image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
    QImage m_scaled; // m_image at the size it is drawn, kept for repaints
};

// Takes a photo for one of the editor's two photo slots with the webcam: a live preview,
// a frozen frame that can be saved to disk, and the import into the slot whose button
// opened the window (the slot marker in lblMemory: "foto01" cover, "foto02" disc).
class TfrmWebCam : public TDialogForm {
    Q_OBJECT
  public:
    static constexpr QSize kClientSize{807, 405};

    explicit TfrmWebCam(TfrmCartoline& editor);
    ~TfrmWebCam() override;

    QWidget* panCamera = nullptr;
    TFotogramma* imgCamera = nullptr; // live preview; a webcam picture until a frame comes
    QLabel* lblMemory = nullptr;      // slot marker
    QWidget* panTarget = nullptr;
    TFotogramma* imgTarget = nullptr; // the frozen frame; a photo-camera picture at first
    TFotogramma* imgBianco = nullptr; // hidden: the blank picture
    QPushButton* btnAccendi = nullptr;
    QPushButton* btnSpegni = nullptr;
    QPushButton* btnCattura = nullptr;
    QPushButton* btnSalvaFotogramma = nullptr;
    QPushButton* btnImportaFoto = nullptr;
    QPushButton* btnClose = nullptr;
    Camera& camCamera() const { return *m_camera; }

    void btnAccendiClick();
    void btnSpegniClick();
    // A new frame from the camera, on the user-interface thread: into the preview.
    void camCameraSampleBufferReady(const QImage& frame);
    // The camera went away: the window goes back to how it was before "Accendi webcam"
    // (a frame captured before stays) and the user is told.
    void camCameraFailed();
    void btnCatturaClick();
    void btnSalvaFotogrammaClick();
    void btnImportaFotoClick();
    void btnCloseClick();

  private:
    TfrmCartoline& m_editor;
    std::unique_ptr<Camera> m_camera;
};

// The editor's acquire buttons: opens the window for the slot named by `marker`.
void acquisisciFoto(TfrmCartoline& editor, const QString& marker);

inline const QString kMsgWebcamNonRisponde = QStringLiteral(
    "La webcam non risponde più. Controllare che sia collegata e che nessun altro programma la stia usando, poi "
    "premere di nuovo \"Accendi webcam\".");
