#include "platform/Camera.h"

#include "platform/LatestValue.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Frames come from the multimedia back end's own thread. Only the newest one is kept,
// as the back end's frame, and it is turned into a picture on the user-interface thread
// when it is delivered: the conversion may use the graphics stack, which belongs to that
// thread, and frames that are never shown are never converted.
class DesktopCamera : public Camera {
  public:
    DesktopCamera()
    {
        m_frames = LatestValue<QVideoFrame>::create(this, [this](QVideoFrame frame) {
            if (!m_running)
                return;
            const QImage image = frame.toImage();
            if (!image.isNull())
                emit frameReady(image);
        });
    }

    ~DesktopCamera() override
    {
        m_frames->detach();
        m_running = false; // stopping now is no failure to tell
        if (m_camera)
            m_camera->stop();
    }

    void start() override
    {
        if (!m_camera) {
            // The device is looked for only now: opening the window costs nothing, and a
            // webcam plugged in after the program started is found.
            const QCameraDevice device = QMediaDevices::defaultVideoInput();
            if (device.isNull())
                return;
            m_camera = std::make_unique<QCamera>(device);
            m_session.setCamera(m_camera.get());
            m_session.setVideoSink(&m_sink);
            connect(
                &m_sink, &QVideoSink::videoFrameChanged, this,
                [frames = m_frames](const QVideoFrame& frame) { frames->post(frame); }, Qt::DirectConnection);
            connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
                if (error != QCamera::NoError)
                    fail();
            });
            connect(m_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
                if (!active)
                    fail();
            });
            m_device = device;
            m_devices = std::make_unique<QMediaDevices>();
            connect(m_devices.get(), &QMediaDevices::videoInputsChanged, this, [this] {
                if (!QMediaDevices::videoInputs().contains(m_device))
                    fail();
            });
        }
        m_running = true;
        m_camera->start();
    }

    void stop() override
    {
        m_running = false;
        if (m_camera)
            m_camera->stop();
    }

    bool isActive() const override { return m_running; }

  private:
    // The camera went away while it was meant to run: it is stopped, and the window told.
    void fail()
    {
        if (!m_running)
            return;
        m_running = false;
        m_camera->stop();
        emit failed();
    }

    // Declared in this order so that the session goes first and the sink last.
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    std::shared_ptr<LatestValue<QVideoFrame>> m_frames;
    std::unique_ptr<QMediaDevices> m_devices; // made with the camera, to hear it unplugged
    QCameraDevice m_device;
    bool m_running = false;
};

} // namespace

std::unique_ptr<Camera> desktopCamera()
{
    return std::make_unique<DesktopCamera>();
}
