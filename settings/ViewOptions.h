#pragma once

#include "shell/SettingsFile.h"

#include <QByteArray>
#include <QString>

// How the meditation is shown while it plays, kept in a file of its own beside the options.
//
// view.bin, in the field encoding of the other settings files:
//   int32 version; bool show the words of each phrase          (version 1: 5 bytes)
// A later version may add fields after these; this one reads the fields it knows.
class TViewOptions
{
public:
    bool FShowPhraseText = true;

    static constexpr qint32 kVersion = 1;
    static constexpr qint64 kFileSize = 5;
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    // Throws, and changes nothing, on content too short for its version, a version this
    // program does not know, or a version 1 file of another length.
    void LoadFromBytes(const QByteArray &content);
    QByteArray ToBytes() const;
    // Atomically, every write checked: a failed save throws and leaves the old file as it was.
    void SaveToFile(const QString &fileName) const;

    bool operator==(const TViewOptions &) const = default;
};

// Start-up's reading: a missing file keeps the defaults; a damaged one is copied aside and
// said.
TSettingsFileLoad LoadViewOptionsAtStartUp(TViewOptions &options, const QString &fileName);
