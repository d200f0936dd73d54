#pragma once

#include "backup/Work.h"
#include "platform/LatestValue.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

// Runs a task of the backup layer (a backup, a check, a restore) on a thread of its own,
// so that the window stays alive and its "Annulla" works, and tells the window how it
// goes and how it ended, always on the user-interface thread.
class TLavoroBackup : public QObject {
  public:
    explicit TLavoroBackup(QObject* owner);
    // Stops the task at its next step and waits for it.
    ~TLavoroBackup() override;

    // The newest progress; steps in between may be skipped.
    std::function<void(const backup::Progress&)> onProgress;
    // The end: null when the task went through, otherwise what it threw.
    std::function<void(std::exception_ptr)> onFinished;

    void start(std::function<void(backup::Work&)> task);
    void cancel() { m_work.cancel = true; }
    bool running() const { return m_running; }

  private:
    backup::Work m_work;
    std::shared_ptr<LatestValue<backup::Progress>> m_progress;
    std::thread m_thread;
    bool m_running = false;
};
