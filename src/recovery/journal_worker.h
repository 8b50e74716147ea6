#pragma once

#include "recovery/journal_file.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace mh::recovery
{

// The thread that writes a journal, so the GUI thread never waits for the
// disk. Tasks run in the order posted; a failure is handed to onError (on
// the worker's thread) with its errno. Data is synced with fdatasync at most
// every few seconds, on a thread of its own so a slow sync never holds back
// the next write, and the file is left synced when the worker ends.
class JournalWorker
{
public:
    using Task = std::function<void(JournalFile&)>;
    using ErrorSink = std::function<void(int error)>;

    explicit JournalWorker(ErrorSink onError);
    ~JournalWorker();
    JournalWorker(const JournalWorker&) = delete;
    JournalWorker& operator=(const JournalWorker&) = delete;

    void post(Task task);
    // Runs prepare on a thread of its own, in the order handed over, and
    // posts the task it returns (none when empty): a slow read, such as a
    // large page's base, never holds back the records typed meanwhile.
    using Preparation = std::function<Task()>;
    void prepareAside(Preparation prepare);
    // Adds change records to what the next write takes. Records are written
    // at most once every kWritePeriodMs, and kIdleMs after the last one when
    // none follow; a task posted after them writes them first. The worker
    // keeps this time itself, so a GUI thread busy with a long edit does not
    // hold back what was typed before it.
    void appendRecords(const QByteArray& records);
    // Returns once every preparation, task and record handed over so far is
    // done and written.
    void waitIdle();

    static constexpr qint64 kSyncIntervalMs = 3000;
    static constexpr qint64 kWritePeriodMs = 900;
    static constexpr qint64 kIdleMs = 200;

private:
    void run();
    void runSyncs();
    void runPreparations();
    // Whether buffered records are due to be written (the lock held).
    bool recordsDue() const;
    // Writes the buffered records (called with the lock held; releases it
    // while writing).
    void writeRecords(std::unique_lock<std::mutex>& lock);

    ErrorSink m_onError;
    JournalFile m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    QByteArray m_records;
    QElapsedTimer m_sinceWrite;
    QElapsedTimer m_sinceRecord;
    bool m_flushAll = false;
    bool m_waitingForWork = false;
    bool m_busy = false;
    bool m_stopping = false;
    // A descriptor waiting for fdatasync, -1 for none.
    int m_syncHandle = -1;
    std::condition_variable m_syncWake;
    std::deque<Preparation> m_preparations;
    bool m_preparing = false;
    bool m_preparerStopping = false;
    std::condition_variable m_prepareWake;
    std::thread m_thread;
    std::thread m_syncer;
    std::thread m_preparer;
};

} // namespace mh::recovery
