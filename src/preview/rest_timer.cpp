#include "preview/rest_timer.h"

#include <QTimerEvent>

namespace mh::preview
{

RestTimer::RestTimer(std::function<void()> rested, QObject* parent)
    : QObject(parent), m_rested(std::move(rested))
{
    m_clock.start();
}

void RestTimer::poke(int restMs)
{
    m_due = m_clock.elapsed() + restMs;
    // A running timer that fires by then waits on when it fires; one that
    // would fire later (a shorter rest than before) starts again.
    if (!m_timer.isActive() || m_fires > m_due)
        startFor(restMs);
}

void RestTimer::stop()
{
    m_timer.stop();
}

void RestTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const qint64 left = m_due - m_clock.elapsed();
    if (left > 0) {
        startFor(left);
        return;
    }
    m_timer.stop();
    m_rested();
}

void RestTimer::startFor(qint64 ms)
{
    m_fires = m_clock.elapsed() + ms;
    m_timer.start(int(ms), Qt::PreciseTimer, this);
}

} // namespace mh::preview
