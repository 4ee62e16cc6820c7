#pragma once

#include "player/AudioLibrary.h"
#include "playlists/Mp3FilesList.h"
#include "settings/OptionsData.h"

#include <QString>
#include <functional>
#include <optional>

// The background sound: the chosen playlist from file to file, each following file opened
// while the one before plays and chained to start at its last frame, so the playlist sounds
// without gaps; a fade at the end, and the slow fall while the listener falls asleep.
class TBackgroundChannel
{
public:
    // The volume a file of the list starts at, as the options and the fall have it now.
    using VolumeOf = std::function<float(const TMp3ListItem &)>;

    TBackgroundChannel(AudioLibrary &audio, const TOptionsData &options, const TMp3FilesList &lists,
                       VolumeOf volumeOf);

    // The playlist the options choose, when it has files; null when none plays.
    const TMp3ListItem *ChosenList() const;
    // From the playlist's first file that opens.
    void Start();
    // Follows the options and the end of the playing file: the next file takes over, the
    // waiting one is kept in step with the playlist and the volume, or dropped when the box
    // was cleared.
    void KeepGoing();
    // Silences it at once, whatever the options say now; the waiting file goes first.
    void Stop();
    // At the end rather than at the next start: a loop kept in memory is given back.
    void Free();
    // The audio library was released with every stream: nothing is left to free.
    void Forget();
    void DropQueued();

    bool Sounds() const;
    StreamHandle Stream() const { return m_stream; }
    StreamHandle Queued() const { return m_queued; }
    // How long the playing file still sounds, when the library can tell.
    std::optional<quint64> RemainingMs() const;

    // The mixer lowers the volume sample by sample over `ms`; the stream goes on, silent.
    void FadeOut(int ms);
    void Silence();
    // While falling asleep: the playing file falls from the volume in force to silence over
    // `msLeft`; told again only for a new file or a changed volume.
    void KeepFalling(quint64 msLeft);
    // The fall is told afresh (after a pause held it).
    void RestartFall() { m_fallingStream = 0; }

private:
    qint32 NextFile(const TMp3ListItem &list) const;
    void StartFile(const TMp3ListItem &list);
    void StartOpenableFile(const TMp3ListItem &list);
    void QueueNextFile(const TMp3ListItem &list);
    void KeepQueuedInStep(const TMp3ListItem &list);
    void TakeOverQueued(const TMp3ListItem &list);

    AudioLibrary &m_audio;
    const TOptionsData &m_options;
    const TMp3FilesList &m_lists;
    VolumeOf m_volumeOf;

    StreamHandle m_stream = 0;
    qint32 m_file = 0;
    // The file chained after m_stream: its handle (0 when it could not be opened), its file
    // (empty when none was tried) and the volume it was given.
    StreamHandle m_queued = 0;
    QString m_queuedFile;
    float m_queuedVolume = 0.0f;
    // The stream and volume the fall was last told for.
    StreamHandle m_fallingStream = 0;
    float m_fallingFrom = -1.0f;
};
