#include "player/MeditationPlayer.h"

#include "player/SleepSpan.h"

#include <algorithm>

// The timed waits of a meditation, and what ends them early: a command, the end of one of its
// own streams, a bell or the background's next file falling due.

namespace {

// A stream that has sounded whole is told ended within a pass of the mixer.
constexpr quint64 kEndNoticeMarginMs = 50;
// Only when the library cannot tell a stream's length: its end notice ends the wait.
constexpr quint64 kUnknownEndGuardMs = 60'000;

} // namespace

// Only the end of one of its own streams wakes the running meditation.
void TMeditationPlayer::StreamEnded(StreamHandle stream)
{
    if (!FPlaying || stream == 0)
        return;
    const auto held = HeldStreams();
    if (std::find(held.begin(), held.end(), stream) != held.end())
        m_host.Wake();
}

bool TMeditationPlayer::IsPlayingSomethingIn1()
{
    return !FStopped && m_voice.Sounds();
}

bool TMeditationPlayer::IsPlayingSomethingIn2()
{
    return m_background.Sounds();
}

// Sleeps until the wait is over, waking only for a command or the end of a stream. With
// canstopiftimeover the end of the meditation time is noticed as a wait of 20 ms rounds would
// notice it: at the first round after it, counting the rounds from the start of the wait, not
// at whatever wake comes first.
PlayerTask<bool> TMeditationPlayer::DoSleep(quint64 timems, bool canstopiftimeover, bool &timeover)
{
    timeover = false;
    const quint64 sbegtime = MedClock();
    // Without a set end the time is never over.
    canstopiftimeover = canstopiftimeover && !m_run.plan.Unended();
    const quint64 overAt = m_run.plan.TimeOverNoticedAt(sbegtime);
    while (MedClock() < sbegtime + timems) {
        m_host.ProcessMessages();
        CheckPlayingBackSound();
        RingDueBells();
        if (FStopped)
            co_return false;
        if (m_pauseClock.Paused()) {
            co_await WaitWhilePaused();
            continue;
        }
        const quint64 now = MedClock();
        if (canstopiftimeover && now >= overAt) {
            timeover = true;
            co_return true;
        }
        quint64 wakeAt = sbegtime + timems;
        if (canstopiftimeover)
            wakeAt = std::min(wakeAt, overAt);
        co_await m_host.Sleep(SleepSpan(UntilNextEvent(wakeAt) - now));
    }
    RingDueBells();
    // A pause clicked in the last round holds the caller here too.
    co_await WaitWhilePaused();
    // A stop handled in the last pause counts as much as one handled before it.
    co_return !FStopped;
}

// When the background's playing file gives way to the next, by the meditation clock: the
// player then chains the one after it, whether or not the audio layer tells of the end.
std::optional<quint64> TMeditationPlayer::BackSoundHandoverAt() const
{
    if (m_backFading || FStopped)
        return std::nullopt;
    const std::optional<quint64> remaining = m_background.RemainingMs();
    if (!remaining)
        return std::nullopt;
    return MedClock() + *remaining;
}

// A wait towards `wakeAt` ends at the next bell or background file instead when that comes
// first.
quint64 TMeditationPlayer::UntilNextEvent(quint64 wakeAt) const
{
    const std::optional<quint64> handover = BackSoundHandoverAt();
    return std::min(UntilNextBell(wakeAt), handover.value_or(wakeAt));
}

// Until `stream` has played its length, or its end is told (a wake), or a bell or background
// file falls due before. A stream that has sounded whole and is not told ended yet is looked
// at again shortly; one whose length the library cannot tell waits for the notice, guarded
// against a notice that never comes.
PlayerClock::Wait TMeditationPlayer::WaitForStreamEnd(StreamHandle stream)
{
    const quint64 now = MedClock();
    const std::optional<std::uint64_t> left = m_audio.StreamRemainingMs(stream);
    const quint64 span = !left ? kUnknownEndGuardMs : *left > 0 ? *left : kEndNoticeMarginMs;
    return m_host.Sleep(SleepSpan(UntilNextEvent(now + span) - now));
}
