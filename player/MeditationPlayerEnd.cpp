#include "player/MeditationPlayer.h"

#include "player/SleepSpan.h"

#include <QScopedValueRollback>

// The end of a meditation: how it ended and how long its timed part ran, the background
// dying away or falling asleep, the last bell, and telling the host.

namespace {

constexpr quint64 kFadeOutMs = 4000;

} // namespace

// The first cause of a stop is the one kept.
void TMeditationPlayer::NoteEnd(TMedEnd end)
{
    if (FPlaying && !m_end)
        m_end = end;
}

void TMeditationPlayer::NoteMainPartEnd()
{
    if (!m_mainPartRunning)
        return;
    m_mainPartRunning = false;
    m_summary.meditatedMs = MedClock() - m_run.plan.TimedPartStart();
}

// The end of a meditation that ran its course: the background dies away instead of
// breaking off. A stop (or Exit) during the fade silences it at once.
PlayerTask<> TMeditationPlayer::FadeOutBackSound()
{
    const TMp3ListItem *list = ChosenBackSoundList();
    m_background.DropQueued();
    if (list == nullptr || FStopped || !IsPlayingSomethingIn2()) {
        m_background.Stop();
        co_return;
    }
    const QScopedValueRollback fading(m_backFading, true);
    // The mixer lowers the volume sample by sample; the player only waits for the end of
    // the fade, a stop, or the end of the background file.
    m_background.FadeOut(int(kFadeOutMs));
    const quint64 end = MedClock() + kFadeOutMs;
    for (m_host.ProcessMessages(); !FStopped && IsPlayingSomethingIn2() && MedClock() < end;
         m_host.ProcessMessages()) {
        if (m_pauseClock.Paused())
            co_await WaitWhilePaused();
        else
            co_await m_host.Sleep(SleepSpan(end - MedClock()));
    }
    // Died away: silent, the stream and a loop it kept in memory go at once.
    if (!FStopped && IsPlayingSomethingIn2())
        m_background.Silence();
    m_background.Stop();
}

// The share of the background's loudness left while it falls asleep; 1 otherwise.
double TMeditationPlayer::FallFactor() const
{
    if (!m_fallingAsleep || m_fallLength == 0)
        return 1.0;
    const quint64 now = MedClock();
    return now >= m_fallEnd ? 0.0 : double(m_fallEnd - now) / double(m_fallLength);
}

// The playing file falls from where the fall has come to silence at its end; the mixer does
// it sample by sample, so the player only wakes for a new file or a changed volume.
void TMeditationPlayer::KeepBackSoundFalling()
{
    const quint64 now = MedClock();
    m_background.KeepFalling(now < m_fallEnd ? m_fallEnd - now : 0);
}

// "Фон после медитации": the background goes on from file to file after the end and dies
// away evenly over the minutes chosen. A stop silences it at once.
PlayerTask<> TMeditationPlayer::FallAsleep()
{
    if (FStopped || ChosenBackSoundList() == nullptr || !IsPlayingSomethingIn2())
        co_return;
    SetPhase(TMedPhase::FallingAsleep);
    const QScopedValueRollback falling(m_fallingAsleep, true);
    m_fallLength = m_backAfterMs;
    m_fallEnd = MedClock() + m_backAfterMs;
    m_background.RestartFall();
    for (;;) {
        m_host.ProcessMessages();
        CheckPlayingBackSound();
        if (FStopped)
            break;
        if (m_pauseClock.Paused()) {
            co_await WaitWhilePaused();
            // A held fade is told again from where the fall has come.
            m_background.RestartFall();
            continue;
        }
        const quint64 now = MedClock();
        if (now >= m_fallEnd || !IsPlayingSomethingIn2())
            break;
        KeepBackSoundFalling();
        co_await m_host.Sleep(SleepSpan(UntilNextEvent(m_fallEnd) - now));
    }
    m_background.Stop();
}

PlayerTask<> TMeditationPlayer::Finish()
{
    // A phrase left sounding (one not waited for) ends with the meditation.
    EndPhrase();
    m_summary.end = m_end.value_or(TMedEnd::Completed);
    m_host.MeditationEnded();
    // Not one co_await of a conditional: GCC 12 destroys the chosen step twice.
    if (!FStopped && m_end == TMedEnd::Completed) {
        if (m_backAfterMs > 0)
            co_await FallAsleep();
        else
            co_await FadeOutBackSound();
    }
    m_background.Stop();
    m_background.Free();
    co_await LetBellRingOut();
    m_bells.Free();
    // Stopped or closed while paused: that pause counts too.
    if (m_pauseClock.Paused())
        Resume();
    m_host.TimedPartEnded();
    // Decided before anyone hears of the end: what they do then cannot switch a new
    // meditation off.
    const bool switchOff = m_options.FSwitchOffComputerAfterMeditation && !FStopped;
    SetPhase(TMedPhase::None);
    FPlaying = false;
    SetState();
    if (switchOff)
        m_host.PowerOffWanted();
    m_host.Finished();
}
