/*
 * Implements the audio library over a map from handle to Stream record, timed by the borrowed
 * virtual clock. Start, silencing, pause and fade are stored as timestamps. Whether a stream
 * sounds, where it is and how loud it is are all computed from them at the current clock value.
 * Handles count up from 1 and are never reused, and 0 marks a refused open. Freeing only flags a
 * record and never erases it, so Plays and UnfreedUnder can still report on it. Stopping or
 * freeing a stream cancels whatever was chained to start after it.
 */
#include "FakeAudio.h"

#include "shell/FileKinds.h"

#include <algorithm>

FakeAudio::FakeAudio(const quint64 &clock) : m_clock(clock) {}

bool FakeAudio::Init()
{
    Record(Op::Init, 0);
    return true;
}

void FakeAudio::Free()
{
    Record(Op::Free, 0);
    // Streams silenced here get halted false, so a library release does not show as a halt in
    // Plays.
    for (auto &[handle, stream] : m_streams) {
        Silence(handle, stream, false);
        CancelStart(handle, stream);
        stream.freed = true;
    }
}

StreamHandle FakeAudio::StreamCreateFile(const QString &fileName, StreamOpenFailure &why)
{
    StreamHandle handle = 0;
    why = StreamOpenFailure::None;
    if (const auto refused = m_unopenable.constFind(fileName); refused != m_unopenable.cend()) {
        // An explicit reason wins. Otherwise a missing file gives Missing and any other gives
        // NotMp3, and the handle stays 0.
        why = refused->value_or(FileKindOf(fileName) == TFileKind::Missing
                                    ? StreamOpenFailure::Missing
                                    : StreamOpenFailure::NotMp3);
    } else {
        handle = m_nextHandle++;
        Stream stream;
        stream.file = fileName;
        // m_defaultDuration, 2000 ms unless changed, applies when no SetDuration was given for the
        // file.
        stream.duration = m_durations.value(fileName, m_defaultDuration);
        m_streams.emplace(handle, stream);
    }
    // Pushed directly rather than through Record, which takes the file from the map, so a refused
    // open still logs its file name.
    m_calls.push_back({Op::Create, handle, fileName, 0.0f, m_clock});
    return handle;
}

void FakeAudio::ChannelSetVolume(StreamHandle stream, float volume)
{
    if (Stream *found = Find(stream); found && !found->freed) {
        found->volume = volume;
        // A new volume cancels a running fade, and the set volume holds from now on.
        found->fadeStartAt.reset();
    }
    Record(Op::SetVolume, stream, volume);
}

// Recorded with the fade's length as its volume field; the stream plays on, its volume
// falling as the mixer's does.
void FakeAudio::ChannelFadeOut(StreamHandle stream, int ms)
{
    if (Stream *found = Find(stream); found && !found->freed) {
        found->fadeFrom = found->volume;
        found->fadeStartAt = m_clock;
        // Clamped to 1 ms so VolumeAt never divides by zero; a zero or negative length silences
        // the stream after 1 ms.
        found->fadeMs = quint64(std::max(ms, 1));
    }
    Record(Op::FadeOut, stream, float(ms));
}

float FakeAudio::VolumeAt(const Stream &stream, quint64 at)
{
    if (!stream.fadeStartAt)
        return stream.volume;
    const quint64 passed = at > *stream.fadeStartAt ? at - *stream.fadeStartAt : 0;
    // For example, fadeFrom 0.8 over 1000 ms, 250 ms in: 0.8 * 750 / 1000 = 0.6.
    return passed >= stream.fadeMs
               ? 0.0f
               : stream.fadeFrom * float(stream.fadeMs - passed) / float(stream.fadeMs);
}

void FakeAudio::ChannelPlay(StreamHandle stream)
{
    // A stream already started, or chained and waiting, keeps its start time and is not pulled
    // forward.
    if (Stream *found = Find(stream); found && !found->freed && !found->startedAt)
        found->startedAt = m_clock;
    Record(Op::Play, stream);
}

void FakeAudio::ChannelPlayAfter(StreamHandle next, StreamHandle current)
{
    Stream *following = Find(next);
    if (following != nullptr && !following->freed && !following->startedAt) {
        const Stream *leading = Find(current);
        // Otherwise it starts at once: unknown, the same stream, ended, silenced, or paused after
        // it began.
        if (leading != nullptr && leading != following &&
            (Sounds(*leading) || WaitsToStart(*leading))) {
            // Leading started at 1000 with duration 2000: the following stream starts at 3000.
            following->startedAt = *leading->startedAt + leading->duration;
            following->startsAfter = current;
        } else {
            following->startedAt = m_clock;
        }
    }
    Record(Op::PlayAfter, next);
    // The waited-for handle is set after Record, which has no parameter for it.
    m_calls.back().after = current;
}

