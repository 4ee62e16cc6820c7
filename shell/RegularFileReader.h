#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Files the program reads (settings, playlists, the journal's CSV) are opened only when they
// are regular files: a FIFO or a device typed as a file name would block the window in open()
// or feed it without end. The open itself never blocks, and the size is bounded.
struct TRegularFileRead
{
    enum class Status
    {
        Read,
        Missing,
        NotRegular,
        TooLarge,
        Failed
    };
    Status status = Status::Failed;
    QByteArray bytes;
    // Russian, naming the file and the cause; empty when read.
    QString errorText;

    bool ok() const { return status == Status::Read; }
};

// Opens `path` for reading into `file` (closed and reopened): only a regular file, or a link
// to one, with a non-blocking open. Returns the same statuses as ReadRegularFile (Read means
// opened), so the caller can stream a large file.
TRegularFileRead OpenRegularFile(const QString &path, QFile &file);

// Reads the whole regular file `path`, refusing one longer than `maxBytes`.
TRegularFileRead ReadRegularFile(const QString &path, qint64 maxBytes);

// "12,5 МБ"-style size for messages.
QString ByteSizeText(qint64 bytes);
