#include "app/MeditationSession.h"

#include "app/MeditationRecord.h"
#include "app/QuietDesktopGuard.h"
#include "journal/JournalRecorder.h"
#include "journal/PracticeJournal.h"
#include "player/EventLoopClock.h"
#include "player/MeditationPlan.h"
#include "settings/PracticeChoices.h"
#include "settings/ReadyPractices.h"
#include "shell/DesktopNotifier.h"
#include "shell/Errors.h"
#include "shell/PowerOff.h"
#include "shell/SleepInhibitor.h"
#include "voices/Techniques.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <algorithm>

namespace {

// How often the position of a recording with timed words is asked at most.
constexpr int kCueFollowMs = 500;
// The time shown turns a pass after the second: the player's pass that shows a new progress
// then comes first and shows the time too, and the window wakes once in that second.
constexpr int kTickAfterSecondMs = int(TMeditationPlan::kPassMs);

const QString kNoteAction = QStringLiteral("note");

// The overall volume is turned as the room needs: that does not change the practice.
bool sameChoices(TOptionsData a, const TOptionsData &b)
{
    a.FVolume = b.FVolume;
    return a == b;
}

} // namespace

QString ActivePractice::Label() const
{
    return changed ? QCoreApplication::translate("MeditationSession", "%1 (изменена)")
                         .arg(ShownPracticeName(name))
                   : ShownPracticeName(name);
}

MeditationSession::MeditationSession(MeditationSessionParts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{
    if (!m_parts.clock)
        m_parts.clock = std::make_unique<EventLoopClock>();
    if (!m_parts.commands)
        m_parts.commands = std::make_shared<ProcessRunner>();
    m_inhibitor = std::make_unique<SleepInhibitor>(m_parts.systemBus);
    m_powerOff = std::make_unique<PowerOff>(m_parts.systemBus, *m_parts.commands);
    connect(m_powerOff.get(), &PowerOff::failed, this, &MeditationSession::message);
    if (m_parts.sessionBus && m_parts.sessionBus->isConnected()) {
        m_notifier = std::make_unique<TDesktopNotifier>(*m_parts.sessionBus);
        if (!m_parts.quietMarkerFile.isEmpty()) {
            m_quietDesktop =
                std::make_unique<QuietDesktopGuard>(*m_parts.sessionBus, m_parts.quietMarkerFile);
            m_quietDesktop->settled = [this] { NotifyWhenFree(); };
        }
        connect(m_notifier.get(), &TDesktopNotifier::actionInvoked, this,
                &MeditationSession::TakeNotificationAction);
    }
    PlayerHost &host = *this;
    m_player =
        std::make_unique<TMeditationPlayer>(m_parts.audio, host, m_parts.options, m_parts.voices,
                                            m_parts.musicLists, m_parts.backSoundsLists);
    const MeditationRequest held = Held();
    m_bells = held.bells;
    m_extra = held.extra;
    if (m_parts.bellSounds != nullptr)
        m_player->UseBells(m_bells, *m_parts.bellSounds);
    // The audio layer reports every end of a stream on this thread: a phrase or piece of
    // music waited for goes on at once instead of at its next poll.
    m_parts.audio.SetStreamEndedCallback(
        [player = m_player.get()](StreamHandle stream) { player->StreamEnded(stream); });
    m_timeLeftTimer.setSingleShot(true);
    // A coarse timer may fire before the second has turned, and wake again for it.
    m_timeLeftTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_timeLeftTimer, &QTimer::timeout, this, &MeditationSession::ShowTimeLeft);
    m_cueTimer.setSingleShot(true);
    connect(&m_cueTimer, &QTimer::timeout, this, &MeditationSession::FollowCues);
}

MeditationSession::~MeditationSession()
{
    m_parts.audio.SetStreamEndedCallback({});
    if (m_player->IsPlaying())
        Close();
}

// ---- commands -----------------------------------------------------------------------

bool MeditationSession::Start()
{
    // A number field holding no number ends it here, before anything plays.
    if (!m_heldProblem.isEmpty()) {
        emit errorReported(m_heldProblem);
        return false;
    }
    return Start(Held());
}

MeditationRequest MeditationSession::Held() const
{
    if (m_held)
        return *m_held;
    MeditationRequest request{m_parts.options, {}, {}, m_parts.options.FMusicFileNum};
    if (m_parts.bellPlan != nullptr)
        request.bells = *m_parts.bellPlan;
    // Without the program's own choices the end is not told on the desktop.
    request.extra.FNotifyWhenDone = false;
    if (m_parts.extraOptions != nullptr)
        request.extra = *m_parts.extraOptions;
    return request;
}

