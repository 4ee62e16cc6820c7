/*
 * Suspends the player on a single-shot precise timer. A timeout or a wake resumes it through
 * Resume, which first clears the timer and any pending wake.
 */
#include "player/PlayerWaits.h"

#include <algorithm>
#include <utility>

PlayerWaits::PlayerWaits()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Resume(); });
}

bool PlayerWaits::Suspend(int ms, std::coroutine_handle<> waiting)
{
    // A wake that came while nothing waited is spent here, and this wait ends at once.
    if (std::exchange(m_wakePending, false))
        return false;
    m_waiting = waiting;
    m_timer.start(std::max(ms, 0));
    return true;
}

void PlayerWaits::Wake()
{
    if (!m_waiting) {
        m_wakePending = true;
        return;
    }
    // Resumed from the loop, not from inside the caller's handler.
    m_timer.start(0);
}

void PlayerWaits::ResumeNow()
{
    if (m_waiting)
        Resume();
}

void PlayerWaits::Resume()
{
    m_timer.stop();
    m_wakePending = false;
    if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}
