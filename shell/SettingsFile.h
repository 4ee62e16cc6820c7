#pragma once

#include "shell/Outcome.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Fills the program's object from a file's whole content. Throws NesvaraError with a Russian
// text that says what is wrong (without naming the file) and then changes nothing.
using TSettingsFileParser = std::function<void(const QByteArray &content)>;

// Reads the file the program keeps, `fileName`, and hands its content to `parse`. Only a
// regular file at most `maxBytes` long is read, and its open never blocks. Throws FileError
// when the file cannot be read (missing, a folder, a FIFO, a device, no rights) and, when it
// is too long or damaged, the error `parse` threw (RangeError stays one; StreamError
// otherwise); every text names the file.
void LoadSettingsFile(const QString &fileName, qint64 maxBytes, const TSettingsFileParser &parse);

// What one kind of file brings to start-up's loading.
struct TSettingsFileKind
{
    qint64 maxBytes = 0;
    TSettingsFileParser parse;
    // Told after the failure: what the program takes instead.
    QString insteadText;
    // Told when no copy could be made: the save that will replace the file.
    QString nextSaveText;
};

// How start-up read one file, and what the user should be told about it: done (the file
// read, or none there), or FileUnusable with the file and the reason, and the words that say
// what the program takes instead.
struct TSettingsFileLoad : Outcome
{
    TSettingsFileLoad() { problem = Problem::None; }

    bool fromFile = false;
};

// Start-up's reading of one file the program keeps: what a killed save left beside it goes
// first; a missing file is silent (the caller's defaults stay); a file that cannot be used
// is copied aside (NAME.bak, see CopyAside) before anything can be saved over it, and the
// text names the copy only when the copy was really made.
TSettingsFileLoad LoadSettingsFileAtStartUp(const QString &fileName, const TSettingsFileKind &kind);
