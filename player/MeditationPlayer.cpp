#include "player/MeditationPlayer.h"

#include "player/LoadFailureText.h"
#include "player/MeditationPlan.h"
#include "player/ProgressFormat.h"
#include "player/SleepSpan.h"
#include "shell/Helpers.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

QString SoundFileNotFoundText()
{
    return QCoreApplication::translate("Player", "Звуковой файл не найден.");
}

} // namespace

TMeditationPlayer::TMeditationPlayer(AudioLibrary &audio, PlayerHost &host, TOptionsData &options,
                                     TInstructorVoiceSets &voices, TMp3FilesList &musicLists,
                                     TMp3FilesList &backSoundsLists)
    : m_audio(audio), m_host(host), m_options(options), m_voices(voices), m_musicLists(musicLists),
      m_backSoundsLists(backSoundsLists), m_voice(audio),
      m_background(audio, options, backSoundsLists,
                   [this](const TMp3ListItem &list) { return BackSoundVolume(list); }),
      m_bells(audio, [&host](const QString &text) { host.ShowMessage(text); })
{
}

TMeditationPlayer::~TMeditationPlayer()
{
    // A meditation suspended at a wait is dropped with its frames; nothing of it runs.
    m_meditation = {};
    m_endingMeditations.clear();
}

void TMeditationPlayer::Button2Click()
{
    DoPlayMed();
}

void TMeditationPlayer::RequestStop()
{
    const bool changed = FPlaying && !FStopped;
    FStopped = true;
    if (changed)
        SetState();
    m_host.Wake();
}

void TMeditationPlayer::StopButtonClick()
{
    // A practice without a set end ends by Stop: its time was whole.
    NoteEnd(m_mainPartRunning && m_run.plan.Unended() ? TMedEnd::Completed : TMedEnd::Stopped);
    RequestStop();
}

void TMeditationPlayer::ExitButtonClick()
{
    RequestStop();
    if (!FPlaying)
        return;
    HaltChannel1();
    m_background.Stop();
    m_bells.Halt();
}

void TMeditationPlayer::SetPartVolumes(double voice, double background, double bells)
{
    m_voiceVolume = std::clamp(voice, 0.0, 1.0);
    m_backVolume = std::clamp(background, 0.0, 1.0);
    m_bellVolume = std::clamp(bells, 0.0, 1.0);
}

void TMeditationPlayer::OptionsChanged()
{
    if (FPlaying)
        m_host.Wake();
}

void TMeditationPlayer::ReleaseAudio()
{
    // "Выход" stops first and then closes: the closing is what ended it.
    if (FPlaying && (!m_end || *m_end == TMedEnd::Stopped))
        m_end = TMedEnd::WindowClosed;
    RequestStop();
    m_audio.Free();
    // Free released every stream; forgetting them keeps the winding-up meditation away.
    m_voice.Forget();
    m_background.Forget();
    m_bells.Forget();
}

TPlayerState TMeditationPlayer::State() const
{
    if (!FPlaying)
        return TPlayerState::Idle;
    if (FStopped)
        return TPlayerState::Stopping;
    return m_pauseClock.Paused() ? TPlayerState::Paused : TPlayerState::Playing;
}

void TMeditationPlayer::SetState()
{
    m_host.StateChanged();
}

void TMeditationPlayer::SetPhase(TMedPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    m_host.StateChanged();
}

// ---------------------------------------------------------------------------------------
// Phases

const TInstructorVoices *TMeditationPlayer::CurrentVoices() const
{
    const std::size_t instructor = m_options.FMedInstructor;
    return instructor < m_voices.size() ? &m_voices[instructor] : nullptr;
}

double TMeditationPlayer::CurrentVoiceCoef() const
{
    const TInstructorVoices *voices = CurrentVoices();
    return voices != nullptr ? voices->VoiceCoef : 0.0;
}

bool TMeditationPlayer::ChoosePlayFName(const QStringList *fileslist, qint32 snum, QString &res)
{
    const std::optional<QString> chosen = TMeditationPlan::ChoosePhrase(fileslist, snum, m_host);
    res = chosen.value_or(QString());
    if (!chosen) {
        NoteEnd(TMedEnd::MissingPhrase);
        m_host.ShowMessage(SoundFileNotFoundText());
        RequestStop();
        return false;
    }
    return true;
}