bool MeditationSession::Start(const MeditationRequest &request)
{
    if (m_player->IsPlaying()) {
        // A second Start only refreshes the options.
        Apply(request);
        m_player->OptionsChanged();
        return false;
    }
    Apply(request);
    // A countdown left from the last meditation must not switch this one off.
    NoticePresence();
    m_startedMeditation = StartedMeditation(m_parts.options, m_parts.voices,
                                            m_parts.backSoundsLists, QDateTime::currentDateTime());
    // A practice without a set end planned no time.
    if (m_bells.unended)
        m_startedMeditation->plannedMinutes = 0;
    // The computer stays awake while the meditation sounds.
    m_inhibitor->Acquire();
    if (m_quietDesktop && m_extra.FDoNotDisturb)
        m_quietDesktop->Hold();
    ++m_meditationNumber;
    try {
        m_player->Button2Click();
    } catch (const NesvaraError &error) {
        emit errorReported(error.text());
    }
    return true;
}

bool MeditationSession::StartPractice(const TPractice &practice)
{
    return ApplyPractice(practice) && Start();
}

bool MeditationSession::ApplyPractice(const TPractice &practice)
{
    NoticePresence();
    if (m_player->IsPlaying()) {
        emit message(tr("Практику «%1» можно выбрать, когда медитация остановлена.")
                         .arg(ShownPracticeName(practice.name)));
        return false;
    }
    const TPracticeChoices choices =
        ChoicesOfPractice(practice, m_parts.voices, m_parts.musicLists, m_parts.backSoundsLists);
    m_parts.options = choices.options;
    if (m_held) {
        m_held->options = choices.options;
        m_held->musicPlaylist = choices.options.FMusicFileNum;
    }
    m_heldProblem.clear();
    m_practice.reset();
    // A window shows them now and tells what it shows (ChoicesEdited), so that what its
    // controls round is no change.
    emit optionsReplaced();
    m_practice = ActivePractice{practice.name, false};
    m_practiceOptions = Held().options;
    emit practiceChanged();
    emit mediaStateChanged();
    for (const QString &text : choices.missing)
        emit message(text);
    return true;
}

std::optional<ActivePractice> MeditationSession::Practice() const
{
    return m_practice;
}

void MeditationSession::ChoicesEdited(const MeditationRequest &shown)
{
    m_held = shown;
    m_heldProblem.clear();
    MarkPracticeChanged(!sameChoices(shown.options, m_practiceOptions));
}

void MeditationSession::ChoicesUnreadable(const QString &problem)
{
    m_heldProblem = problem;
    // A field that holds no number is a change.
    MarkPracticeChanged(true);
}

void MeditationSession::MarkPracticeChanged(bool changed)
{
    if (!m_practice || changed == m_practice->changed)
        return;
    m_practice->changed = changed;
    emit practiceChanged();
    emit mediaStateChanged();
}

void MeditationSession::ChangeOptions(const MeditationRequest &request)
{
    m_held = request;
    m_heldProblem.clear();
    if (!m_player->IsPlaying())
        return;
    Apply(request);
    m_player->OptionsChanged();
    emit mediaStateChanged();
}

void MeditationSession::ChangePartVolumes(const TExtraOptions &extra)
{
    if (m_held)
        m_held->extra = extra;
    m_extra = extra;
    TakePartVolumes();
    m_player->OptionsChanged();
}

void MeditationSession::ChangeMusicPlaylist(int playlist)
{
    if (m_held)
        m_held->musicPlaylist = playlist;
    m_player->SetMusicPlaylist(playlist);
    m_player->OptionsChanged();
    emit mediaStateChanged();
}

void MeditationSession::SetWindowInFront(bool inFront)
{
    m_windowInFront = inFront;
}

void MeditationSession::Apply(const MeditationRequest &request)
{
    m_parts.options = request.options;
    m_bells = request.bells;
    m_extra = request.extra;
    m_player->SetMusicPlaylist(request.musicPlaylist);
    TakePartVolumes();
}

void MeditationSession::Pause()
{
    NoticePresence();
    if (m_player->IsPlaying() && !m_player->IsPaused())
        m_player->PauseButtonClick();
}

