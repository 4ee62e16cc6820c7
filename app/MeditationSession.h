#pragma once

#include "app/MeditationRequest.h"
#include "journal/JournalEntry.h"
#include "journal/PracticeJournal.h"
#include "player/MeditationPlayer.h"
#include "player/PlayerHost.h"
#include "player/PlayingPhrase.h"
#include "settings/ExtraOptions.h"
#include "shell/MediaState.h"
#include "voices/PhraseCaptions.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class AudioLibrary;
class CommandRunner;
class JournalRecorder;
class PowerOff;
class PracticeJournal;
class QuietDesktopGuard;
class SleepInhibitor;
class TDesktopNotifier;
struct TPractice;

// What the session plays from: the program's options, voices and playlists, its journal and
// audio layer, and the system's services.
struct MeditationSessionParts
{
    TOptionsData &options;
    TInstructorVoiceSets &voices;
    TMp3FilesList &musicLists;
    TMp3FilesList &backSoundsLists;
    PracticeJournal &journal;
    AudioLibrary &audio;
    // logind's bus: the sleep lock and the power-off.
    QDBusConnection systemBus;
    // Runs "systemctl poweroff" when logind refuses.
    std::shared_ptr<CommandRunner> commands;
    // The desktop's notifications; none without a session bus.
    std::optional<QDBusConnection> sessionBus;
    // The player's clock and waits: the event loop's unless a test gives a virtual one.
    std::unique_ptr<PlayerClock> clock;
    // The bells and their sounds, as a start without a request of its own takes them; none
    // without them.
    const TBellPlan *bellPlan = nullptr;
    const QStringList *bellSounds = nullptr;
    // The parts' volumes and the end notification's box, taken the same way; without them
    // every part is whole and nothing is told on the desktop.
    const TExtraOptions *extraOptions = nullptr;
    // Records each meditation off this thread; without it the journal above records it here,
    // before the end is told.
    JournalRecorder *recorder = nullptr;
    // Where a do-not-disturb setting held on the desktop is noted until it is given back;
    // empty: the desktop is never asked to hold its notifications.
    QString quietMarkerFile;
    // The words of the phrases; without them no phrase has any.
    const TPhraseCaptions *captions = nullptr;
};

// What plays now, for every view of the session.
struct MeditationStatus
{
    TPlayerState state = TPlayerState::Idle;
    TMedPhase phase = TMedPhase::None;
    // The meditation time and how much of it has passed; 0 outside the timed part.
    quint64 lengthMs = 0;
    quint64 elapsedMs = 0;
    // The timed part has no set end ("без ограничения"): lengthMs is 0 and only the time
    // passed is shown.
    bool unended = false;
    // The recording that plays now on the voice and music channel: how far it has come and
    // how long it is, where the audio layer can tell.
    std::optional<quint64> playingElapsedMs;
    std::optional<quint64> playingLengthMs;
    // How the last meditation ended; empty before the first.
    std::optional<TMedEnd> lastEnd;
    // The voice phrase or preparation recording that sounds now, and its words (empty when
    // the library has none for it).
    std::optional<TPlayingPhrase> phrase;
    QString caption;
};

// The practice chosen last, as the window, the status line and the media panel name it.
struct ActivePractice
{
    QString name;
    // The choices were changed since it was chosen.
    bool changed = false;

    // "Утро", or "Утро (изменена)".
    QString Label() const;
};

// One meditation at a time, without any window: it owns the player, its clock and waits, and
// all that lives only while a meditation runs (the journal record, the sleep lock, the
// power-off request, the end notification, the media controls' state, the time left). The
// window, the media controls and the command line start, steer and watch it through these
// calls and signals only.
class MeditationSession : public QObject, private PlayerHost
{
    Q_OBJECT

public:
    explicit MeditationSession(MeditationSessionParts parts, QObject *parent = nullptr);
    ~MeditationSession() override;

