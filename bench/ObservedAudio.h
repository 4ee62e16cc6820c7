/*
 * Wraps an AudioLibrary, forwards every call to it unchanged, and records on the side which files
 * were opened and which stream is the speaking phrase. Streams opened from files outside the
 * background set are phrases. Playing one makes it the speaking stream. Stopping or freeing it
 * clears that state, as does the inner library reporting it inactive or the library being freed.
 * The callback fires only when the state flips between no stream and some stream.
 * SetBackgroundFiles must be called before the background is opened, or its streams count as
 * phrases.
 */
#pragma once

#include "player/AudioLibrary.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

// Passes every call on to the real audio library and watches them: which files were
// opened, and when a spoken phrase (any stream that is not the background) starts and
// stops sounding. The player learns that a phrase ended by asking ChannelIsActive, so the
// end is seen when the player sees it.
class ObservedAudio final : public AudioLibrary
{
public:
    ObservedAudio(std::unique_ptr<AudioLibrary> inner,
                  std::function<void(bool speaking)> onSpeakingChanged)
        : m_inner(std::move(inner)), m_onSpeakingChanged(std::move(onSpeakingChanged))
    {
        // The inner library's stream-ended reports are passed on through this wrapper's
        // NotifyStreamEnded.
        m_inner->SetStreamEndedCallback([this](StreamHandle stream) { NotifyStreamEnded(stream); });
    }

    // Streams of these files are the background, not phrases.
    void SetBackgroundFiles(const QStringList &files)
    {
        // Replaces the whole set, and only streams opened afterwards are sorted by it.
        m_backgroundFiles = QSet<QString>(files.begin(), files.end());
    }
    const QStringList &OpenedFiles() const { return m_openedFiles; }
    int BackgroundStreams() const { return m_backgroundStreams; }

    bool Init() override { return m_inner->Init(); }
    void Free() override
    {
        // Clearing the speaking state first reports a still-sounding phrase as ended before the
        // inner library is freed.
        SetSpeaking(0);
        m_inner->Free();
    }
    using AudioLibrary::StreamCreateFile;
    StreamHandle StreamCreateFile(const QString &fileName, StreamOpenFailure &why) override
    {
        const StreamHandle stream = m_inner->StreamCreateFile(fileName, why);
        // A zero handle means the open failed: nothing is recorded, and why is left as the inner
        // library set it.
        if (stream != 0) {
            // One entry per successful open, so a background file opened three times is listed
            // three times.
            m_openedFiles << fileName;
            if (m_backgroundFiles.contains(fileName))
                ++m_backgroundStreams;
            else
                m_phrases.insert(stream);
        }
        return stream;
    }
    void ChannelSetVolume(StreamHandle stream, float volume) override
    {
        m_inner->ChannelSetVolume(stream, volume);
    }
    void ChannelFadeOut(StreamHandle stream, int ms) override
    {
        m_inner->ChannelFadeOut(stream, ms);
    }
    void ChannelPlay(StreamHandle stream) override
    {
        m_inner->ChannelPlay(stream);
        // Playing the background leaves the speaking state alone; a phrase played while another
        // speaks replaces it without a callback.
        if (m_phrases.contains(stream))
            SetSpeaking(stream);
    }
    void ChannelPlayAfter(StreamHandle next, StreamHandle current) override
    {
        m_inner->ChannelPlayAfter(next, current);
        if (m_phrases.contains(next))
            SetSpeaking(next);
    }
    bool ChannelIsActive(StreamHandle stream) override
    {
        const bool active = m_inner->ChannelIsActive(stream);
        // Only the current speaking stream clears the state; an earlier phrase reported inactive
        // is ignored.
        if (!active && stream == m_speaking)
            SetSpeaking(0);
        return active;
    }
    void ChannelStop(StreamHandle stream) override
    {
        if (stream == m_speaking)
            SetSpeaking(0);
        m_inner->ChannelStop(stream);
    }
    void ChannelPause(StreamHandle stream) override { m_inner->ChannelPause(stream); }
    void ChannelResume(StreamHandle stream) override { m_inner->ChannelResume(stream); }
    std::optional<std::uint64_t> StreamLengthMs(StreamHandle stream) override
    {
        return m_inner->StreamLengthMs(stream);
    }
    std::optional<std::uint64_t> StreamPositionMs(StreamHandle stream) override
    {
        return m_inner->StreamPositionMs(stream);
    }
    void StreamFree(StreamHandle stream) override
    {
        if (stream == m_speaking)
            SetSpeaking(0);
        // A later stream reusing this handle value is then sorted afresh by its own file.
        m_phrases.remove(stream);
        m_inner->StreamFree(stream);
    }

private:
    void SetSpeaking(StreamHandle stream)
    {
        // Example: speaking 5, new 7 gives no change and no callback; speaking 5, new 0 gives a
        // change and a callback with false.
        const bool changed = (stream != 0) != (m_speaking != 0);
        m_speaking = stream;
        if (changed && m_onSpeakingChanged)
            m_onSpeakingChanged(stream != 0);
    }

    std::unique_ptr<AudioLibrary> m_inner;
    std::function<void(bool)> m_onSpeakingChanged;
    QSet<QString> m_backgroundFiles;
    QSet<StreamHandle> m_phrases;
    QStringList m_openedFiles;
    int m_backgroundStreams = 0;
    StreamHandle m_speaking = 0;
};
