/*
 * A modal window that fills one of the editor's photo slots from the webcam. While the Camera
 * runs, its frames go into the imgCamera preview. Cattura copies the shown frame into imgTarget,
 * which can then be written to a JPEG file or, on import, set as the photo of the slot named by
 * the marker in lblMemory. acquisisciFoto sets that marker before running the window, and the
 * camera is stopped on import, on cancel, on failure and when the window is destroyed.
 */
#include "editor/WebCam.h"

#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "editor/DialogLook.h"
#include "editor/FotoAzioni.h"
#include "editor/FotoSlot.h"
#include "platform/Camera.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "storage/FotoStore.h"
#include "storage/Scheda.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The size of each picture area; the panels are 16 pixels larger each way (382 by 290), which
// leaves an 8-pixel margin around the picture.
constexpr QSize kImmagine{366, 274};

TShape* pannello(const QString& name, QRect place, QWidget* parent)
{
    auto* p = new TShape(name, place, QColor(0xF4, 0xF8, 0xFC), parent);
    p->setGradient(QColor(0xF4, 0xF8, 0xFC), QColor(0xD6, 0xE4, 0xF2));
    p->setBorder(QColor(0x2E, 0x5C, 0x8A));
    p->setRadius(6);
    return p;
}

} // namespace

TFotogramma::TFotogramma(const QString& objectName, QImage image, QWidget* parent)
    : QWidget(parent), m_image(std::move(image))
{
    setObjectName(objectName);
}

void TFotogramma::setImage(QImage image)
{
    m_image = std::move(image);
    // The cache is keyed on size alone: if it were left in place, a new picture of the same size
    // would be drawn as the old one.
    m_scaled = QImage();
    update();
}

void TFotogramma::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    // The target is in device pixels; for example, a 640 by 480 frame in a 366 by 274 control at
    // ratio 1 gives 365 by 274, the largest size with the frame's proportions that fits.
    const QSize target = m_image.size().scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio);
    // The picture is rescaled only when the target size changes; a picture already at that size is
    // used as it is.
    if (m_scaled.size() != target)
        m_scaled =
            m_image.size() == target ? m_image : m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QSizeF shown = QSizeF(m_scaled.size()) / devicePixelRatioF();
    QPainter p(this);
    p.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_scaled);
}

TfrmWebCam::TfrmWebCam(TfrmCartoline& editor)
    : TDialogForm(&editor, Look::FixedDialog), m_editor(editor), m_camera(makeCamera(editor.platform()))
{
    setObjectName(QStringLiteral("frmWebCam"));
    setWindowTitle(QStringLiteral(" Cattura foto con webcam"));
    setFixedSize(kClientSize);
    setBackground(QColor(0x4F, 0x73, 0x97), Qt::white);

    // The same picture starts both the preview and the hidden imgBianco, so a camera failure can
    // put the preview back as it first was.
    const QImage webcam = pictureImage(QStringLiteral("editor/webcam_grande"), kImmagine);
    panCamera = pannello(QStringLiteral("panCamera"), {16, 16, 382, 290}, this);
    imgCamera = new TFotogramma(QStringLiteral("imgCamera"), webcam, panCamera);
    imgCamera->setGeometry(QRect({8, 8}, kImmagine));
    lblMemory = new QLabel(panCamera);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    panTarget = pannello(QStringLiteral("panTarget"), {408, 16, 382, 290}, this);
    imgTarget = new TFotogramma(QStringLiteral("imgTarget"),
                                pictureImage(QStringLiteral("editor/fotocamera"), kImmagine), panTarget);
    imgTarget->setGeometry(QRect({8, 8}, kImmagine));
    imgBianco = new TFotogramma(QStringLiteral("imgBianco"), webcam, this);
    imgBianco->resize(kImmagine);
    imgBianco->hide();

    btnAccendi = dialogButton(QStringLiteral("btnAccendi"), QStringLiteral("Accendi webcam"), {16, 312, 382, 34}, this);
    btnSpegni = dialogButton(QStringLiteral("btnSpegni"), QStringLiteral("Spegni webcam"), {16, 352, 382, 34}, this);
    btnCattura = dialogButton(QStringLiteral("btnCattura"), QStringLiteral("Cattura foto"), {408, 312, 188, 34}, this);
    btnSalvaFotogramma = dialogButton(QStringLiteral("btnSalvaFotogramma"), QStringLiteral("Salva foto su disco"),
                                      {603, 312, 188, 34}, this);
    btnImportaFoto = dialogButton(QStringLiteral("btnImportaFoto"), QStringLiteral("Importa foto in scheda"),
                                  {408, 352, 188, 34}, this);
    btnClose = dialogButton(QStringLiteral("btnClose"), QStringLiteral("Annulla"), {603, 352, 188, 34}, this);

    m_camera->setObjectName(QStringLiteral("camCamera"));
    connect(m_camera.get(), &Camera::frameReady, this, &TfrmWebCam::camCameraSampleBufferReady);
    connect(m_camera.get(), &Camera::failed, this, &TfrmWebCam::camCameraFailed);
    connect(btnAccendi, &QPushButton::clicked, this, &TfrmWebCam::btnAccendiClick);
    connect(btnSpegni, &QPushButton::clicked, this, &TfrmWebCam::btnSpegniClick);
    connect(btnCattura, &QPushButton::clicked, this, &TfrmWebCam::btnCatturaClick);
    connect(btnSalvaFotogramma, &QPushButton::clicked, this, &TfrmWebCam::btnSalvaFotogrammaClick);
    connect(btnImportaFoto, &QPushButton::clicked, this, &TfrmWebCam::btnImportaFotoClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmWebCam::btnCloseClick);
}

