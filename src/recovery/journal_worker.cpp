/*
 * Runs three threads around one JournalFile, all sharing m_mutex. run writes records and runs
 * tasks on the file, runSyncs performs the fdatasync on descriptors run hands it, so a slow sync
 * does not hold up writing, and runPreparations runs preparations away from the writer and queues
 * the task each returns. Small records collect in m_records and are written once recordsDue
 * allows, while tasks in m_tasks run in order behind the records before them. A file error removes
 * the file, drops pending records and is reported through the error sink.
 */
#include "recovery/journal_worker.h"

#include <chrono>
#include <unistd.h>

namespace mh::recovery
{

JournalWorker::JournalWorker(ErrorSink onError)
    : m_onError(std::move(onError)), m_thread([this] { run(); }), m_syncer([this] { runSyncs(); }),
      m_preparer([this] { runPreparations(); })
{
}

JournalWorker::~JournalWorker()
{
    // What is being prepared is finished and posted first, so the file left
    // behind holds it.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The preparer stops first, so every preparation still queued runs and its task reaches
        // m_tasks before the writer is told to stop.
        m_preparerStopping = true;
    }
    m_prepareWake.notify_one();
    m_preparer.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_syncWake.notify_one();
    m_thread.join();
    m_syncer.join();
}

void JournalWorker::post(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void JournalWorker::prepareAside(Preparation prepare)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_preparations.push_back(std::move(prepare));
    }
    m_prepareWake.notify_one();
}

void JournalWorker::runPreparations()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // After a stop the loop still drains the queue and returns only once it is empty.
        m_prepareWake.wait(lock, [this] { return m_preparerStopping || !m_preparations.empty(); });
        if (m_preparations.empty())
            return;
        Preparation prepare = std::move(m_preparations.front());
        m_preparations.pop_front();
        m_preparing = true;
        // The preparation runs without the lock; m_preparing keeps waitIdle waiting meanwhile.
        lock.unlock();
        Task task = prepare();
        lock.lock();
        if (task)
            m_tasks.push_back(std::move(task));
        m_preparing = false;
        m_wake.notify_one();
        // A wait for idle that saw nothing else to do ends here.
        m_idle.notify_all();
    }
}

void JournalWorker::appendRecords(const QByteArray& records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With a task queued, the records become a task of their own behind it, so they are written
    // after it and not ahead of it.
    if (!m_tasks.empty()) {
        // Behind a task still waiting, so the file sees them in order.
        m_tasks.push_back([records](JournalFile& file) { file.append(records); });
        m_wake.notify_one();
        return;
    }
    m_records += records;
    m_sinceRecord.start();
    // A worker waiting with its own timeout comes by itself; only one
    // waiting for work is woken, so a key costs no system call as a rule.
    if (m_waitingForWork)
        m_wake.notify_one();
}

void JournalWorker::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_flushAll makes recordsDue true whatever the timers say; run clears it once nothing is left
    // to write.
    m_flushAll = true;
    m_wake.notify_one();
    m_idle.wait(lock, [this] {
        return m_preparations.empty() && !m_preparing && m_tasks.empty() && m_records.isEmpty() &&
               !m_busy;
    });
}

bool JournalWorker::recordsDue() const
{
    if (m_records.isEmpty())
        return false;
    // Records are due at once when nothing was written yet, when kWritePeriodMs has passed since
    // the last write, or when kIdleMs has passed since the last record arrived.
    return m_flushAll || m_stopping || !m_sinceWrite.isValid() ||
           m_sinceWrite.elapsed() >= kWritePeriodMs || m_sinceRecord.elapsed() >= kIdleMs;
}

void JournalWorker::writeRecords(std::unique_lock<std::mutex>& lock)
{
    if (m_records.isEmpty())
        return;
    // The buffer is taken out so appendRecords can fill a new one while the file is written
    // unlocked; m_busy keeps waitIdle waiting until the write ends.
    const QByteArray records = std::move(m_records);
    m_records = QByteArray();
    m_busy = true;
    lock.unlock();
    m_file.append(records);
    lock.lock();
    m_sinceWrite.start();
    m_busy = false;
}

void JournalWorker::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const auto ready = [this] { return m_stopping || !m_tasks.empty() || recordsDue(); };
        // With nothing pending the wait lasts up to a second; with records pending it checks every
        // 20 ms whether they have become due.
        if (m_records.isEmpty()) {
            // Wakes now and then without work, to sync what was written last.
            m_waitingForWork = true;
            m_wake.wait_for(lock, std::chrono::seconds(1), ready);
            m_waitingForWork = false;
        } else {
            m_wake.wait_for(lock, std::chrono::milliseconds(20), ready);
        }
        // Pending records are written before any queued task, since they were handed over before
        // it.
        if (!m_tasks.empty() || recordsDue())
            writeRecords(lock);
        while (!m_tasks.empty()) {
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_busy = true;
            lock.unlock();
            task(m_file);
            lock.lock();
            m_busy = false;
            // Records handed over while the task ran come after it.
            if (!m_tasks.empty() || recordsDue())
                writeRecords(lock);
        }
        // The failed file is removed and its pending records dropped; the error sink is called
        // without the lock held.
        if (const int error = m_file.error()) {
            m_file.remove();
            m_file.clearError();
            m_records.clear();
            if (m_onError) {
                lock.unlock();
                m_onError(error);
                lock.lock();
            }
        }
        if (m_tasks.empty() && m_records.isEmpty()) {
            m_flushAll = false;
            m_idle.notify_all();
        }
        // Stopping waits until both queues are empty, so nothing handed over is lost.
        if (m_stopping && m_tasks.empty() && m_records.isEmpty())
            break;
        // A descriptor comes back at most once per kSyncIntervalMs and only when something was
        // written since the last sync.
        const int handle = m_file.takeSyncHandle(kSyncIntervalMs);
        if (handle >= 0) {
            // A sync still waiting is overtaken by this one.
            if (m_syncHandle >= 0)
                ::close(m_syncHandle);
            m_syncHandle = handle;
            m_syncWake.notify_one();
        }
    }
    // close syncs and closes the file outside the lock.
    lock.unlock();
    m_file.close();
}

void JournalWorker::runSyncs()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The syncer ends only when stopping and no handle waits, so a handle given before the
        // stop is still synced.
        m_syncWake.wait(lock, [this] { return m_stopping || m_syncHandle >= 0; });
        const int handle = m_syncHandle;
        m_syncHandle = -1;
        if (handle >= 0) {
            lock.unlock();
            ::fdatasync(handle);
            ::close(handle);
            lock.lock();
        }
        if (m_stopping && m_syncHandle < 0)
            return;
    }
}

} // namespace mh::recovery
