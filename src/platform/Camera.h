#pragma once

#include <QImage>
#include <QObject>

#include <memory>

// A source of video frames: the computer's default webcam, or a test source.
// Frames reach frameReady() on the thread the camera object lives in (the user-interface
// thread) whatever thread captured them; a frame that arrives before an older one has
// been delivered replaces it, so a slow receiver never holds the capture up.
class Camera : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Starts capturing. Without any capture device this does nothing and raises nothing.
    virtual void start() = 0;
    // Stops capturing; no frame is delivered after it returns.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

  signals:
    void frameReady(const QImage& frame);
    // The source stopped by itself or failed (unplugged, taken by another program): no
    // frame comes any more, and isActive() is already false. Delivered on the thread the
    // camera object lives in.
    void failed();
};

// The default video input through Qt Multimedia.
std::unique_ptr<Camera> desktopCamera();
