#pragma once

#include "player/StreamOpenFailure.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

using StreamHandle = std::uint32_t;

// The operations the player needs from an audio library. All calls come from the
// user-interface thread.
class AudioLibrary
{
public:
    virtual ~AudioLibrary() = default;

    // Opens the output device. False when no sound can be played; the caller reports it.
    virtual bool Init() = 0;
    // Releases every stream and the device.
    virtual void Free() = 0;
    // A stream for the whole file, not started; 0 when the file cannot be opened or
    // holds no playable MP3 audio, with `why` telling which (None on success).
    virtual StreamHandle StreamCreateFile(const QString &fileName, StreamOpenFailure &why) = 0;
    StreamHandle StreamCreateFile(const QString &fileName)
    {
        StreamOpenFailure why = StreamOpenFailure::None;
        return StreamCreateFile(fileName, why);
    }
    // 0 silent, 1 full.
    virtual void ChannelSetVolume(StreamHandle stream, float volume) = 0;
    // The volume falls evenly, sample by sample, from where it is to 0 over `ms`; the
    // stream goes on, silent once the fade is over. Setting a volume ends the fade there.
    virtual void ChannelFadeOut(StreamHandle stream, int ms) = 0;
    virtual void ChannelPlay(StreamHandle stream) = 0;
    // Starts `next` at the very frame after `current` has given its last one, so that the
    // two sound as one recording (`current` may itself be waiting to start after another).
    // When `current` neither plays nor waits (ended, stopped, unknown), `next` starts at
    // once. Stopping or freeing `current` or `next` before that frame cancels the start:
    // `next` stays unstarted until freed. `next` is active only once it has started, so
    // whoever sees `current` inactive sees `next` active if it took over.
    virtual void ChannelPlayAfter(StreamHandle next, StreamHandle current) = 0;
    // False once the stream has played to its end or was stopped.
    virtual bool ChannelIsActive(StreamHandle stream) = 0;
    // Silences the stream at once; the handle stays valid until freed.
    virtual void ChannelStop(StreamHandle stream) = 0;
    // Holds the stream at the frame it has reached: it falls silent, stays active, and
    // whatever is chained after it waits with it. A stream paused before it starts stays
    // silent when its turn comes. Resume goes on from that very frame.
    virtual void ChannelPause(StreamHandle stream) = 0;
    virtual void ChannelResume(StreamHandle stream) = 0;
    virtual void StreamFree(StreamHandle stream) = 0;
    // How long the whole stream plays, and how much of it has sounded (pauses held, a
    // fade counted as playing), in ms; empty when the library cannot tell or does not know
    // the stream.
    virtual std::optional<std::uint64_t> StreamLengthMs(StreamHandle) { return std::nullopt; }
    virtual std::optional<std::uint64_t> StreamPositionMs(StreamHandle) { return std::nullopt; }
    // How long the stream still plays (0 once it has sounded whole), where the library can
    // tell.
    std::optional<std::uint64_t> StreamRemainingMs(StreamHandle stream)
    {
        const std::optional<std::uint64_t> length = StreamLengthMs(stream);
        const std::optional<std::uint64_t> position = StreamPositionMs(stream);
        if (!length || !position)
            return std::nullopt;
        return *position < *length ? *length - *position : 0;
    }

    // Called on the user-interface thread, once for each stream that has played to its end
    // (a stopped or freed stream is not told), so that whoever waits for that stream wakes
    // at once. Ends that come while that thread is busy are told one after another.
    using StreamEndedCallback = std::function<void(StreamHandle)>;
    void SetStreamEndedCallback(StreamEndedCallback callback)
    {
        m_streamEnded = std::move(callback);
    }

protected:
    void NotifyStreamEnded(StreamHandle stream)
    {
        if (m_streamEnded)
            m_streamEnded(stream);
    }

private:
    StreamEndedCallback m_streamEnded;
};
