#pragma once

#include "player/PlayerHost.h"
#include "player/PlayerWaits.h"

#include <QElapsedTimer>

// The player's clock in the program: the monotonic clock, waits on the event loop and the
// program's random generator.
class EventLoopClock : public PlayerClock
{
public:
    EventLoopClock() { m_clock.start(); }

    // CLOCK_MONOTONIC stands still while the machine is suspended: should it sleep anyway,
    // the meditation resumes where it was and counts only the time spent meditating.
    quint64 TickCount() override { return static_cast<quint64>(m_clock.elapsed()); }
    // Every command was handled on the event loop before the player was resumed.
    void ProcessMessages() override {}
    bool Suspend(int ms, std::coroutine_handle<> waiting) override
    {
        return m_waits.Suspend(ms, waiting);
    }
    void Wake() override { m_waits.Wake(); }
    qint32 RandomInt(qint32 range) override;
    double RandomReal() override;
    void ResumeNow() override { m_waits.ResumeNow(); }

private:
    QElapsedTimer m_clock;
    PlayerWaits m_waits;
};
