#include "VirtualHost.h"

#include "shell/Errors.h"
#include "shell/Helpers.h"

#include <QtGlobal>
#include <algorithm>

VirtualHost::VirtualHost(quint64 &clock, FakeAudio &audio) : m_clock(clock), m_audio(audio) {}

void VirtualHost::At(quint64 at, std::function<void()> action, HandledIn where)
{
    m_actions.emplace(at, Action{where, std::move(action)});
}

// Runs, in time order, the due actions that may be handled here; true when one ran.
bool VirtualHost::RunDueActions(HandledIn here)
{
    bool ran = false;
    for (auto it = m_actions.begin(); it != m_actions.end() && it->first <= m_clock;) {
        if (it->second.where != HandledIn::Anywhere && it->second.where != here) {
            ++it;
            continue;
        }
        auto action = std::move(it->second.run);
        m_actions.erase(it);
        action();
        ran = true;
        // The action may have scheduled others.
        it = m_actions.begin();
    }
    return ran;
}

void VirtualHost::ProcessMessages()
{
    ++processMessagesCalls;
    CountCallWithoutTimePassing();
    RunDueActions(HandledIn::ProcessMessages);
}

// Like the event loop's blocking wait: an event already pending is handled at once;
// otherwise the pause lasts until the next action, the next end of a stream, or `atMost`,
// whichever comes first. Any arriving event ends it; one that only the pending-message
// handling may run is left for the ProcessMessages that follows.
void VirtualHost::Pause(quint64 atMost)
{
    ++pauses;
    CountCallWithoutTimePassing();
    if (RunDueActions(HandledIn::Pause))
        return;
    quint64 until = m_clock + atMost;
    if (const auto end = m_audio.NextStreamEnd(); streamEndsWake && end && *end > m_clock)
        until = std::min(until, *end);
    if (const auto next = m_actions.begin(); next != m_actions.end() && next->first < until)
        until = std::max(next->first, m_clock);
    Advance(until - m_clock);
    RunDueActions(HandledIn::Pause);
}

void VirtualHost::Sleep(int ms)
{
    Pause(ms > 0 ? static_cast<quint64>(ms) + sleepOvershootMs : 0);
}

bool VirtualHost::Suspend(int ms, std::coroutine_handle<>)
{
    Sleep(ms);
    return false;
}

void VirtualHost::PhraseStarted(const TPlayingPhrase &phrase)
{
    phraseReports.push_back({true, phrase, m_clock});
}

void VirtualHost::PhraseEnded(const TPlayingPhrase &phrase)
{
    phraseReports.push_back({false, phrase, m_clock});
}

void VirtualHost::ShowMessage(const QString &text)
{
    messages.append(text);
}

void VirtualHost::ReportFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NesvaraError &error) {
        failures.append(error.text());
    } catch (const std::exception &error) {
        failures.append(QString::fromLocal8Bit(error.what()));
    }
}

qint32 VirtualHost::RandomInt(qint32 range)
{
    return GetIntRandom(range);
}

double VirtualHost::RandomReal()
{
    if (!scriptedReals.empty()) {
        const double value = scriptedReals.front();
        scriptedReals.erase(scriptedReals.begin());
        return value;
    }
    return ::RandomReal();
}

void VirtualHost::PressStart(TMeditationPlayer &player)
{
    if (onUpdateOptions)
        onUpdateOptions();
    player.Button2Click();
}

void VirtualHost::ProgressChanged(double value)
{
    progress.push_back({value, m_clock});
}

void VirtualHost::TimedPartBegan()
{
    timedPart = true;
    progressEnabledAt = m_clock;
    if (onProgressEnabled)
        onProgressEnabled();
}

// The window shows an empty bar once the timed part is over.
void VirtualHost::TimedPartEnded()
{
    ProgressChanged(0.0);
    timedPart = false;
}

// A player that handles messages or pauses again and again while no time passes would
// spin on the processor in the real program.
void VirtualHost::CountCallWithoutTimePassing()
{
    if (++m_callsWithoutTimePassing > kBusyLoopCalls)
        qFatal("The player handled messages %d times without any time passing", kBusyLoopCalls);
}

void VirtualHost::Advance(quint64 ms)
{
    if (ms > 0)
        m_callsWithoutTimePassing = 0;
    m_clock += ms;
    if (m_clock > kVirtualTimeLimit)
        qFatal("The player waited for more than %llu virtual ms", kVirtualTimeLimit);
    if (streamEndsWake)
        m_audio.TellEndedStreams();
}