bool TMeditationPlayer::LoadAndPlayOnChannel1(const QString &fname, double volume)
{
    // Whatever sounded there ends with the new load.
    EndPhrase();
    StreamOpenFailure why = StreamOpenFailure::None;
    if (!m_voice.Play(fname, static_cast<float>(volume), why)) {
        m_host.ShowMessage(LoadFailureText(why, fname));
        return false;
    }
    return true;
}

PlayerTask<> TMeditationPlayer::PlayPhase(TPhaseId phaseid, bool delayuntilend, qint32 soundnum)
{
    // A phrase started while a stop is pending would be freed at once; after the window
    // has released the audio library it must not be started at all.
    if (FStopped)
        co_return;
    const TInstructorVoices *voices = CurrentVoices();
    const QStringList *list = voices != nullptr ? PhaseFilesList(*voices, phaseid) : nullptr;
    QString FName;
    if (!ChoosePlayFName(list, soundnum, FName))
        co_return;
    if (!LoadAndPlayOnChannel1(FName, m_options.FVolume * m_voiceVolume))
        co_return;
    StartedPhrase(phaseid, FName);
    if (delayuntilend)
        co_await WaitForPhaseEnd();
}

void TMeditationPlayer::StartedPhrase(TPhaseId phase, const QString &fname)
{
    const QFileInfo file(fname);
    m_phrase = TPlayingPhrase{phase, file.path(), file.fileName()};
    m_host.PhraseStarted(*m_phrase);
}

void TMeditationPlayer::EndPhrase()
{
    if (const std::optional<TPlayingPhrase> ended = std::exchange(m_phrase, std::nullopt))
        m_host.PhraseEnded(*ended);
}

PlayerTask<> TMeditationPlayer::WaitForPhaseEnd()
{
    const bool playedOut = co_await PlayChannel1ToEnd([this] { CheckPlayingBackSound(); });
    EndPhrase();
    if (playedOut)
        m_voice.Free();
}

// The stop request is tested after every event handling, in the pending messages as in
// the pause: a stop halts the voice channel at once, wherever the click was handled, and
// the halted stream stays in it until the next recording or the end.
PlayerTask<bool> TMeditationPlayer::PlayChannel1ToEnd(std::function<void()> afterMessages)
{
    for (;;) {
        if (FStopped) {
            HaltChannel1();
            co_return false;
        }
        if (m_pauseClock.Paused()) {
            co_await WaitWhilePaused();
            continue;
        }
        if (!IsPlayingSomethingIn1())
            co_return true;
        m_host.ProcessMessages();
        afterMessages();
        RingDueBells();
        if (FStopped)
            continue;
        co_await WaitForStreamEnd(m_voice.Stream());
    }
}

void TMeditationPlayer::HaltChannel1()
{
    m_voice.Halt();
}

// ---------------------------------------------------------------------------------------
// The meditation

TMedTech TMeditationPlayer::CurrentTechnique() const
{
    return TMeditationPlan::TechniqueOf(m_options);
}

void TMeditationPlayer::FixRunValues()
{
    m_run = TMedRun{};
    m_run.plan = TMeditationPlan(m_options, m_bellPlan);
    m_run.plan.SetProgressWatched(m_progressWatched);
    m_bells.Clear();
}

void TMeditationPlayer::DoPlayMed()
{
    if (FPlaying)
        return;
    FPlaying = true;
    FStopped = false;
    m_pauseClock = TPauseClock{};
    m_summary = TMedSummary{};
    m_end.reset();
    m_mainPartRunning = false;
    FixRunValues();
    ChooseBellFiles();
    SetState();
    // Started by whoever heard of the last one's end, that one's frame is still on its
    // way out, and so may be the one before it: each is kept until it is done.
    std::erase_if(m_endingMeditations, [](const PlayerTask<> &ended) { return ended.Done(); });
    if (!m_meditation.Done())
        m_endingMeditations.push_back(std::move(m_meditation));
    m_meditation = RunMeditation();
    m_meditation.Start();
}

