#include "player/MeditationPlayer.h"

#include <algorithm>

// The bells of a meditation: when each is due by the meditation's clock, ringing those that
// fell due, and the waits for a bell to die away.

void TMeditationPlayer::UseBells(const TBellPlan &plan, const QStringList &bellFiles)
{
    m_bellPlan = &plan;
    m_bellFiles = &bellFiles;
}

void TMeditationPlayer::ChooseBellFiles()
{
    if (m_bellPlan != nullptr && m_bellFiles != nullptr)
        m_bells.ChooseSounds(*m_bellPlan, *m_bellFiles);
}

// The bells count from the start of the meditation time; a random gap is drawn as the bell
// before it rings.
void TMeditationPlayer::StartBells()
{
    if (m_bellPlan == nullptr || m_bellFiles == nullptr || m_bellFiles->isEmpty())
        return;
    const std::optional<quint64> length =
        m_run.plan.Unended() ? std::nullopt : std::optional(m_run.plan.LengthMs());
    m_run.bells = TBellSchedule(*m_bellPlan, length, [this] { return m_host.RandomReal(); });
}

// When the next bell is due, by the meditation clock; empty outside the main part.
std::optional<quint64> TMeditationPlayer::NextBellAt() const
{
    if (!m_mainPartRunning || !m_run.bells.Upcoming())
        return std::nullopt;
    // The end bell of a concentration technique marks the end of its last period.
    if (m_run.concPeriodRunning && m_run.bells.Upcoming()->kind == TBellKind::End)
        return std::nullopt;
    return m_run.plan.TimedPartStart() + m_run.bells.Upcoming()->atMs;
}

// A wait towards `wakeAt` ends at the next bell instead when that comes first.
quint64 TMeditationPlayer::UntilNextBell(quint64 wakeAt) const
{
    const std::optional<quint64> bell = NextBellAt();
    return bell ? std::min(wakeAt, *bell) : wakeAt;
}

// Bells that fell due together (a late wake) ring once, as the last of them.
void TMeditationPlayer::RingDueBells()
{
    std::optional<TBellKind> due;
    for (std::optional<quint64> at = NextBellAt(); at && *at <= MedClock() && !FStopped;
         at = NextBellAt()) {
        due = m_run.bells.Upcoming()->kind;
        m_run.bells.Rung();
    }
    if (due)
        RingBell(*due);
}

void TMeditationPlayer::RingBell(TBellKind kind)
{
    m_bells.Ring(kind, static_cast<float>(m_bellVolume * m_options.FVolume));
}

// A meditation that ran its course lets its last bell sound to the end; a stop silences it.
PlayerTask<> TMeditationPlayer::LetBellRingOut()
{
    while (m_bells.Stream() != 0) {
        m_host.ProcessMessages();
        if (FStopped || m_summary.end != TMedEnd::Completed) {
            m_bells.Halt();
            co_return;
        }
        if (m_pauseClock.Paused()) {
            co_await WaitWhilePaused();
            continue;
        }
        if (!m_bells.Sounds())
            co_return;
        co_await WaitForStreamEnd(m_bells.Stream());
    }
}

// The closing phrase never starts over the end bell: it waits until the bell has died away.
// A stop ends the wait; the background goes on meanwhile.
PlayerTask<> TMeditationPlayer::WaitForEndBell()
{
    RingDueBells();
    while (m_bells.Stream() != 0 && m_bells.Kind() == TBellKind::End && !FStopped) {
        if (m_pauseClock.Paused()) {
            co_await WaitWhilePaused();
            continue;
        }
        if (!m_bells.Sounds())
            co_return;
        co_await WaitForStreamEnd(m_bells.Stream());
        m_host.ProcessMessages();
        CheckPlayingBackSound();
    }
}
