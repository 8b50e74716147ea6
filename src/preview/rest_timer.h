#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <functional>

namespace mh::preview
{

// Calls back once the pokes stopped for as long as the last poke asked. A
// poke while the timer runs only notes when the wait now ends, which costs
// a read of the clock: a key typed every few milliseconds does not stop
// and start a system timer each time. When the timer fires early, it waits
// on for the rest.
class RestTimer final : public QObject
{
public:
    explicit RestTimer(std::function<void()> rested, QObject* parent = nullptr);

    void poke(int restMs);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void startFor(qint64 ms);

    std::function<void()> m_rested;
    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    // When the wait ends and when the running timer fires, on m_clock.
    qint64 m_due = 0;
    qint64 m_fires = 0;
};

} // namespace mh::preview
