#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The user's choices that came after the options file's fixed 61 bytes, kept in a file of
// their own beside it. The file starts with its version; a later version may add fields
// after the known ones, and this one reads the fields it knows.
//
// extraoptions.bin, in the field encoding of the other settings files:
//   int32 version; bool notify when done                      (version 1: 5 bytes)
//   double voice, background and bells volume, 0.0 to 1.0       (version 2: 29 bytes)
//   int32 minutes of background after the end; bool do not disturb  (version 3: 34 bytes)
// A version 1 file loads with the voice and the background at 1.0 and the bells at their
// default; one of version 1 or 2 with no background after the end and the desktop as it is.
class TExtraOptions
{
public:
    // Show a desktop notification when a meditation has ended by itself and the window is
    // not in front.
    bool FNotifyWhenDone = true;
    // Factors on top of the overall volume, each 0.0 to 1.0; 1.0 is the loudness every part
    // had before they could be set apart.
    double FVoiceVolume = 1.0;
    double FBackSoundVolume = 1.0;
    // The bells came with the volumes: a little under the voice until set.
    double FBellVolume = 0.7;
    // "Фон после медитации": the background plays on for so many minutes after a meditation
    // that ran its course, dying away over them; 0: it dies away in a few seconds, as before.
    qint32 FBackAfterMin = 0;
    // "Не беспокоить во время медитации": the desktop holds its notifications meanwhile.
    bool FDoNotDisturb = false;

    static constexpr qint32 kVersion = 3;
    static constexpr qint64 kFileSize = 34;
    static constexpr qint64 kVersion1FileSize = 5;
    static constexpr qint64 kVersion2FileSize = 29;
    static constexpr qint32 kMaxBackAfterMin = 240;
    // Room for the fields of many later versions; anything longer is not this file.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    // Replaces every field with the file's content. A file that cannot be read, is shorter
    // than its version needs, holds a volume outside 0..1, longer than kMaxFileBytes or names no
    // version this program knows throws and changes nothing. Only a regular file is opened.
    void LoadFromFile(const QString &fileName);
    // The same for the file's content, read already.
    void LoadFromBytes(const QByteArray &content);
    // Writes atomically, every write checked: a failed save throws and leaves the old file
    // as it was.
    void SaveToFile(const QString &fileName) const;

    // Returns the version the data was written by.
    qint32 ReadFrom(QIODevice &device);
    void WriteTo(QIODevice &device) const;

    bool operator==(const TExtraOptions &) const = default;
};
