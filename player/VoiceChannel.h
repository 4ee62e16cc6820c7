#pragma once

#include "player/AudioLibrary.h"

#include <QString>
#include <optional>

// The voice and the music: one recording at a time, and the music's following file opened
// while the one before plays and chained to start at its last frame, so a playlist sounds
// without gaps.
class TVoiceChannel
{
public:
    explicit TVoiceChannel(AudioLibrary &audio) : m_audio(audio) {}

    // Frees what sounded before and starts `fileName` at `volume`; false, with `why`, when
    // it cannot be opened.
    bool Play(const QString &fileName, float volume, StreamOpenFailure &why);
    // Chains `fileName` after the playing file. One that cannot be opened is told when its
    // turn comes (TakeOverQueued).
    void Queue(const QString &fileName, float volume);
    // A waiting file takes the volume in force when it starts.
    void KeepQueuedVolume(float volume);
    // The waiting file becomes the playing one; false, with its file and why, when it could
    // not be opened.
    bool TakeOverQueued(QString &failedFile, StreamOpenFailure &why);
    void DropQueued();
    // Silences the playing file at once (the handle stays until freed); nothing follows it.
    void Halt();
    // After a recording has played out.
    void Free();
    // The audio library was released with every stream: nothing is left to free.
    void Forget();

    bool Sounds() const { return m_stream != 0 && m_audio.ChannelIsActive(m_stream); }
    StreamHandle Stream() const { return m_stream; }
    StreamHandle Queued() const { return m_queued; }
    // How long the recording that plays lasts and how much of it has sounded, where the
    // library can tell.
    std::optional<std::uint64_t> LengthMs() const;
    std::optional<std::uint64_t> PositionMs() const;

private:
    AudioLibrary &m_audio;
    StreamHandle m_stream = 0;
    // The music file chained after m_stream (0 when none, or when it could not be opened).
    StreamHandle m_queued = 0;
    bool m_queuedOpened = false;
    StreamOpenFailure m_queuedFailure = StreamOpenFailure::None;
    QString m_queuedFile;
    float m_queuedVolume = 0.0f;
};
