// The windows of src/editor: the record editor, the zoom, the attachments and the webcam.
#include "Samples.h"
#include "Shots.h"

#include "editor/AllegaCartella.h"
#include "editor/Cartoline.h"
#include "editor/FotoSlot.h"
#include "editor/WebCam.h"
#include "platform/Camera.h"
#include "platform/ImageButton.h"
#include "storage/FotoStore.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A webcam that keeps showing the same scene.
class StillCamera : public Camera {
  public:
    // A timer drives the camera: each tick emits frameReady with the same scene. start, stop and
    // isActive only start, stop and query that timer, so the camera is active exactly while frames
    // keep coming.
    StillCamera()
    {
        // 20 ms between frames, about 50 frames a second.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { emit frameReady(m_scene); });
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

  private:
    // Drawn once by samples::turntable at 640 x 480, the size the frmWebCam shot waits to see in
    // the dialog's image.
    QImage m_scene = samples::turntable();
    QTimer m_timer;
};

// Finds an image button of the editor by object name; findChild gives null when no child of that
// type has the name.
TImageButton* button(TfrmCartoline& editor, const char* name)
{
    return editor.findChild<TImageButton*>(QString::fromLatin1(name));
}

// One "Jazz" archive position, with its full card and the sleeve and disc photos stored for
// position "1", gives the editor pictures and the zoom. When the card cannot be written, the shot
// returns before any picture.
const shots::Register editor("frmCartoline", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Jazz"), 0);
    if (!samples::writeCards(s.pathOf(QStringLiteral("Jazz.vin")), {samples::fullCard()}))
        return;
    const QString folder = s.platform().programFolder;
    fotostore::ensureFolder(folder);
    samples::sleeve(QSize(1200, 1180), QStringLiteral("Kind of Blue"), QStringLiteral("Miles Davis"), 220)
        .save(fotostore::path(folder, QStringLiteral("Jazz"), QStringLiteral("1"), fotostore::Lato::Copertina), "JPG",
              90);
    samples::disc(QSize(1400, 1050))
        .save(fotostore::path(folder, QStringLiteral("Jazz"), QStringLiteral("1"), fotostore::Lato::Disco), "JPG", 90);

    // The editor is made on first use of s.editor, labelled with Jazz.vin in the program folder.
    TfrmCartoline& w = s.editor(QStringLiteral("Jazz"));
    w.resize(1100, 760);
    s.activate(w);
    // The first picture is the editor as it opens, before cmdPrimo is clicked.
    s.save(w, QStringLiteral("editor_nuova_scheda"));
    button(w, "cmdPrimo")->click();
    // The status line with a button's hint, as the mouse over it shows.
    QTest::mouseMove(button(w, "cmdAvanti"));
    // The enter event is also sent to the button, next to the mouse move, so the button gets an
    // enter as on a real hover.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button(w, "cmdAvanti"), &enter);
    s.save(w, QStringLiteral("editor_scheda_con_foto"));
    // Reached with Tab: the focus frame and the hint with its key.
    button(w, "cmdSalva")->setFocus(Qt::TabFocusReason);
    s.save(w, QStringLiteral("editor_tastiera"));

    // Queued before the click, because execModal takes the front step when the dialog opens; with
    // an empty queue the dialog would be answered Rejected and no zoom picture made.
    s.dialogs().modal.push_back([&s](QDialog& d) {
        d.resize(1100, 760);
        s.save(d, QStringLiteral("zoom"));
        return int(QDialog::Accepted);
    });
    button(w, "btnZoomFoto02")->click();
});

// Attachment labels and one real file in Documenti_Allegati, then the picture of the dialog opened
// by allegaFile.
const shots::Register allegati("frmAllegaCartella", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Jazz"), 0);
    TfrmCartoline& w = s.editor(QStringLiteral("Jazz"));
    QDir().mkpath(s.pathOf(QStringLiteral("Documenti_Allegati")));
    QFile ricevuta(s.pathOf(QStringLiteral("Documenti_Allegati/Ricevuta_acquisto_Discoteca_Laziale.pdf")));
    // When the file cannot be opened, nothing is written but the shot goes on.
    if (ricevuta.open(QIODevice::WriteOnly))
        ricevuta.write("ricevuta");
    ricevuta.close();
    const QStringList labels = {QStringLiteral("Ricevuta_acquisto_Discoteca_Laziale.pdf"),
                                QString(),
                                QStringLiteral("Certificato di autenticità.jpg"),
                                QStringLiteral("Ricevuta d'acquisto, fiera di Roma 2019"),
                                QString(),
                                QStringLiteral("Certificato firmato dall'etichetta")};
    // Slots 0 to 5 get the six labels; slots 1 and 4 get empty text.
    for (int i = 0; i < 6; ++i)
        w.allegati[i]->setText(labels[i]);
    s.dialogs().modal.push_back([&s](QDialog& d) {
        s.save(d, QStringLiteral("allega_file"));
        return int(QDialog::Rejected);
    });
    allegaFile(w);
});

// The platform's camera factory is replaced before acquisisciFoto opens the dialog, so the dialog
// gets a StillCamera.
const shots::Register webcam("frmWebCam", [](shots::Studio& s) {
    s.platform().camera = [] { return std::make_unique<StillCamera>(); };
    TfrmCartoline& w = s.editor(QStringLiteral("Jazz"));
    s.dialogs().modal.push_back([&s](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast when the dialog is not a TfrmWebCam.
        auto& cam = dynamic_cast<TfrmWebCam&>(d);
        s.save(cam, QStringLiteral("webcam_spenta"));
        cam.btnAccendi->click();
        // Waits, 5000 ms by default, until a 640 x 480 StillCamera frame has reached imgCamera.
        s.waitFor("un fotogramma della webcam", [&] { return cam.imgCamera->image().size() == QSize(640, 480); });
        cam.btnCattura->click();
        s.save(cam, QStringLiteral("webcam"));
        cam.btnCloseClick();
        return int(QDialog::Rejected);
    });
    acquisisciFoto(w, QStringLiteral("foto01"));
});

} // namespace
