/*
 * Hashes files on up to four threads. begin() picks one worker per file in turn, and that worker's
 * FIFO queue keeps the file's blocks in order, so each Sha256 is touched by one thread only. An
 * empty block pushed by end() makes the worker fulfil the file's promise. push() makes the caller
 * wait while the worker already holds more than kQueueBytes.
 */
#include "backup/Digests.h"

#include "backup/Sha256.h"

#include <algorithm>
#include <cstring>

namespace backup {

namespace {

// Enough for a few camera photos a worker, so that two workers keep busy on two photos
// while the caller reads on.
constexpr qsizetype kQueueBytes = qsizetype(24) << 20;

int workerCount()
{
    // hardware_concurrency may give 0; the clamp makes that 1.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

} // namespace

struct Digests::File {
    Sha256 sha;
    std::promise<QByteArray> digest;
};

Digests::Digests()
{
    for (int i = 0; i < workerCount(); ++i) {
        auto worker = std::make_unique<Worker>();
        // Workers are held by unique_ptr, so the address the thread keeps stays valid as the
        // vector grows.
        worker->thread = std::thread([this, w = worker.get()] { run(*w); });
        m_workers.push_back(std::move(worker));
    }
}

Digests::~Digests()
{
    for (auto& w : m_workers) {
        {
            std::lock_guard lock(w->mutex);
            w->stop = true;
            w->queue.clear();
        }
        w->changed.notify_all();
    }
    for (auto& w : m_workers)
        w->thread.join();
}

void Digests::run(Worker& w)
{
    for (;;) {
        Block block;
        {
            std::unique_lock lock(w.mutex);
            w.changed.wait(lock, [&] { return w.stop || !w.queue.empty(); });
            // Stop wins over queued blocks, which are dropped.
            if (w.stop)
                return;
            block = std::move(w.queue.front());
            w.queue.pop_front();
        }
        if (block.bytes.empty())
            block.file->digest.set_value(block.file->sha.result());
        else
            block.file->sha.addData(QByteArrayView(block.bytes.data(), qsizetype(block.bytes.size())));
        {
            std::lock_guard lock(w.mutex);
            // Bytes count against the bound until they are hashed, not only while they wait.
            w.queued -= qsizetype(block.bytes.size());
        }
        w.changed.notify_all();
    }
}

void Digests::push(Block block)
{
    Worker& w = *m_worker;
    const qsizetype size = qsizetype(block.bytes.size());
    {
        std::unique_lock lock(w.mutex);
        // An empty queue lets any block through, even one larger than the bound.
        w.changed.wait(lock, [&] { return w.queued + size <= kQueueBytes || w.queued == 0; });
        w.queued += size;
        w.queue.push_back(std::move(block));
    }
    w.changed.notify_all();
}

void Digests::begin()
{
    m_current = std::make_shared<File>();
    m_worker = m_workers[m_next].get();
    m_next = (m_next + 1) % m_workers.size();
}

void Digests::add(const char* data, qsizetype size)
{
    // Empty input is dropped: an empty block would end the file.
    if (size <= 0)
        return;
    push(Block{m_current, std::vector<char>(data, data + size)});
}

std::future<QByteArray> Digests::end()
{
    // The future is taken before the File moves into the block.
    std::future<QByteArray> digest = m_current->digest.get_future();
    push(Block{std::move(m_current), {}});
    return digest;
}

} // namespace backup
