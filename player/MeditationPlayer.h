#pragma once

#include "player/AudioLibrary.h"
#include "player/BackgroundChannel.h"
#include "player/BellChannel.h"
#include "player/BellSchedule.h"
#include "player/MeditationPlan.h"
#include "player/PauseClock.h"
#include "player/PhaseTable.h"
#include "player/PlayerHost.h"
#include "player/PlayerState.h"
#include "player/PlayerTask.h"
#include "player/VoiceChannel.h"
#include "playlists/Mp3FilesList.h"
#include "settings/OptionsData.h"
#include "voices/InstructorVoices.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// How the last meditation ended and how long its timed part ran, for the practice journal.
enum class TMedEnd : quint8
{
    Completed,
    Stopped,
    MissingPhrase,
    WindowClosed,
    Failed
};
struct TMedSummary
{
    TMedEnd end = TMedEnd::Completed;
    quint64 meditatedMs = 0; // from the start of the timed part to its end, pauses excluded
    quint64 pausedMs = 0;
};

// Plays one meditation at a time: music, the background sound, the preparation recording,
// the technique's introduction, its timed main part and the closing phrase. A meditation is
// a coroutine: every wait returns to the host's event loop, where Stop, Pause, the volume and
// closing the window are handled, and the host resumes it when the wait is over. Nothing
// runs inside another handler.
//
// What is due when comes from the meditation's plan; the sound goes through three channels,
// each owning its streams: the voice and music (TVoiceChannel), the background
// (TBackgroundChannel) and the bells (TBellChannel), mixed over the others so that a bell
// never cuts a phrase. Every wait of the main part wakes at the next bell's moment.
class TMeditationPlayer
{
public:
    TMeditationPlayer(AudioLibrary &audio, PlayerHost &host, TOptionsData &options,
                      TInstructorVoiceSets &voices, TMp3FilesList &musicLists,
                      TMp3FilesList &backSoundsLists);
    TMeditationPlayer(const TMeditationPlayer &) = delete;
    TMeditationPlayer &operator=(const TMeditationPlayer &) = delete;

    ~TMeditationPlayer();

    // The Start button: starts a meditation with the options as they are, unless one runs.
    // Returns at the meditation's first wait; the host hears of its end through Finished.
    void Button2Click();
    // The Stop button: only raises the stop request; the running wait notices it.
    void StopButtonClick();
    // The Exit button: the window closes before the running wait gets control back, so the
    // sound is halted here, at once.
    void ExitButtonClick();
    // The Pause button: holds both channels where they are and stops the meditation's clock,
    // or goes on from there. Does nothing when no meditation runs or a stop is pending.
    void PauseButtonClick();
    // Time left of the timed part, by the meditation's clock; empty outside that part.
    std::optional<quint64> MeditationTimeLeftMs() const;
    quint64 MeditationElapsedMs() const;
    quint64 MeditationLengthMs() const { return m_run.plan.LengthMs(); }
    // The bells and their sounds (full paths; a bell is named by its file name). Read when a
    // meditation starts; without them no bell rings and the meditation has a set end.
    void UseBells(const TBellPlan &plan, const QStringList &bellFiles);
    // The running meditation plays until Stop: no time left, only the time passed.
    bool IsUnended() const { return FPlaying && m_run.plan.Unended(); }
    // Closing the window: stops a running meditation and releases the audio library.
    // The meditation then winds up at once, without touching the released streams.
    void ReleaseAudio();
    // The voice's, the background's and the bells' own volumes (0 to 1) under the whole
    // volume; a phrase, a background file or a bell takes the ones in force when it starts.
    void SetPartVolumes(double voice, double background, double bells);
    // Whether anyone sees the progress (the window is not minimised): unseen, the player does
    // not wake for it.
    void SetProgressWatched(bool watched);
    // The music playlist chosen now (-1: none): the music after the meditation plays it.
    void SetMusicPlaylist(int playlist) { m_musicPlaylist = playlist; }
    // "Фон после медитации": after a meditation that ran its course the background plays on
    // for `ms`, dying away evenly over it, before the end is told (0: a short fade).
    void KeepBackgroundAfterEnd(quint64 ms) { m_backAfterMs = ms; }
    // Something the running meditation reads has changed (an option): its wait ends now,
    // so that the change counts from the next pass.
    void OptionsChanged();

    TPlayerState State() const;
    bool IsPlaying() const { return FPlaying; }
    bool IsPaused() const { return FPlaying && m_pauseClock.Paused(); }
    // A stop was requested: by Stop, Exit, closing, or a missing phrase. Kept after the end.
    bool StopRequested() const { return FStopped; }
    // The part of the meditation that plays now, and its length where it is known.
    TMedPhase Phase() const { return m_phase; }
    // Valid once the host has heard Finished.
    const TMedSummary &LastSummary() const { return m_summary; }

    // The recording that plays now on the voice channel (a phrase, a preparation, music):
    // how long it lasts and how much has sounded, where the audio library can tell.
    std::optional<std::uint64_t> PlayingLengthMs() const { return m_voice.LengthMs(); }
    std::optional<std::uint64_t> PlayingPositionMs() const { return m_voice.PositionMs(); }

    // The audio layer told that `stream` played to its end: a wait for it goes on at once.
    void StreamEnded(StreamHandle stream);

private:
    enum class TNext
    {
        Continue,
        Closing,
        Finish
    };

    // What the running meditation keeps: its rules' plan, and the bells' state.
    struct TMedRun
    {
        TMeditationPlan plan;
        // A concentration period runs: the end bell waits for its end.
        bool concPeriodRunning = false;
        TBellSchedule bells;
    };

    // The run (MeditationPlayer.cpp): its state, its parts from the start to the closing
    // phrase, and its phrases.