PlayerTask<> TMeditationPlayer::RunMeditation()
{
    std::exception_ptr failure;
    try {
        // Two plain awaits: GCC 12 is not to be trusted with a step awaited in one branch of a
        // conditional.
        TNext next = TNext::Finish;
        if (co_await PlayBeginning())
            next = co_await RunMainPart();
        NoteMainPartEnd();
        if (next == TNext::Closing) {
            // Its time ran out: whatever stops the closing phrase or the music after it,
            // the meditation itself was whole.
            m_end = TMedEnd::Completed;
            co_await PlayClosing();
            if (!FStopped) {
                m_host.TimedPartEnded();
                co_await PlayMusicAfterMeditation();
            }
        }
    } catch (...) {
        // An unforeseen error abandons the meditation, but never leaves it "running".
        failure = std::current_exception();
        NoteEnd(TMedEnd::Failed);
        NoteMainPartEnd();
        FStopped = true;
    }
    try {
        co_await Finish();
    } catch (...) {
        // The end itself failed: the meditation is over all the same, and the failure is told.
        if (!failure)
            failure = std::current_exception();
        FPlaying = false;
        SetState();
    }
    if (failure)
        m_host.ReportFailure(failure);
}

// Music at the beginning, the background, the preparation, music after it and the
// introduction; false when the meditation was stopped meanwhile.
PlayerTask<bool> TMeditationPlayer::PlayBeginning()
{
    if (m_options.FPlayMusic && m_options.FMusicPosition == 0) {
        SetPhase(TMedPhase::MusicBefore);
        co_await PlayMusic(m_options.FMusicFileNum);
        if (FStopped)
            co_return false;
    }
    m_background.Start();
    if (m_options.FPlayNidra && m_options.FNidraFileNum >= 0 &&
        m_options.FNidraFileNum < kPreparationPhaseCount) {
        SetPhase(TMedPhase::Preparation);
        co_await PlayPhase(PreparationPhase(m_options.FNidraFileNum));
    }
    if (FStopped)
        co_return false;
    if (m_options.FPlayMusic && m_options.FMusicPosition == 1) {
        SetPhase(TMedPhase::MusicBefore);
        m_background.Stop();
        co_await PlayMusic(m_options.FMusicFileNum);
        if (FStopped)
            co_return false;
        m_background.Start();
    }
    SetPhase(TMedPhase::Introduction);
    co_await PlayIntroduction();
    if (FStopped)
        co_return false;
    m_run.plan.BeginTimedPart(MedClock());
    StartBells();
    m_mainPartRunning = true;
    SetPhase(TMedPhase::Meditation);
    // After the start of the time: whoever hears of it may ask for the time left at once.
    m_host.TimedPartBegan();
    co_return true;
}

PlayerTask<> TMeditationPlayer::PlayIntroduction()
{
    m_run.plan.BeginIntroduction();
    const TMedTech technique = CurrentTechnique();
    const bool quick = m_options.FDoNotPlayIntro;
    for (TPhaseId phase : m_run.plan.IntroductionPhrases(technique, quick))
        co_await PlayPhase(phase);
    m_run.plan.IntroductionEnded(technique, quick, MedClock());
}

// The timed main part: a pass every 20 ms until the meditation time is over. The loop
// sleeps from one pass where something is due to the next: a reminder, a breath phrase, a
// body part, a concentration cycle, a visible change of the progress, the end of the time.
// Every wake handles the window's messages and plans again, so a changed technique counts
// from the next pass.
PlayerTask<TMeditationPlayer::TNext> TMeditationPlayer::RunMainPart()
{
    m_run.plan.BeginPasses(MedClock());
    for (;;) {
        if (FStopped)
            co_return TNext::Finish;
        if (m_pauseClock.Paused()) {
            co_await WaitWhilePaused();
            continue;
        }
        RingDueBells();
        const quint64 pass = m_run.plan.NextPassWithWork(MedClock(), CurrentTechnique(), m_host);
        const quint64 passTime = m_run.plan.PassTime(pass);
        if (MedClock() < passTime) {
            const TNext next = co_await WaitForPass(passTime);
            if (next != TNext::Continue)
                co_return next;
            continue;
        }
        m_run.plan.PassRun(pass);
        const TNext next = co_await RunPass(pass);
        if (next != TNext::Continue)
            co_return next;
    }
}

