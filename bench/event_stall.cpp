/*
 * Times stalls of the window's thread and opens a page while waiting for its sliced load. Both
 * spin processEvents until their condition holds, so the events the work queues run in the
 * meantime.
 */
#include "event_stall.h"

#include "app/main_window.h"
#include "editor/document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace bench
{

double longestStallMs(const std::function<void()>& work, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start();
    last = clock.nsecsElapsed();
    work();
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents);
    // This closing tick counts the gap after the last timeout, which the timer alone would miss
    // when the work ends between ticks.
    tick();
    return double(longest) / 1e6;
}

void openAndWait(mh::main& window)
{
    window.FileOpen();
    while (window.document().isLoading())
        QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace bench