    // Tells the host that State() may read differently now.
    void SetState();
    void RequestStop();
    void SetPhase(TMedPhase phase);
    void DoPlayMed();
    void FixRunValues();
    PlayerTask<> RunMeditation();
    PlayerTask<bool> PlayBeginning();
    PlayerTask<> PlayIntroduction();
    PlayerTask<TNext> RunMainPart();
    PlayerTask<TNext> WaitForPass(quint64 due);
    PlayerTask<TNext> RunPass(quint64 pass);
    void ShowProgressIfChanged();
    PlayerTask<TNext> PlayTechniqueStep(quint64 pass);
    PlayerTask<TNext> PlayConcentrationCycle();
    PlayerTask<> PlayClosing();
    PlayerTask<> PlayMusicAfterMeditation();

    const TInstructorVoices *CurrentVoices() const;
    double CurrentVoiceCoef() const;
    TMedTech CurrentTechnique() const;
    qint32 BodyPartsCount() const;

    // soundnum -1 picks a file of the phase's list at random, any other value names one.
    // A missing or empty list (or an index outside it) shows "Звуковой файл не найден."
    // and raises the stop request; a file that cannot be opened shows "Аудио файл не
    // найден!" and the meditation goes on.
    PlayerTask<> PlayPhase(TPhaseId phaseid, bool delayuntilend = true, qint32 soundnum = -1);
    bool ChoosePlayFName(const QStringList *fileslist, qint32 snum, QString &res);
    bool LoadAndPlayOnChannel1(const QString &fname, double volume);
    void StartedPhrase(TPhaseId phase, const QString &fname);
    void EndPhrase();
    PlayerTask<> WaitForPhaseEnd();
    PlayerTask<bool> PlayChannel1ToEnd(std::function<void()> afterMessages);
    void HaltChannel1();

    // The timed waits and what wakes them early (MeditationPlayerWaits.cpp).
    bool IsPlayingSomethingIn1();
    bool IsPlayingSomethingIn2();
    // The timed wait; false when a stop was requested. With canstopiftimeover it also ends,
    // with timeover set, once the running meditation's time is over.
    PlayerTask<bool> DoSleep(quint64 timems, bool canstopiftimeover, bool &timeover);
    std::optional<quint64> BackSoundHandoverAt() const;
    quint64 UntilNextEvent(quint64 wakeAt) const;
    PlayerClock::Wait WaitForStreamEnd(StreamHandle stream);

    // The pause and the meditation's clock (MeditationPlayerPause.cpp).

    // The host's clock without the time spent paused: every rule of the meditation runs on it.
    quint64 MedClock() const;
    void Pause();
    void Resume();
    PlayerTask<> WaitWhilePaused();
    std::array<StreamHandle, 5> HeldStreams() const;

    // The music and the background's volume (MeditationPlayerMusic.cpp).
    PlayerTask<> PlayMusic(qint32 musicnum, bool delayuntilend = true);
    QStringList MusicFiles(qint32 musicnum) const;
    float MusicVolume(qint32 musicnum) const;
    bool TakeOverQueuedMusic();
    const TMp3ListItem *ChosenBackSoundList() const;
    float BackSoundVolume(const TMp3ListItem &list) const;
    void CheckPlayingBackSound();

    // The bells (MeditationPlayerBells.cpp).
    void ChooseBellFiles();
    void StartBells();
    std::optional<quint64> NextBellAt() const;
    quint64 UntilNextBell(quint64 wakeAt) const;
    void RingDueBells();
    void RingBell(TBellKind kind);
    PlayerTask<> LetBellRingOut();
    PlayerTask<> WaitForEndBell();

    // The end (MeditationPlayerEnd.cpp).
    void NoteEnd(TMedEnd end);
    void NoteMainPartEnd();
    PlayerTask<> FadeOutBackSound();
    PlayerTask<> FallAsleep();
    double FallFactor() const;
    void KeepBackSoundFalling();
    PlayerTask<> Finish();

    AudioLibrary &m_audio;
    PlayerHost &m_host;
    TOptionsData &m_options;
    TInstructorVoiceSets &m_voices;
    TMp3FilesList &m_musicLists;
    TMp3FilesList &m_backSoundsLists;
    TMedRun m_run;
    TMedSummary m_summary;
    TMedPhase m_phase = TMedPhase::None;
    // The phrase that sounds on channel 1, told to the host until it ends.
    std::optional<TPlayingPhrase> m_phrase;
    bool FPlaying = false;
    TPauseClock m_pauseClock;
    // A stop was requested; kept after the end, as how the last meditation went.
    bool FStopped = false;
    // The running meditation, suspended at a wait; empty when none runs.
    PlayerTask<> m_meditation;
    // Meditations whose end is still being told: whoever heard of it may have started the
    // next, and each frame is kept until it is done.
    std::vector<PlayerTask<>> m_endingMeditations;
    std::optional<TMedEnd> m_end;
    bool m_mainPartRunning = false;
    bool m_progressWatched = true;
    bool m_backFading = false;
    quint64 m_backAfterMs = 0;
    // While falling asleep: the background falls to silence at m_fallEnd, over m_fallLength.
    bool m_fallingAsleep = false;
    quint64 m_fallEnd = 0;
    quint64 m_fallLength = 0;
    double m_voiceVolume = 1.0;
    double m_backVolume = 1.0;
    double m_bellVolume = 0.7;
    int m_musicPlaylist = -1;

    const TBellPlan *m_bellPlan = nullptr;
    const QStringList *m_bellFiles = nullptr;
    TVoiceChannel m_voice;
    TBackgroundChannel m_background;
    TBellChannel m_bells;
};
