/*
 * Keeps one playing stream and at most one waiting stream on the shared audio library. Play
 * replaces the playing stream. Queue opens the next file early and chains it with
 * ChannelPlayAfter. TakeOverQueued later makes the waiting handle the playing one. A failed open
 * in Queue is only stored, with its file name and reason, and is reported when TakeOverQueued
 * runs. Queue chains after m_stream, so it is meant to follow a Play or an earlier take-over.
 */
#include "player/VoiceChannel.h"

#include <utility>

bool TVoiceChannel::Play(const QString &fileName, float volume, StreamOpenFailure &why)
{
    // The old stream is released before the open, so on failure m_stream stays 0 and nothing
    // sounds.
    Free();
    m_stream = m_audio.StreamCreateFile(fileName, why);
    if (m_stream == 0)
        return false;
    m_audio.ChannelSetVolume(m_stream, volume);
    m_audio.ChannelPlay(m_stream);
    return true;
}

void TVoiceChannel::Queue(const QString &fileName, float volume)
{
    // A second Queue replaces the earlier waiting file and frees its stream.
    DropQueued();
    m_queued = m_audio.StreamCreateFile(fileName, m_queuedFailure);
    // The name and the flag are kept even on failure, so TakeOverQueued can report this file when
    // its turn comes.
    m_queuedFile = fileName;
    m_queuedOpened = m_queued != 0;
    if (m_queued == 0)
        return;
    m_queuedVolume = volume;
    m_audio.ChannelSetVolume(m_queued, volume);
    m_audio.ChannelPlayAfter(m_queued, m_stream);
}

void TVoiceChannel::KeepQueuedVolume(float volume)
{
    // Comparing first avoids a library call on every repeated volume update.
    if (m_queued != 0 && volume != m_queuedVolume) {
        m_queuedVolume = volume;
        m_audio.ChannelSetVolume(m_queued, volume);
    }
}

bool TVoiceChannel::TakeOverQueued(QString &failedFile, StreamOpenFailure &why)
{
    // m_queuedOpened is also false after DropQueued, so a call with nothing queued returns false
    // too.
    if (!m_queuedOpened) {
        failedFile = m_queuedFile;
        why = m_queuedFailure;
        return false;
    }
    Free();
    // m_queued becomes 0, so a later DropQueued cannot free the stream that now plays.
    m_stream = std::exchange(m_queued, 0);
    // It took over by itself unless the one before ended without reaching its last frame.
    if (!m_audio.ChannelIsActive(m_stream))
        m_audio.ChannelPlay(m_stream);
    return true;
}

void TVoiceChannel::DropQueued()
{
    if (m_queued != 0)
        m_audio.StreamFree(m_queued);
    m_queued = 0;
    m_queuedOpened = false;
}

void TVoiceChannel::Halt()
{
    DropQueued();
    // m_stream is kept, so Stream, LengthMs and PositionMs still answer until Free.
    if (m_stream != 0)
        m_audio.ChannelStop(m_stream);
}

void TVoiceChannel::Free()
{
    if (m_stream != 0)
        m_audio.StreamFree(m_stream);
    m_stream = 0;
}

void TVoiceChannel::Forget()
{
    // The handles are only zeroed, with no StreamFree calls.
    m_stream = 0;
    m_queued = 0;
    m_queuedOpened = false;
}

std::optional<std::uint64_t> TVoiceChannel::LengthMs() const
{
    return m_stream != 0 ? m_audio.StreamLengthMs(m_stream) : std::nullopt;
}

std::optional<std::uint64_t> TVoiceChannel::PositionMs() const
{
    return m_stream != 0 ? m_audio.StreamPositionMs(m_stream) : std::nullopt;
}
