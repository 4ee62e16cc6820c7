#pragma once

#include <QtGlobal>

// A meditation's own clock: the host's clock without the time spent paused. While paused it
// stands still at the moment the pause began.
class TPauseClock
{
public:
    bool Paused() const { return m_paused; }
    // All the time paused so far, the running pause left out until it ends.
    quint64 PausedMs() const { return m_pausedMs; }
    quint64 Now(quint64 hostNow) const { return (m_paused ? m_pausedAt : hostNow) - m_pausedMs; }

    void Pause(quint64 hostNow)
    {
        m_pausedAt = hostNow;
        m_paused = true;
    }
    void Resume(quint64 hostNow)
    {
        m_pausedMs += hostNow - m_pausedAt;
        m_paused = false;
    }

private:
    bool m_paused = false;
    // When the running pause began, by the host's clock.
    quint64 m_pausedAt = 0;
    quint64 m_pausedMs = 0;
};