    // Starts a meditation from `request`; while one runs, only gives it the new choices.
    // False, with `message` or `errorReported` said, when it could not start.
    bool Start(const MeditationRequest &request);
    // The same from the choices held (Held).
    bool Start();
    // What a start without a request of its own takes: the window's choices as it last
    // showed them; without a window, the program's options, bells and volumes as they are.
    MeditationRequest Held() const;
    // The window's choices as it shows them now: held for the next start; the running
    // meditation takes them only at a second start. They may no longer be the practice's.
    void ChoicesEdited(const MeditationRequest &shown);
    // The window's choices cannot be read (a field holds no number): a start without a
    // request of its own says `problem` and starts nothing.
    void ChoicesUnreadable(const QString &problem);
    // The overall volume moved: held, and the running meditation takes all of `request`
    // now, as it takes the window's choices at that moment.
    void ChangeOptions(const MeditationRequest &request);
    // The extra choices (the parts' volumes, the end notification, the background after the
    // end, do-not-disturb): they count at once.
    void ChangePartVolumes(const TExtraOptions &extra);
    // The music playlist chosen, or the instructor or the one music file the window has put
    // into the options: the running meditation takes them at once.
    void ChangeMusicPlaylist(int playlist);
    // Whether the window is in front: the end of a meditation nobody saw is told on the
    // desktop, when its request asked for that.
    void SetWindowInFront(bool inFront);
    // Takes a saved practice's choices into the options, with its playlists and preparation
    // found by name as they are now (optionsReplaced), and says whatever it names that is
    // gone. While a meditation runs nothing changes and it returns false.
    bool ApplyPractice(const TPractice &practice);
    // The practice chosen last; none before the first is chosen.
    std::optional<ActivePractice> Practice() const;
    // The same, and starts it: the rest of the practice plays.
    bool StartPractice(const TPractice &practice);
    void Pause();
    void Resume();
    void TogglePause();
    void Stop();
    // "Выход": the sound stops at once.
    void Exit();
    // Closing the program: a running meditation winds up now, recorded as closed.
    void Close();
    // Asks for the power-off, as a meditation that ended by itself with the box ticked does.
    void RequestPowerOff();
    // The countdown window's answer to the power-off request.
    void ConfirmPowerOff();
    void CancelPowerOff();
    // Someone at the computer asked for something (any command, key or window): a running
    // power-off countdown stops, and says so. Only the countdown running out, or
    // "Выключить сейчас", switches the computer off.
    void NoticePresence();
    // Writes the note of the meditation that began at `start`, as the end notification's
    // button asks (noteWanted); returns why it could not be saved, empty when it is saved or
    // kept to be merged later.
    QString WriteNote(const QDateTime &start, const QString &text);