bool FakeAudio::ChannelIsActive(StreamHandle stream)
{
    ++m_activityQueries;
    const Stream *found = Find(stream);
    return found != nullptr && ActiveAt(*found, Now(*found));
}

void FakeAudio::ChannelPause(StreamHandle stream)
{
    // A second pause keeps the moment of the first.
    if (Stream *found = Find(stream); found && !found->freed && !found->pausedAt)
        found->pausedAt = m_clock;
    Record(Op::Pause, stream);
}

void FakeAudio::ChannelResume(StreamHandle stream)
{
    if (Stream *found = Find(stream); found && found->pausedAt) {
        const quint64 held = m_clock - *found->pausedAt;
        // Paused after starting: the held time goes into pausedTotal and pushes the end later.
        // Start 0, pause 500, resume 800 gives pausedTotal 300. Paused while waiting: the start
        // itself moves later.
        if (found->startedAt && *found->startedAt <= *found->pausedAt)
            found->pausedTotal += held;
        else if (found->startedAt)
            *found->startedAt += held;
        found->pausedAt.reset();
    }
    Record(Op::Resume, stream);
}

void FakeAudio::ChannelStop(StreamHandle stream)
{
    if (Stream *found = Find(stream)) {
        // The stream is silenced with halted true but not freed, so its position stays readable.
        Silence(stream, *found, true);
        CancelStart(stream, *found);
    }
    Record(Op::Stop, stream);
}

void FakeAudio::StreamFree(StreamHandle stream)
{
    if (Stream *found = Find(stream)) {
        Silence(stream, *found, false);
        CancelStart(stream, *found);
        found->freed = true;
    }
    Record(Op::StreamFree, stream);
}

std::optional<std::uint64_t> FakeAudio::StreamLengthMs(StreamHandle stream)
{
    const Stream *found = Find(stream);
    return found && !found->freed ? std::optional<std::uint64_t>(found->duration) : std::nullopt;
}

std::optional<std::uint64_t> FakeAudio::StreamPositionMs(StreamHandle stream)
{
    const Stream *found = Find(stream);
    if (!found || found->freed)
        return std::nullopt;
    // A silenced stream's position freezes at the silencing, and a paused one's at its pause.
    const quint64 now = found->silencedAt ? *found->silencedAt : Now(*found);
    if (!found->startedAt || *found->startedAt > now)
        return 0;
    // Started 1000, now 4000, paused 500, duration 2000: 3000 - 500 = 2500, capped to 2000. The
    // inner min keeps the subtraction from wrapping.
    return std::min(found->duration, now - *found->startedAt -
                                         std::min(found->pausedTotal, now - *found->startedAt));
}

std::optional<float> FakeAudio::VolumeNow(StreamHandle stream) const
{
    const auto found = m_streams.find(stream);
    if (found == m_streams.end() || found->second.freed)
        return std::nullopt;
    return VolumeAt(found->second, Now(found->second));
}

std::optional<quint64> FakeAudio::NextStreamEnd() const
{
    std::optional<quint64> next;
    for (const auto &entry : m_streams) {
        const Stream &stream = entry.second;
        if (!Sounds(stream))
            continue;
        const quint64 end = *stream.startedAt + stream.duration + stream.pausedTotal;
        if (!next || end < *next)
            next = end;
    }
    return next;
}

void FakeAudio::TellEndedStreams()
{
    std::vector<StreamHandle> ended;
    for (auto &[handle, stream] : m_streams) {
        // endTold lets each stream be told once. Paused, silenced, freed or unstarted streams are
        // never told.
        if (stream.endTold || stream.freed || stream.silencedAt || stream.pausedAt ||
            !stream.startedAt)
            continue;
        if (*stream.startedAt + stream.duration + stream.pausedTotal <= m_clock) {
            stream.endTold = true;
            ended.push_back(handle);
        }
    }
    // All ended handles are collected first, so the scan is finished before any notification runs.
    for (StreamHandle handle : ended)
        NotifyStreamEnded(handle);
}

