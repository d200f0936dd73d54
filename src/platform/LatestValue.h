#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Hands the newest of a stream of values, posted from any thread, to one receiver on the
// receiver's own thread. The poster never waits for the receiver: a value not yet taken
// is replaced by a newer one, and at most one delivery is queued at a time. After
// detach() nothing more is delivered, and posting from a thread that is still running
// is harmless, so the receiver can go away while values keep coming.
template <typename T> class LatestValue : public std::enable_shared_from_this<LatestValue<T>> {
  public:
    using Sink = std::function<void(T)>;

    // `receiver` chooses the thread; `sink` runs there, and only while attached.
    static std::shared_ptr<LatestValue> create(QObject* receiver, Sink sink)
    {
        return std::shared_ptr<LatestValue>(new LatestValue(receiver, std::move(sink)));
    }

    // Any thread.
    void post(T value)
    {
        std::lock_guard lock(m_mutex);
        if (!m_receiver)
            return;
        m_value = std::move(value);
        if (m_queued)
            return;
        m_queued = true;
        // Posted under the lock, so that detach() cannot let the receiver go in between.
        QMetaObject::invokeMethod(
            m_receiver, [self = this->shared_from_this()] { self->deliver(); }, Qt::QueuedConnection);
    }

    // The receiver's thread: stops every later delivery, including one already queued.
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_receiver = nullptr;
        m_value.reset();
    }

  private:
    LatestValue(QObject* receiver, Sink sink) : m_receiver(receiver), m_sink(std::move(sink)) {}

    void deliver()
    {
        std::optional<T> value;
        {
            std::lock_guard lock(m_mutex);
            m_queued = false;
            if (!m_receiver)
                return;
            value.swap(m_value);
        }
        // Outside the lock: the poster never waits for the receiver's work.
        if (value)
            m_sink(std::move(*value));
    }

    std::mutex m_mutex;
    QObject* m_receiver;
    Sink m_sink;
    std::optional<T> m_value;
    bool m_queued = false;
};
