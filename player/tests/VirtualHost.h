#pragma once

#include "FakeAudio.h"
#include "player/MeditationPlayer.h"
#include "player/PlayerHost.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The window and the system on a virtual clock. Scripted user actions (a click on Stop at
// a given moment, a move of the volume bar, ...) run where the real window handles events:
// in ProcessMessages, and inside the pauses, which handle an event as it arrives and then
// return. A wait lasts its length; like the real
// pauses, both end early at the end of a stream and at a user action. Message boxes, progress, the
// state of the controls and shutdown requests are recorded.
class VirtualHost : public PlayerHost
{
public:
    VirtualHost(quint64 &clock, FakeAudio &audio);

    // Where an action may be handled: wherever it is due first, or only by one of them.
    enum class HandledIn
    {
        Anywhere,
        ProcessMessages,
        Pause
    };

    // Runs `action` inside the first event handling at or after virtual time `at`.
    void At(quint64 at, std::function<void()> action, HandledIn where = HandledIn::Anywhere);
    // The controls: what the window puts into the options as "Начать" is pressed.
    std::function<void()> onUpdateOptions;
    // "Начать", as the session presses it: the controls into the options, then the player.
    void PressStart(TMeditationPlayer &player);
    // Runs as the timed part begins, as the window then reads the time left.
    std::function<void()> onProgressEnabled;
    // A real timer ends a sleep a little after its time: so much later, here.
    quint64 sleepOvershootMs = 0;
    // False: the end of a stream does not end a pause, as with an audio layer that never
    // tells of it; the player must then wake for its own streams.
    bool streamEndsWake = true;

    quint64 TickCount() override { return m_clock; }
    void ProcessMessages() override;
    // The virtual clock passes the wait's time here, and the player goes on at once.
    bool Suspend(int ms, std::coroutine_handle<> waiting) override;
    // A scripted action already ends the pause it runs in.
    void Wake() override {}
    void ShowMessage(const QString &text) override;
    void ReportFailure(std::exception_ptr failure) override;
    qint32 RandomInt(qint32 range) override;
    double RandomReal() override;
    void ProgressChanged(double progress) override;
    void TimedPartBegan() override;
    void TimedPartEnded() override;
    void PowerOffWanted() override { ++shutdownRuns; }
    void StateChanged() override { ++stateChanges; }
    void Finished() override { ++finishedCalls; }
    void PhraseStarted(const TPlayingPhrase &phrase) override;
    void PhraseEnded(const TPlayingPhrase &phrase) override;

    struct Progress
    {
        double value = 0.0;
        quint64 at = 0;
    };

    // Every phrase start and end the player told, in order, with the virtual time.
    struct PhraseReport
    {
        bool started = false;
        TPlayingPhrase phrase;
        quint64 at = 0;
    };
    std::vector<PhraseReport> phraseReports;

    QStringList messages;
    std::vector<Progress> progress;
    int processMessagesCalls = 0;
    // Waits: every one is a wake of the real program.
    int pauses = 0;
    int shutdownRuns = 0;
    int stateChanges = 0;
    int finishedCalls = 0;
    // What an unforeseen error said, once the meditation had wound up.
    QStringList failures;
    // Draws the player's dice, in order, before the shared generator; tests that pin a
    // rule's chance give the values here.
    std::vector<double> scriptedReals;
    // The timed part runs: there is a time left and a progress to show.
    bool timedPart = false;
    // When the timed part last began: the start of the meditation time.
    std::optional<quint64> progressEnabledAt;

    // A wait that never ends is a fault of the player: a meditation of any length in these
    // tests is over long before this virtual time.
    static constexpr quint64 kVirtualTimeLimit = 48ULL * 3600 * 1000;
    static constexpr int kBusyLoopCalls = 1000;

private:
    struct Action
    {
        HandledIn where;
        std::function<void()> run;
    };

    bool RunDueActions(HandledIn here);
    void Pause(quint64 atMost);
    void Sleep(int ms);
    void CountCallWithoutTimePassing();
    void Advance(quint64 ms);

    quint64 &m_clock;
    FakeAudio &m_audio;
    std::multimap<quint64, Action> m_actions;
    int m_callsWithoutTimePassing = 0;
};