void MeditationSession::Resume()
{
    NoticePresence();
    if (m_player->IsPaused())
        m_player->PauseButtonClick();
}

void MeditationSession::TogglePause()
{
    NoticePresence();
    m_player->PauseButtonClick();
}

void MeditationSession::Stop()
{
    NoticePresence();
    m_player->StopButtonClick();
}

void MeditationSession::Exit()
{
    NoticePresence();
    m_player->ExitButtonClick();
}

void MeditationSession::Close()
{
    CancelPowerOff();
    m_inhibitor->Release();
    m_player->ReleaseAudio();
    // The stop is noticed at once: the meditation winds up and is recorded before the
    // event loop ends.
    m_parts.clock->ResumeNow();
}

void MeditationSession::ConfirmPowerOff()
{
    if (!std::exchange(m_powerOffPending, false))
        return;
    m_powerOff->Start();
}

void MeditationSession::CancelPowerOff()
{
    if (std::exchange(m_powerOffPending, false))
        emit powerOffCancelled();
}

void MeditationSession::NoticePresence()
{
    if (!m_powerOffPending)
        return;
    CancelPowerOff();
    emit notice(tr("Выключение отменено"));
}

// ---- what it shows ------------------------------------------------------------------

MeditationStatus MeditationSession::Status() const
{
    MeditationStatus status;
    status.state = m_player->State();
    status.phase = m_player->Phase();
    if (m_player->MeditationTimeLeftMs()) {
        status.lengthMs = m_player->MeditationLengthMs();
        status.elapsedMs = m_player->MeditationElapsedMs();
    } else if (m_player->IsUnended() && m_player->Phase() == TMedPhase::Meditation) {
        status.unended = true;
        status.elapsedMs = m_player->MeditationElapsedMs();
    }
    // The timed part is told by its own clock: its phrases are not scanned for their length.
    if (m_player->IsPlaying() && status.phase != TMedPhase::Meditation) {
        status.playingLengthMs = m_player->PlayingLengthMs();
        status.playingElapsedMs = m_player->PlayingPositionMs();
    }
    // The summary is the last meditation's as soon as the player is idle again.
    if (m_meditationNumber > 0 && !m_player->IsPlaying())
        status.lastEnd = m_player->LastSummary().end;
    status.phrase = m_phrase;
    status.caption = m_caption;
    return status;
}

TMediaState MeditationSession::MediaState() const
{
    TMediaState state;
    switch (m_player->State()) {
    case TPlayerState::Idle:
        state.status = TPlaybackStatus::Stopped;
        break;
    case TPlayerState::Paused:
        state.status = TPlaybackStatus::Paused;
        break;
    case TPlayerState::Playing:
    case TPlayerState::Stopping:
        state.status = TPlaybackStatus::Playing;
        break;
    }
    const TOptionsData &options = m_parts.options;
    state.meditationNumber = m_meditationNumber;
    state.technique = MedTechName(options.FMedTechnique);
    state.instructor = MedInstructorName(options.FMedInstructor);
    if (m_practice)
        state.practice = m_practice->Label();
    // A practice without a set end has no length to show.
    const bool unended = m_player->IsPlaying() ? m_player->IsUnended() : Held().bells.unended;
    state.lengthUs = unended ? 0 : qint64(std::max(options.FMedLenMin, 1)) * 60 * 1000 * 1000;
    state.volume = options.FVolume;
    state.caption = m_caption;
    return state;
}

// Shown when the second changes, and frozen while paused. Without a set end the time
// passed is shown instead.
void MeditationSession::ShowTimeLeft()
{
    m_timeLeftTimer.stop();
    const std::optional<quint64> left = m_player->MeditationTimeLeftMs();
    emit timeLeftChanged(left);
    if (m_timeWatched && left && !m_player->IsPaused() && *left > 0)
        m_timeLeftTimer.start(int(*left % 1000) + kTickAfterSecondMs);
    const MeditationStatus status = Status();
    if (!status.unended)
        return;
    emit elapsedChanged(status.elapsedMs);
    if (m_timeWatched && !m_player->IsPaused())
        m_timeLeftTimer.start(int(1000 - status.elapsedMs % 1000) + kTickAfterSecondMs - 1);
}

void MeditationSession::SetTimeWatched(bool watched)
{
    if (watched == m_timeWatched)
        return;
    m_timeWatched = watched;
    m_player->SetProgressWatched(watched);
    if (watched)
        ShowTimeLeft();
    else
        m_timeLeftTimer.stop();
}