TfrmWebCam::~TfrmWebCam()
{
    // Stops the camera whichever way the window closed, before m_camera goes with the window.
    m_camera->stop();
}

void TfrmWebCam::btnAccendiClick()
{
    m_camera->start();
}

void TfrmWebCam::btnSpegniClick()
{
    m_camera->stop();
}

void TfrmWebCam::camCameraSampleBufferReady(const QImage& frame)
{
    imgCamera->setImage(frame);
}

void TfrmWebCam::camCameraFailed()
{
    m_camera->stop();
    // The preview shows the starting picture again; imgTarget keeps any frame captured before.
    imgCamera->setImage(imgBianco->image());
    m_editor.platform().dialogs.notice(this, kMsgWebcamNonRisponde);
}

void TfrmWebCam::btnCatturaClick()
{
    // Copies the picture the preview shows at the moment of the click; before any frame arrives,
    // that is the webcam picture.
    imgTarget->setImage(imgCamera->image());
}

void TfrmWebCam::btnSalvaFotogrammaClick()
{
    Dialogs& dialogs = m_editor.platform().dialogs;
    QString file =
        dialogs.saveFileName(this, QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."),
                             trimControls(u"Foto.jpg"), QStringLiteral("File Jpeg (*.jpg)"));
    if (file.isEmpty())
        return;
    // Only a name without an extension gets ".jpg": "Foto" becomes "Foto.jpg", while "foto.png"
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".jpg");
    // A failed save keeps the frame: the user may still import it or try another place.
    if (!saveFotoFile(file, TFoto::fromImage(imgTarget->image())))
        dialogs.warning(this, QString::fromUtf8(fotoazioni::kMsgFotoNonSalvata));
}

void TfrmWebCam::btnImportaFotoClick()
{
    m_camera->stop();
    const QString marker = trimControls(lblMemory->text());
    // A marker other than these two sets no slot, yet the window still closes as accepted.
    if (marker == u"foto01")
        m_editor.imgFoto->setFoto(TFoto::fromImage(imgTarget->image()));
    else if (marker == u"foto02")
        m_editor.imgFoto02->setFoto(TFoto::fromImage(imgTarget->image()));
    accept();
}

void TfrmWebCam::btnCloseClick()
{
    m_camera->stop();
    reject();
}

void acquisisciFoto(TfrmCartoline& editor, const QString& marker)
{
    // The window lives on the stack for the one modal run; the marker must be set before the run,
    // since the import reads it.
    TfrmWebCam frmWebCam(editor);
    frmWebCam.lblMemory->setText(marker);
    // Left unplaced, the dialog is centred on its owner, the editor.
    editor.platform().dialogs.execModal(frmWebCam);
}