    MeditationStatus Status() const;
    bool IsRunning() const { return m_player->IsPlaying(); }
    bool IsPaused() const { return m_player->IsPaused(); }
    // Time left of the timed part; empty outside it and without a set end.
    std::optional<quint64> TimeLeftMs() const { return m_player->MeditationTimeLeftMs(); }
    quint64 ElapsedMs() const { return m_player->MeditationElapsedMs(); }
    const TMedSummary &LastSummary() const { return m_player->LastSummary(); }
    TMediaState MediaState() const;
    bool PowerOffPending() const { return m_powerOffPending; }
    SleepInhibitor &Inhibitor() { return *m_inhibitor; }
    // Whether the desktop holds its notifications back for the running meditation.
    bool DesktopHeldQuiet() const;
    TMeditationPlayer &Player() { return *m_player; }
    // Whether a window shows the time left: while none does, its seconds wake nobody;
    // watched again, it is told at once.
    void SetTimeWatched(bool watched);

signals:
    // The options were replaced by a practice's: a window shows them, and tells what it
    // shows (ChoicesEdited) before this returns.
    void optionsReplaced();
    // State() or the phase changed: read Status().
    void stateChanged();
    // A phrase began or ended: Status().phrase and caption tell which now.
    void phraseChanged();
    // The share of the meditation time that has passed, 0 to 1.
    void progressChanged(double progress);
    // The progress is shown from the start of the meditation time to its end.
    void progressShown(bool shown);
    // The time left changed its whole second; empty outside the timed part.
    void timeLeftChanged(std::optional<quint64> ms);
    // A practice without a set end: the time passed changed its whole second.
    void elapsedChanged(quint64 ms);
    void message(const QString &text);
    // An error nobody foresaw, for the program's default error report.
    void errorReported(const QString &text);
    // A meditation ended; with a recorder its record may still be on its way.
    void finished(const TMedSummary &summary);
    // The journal took (or kept) the last meditation, or said why not.
    void recorded();
    // The meditation ended by itself with the power-off box ticked: the countdown begins.
    void powerOffRequested();
    // A new meditation, or the user, cancelled the countdown.
    void powerOffCancelled();
    // The countdown was cancelled because someone was there: worth a word in the window.
    void notice(const QString &text);
    // The media controls' state changed.
    void mediaStateChanged();
    // A practice was chosen, or its choices were changed or restored: read Practice().
    void practiceChanged();
    // The end notification's "Добавить заметку" was pressed for the meditation begun at `start`.
    void noteWanted(const QDateTime &start);

private:
    // PlayerHost
    quint64 TickCount() override;
    void ProcessMessages() override;
    bool Suspend(int ms, std::coroutine_handle<> waiting) override;
    void Wake() override;
    void ResumeNow() override;
    qint32 RandomInt(qint32 range) override;
    double RandomReal() override;
    void ShowMessage(const QString &text) override;
    void ReportFailure(std::exception_ptr failure) override;
    void ProgressChanged(double progress) override;
    void TimedPartBegan() override;
    void TimedPartEnded() override;
    void StateChanged() override;
    void MeditationEnded() override;
    void Finished() override;
    void PowerOffWanted() override;
    void PhraseStarted(const TPlayingPhrase &phrase) override;
    void PhraseEnded(const TPlayingPhrase &phrase) override;

    // The running meditation, or the next, plays from `request` now.
    void Apply(const MeditationRequest &request);
    void MarkPracticeChanged(bool changed);
    void KeepSleepLockWithSound();
    void TakePartVolumes();
    void ShowTimeLeft();
    // Shows the cue of the recording's position and waits for the next change.
    void FollowCues();
    // What the end notification says, decided as the meditation ends.
    struct EndNotice
    {
        TMedSummary summary;
        bool wanted = false;
    };
    void RecordMeditation();
    void TakeRecordOutcome(const JournalEntry &entry, const Outcome &outcome);
    void NotifyWhenFree();
    void NotifyIfUnseen(const EndNotice &notice);
    void TakeNotificationAction(const QString &tag, const QString &key);

    MeditationSessionParts m_parts;
    // The window's choices as it last showed them (none before it first did), and why they
    // cannot be read.
    std::optional<MeditationRequest> m_held;
    QString m_heldProblem;
    // What the meditation plays with, beside the options: the bells the player reads, and
    // the parts' volumes and the wish for an end notification.
    TBellPlan m_bells;
    TExtraOptions m_extra;
    bool m_windowInFront = false;
    std::unique_ptr<SleepInhibitor> m_inhibitor;
    std::unique_ptr<QuietDesktopGuard> m_quietDesktop;
    std::unique_ptr<PowerOff> m_powerOff;
    std::unique_ptr<TDesktopNotifier> m_notifier;
    std::unique_ptr<TMeditationPlayer> m_player;
    std::optional<JournalEntry> m_startedMeditation;
    // The practice chosen last and the options as the window showed them then.
    std::optional<ActivePractice> m_practice;
    TOptionsData m_practiceOptions;
    // The start of the last meditation the journal took, for a note on it.
    std::optional<QDateTime> m_recordedStart;
    // Records on their way to the journal, and the end notification that waits for them and
    // for the desktop to speak again.
    int m_recordsInFlight = 0;
    std::optional<EndNotice> m_noticeWaiting;
    QTimer m_timeLeftTimer;
    std::optional<TPlayingPhrase> m_phrase;
    QString m_caption;
    // The timed words of the recording that plays, followed by its position.
    QList<TWebVttCue> m_cues;
    QTimer m_cueTimer;
    bool m_timeWatched = true;
    quint64 m_meditationNumber = 0;
    bool m_powerOffPending = false;
};