bool FakeAudio::AnythingSounds() const
{
    // True only for a started, unpaused stream before its end, since NextStreamEnd skips every
    // other.
    return NextStreamEnd().has_value();
}

bool FakeAudio::AnythingWaitsToStart() const
{
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [this](const auto &entry) { return WaitsToStart(entry.second); });
}

std::vector<FakeAudio::Played> FakeAudio::Plays() const
{
    std::vector<Played> plays;
    for (const auto &entry : m_streams) {
        const Stream &stream = entry.second;
        if (!stream.startedAt)
            continue;
        const quint64 naturalEnd = *stream.startedAt + stream.duration + stream.pausedTotal;
        const quint64 end =
            stream.silencedAt && *stream.silencedAt < naturalEnd ? *stream.silencedAt : naturalEnd;
        plays.push_back({entry.first, stream.file, VolumeAt(stream, end), *stream.startedAt, end,
                         stream.halted});
    }
    // A chained stream starts after streams created later; at the same moment, the one
    // created first comes first.
    std::stable_sort(plays.begin(), plays.end(),
                     [](const Played &a, const Played &b) { return a.start < b.start; });
    return plays;
}

std::vector<FakeAudio::Played> FakeAudio::PlaysUnder(const QString &folderPrefix) const
{
    std::vector<Played> selected;
    // Filtering Plays keeps its start order.
    for (const Played &play : Plays())
        if (play.file.startsWith(folderPrefix))
            selected.push_back(play);
    return selected;
}

StreamHandle FakeAudio::SoundingUnder(const QString &folderPrefix) const
{
    for (const auto &[handle, stream] : m_streams)
        if (stream.file.startsWith(folderPrefix) && ActiveAt(stream, Now(stream)))
            return handle;
    return 0;
}

QStringList FakeAudio::UnfreedUnder(const QString &folderPrefix) const
{
    QStringList files;
    for (const auto &[handle, stream] : m_streams)
        if (!stream.freed && stream.file.startsWith(folderPrefix))
            files << stream.file;
    return files;
}

bool FakeAudio::Sounds(const Stream &stream) const
{
    return !stream.pausedAt && ActiveAt(stream, m_clock);
}

bool FakeAudio::ActiveAt(const Stream &stream, quint64 at)
{
    // The end is exclusive: duration 2000 started at 0 is active at 1999, not at 2000.
    return stream.startedAt && !stream.silencedAt && !stream.freed && *stream.startedAt <= at &&
           at < *stream.startedAt + stream.duration + stream.pausedTotal;
}

quint64 FakeAudio::Now(const Stream &stream) const
{
    return stream.pausedAt ? *stream.pausedAt : m_clock;
}

bool FakeAudio::WaitsToStart(const Stream &stream) const
{
    return stream.startedAt && !stream.freed && *stream.startedAt > Now(stream);
}

void FakeAudio::CancelStart(StreamHandle handle, Stream &stream)
{
    // Only a start still ahead is cancelled; a stream already playing keeps its own.
    if (!WaitsToStart(stream))
        return;
    stream.startedAt.reset();
    stream.startsAfter = 0;
    // Recursing through CancelStart cancels a whole chain, one link after another.
    CancelStartsAfter(handle);
}

// The stream will not reach its end: whatever was chained after it never starts.
void FakeAudio::CancelStartsAfter(StreamHandle handle)
{
    for (auto &[other, stream] : m_streams)
        if (stream.startsAfter == handle)
            CancelStart(other, stream);
}

FakeAudio::Stream *FakeAudio::Find(StreamHandle handle)
{
    const auto found = m_streams.find(handle);
    if (found == m_streams.end()) {
        // Every lookup of an unknown handle from the library calls counts here, handle 0 included.
        // VolumeNow searches the map itself and is not counted.
        ++m_unknownHandleCalls;
        return nullptr;
    }
    return &found->second;
}

void FakeAudio::Record(Op op, StreamHandle handle, float volume)
{
    QString file;
    // The file stays empty for an unknown handle.
    if (const auto found = m_streams.find(handle); found != m_streams.end())
        file = found->second.file;
    m_calls.push_back({op, handle, file, volume, m_clock});
}

void FakeAudio::Silence(StreamHandle handle, Stream &stream, bool halted)
{
    // Only an active stream is silenced, so a second stop keeps the first silencing moment and its
    // halted flag.
    if (ActiveAt(stream, Now(stream))) {
        stream.silencedAt = Now(stream);
        stream.halted = halted;
        CancelStartsAfter(handle);
    }
}
