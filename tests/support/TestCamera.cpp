/*
 * Runs a frame source on its own std::thread. run() makes each frame (from Options::make or
 * numbered()), posts it to the LatestValue channel and counts it in m_produced, while the
 * channel's callback counts deliveries and emits frameReady. start() and stop() bracket a run, and
 * a simulated failure ends run() early and reports it as a queued call on the object's thread.
 * Frame numbers continue from one run to the next, since m_next is never reset.
 */
#include "support/TestCamera.h"

#include <QThread>

TestCamera::TestCamera() : TestCamera(Options{}) {}

TestCamera::TestCamera(Options options) : m_options(std::move(options))
{
    m_frames = LatestValue<QImage>::create(this, [this](QImage frame) {
        // Frames still arriving after stop() or a failure are dropped, because m_running is
        // already false.
        if (!m_running)
            return;
        ++m_delivered;
        if (QThread::currentThread() != thread())
            m_offThread = true;
        emit frameReady(frame);
    });
}

TestCamera::~TestCamera()
{
    m_frames->detach();
    stop();
}

void TestCamera::start()
{
    if (m_running)
        return;
    if (m_thread.joinable()) // a run that ended by failing
        m_thread.join();
    m_running = true;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void TestCamera::stop()
{
    m_running = false;
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TestCamera::run()
{
    for (int made = 0; !m_stop && (m_options.frames < 0 || made < m_options.frames); ++made) {
        // With failAfter 0 the run fails before making any frame; with -1 it never fails.
        if (made == m_options.failAfter) {
            // The camera goes away, as an unplugged one does: told on the camera's thread.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_running)
                        return;
                    m_running = false;
                    emit failed();
                },
                Qt::QueuedConnection);
            return;
        }
        const int n = m_next++;
        m_frames->post(m_options.make ? m_options.make(n) : numbered(n));
        ++m_produced;
        if (m_options.interval.count() > 0)
            std::this_thread::sleep_for(m_options.interval);
    }
}

QImage TestCamera::numbered(int n, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Frame 300 is filled with red 44 and green 1, and frameNumber reads back 44 + (1 << 8) = 300;
    // numbers from 65536 on wrap around to 0.
    image.fill(qRgb(n & 0xFF, (n >> 8) & 0xFF, 0xA5));
    return image;
}

int TestCamera::frameNumber(const QImage& image)
{
    // Only the default 320x240 size is read back, so a numbered frame of another size also gives
    // -1.
    if (image.isNull() || image.size() != QSize(320, 240))
        return -1;
    const QRgb c = image.pixel(0, 0);
    if (qBlue(c) != 0xA5 || image.pixel(image.width() - 1, image.height() - 1) != c)
        return -1;
    return qRed(c) + (qGreen(c) << 8);
}

bool TestCamera::waitProduced(int count, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (m_produced < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