// One wake of the wait for the pass due at `due`, or for a bell or background file before
// it. The time is over only on the pass grid: a wake between
// two passes (the end of a stream, a command) never ends the meditation early, and the pass
// after the end still runs in full.
PlayerTask<TMeditationPlayer::TNext> TMeditationPlayer::WaitForPass(quint64 due)
{
    m_host.ProcessMessages();
    CheckPlayingBackSound();
    if (FStopped)
        co_return TNext::Finish;
    if (m_pauseClock.Paused())
        co_return TNext::Continue;
    // After the check: a background file it started is one to wake for.
    const quint64 wakeAt = UntilNextEvent(due);
    const quint64 now = MedClock();
    if (now < wakeAt)
        co_await m_host.Sleep(SleepSpan(wakeAt - now));
    co_return TNext::Continue;
}

PlayerTask<TMeditationPlayer::TNext> TMeditationPlayer::RunPass(quint64 pass)
{
    if (!IsPlayingSomethingIn1()) {
        const quint64 before = MedClock();
        const TNext next = co_await PlayTechniqueStep(pass);
        if (next != TNext::Continue)
            co_return next;
        if (FStopped)
            co_return TNext::Finish;
        // After a phrase the passes count from its end.
        if (MedClock() != before)
            m_run.plan.BeginPasses(MedClock());
        ShowProgressIfChanged();
    }
    if (m_run.plan.TimeOver(MedClock()))
        co_return TNext::Closing;
    co_return TNext::Continue;
}

void TMeditationPlayer::SetProgressWatched(bool watched)
{
    if (watched == m_progressWatched)
        return;
    m_progressWatched = watched;
    m_run.plan.SetProgressWatched(watched);
    // The wait planned without it ends: the progress is shown at once.
    if (watched && FPlaying)
        m_host.Wake();
}

void TMeditationPlayer::ShowProgressIfChanged()
{
    if (const std::optional<double> progress = m_run.plan.ProgressToShow(MedClock()))
        m_host.ProgressChanged(*progress);
}

PlayerTask<TMeditationPlayer::TNext> TMeditationPlayer::PlayTechniqueStep(quint64 pass)
{
    const TMedTech technique = CurrentTechnique();
    if (technique == TMedTech::mtConcIntervals)
        co_return co_await PlayConcentrationCycle();
    if (const std::optional<TPhraseChoice> phrase =
            m_run.plan.TechniqueStep(technique, pass, MedClock(), BodyPartsCount(), m_host))
        co_await PlayPhase(phrase->phase, true, phrase->index);
    co_return TNext::Continue;
}

qint32 TMeditationPlayer::BodyPartsCount() const
{
    const TInstructorVoices *voices = CurrentVoices();
    return voices != nullptr ? static_cast<qint32>(voices->FRemindersTech6List.size()) : 0;
}

// Announcement, a period of exactly the interval even past the meditation time, the end
// phrase, and a rest that the end of the meditation time cuts short.
PlayerTask<TMeditationPlayer::TNext> TMeditationPlayer::PlayConcentrationCycle()
{
    co_await PlayPhase(m_run.plan.ConcentrationAnnouncement(m_host));

    bool timeover = false;
    m_run.concPeriodRunning = true;
    const bool periodEnded = co_await DoSleep(m_run.plan.ConcentrationPeriodMs(), false, timeover);
    m_run.concPeriodRunning = false;
    if (!periodEnded)
        co_return TNext::Finish;
    // An end bell held back by the period rings as it ends.
    RingDueBells();
    co_await PlayPhase(TPhaseId::piConcIntEnd);
    m_run.plan.ConcentrationPeriodEnded();

    if (!co_await DoSleep(m_run.plan.ConcentrationRestMs(), true, timeover))
        co_return TNext::Finish;
    co_return timeover ? TNext::Closing : TNext::Continue;
}

PlayerTask<> TMeditationPlayer::PlayClosing()
{
    SetPhase(TMedPhase::Closing);
    co_await WaitForEndBell();
    if (m_run.plan.Voiceless() || FStopped)
        co_return;
    co_await PlayPhase(TMeditationPlan::ClosingPhrase(CurrentTechnique()));
}

PlayerTask<> TMeditationPlayer::PlayMusicAfterMeditation()
{
    if (!m_options.FPlayMusic || m_options.FMusicPosition != 2)
        co_return;
    SetPhase(TMedPhase::MusicAfter);
    co_await FadeOutBackSound();
    co_await PlayMusic(m_musicPlaylist);
}
