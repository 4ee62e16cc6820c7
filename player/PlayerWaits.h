#pragma once

#include <QTimer>
// moc cannot parse the standard library's concepts.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif

// The waits of a meditation on the real event loop: a wait suspends the player and returns
// to the loop; its timer, or a wake (the end of a stream, a command), resumes it from there.
// So a waiting meditation costs next to no CPU and no handler ever runs inside another.
class PlayerWaits
{
public:
    PlayerWaits();
    PlayerWaits(const PlayerWaits &) = delete;
    PlayerWaits &operator=(const PlayerWaits &) = delete;

    // Suspends `waiting` for at most `ms`; false when a wake came since the last wait, and
    // the player goes on at once.
    bool Suspend(int ms, std::coroutine_handle<> waiting);
    // Ends the running wait from the event loop, or the next wait when none runs.
    void Wake();
    // Resumes the waiting player here and now: closing the program winds a stopped
    // meditation up before the event loop ends.
    void ResumeNow();
    bool IsWaiting() const { return static_cast<bool>(m_waiting); }

private:
    void Resume();

    // A precise timer: the player sleeps seconds at a time, and a coarse one may end such a
    // sleep 5 % late.
    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
    bool m_wakePending = false;
};
