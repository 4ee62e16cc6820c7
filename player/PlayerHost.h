#pragma once

#include "player/PlanDice.h"
#include "player/PlayerState.h"
#include "player/PlayingPhrase.h"

#include <QString>
// moc cannot parse the standard library's concepts.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <exception>

// The clock, the waits and the dice of a meditation: the real event loop's in the program,
// a virtual clock's in tests.
class PlayerClock : public TPlanDice
{
public:
    virtual ~PlayerClock() = default;

    // Milliseconds from a monotonic clock; never wraps.
    virtual quint64 TickCount() = 0;
    // Where the player looks for what happened meanwhile (Stop, Pause, a changed option).
    // On the event loop that already happened before the player was resumed; a virtual
    // clock runs its scripted actions here.
    virtual void ProcessMessages() = 0;
    // Begins a wait of at most `ms`, which a wake ends early. True: the clock resumes
    // `waiting` from its event loop when the wait is over. False: the wait is over already
    // and the player goes on (a virtual clock passes the time inside this call).
    virtual bool Suspend(int ms, std::coroutine_handle<> waiting) = 0;
    // Ends the running wait early (a command changed what the player must do).
    virtual void Wake() = 0;
    // Resumes a waiting player here and now: closing the program winds a stopped meditation
    // up before the event loop ends. A clock that never suspends has nothing to do.
    virtual void ResumeNow() {}

    // A wait of the player: `co_await host.Sleep(ms)`.
    class Wait
    {
    public:
        Wait(PlayerClock &clock, int ms) : m_clock(clock), m_ms(ms) {}
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> waiting)
        {
            return m_clock.Suspend(m_ms, waiting);
        }
        void await_resume() const noexcept {}

    private:
        PlayerClock &m_clock;
        int m_ms;
    };

    // A wait of at most `ms`, ended early by a wake (the end of one of the player's streams,
    // a command). A wait for a stream's end lasts as long as the stream still plays.
    Wait Sleep(int ms) { return Wait(*this, ms); }
};

// Whoever runs the meditation player: its clock, and what the player tells of the
// meditation as it goes. The session implements it for real; tests on a virtual clock.
class PlayerHost : public PlayerClock
{
public:
    // A message for the user; the meditation goes on while it is shown.
    virtual void ShowMessage(const QString &text) = 0;
    // An error nobody foresaw ended the meditation (it has wound up already).
    virtual void ReportFailure(std::exception_ptr failure) = 0;

    // How much of the timed part has passed, 0 to 1.
    virtual void ProgressChanged(double progress) = 0;
    // The timed part began: from now on there is a time left and a progress.
    virtual void TimedPartBegan() = 0;
    // The timed part is over (the closing phrase has played, or the meditation ended).
    virtual void TimedPartEnded() = 0;
    // The player's state or the part of the meditation that plays has changed.
    virtual void StateChanged() {}
    // The meditation itself is over and LastSummary holds how, as it will stay: what follows
    // (the background's fade, falling asleep, the last bell ringing out) changes nothing of
    // it. Told once, before Finished.
    virtual void MeditationEnded() {}
    // The meditation has ended (LastSummary holds how).
    virtual void Finished() {}
    // A voice phrase (or a preparation recording) began to sound, and it ended: played out,
    // halted by a stop, or replaced. Every start is followed by its end before the next start.
    virtual void PhraseStarted(const TPlayingPhrase &) {}
    virtual void PhraseEnded(const TPlayingPhrase &) {}

    // The meditation ran its course with the power-off asked for: the computer is to be
    // switched off, as far as whoever runs the player lets it.
    virtual void PowerOffWanted() = 0;
};
