/*
 * Runs one backup task at a time on a std::thread. Progress goes through a LatestValue that hands
 * only the newest value to onProgress, and the end is queued back to this object's thread. There
 * the thread is joined before onFinished runs.
 */
#include "app/BackupLavoro.h"

TLavoroBackup::TLavoroBackup(QObject* owner) : QObject(owner)
{
    m_progress = LatestValue<backup::Progress>::create(this, [this](backup::Progress p) {
        if (onProgress)
            onProgress(p);
    });
    m_work.onProgress = [progress = m_progress](const backup::Progress& p) { progress->post(p); };
}

TLavoroBackup::~TLavoroBackup()
{
    m_work.cancel = true;
    m_progress->detach();
    if (m_thread.joinable())
        m_thread.join();
}

void TLavoroBackup::start(std::function<void(backup::Work&)> task)
{
    // A start while a task is running is ignored.
    if (m_running)
        return;
    // A thread that has ended but was not yet joined is joined before it is replaced.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_work.cancel = false;
    m_thread = std::thread([this, task = std::move(task)] {
        std::exception_ptr error;
        try {
            task(m_work);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                m_thread.join();
                m_running = false;
                if (onFinished)
                    onFinished(error);
            },
            Qt::QueuedConnection);
    });
}
