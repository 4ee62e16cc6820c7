// Reading and writing a playlist collection: the field sequence of musiclists.bin and
// backsoundslists.bin.
#include "playlists/Mp3FilesList.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <memory>

namespace {

// The smallest record a playlist can take: an empty file list, an empty name, a volume.
constexpr qint64 kMinPlaylistBytes = 4 + 4 + 8;

QString damagedText(const QString &what)
{
    return QCoreApplication::translate("Mp3FilesListFile", "Файл повреждён: %1.").arg(what);
}

// Bytes still unread; used both to bound the playlist count and to reject trailing data.
qint64 remaining(const QBuffer &buffer)
{
    return buffer.size() - buffer.pos();
}

// Field order is the count, then for each playlist its files, name and volume, then the three
// folder fields; decodeCollection must read them in exactly this order.
QByteArray encodeCollection(const TMp3FilesList &list)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TMyStreamHelper stream(buffer);
    stream.hfWriteInteger(list.flistscount);
    for (qint32 i = 0; i < list.flistscount; ++i) {
        const TMp3ListItem &item = list.flists[std::size_t(i)];
        stream.hfWriteStrings(item.mp3files);
        stream.hfWriteString(item.name);
        stream.hfWriteDouble(item.Vol);
    }
    stream.hfWriteString(list.FLastBigFolder);
    stream.hfWriteInteger(list.FLastBigFolderReadType);
    stream.hfWriteStrings(list.FLastBigFoldersList);
    return bytes;
}

// Checks in order: a negative count is a StreamError, one above kCapacity a RangeError, and one
// whose smallest records cannot fit in what is left a StreamError.
qint32 readPlaylistCount(TMyStreamHelper &stream, const QBuffer &buffer)
{
    const qint32 count = stream.hfReadInteger();
    if (count < 0)
        throw StreamError(damagedText(
            QCoreApplication::translate("Mp3FilesListFile", "отрицательное число списков")));
    if (count > TMp3FilesList::kCapacity)
        throw RangeError(
            damagedText(QCoreApplication::translate("Mp3FilesListFile",
                                                    "в нём %1 списков, а допускается не более %2")
                            .arg(count)
                            .arg(TMp3FilesList::kCapacity)));
    // Each playlist needs at least 16 bytes, so 2001 playlists need 32016 bytes left; this rejects
    // a damaged count before SetListsCount and the record loop run.
    if (count * kMinPlaylistBytes > remaining(buffer))
        throw StreamError(damagedText(
            QCoreApplication::translate("Mp3FilesListFile", "данные кончаются раньше времени")));
    return count;
}

// Fills the fresh collection `into` from the whole of `bytes`; throws on any damage.
void decodeCollection(const QByteArray &bytes, TMp3FilesList &into)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TMyStreamHelper stream(buffer);
    // `into` is fresh, so SetListsCount only sets the count; its own range check cannot fail after
    // readPlaylistCount.
    into.SetListsCount(readPlaylistCount(stream, buffer));
    for (qint32 i = 0; i < into.flistscount; ++i) {
        TMp3ListItem &item = into.flists[std::size_t(i)];
        stream.hfReadStrings(item.mp3files);
        item.name = stream.hfReadString();
        item.Vol = stream.hfReadDouble();
    }
    into.FLastBigFolder = stream.hfReadString();
    // Read in the same order encodeCollection wrote them.
    into.FLastBigFolderReadType = stream.hfReadInteger();
    stream.hfReadStrings(into.FLastBigFoldersList);
    // A save never writes past the folder history, so anything further means the file
    // is not (only) a playlist collection.
    if (remaining(buffer) != 0)
        throw StreamError(damagedText(
            QCoreApplication::translate("Mp3FilesListFile", "после списков идут лишние данные")));
}

} // namespace

void TMp3FilesList::SaveToFile(const QString &filename)
{
    // FChanged is cleared only after SaveFileAtomically returns; a throw leaves it set.
    SaveFileAtomically(filename, encodeCollection(*this));
    FChanged = false;
}

void TMp3FilesList::LoadFromFile(const QString &filename)
{
    // The size limit goes to LoadSettingsFile; the lambda passes the bytes it reads to
    // LoadFromBytes.
    LoadSettingsFile(filename, kMaxFileBytes,
                     [this](const QByteArray &content) { LoadFromBytes(content); });
}

void TMp3FilesList::LoadFromBytes(const QByteArray &content)
{
    // Decoding into a separate heap collection (the table is large) means a throw from
    // decodeCollection leaves this one untouched.
    auto loaded = std::make_unique<TMp3FilesList>();
    decodeCollection(content, *loaded);
    // Swapping brings the loaded playlists in without copying their strings; the old contents go
    // to `loaded` and are freed with it.
    flists.swap(loaded->flists);
    flistscount = loaded->flistscount;
    FLastBigFolder.swap(loaded->FLastBigFolder);
    FLastBigFolderReadType = loaded->FLastBigFolderReadType;
    FLastBigFoldersList.swap(loaded->FLastBigFoldersList);
    // A collection just loaded matches its file, so it counts as unchanged; FSkippedFiles is left
    // as it was.
    FChanged = false;
}
