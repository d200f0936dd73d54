#pragma once

#include "platform/Camera.h"
#include "platform/LatestValue.h"

#include <QSize>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A camera of our own for tests. Once started, a thread of its own makes frames and
// hands them over as the desktop camera does, through LatestValue, without ever waiting
// for the user-interface thread. Frame n is, by default, a plain picture whose colour
// tells n (frameNumber reads it back).
class TestCamera : public Camera {
  public:
    struct Options {
        int frames = -1; // how many frames a run makes; -1: until stopped
        std::chrono::microseconds interval{0};
        std::function<QImage(int)> make; // frame n; empty: the numbered plain picture
        int failAfter = -1;              // frames a run makes before the source fails; -1: never
    };

    TestCamera();
    explicit TestCamera(Options options);
    ~TestCamera() override;

    void start() override;
    void stop() override;
    bool isActive() const override { return m_running; }

    static QImage numbered(int n, QSize size = {320, 240});
    // The number of a numbered frame; -1 for any other picture.
    static int frameNumber(const QImage& image);

    // Frames made and handed over so far, on the source's thread.
    int produced() const { return m_produced; }
    // Waits, without running the caller's events, until `count` frames have been made.
    bool waitProduced(int count, std::chrono::milliseconds timeout) const;
    // Frames that reached frameReady(), and whether any got there off the camera's thread.
    int delivered() const { return m_delivered; }
    bool deliveredOffThread() const { return m_offThread; }

  private:
    void run();

    Options m_options;
    std::shared_ptr<LatestValue<QImage>> m_frames;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_produced{0};
    int m_next = 0; // touched by the source's thread only while it runs
    bool m_running = false;
    int m_delivered = 0;
    bool m_offThread = false;
};
