/*
 * Loads and saves the extra options as a small versioned binary record whose length depends on its
 * version. LoadFromBytes checks the minimum length, lets ReadFrom read the version and every field
 * that version has, then compares the total size with what that version should take. ReadFrom
 * fills a local copy, so a throw never leaves a half-read object. WriteTo always produces the
 * current version 3 layout, which SaveToFile stores atomically.
 */
#include "settings/ExtraOptions.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {

StreamError wrongLength(qint64 size, qint64 expected)
{
    return StreamError(QCoreApplication::translate(
                           "ExtraOptions", "Файл настроек повреждён: его длина %1 байт вместо %2.")
                           .arg(size)
                           .arg(expected));
}

// The sizes follow from a 4-byte int, a 1-byte bool and an 8-byte double: 4 + 1 = 5, then + 3 × 8
// = 29, then + 4 + 1 = 34. Any other version maps to 34, but LoadFromBytes asks only for versions
// up to kVersion.
qint64 fileSizeOfVersion(qint32 version)
{
    if (version == 1)
        return TExtraOptions::kVersion1FileSize;
    return version == 2 ? TExtraOptions::kVersion2FileSize : TExtraOptions::kFileSize;
}

double readVolume(TMyStreamHelper &stream)
{
    const double volume = stream.hfReadDouble();
    // Written as a NaN this fails too.
    if (!(volume >= 0.0 && volume <= 1.0))
        throw RangeError(
            QCoreApplication::translate("ExtraOptions", "Неверная громкость в файле настроек: %1")
                .arg(volume));
    return volume;
}

qint32 readBackAfterMin(TMyStreamHelper &stream)
{
    const qint32 minutes = stream.hfReadInteger();
    // Accepts 0 through 240 minutes (kMaxBackAfterMin); 0 is valid.
    if (minutes < 0 || minutes > TExtraOptions::kMaxBackAfterMin)
        throw RangeError(
            QCoreApplication::translate(
                "ExtraOptions", "Неверная длительность фона после медитации в файле настроек: %1")
                .arg(minutes));
    return minutes;
}

} // namespace

qint32 TExtraOptions::ReadFrom(QIODevice &device)
{
    TMyStreamHelper stream(device);
    const qint32 version = stream.hfReadInteger();
    if (version < 1)
        throw RangeError(
            QCoreApplication::translate("ExtraOptions", "Неверная версия файла настроек: %1")
                .arg(version));
    TExtraOptions loaded;
    loaded.FNotifyWhenDone = stream.hfReadBoolean();
    // A version 1 file stops after the flag, leaving the three volumes at their defaults of 1.0,
    // 1.0 and 0.7.
    if (version >= 2) {
        loaded.FVoiceVolume = readVolume(stream);
        loaded.FBackSoundVolume = readVolume(stream);
        loaded.FBellVolume = readVolume(stream);
    }
    // Versions 1 and 2 keep FBackAfterMin at 0 and FDoNotDisturb off.
    if (version >= 3) {
        loaded.FBackAfterMin = readBackAfterMin(stream);
        loaded.FDoNotDisturb = stream.hfReadBoolean();
    }
    *this = loaded;
    return version;
}

void TExtraOptions::WriteTo(QIODevice &device) const
{
    TMyStreamHelper stream(device);
    // Always writes version 3 with every field, 34 bytes in all, so a saved file passes the
    // exact-size check when read back.
    stream.hfWriteInteger(kVersion);
    stream.hfWriteBoolean(FNotifyWhenDone);
    stream.hfWriteDouble(FVoiceVolume);
    stream.hfWriteDouble(FBackSoundVolume);
    stream.hfWriteDouble(FBellVolume);
    stream.hfWriteInteger(FBackAfterMin);
    stream.hfWriteBoolean(FDoNotDisturb);
}

void TExtraOptions::LoadFromBytes(const QByteArray &content)
{
    // Five bytes are the least any version holds: the version integer plus the first flag.
    if (content.size() < kVersion1FileSize)
        throw wrongLength(content.size(), kVersion1FileSize);
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    TExtraOptions loaded;
    // For example, a version 2 header on 34 bytes throws with 29 expected, while a version 4
    // file's later fields are simply left unread.
    const qint32 version = loaded.ReadFrom(buffer);
    // A file of a version this program wrote holds nothing after its fields; only a later
    // one may.
    if (version <= kVersion && content.size() != fileSizeOfVersion(version))
        throw wrongLength(content.size(), fileSizeOfVersion(version));
    *this = loaded;
}

void TExtraOptions::LoadFromFile(const QString &fileName)
{
    LoadSettingsFile(fileName, kMaxFileBytes,
                     [this](const QByteArray &content) { LoadFromBytes(content); });
}

void TExtraOptions::SaveToFile(const QString &fileName) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTo(buffer);
    // The whole record is built in memory first, so SaveFileAtomically receives it complete.
    SaveFileAtomically(fileName, buffer.data());
}