// The lock is held only while sound plays: a long pause lets the computer sleep.
void MeditationSession::KeepSleepLockWithSound()
{
    switch (m_player->State()) {
    case TPlayerState::Playing:
        m_inhibitor->Acquire();
        break;
    case TPlayerState::Paused:
    case TPlayerState::Idle:
        m_inhibitor->Release();
        break;
    case TPlayerState::Stopping:
        break;
    }
}

void MeditationSession::RecordMeditation()
{
    if (!m_startedMeditation)
        return;
    const JournalEntry entry = FinishedMeditation(*m_startedMeditation, m_player->LastSummary());
    m_startedMeditation.reset();
    m_recordedStart.reset();
    if (!m_parts.recorder) {
        TakeRecordOutcome(entry, m_parts.journal.Record(entry));
        return;
    }
    ++m_recordsInFlight;
    m_parts.recorder->Record(entry, [session = QPointer(this), entry](const Outcome &outcome) {
        if (!session)
            return;
        --session->m_recordsInFlight;
        session->TakeRecordOutcome(entry, outcome);
        session->NotifyWhenFree();
    });
}

void MeditationSession::TakeRecordOutcome(const JournalEntry &entry, const Outcome &outcome)
{
    // One kept for later (another program held the journal, the disk was full) takes a note
    // all the same.
    const bool stored =
        entry.meditatedSeconds >= kShortestRecordedSeconds && (outcome.ok() || outcome.kept);
    m_recordedStart = stored ? std::optional(entry.start) : std::nullopt;
    if (!outcome.message.isEmpty())
        emit message(outcome.message);
    emit recorded();
}

QString MeditationSession::WriteNote(const QDateTime &start, const QString &text)
{
    const Outcome outcome = m_parts.journal.SetNoteByStart(start, text);
    if (!outcome.ok() && !outcome.kept)
        return outcome.message.isEmpty() ? tr("Заметку сохранить не удалось.") : outcome.message;
    // Kept beside a busy journal: saved all the same, and said so.
    if (!outcome.message.isEmpty())
        emit message(outcome.message);
    return {};
}

// Once its record is in and the desktop speaks again: a quiet desktop would hold it back.
void MeditationSession::NotifyWhenFree()
{
    if (m_recordsInFlight > 0 || (m_quietDesktop && m_quietDesktop->Asking()) || !m_noticeWaiting)
        return;
    NotifyIfUnseen(*std::exchange(m_noticeWaiting, std::nullopt));
}

void MeditationSession::NotifyIfUnseen(const EndNotice &notice)
{
    if (!m_notifier || !notice.wanted)
        return;
    const qint64 minutes = qint64((notice.summary.meditatedMs + 30'000) / 60'000);
    if (!m_recordedStart) {
        m_notifier->NotifyMeditationDone(minutes);
        return;
    }
    // The notification names its meditation, so a button pressed on an older one still
    // writes to the right row.
    m_notifier->NotifyMeditationDone(minutes, {{kNoteAction, tr("Добавить заметку")}},
                                     m_recordedStart->toUTC().toString(Qt::ISODate));
}

void MeditationSession::TakeNotificationAction(const QString &tag, const QString &key)
{
    if (key != kNoteAction)
        return;
    const QDateTime start = QDateTime::fromString(tag, Qt::ISODate);
    if (start.isValid())
        emit noteWanted(start.toLocalTime());
}

// ---- the player's host --------------------------------------------------------------

quint64 MeditationSession::TickCount()
{
    return m_parts.clock->TickCount();
}

void MeditationSession::ProcessMessages()
{
    m_parts.clock->ProcessMessages();
}

bool MeditationSession::Suspend(int ms, std::coroutine_handle<> waiting)
{
    return m_parts.clock->Suspend(ms, waiting);
}

void MeditationSession::Wake()
{
    m_parts.clock->Wake();
}

void MeditationSession::ResumeNow()
{
    m_parts.clock->ResumeNow();
}

qint32 MeditationSession::RandomInt(qint32 range)
{
    return m_parts.clock->RandomInt(range);
}

double MeditationSession::RandomReal()
{
    return m_parts.clock->RandomReal();
}

void MeditationSession::ShowMessage(const QString &text)
{
    emit message(text);
}

void MeditationSession::ReportFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NesvaraError &error) {
        emit errorReported(error.text());
    } catch (const std::exception &error) {
        emit errorReported(QString::fromLocal8Bit(error.what()));
    }
}

