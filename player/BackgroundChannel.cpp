#include "player/BackgroundChannel.h"

#include <algorithm>
#include <limits>
#include <utility>

TBackgroundChannel::TBackgroundChannel(AudioLibrary &audio, const TOptionsData &options,
                                       const TMp3FilesList &lists, VolumeOf volumeOf)
    : m_audio(audio), m_options(options), m_lists(lists), m_volumeOf(std::move(volumeOf))
{
}

const TMp3ListItem *TBackgroundChannel::ChosenList() const
{
    if (!m_options.FPlaySound)
        return nullptr;
    const qint32 index = m_options.FBackSoundFileNum - 1;
    if (index < 0 || index >= m_lists.flistscount)
        return nullptr;
    const TMp3ListItem &list = m_lists.at(index);
    return list.mp3files.isEmpty() ? nullptr : &list;
}

qint32 TBackgroundChannel::NextFile(const TMp3ListItem &list) const
{
    const qint32 next = m_file + 1;
    return next < 0 || next > list.mp3files.size() - 1 ? 0 : next;
}

void TBackgroundChannel::StartFile(const TMp3ListItem &list)
{
    DropQueued();
    if (m_stream != 0)
        m_audio.StreamFree(m_stream);
    m_stream = m_audio.StreamCreateFile(list.mp3files.at(m_file));
    // A file that cannot be opened stays silent; the caller moves on.
    if (m_stream == 0)
        return;
    m_audio.ChannelSetVolume(m_stream, m_volumeOf(list));
    m_audio.ChannelPlay(m_stream);
    QueueNextFile(list);
}

// The following file (the same one again in a one-file playlist) is opened, and so decoded
// ahead, while the playing one plays, and starts by itself at its last frame.
void TBackgroundChannel::QueueNextFile(const TMp3ListItem &list)
{
    DropQueued();
    m_queuedFile = list.mp3files.at(NextFile(list));
    m_queued = m_audio.StreamCreateFile(m_queuedFile);
    // Not retried at every check: once the playing file ends, the check skips it.
    if (m_queued == 0)
        return;
    m_queuedVolume = m_volumeOf(list);
    m_audio.ChannelSetVolume(m_queued, m_queuedVolume);
    m_audio.ChannelPlayAfter(m_queued, m_stream);
}

// The volume of a background file is the one in force when it starts, and the following
// file is the one the playlist names then: the waiting stream follows the options.
void TBackgroundChannel::KeepQueuedInStep(const TMp3ListItem &list)
{
    if (list.mp3files.at(NextFile(list)) != m_queuedFile) {
        QueueNextFile(list);
        return;
    }
    const float volume = m_volumeOf(list);
    if (m_queued != 0 && volume != m_queuedVolume) {
        m_queuedVolume = volume;
        m_audio.ChannelSetVolume(m_queued, volume);
    }
}

void TBackgroundChannel::TakeOverQueued(const TMp3ListItem &list)
{
    if (m_stream != 0)
        m_audio.StreamFree(m_stream);
    m_stream = std::exchange(m_queued, 0);
    m_queuedFile.clear();
    m_file = NextFile(list);
    QueueNextFile(list);
}

void TBackgroundChannel::DropQueued()
{
    if (m_queued != 0)
        m_audio.StreamFree(m_queued);
    m_queued = 0;
    m_queuedFile.clear();
}

void TBackgroundChannel::Start()
{
    const TMp3ListItem *list = ChosenList();
    if (list == nullptr)
        return;
    m_file = 0;
    StartOpenableFile(*list);
}

// A file that cannot be opened is passed over at once, so the next one follows without a
// gap; each file of the playlist is tried once.
void TBackgroundChannel::StartOpenableFile(const TMp3ListItem &list)
{
    StartFile(list);
    for (qsizetype tried = 1; m_stream == 0 && tried < list.mp3files.size(); ++tried) {
        m_file = NextFile(list);
        StartFile(list);
    }
}

void TBackgroundChannel::KeepGoing()
{
    const TMp3ListItem *list = ChosenList();
    if (list == nullptr) {
        // Switched off: the playing file ends by itself and nothing follows it.
        DropQueued();
        return;
    }
    if (Sounds()) {
        KeepQueuedInStep(*list);
        return;
    }
    // The library started the following file as this one ended; it only changes places.
    if (m_queued != 0 && m_audio.ChannelIsActive(m_queued)) {
        TakeOverQueued(*list);
        return;
    }
    m_file = NextFile(*list);
    StartOpenableFile(*list);
}

void TBackgroundChannel::Stop()
{
    // The waiting file goes first, so that it cannot take over in between. Halted whatever
    // the options say now: the box may have been cleared during the meditation, and the
    // background must not outlive it.
    DropQueued();
    if (Sounds())
        m_audio.ChannelStop(m_stream);
}

void TBackgroundChannel::Free()
{
    if (m_stream != 0)
        m_audio.StreamFree(m_stream);
    m_stream = 0;
}

void TBackgroundChannel::Forget()
{
    m_stream = 0;
    m_queued = 0;
    m_queuedFile.clear();
}

bool TBackgroundChannel::Sounds() const
{
    return m_stream != 0 && m_audio.ChannelIsActive(m_stream);
}

std::optional<quint64> TBackgroundChannel::RemainingMs() const
{
    if (m_stream == 0)
        return std::nullopt;
    const std::optional<std::uint64_t> length = m_audio.StreamLengthMs(m_stream);
    const std::optional<std::uint64_t> position = m_audio.StreamPositionMs(m_stream);
    if (!length || !position || *position >= *length || !m_audio.ChannelIsActive(m_stream))
        return std::nullopt;
    return *length - *position;
}

void TBackgroundChannel::FadeOut(int ms)
{
    m_audio.ChannelFadeOut(m_stream, ms);
}

void TBackgroundChannel::Silence()
{
    m_audio.ChannelSetVolume(m_stream, 0.0f);
}

void TBackgroundChannel::KeepFalling(quint64 msLeft)
{
    const TMp3ListItem *list = ChosenList();
    if (list == nullptr || !Sounds())
        return;
    const float from = m_volumeOf(*list);
    if (m_stream == m_fallingStream && from == m_fallingFrom)
        return;
    m_fallingStream = m_stream;
    m_fallingFrom = from;
    m_audio.ChannelSetVolume(m_stream, from);
    m_audio.ChannelFadeOut(m_stream,
                           int(std::min<quint64>(msLeft, std::numeric_limits<int>::max())));
}
