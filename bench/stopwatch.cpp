/*
 * Times work in milliseconds and reduces the samples to a median, the fastest time and a count.
 * measureInterleaved runs each task's untimed prepare and a settle before starting its timer. It
 * then times the work plus one pass of event handling, and measure is its one-task case.
 * measureBatched skips event handling and averages over a batch, while combine merges several
 * Timings into one.
 */
#include "stopwatch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace bench
{

namespace
{
Timing summarise(std::vector<double> times)
{
    Timing timing;
    if (times.empty())
        return timing;
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    // An even count averages the two middle values: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2
    // + 3) / 2 = 2.5.
    timing.median = times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    timing.fastest = times.front();
    timing.samples = int(times.size());
    return timing;
}
} // namespace

void settle()
{
    // Objects queued for deferred deletion are destroyed first; the second processEvents handles
    // whatever the first one posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
}

Timing measure(int samples, const Task& task)
{
    return measureInterleaved(samples, {task}).front();
}

std::vector<Timing> measureInterleaved(int samples, const std::vector<Task>& tasks)
{
    std::vector<std::vector<double>> times(tasks.size());
    // Each round runs every task once before the next sample, so each task's times are spread
    // across the whole run.
    for (int i = 0; i < samples; ++i) {
        for (std::size_t t = 0; t < tasks.size(); ++t) {
            if (tasks[t].prepare)
                tasks[t].prepare();
            settle();
            QElapsedTimer timer;
            timer.start();
            tasks[t].work();
            QApplication::processEvents();
            times[t].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<Timing> timings;
    for (std::vector<double>& taskTimes : times)
        timings.push_back(summarise(std::move(taskTimes)));
    return timings;
}

Timing combine(const std::vector<Timing>& parts)
{
    Timing whole;
    if (parts.empty())
        return whole;
    std::vector<double> medians;
    whole.fastest = parts.front().fastest;
    for (const Timing& part : parts) {
        medians.push_back(part.median);
        whole.fastest = std::min(whole.fastest, part.fastest);
        whole.samples += part.samples;
    }
    // Median of the medians: parts with medians 2, 5 and 3 give 3.
    whole.median = summarise(std::move(medians)).median;
    return whole;
}

Timing measureBatched(int samples, int batch, const std::function<void()>& work)
{
    std::vector<double> times;
    times.reserve(std::size_t(samples));
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (int j = 0; j < batch; ++j)
            work();
        // Per-call time: 10 ms for a batch of 1000 gives 0.01 ms.
        times.push_back(double(timer.nsecsElapsed()) / 1e6 / batch);
    }
    return summarise(std::move(times));
}

} // namespace bench
