#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace backup {

// SHA-256 digests of one file after another, each worked out on one of a few threads of
// its own while the caller goes on reading, writing and decompressing: hashing is most of
// the work of a backup, and one core alone hashes slower than a disk reads. The bytes are
// copied into a bounded queue (the caller waits while it is full), so the caller's buffer
// is free again as soon as add() returns.
class Digests {
  public:
    Digests();
    ~Digests();
    Digests(const Digests&) = delete;
    Digests& operator=(const Digests&) = delete;

    // Starts the next file; its bytes follow through add(), then end() gives its digest.
    void begin();
    void add(const char* data, qsizetype size);
    std::future<QByteArray> end();

  private:
    struct File;
    struct Block {
        std::shared_ptr<File> file;
        std::vector<char> bytes; // empty: the file ends here
    };
    struct Worker {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Block> queue;
        qsizetype queued = 0;
        bool stop = false;
        std::thread thread;
    };
    void run(Worker& worker);
    void push(Block block);

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::shared_ptr<File> m_current;
    std::size_t m_next = 0;
    Worker* m_worker = nullptr;
};

} // namespace backup
