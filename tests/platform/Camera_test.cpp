#include "platform/Camera.h"
#include "platform/LatestValue.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The poster never waits for the receiver; only the newest value is delivered, on the
// receiver's thread; after detach nothing is, even what was already queued.
TEST(LatestValue, HandsTheNewestValueOverWithoutWaiting)
{
    QObject receiver;
    std::vector<int> got;
    bool offThread = false;
    auto latest = LatestValue<int>::create(&receiver, [&](int v) {
        offThread = offThread || QThread::currentThread() != receiver.thread();
        got.push_back(v);
    });

    std::thread poster([&] {
        for (int i = 0; i < 10000; ++i)
            latest->post(i);
    });
    poster.join(); // no event of this thread has run meanwhile
    EXPECT_TRUE(got.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(got, std::vector<int>{9999});
    EXPECT_FALSE(offThread);

    latest->post(1);
    latest->post(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{9999, 2}));

    latest->post(3);
    latest->detach();
    latest->post(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{9999, 2}));
}

TEST(LatestValue, AReceiverGoneWithADeliveryQueued)
{
    auto receiver = std::make_unique<QObject>();
    int got = 0;
    auto latest = LatestValue<int>::create(receiver.get(), [&](int) { ++got; });
    latest->post(1);
    latest->detach();
    receiver.reset();
    std::thread([&] { latest->post(2); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, 0);
}

// Without any capture device, switching the desktop camera on does nothing and
// raises nothing.
TEST(DesktopCamera, WithoutADeviceStartingDoesNothing)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    std::unique_ptr<Camera> camera = desktopCamera();
    int frames = 0;
    QObject::connect(camera.get(), &Camera::frameReady, [&] { ++frames; });
    camera->start();
    EXPECT_FALSE(camera->isActive());
    QTest::qWait(50);
    camera->stop();
    EXPECT_EQ(frames, 0);
}

} // namespace
