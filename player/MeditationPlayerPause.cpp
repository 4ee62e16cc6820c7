#include "player/MeditationPlayer.h"

// The pause: both channels held where they are, and the meditation's own clock, which
// leaves out the time spent paused.

namespace {

// While paused nothing moves: the waits only look for the click that resumes or stops, and
// any event ends them. The timeout is only a guard, so a long pause barely wakes the program.
constexpr int kPausedPassMs = 60'000;

} // namespace

quint64 TMeditationPlayer::MedClock() const
{
    return m_pauseClock.Now(m_host.TickCount());
}

void TMeditationPlayer::PauseButtonClick()
{
    if (!FPlaying || FStopped)
        return;
    if (m_pauseClock.Paused())
        Resume();
    else
        Pause();
}

std::array<StreamHandle, 5> TMeditationPlayer::HeldStreams() const
{
    return {m_voice.Stream(), m_voice.Queued(), m_background.Stream(), m_background.Queued(),
            m_bells.Stream()};
}

void TMeditationPlayer::Pause()
{
    m_pauseClock.Pause(m_host.TickCount());
    for (StreamHandle stream : HeldStreams())
        if (stream != 0)
            m_audio.ChannelPause(stream);
    SetState();
    m_host.Wake();
}

void TMeditationPlayer::Resume()
{
    for (StreamHandle stream : HeldStreams())
        if (stream != 0)
            m_audio.ChannelResume(stream);
    m_pauseClock.Resume(m_host.TickCount());
    m_summary.pausedMs = m_pauseClock.PausedMs();
    SetState();
    m_host.Wake();
}

// Waits, rarely waking, until the pause ends or a stop comes.
PlayerTask<> TMeditationPlayer::WaitWhilePaused()
{
    while (m_pauseClock.Paused() && !FStopped) {
        m_host.ProcessMessages();
        if (m_pauseClock.Paused() && !FStopped)
            co_await m_host.Sleep(kPausedPassMs);
    }
}

std::optional<quint64> TMeditationPlayer::MeditationTimeLeftMs() const
{
    if (!FPlaying || !m_mainPartRunning || m_run.plan.Unended())
        return std::nullopt;
    const quint64 elapsed = MedClock() - m_run.plan.TimedPartStart();
    const quint64 length = m_run.plan.LengthMs();
    return elapsed < length ? length - elapsed : 0;
}

quint64 TMeditationPlayer::MeditationElapsedMs() const
{
    return FPlaying && m_mainPartRunning ? MedClock() - m_run.plan.TimedPartStart() : 0;
}