void MeditationSession::TakePartVolumes()
{
    m_player->SetPartVolumes(m_extra.FVoiceVolume, m_extra.FBackSoundVolume, m_extra.FBellVolume);
    m_player->KeepBackgroundAfterEnd(quint64(m_extra.FBackAfterMin) * 60'000);
}

// The player wakes for a new progress on the second's turn: the time is shown in the same
// wake, and the second's tick waits for the next one.
void MeditationSession::ProgressChanged(double progress)
{
    emit progressChanged(progress);
    if (m_timeLeftTimer.isActive())
        ShowTimeLeft();
}

void MeditationSession::TimedPartBegan()
{
    emit progressShown(true);
    ShowTimeLeft();
}

void MeditationSession::TimedPartEnded()
{
    emit progressChanged(0.0);
    emit progressShown(false);
    ShowTimeLeft();
}

void MeditationSession::StateChanged()
{
    KeepSleepLockWithSound();
    ShowTimeLeft();
    emit stateChanged();
    emit mediaStateChanged();
}

bool MeditationSession::DesktopHeldQuiet() const
{
    return m_quietDesktop && m_quietDesktop->Holding();
}

// Written as soon as the meditation is over, before the background dies away: a power loss
// during minutes of falling asleep loses nothing.
void MeditationSession::MeditationEnded()
{
    RecordMeditation();
}

void MeditationSession::Finished()
{
    m_inhibitor->Release();
    // Before the end notification, which a quiet desktop would hold back too.
    if (m_quietDesktop)
        m_quietDesktop->Release();
    RecordMeditation();
    // Told only when the window is not in front as the meditation ends, and once its record
    // is in, so that its note button finds it.
    const TMedSummary &summary = m_player->LastSummary();
    const EndNotice notice{summary, summary.end == TMedEnd::Completed && m_extra.FNotifyWhenDone &&
                                        !m_windowInFront};
    m_noticeWaiting = notice;
    NotifyWhenFree();
    emit finished(summary);
}

void MeditationSession::PhraseStarted(const TPlayingPhrase &phrase)
{
    m_phrase = phrase;
    m_cues.clear();
    m_cueTimer.stop();
    m_caption.clear();
    if (m_parts.captions != nullptr) {
        m_caption = m_parts.captions->Caption(phrase.folder, phrase.fileName);
        const QList<TWebVttCue> *cues = m_parts.captions->Cues(phrase.folder, phrase.fileName);
        if (m_caption.isEmpty() && cues != nullptr) {
            m_cues = *cues;
            m_caption = CueTextAt(m_cues, 0);
            if (const std::optional<quint64> next = NextCueChangeMs(m_cues, 0))
                m_cueTimer.start(int(std::min<quint64>(*next, kCueFollowMs)));
        }
    }
    emit phraseChanged();
    emit mediaStateChanged();
}

void MeditationSession::PhraseEnded(const TPlayingPhrase &phrase)
{
    if (m_phrase != phrase)
        return;
    m_phrase.reset();
    m_cues.clear();
    m_cueTimer.stop();
    m_caption.clear();
    emit phraseChanged();
    emit mediaStateChanged();
}

// The audio layer tells the position only when asked: it is asked at the next change of the
// words, and at least every kCueFollowMs, so that a pause is followed too.
void MeditationSession::FollowCues()
{
    if (m_cues.isEmpty() || !m_phrase)
        return;
    const quint64 position = m_player->PlayingPositionMs().value_or(0);
    if (const QString text = CueTextAt(m_cues, position); text != m_caption) {
        m_caption = text;
        emit phraseChanged();
        emit mediaStateChanged();
    }
    const std::optional<quint64> next = NextCueChangeMs(m_cues, position);
    if (next)
        m_cueTimer.start(int(std::min<quint64>(*next - position, kCueFollowMs)));
}

void MeditationSession::PowerOffWanted()
{
    if (m_quietDesktop)
        m_quietDesktop->Release();
    // The computer may be off before the end is told.
    RecordMeditation();
    RequestPowerOff();
}

void MeditationSession::RequestPowerOff()
{
    // Our own lock must not hold up the power-off.
    m_inhibitor->Release();
    m_powerOffPending = true;
    emit powerOffRequested();
}
