#include "settings/ExtraOptions.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"
#include "shell/StreamHelper.h"

#include <QBuffer>

namespace {

StreamError wrongLength(qint64 size)
{
    return StreamError(QStringLiteral("Файл настроек повреждён: его длина %1 байт вместо %2.")
                           .arg(size)
                           .arg(TExtraOptions::kFileSize));
}

} // namespace

qint32 TExtraOptions::ReadFrom(QIODevice &device)
{
    TMyStreamHelper stream(device);
    const qint32 version = stream.hfReadInteger();
    if (version < kVersion)
        throw RangeError(QStringLiteral("Неверная версия файла настроек: %1").arg(version));
    TExtraOptions loaded;
    loaded.FNotifyWhenDone = stream.hfReadBoolean();
    *this = loaded;
    return version;
}

void TExtraOptions::WriteTo(QIODevice &device) const
{
    TMyStreamHelper stream(device);
    stream.hfWriteInteger(kVersion);
    stream.hfWriteBoolean(FNotifyWhenDone);
}

void TExtraOptions::LoadFromBytes(const QByteArray &content)
{
    if (content.size() < kFileSize)
        throw wrongLength(content.size());
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    TExtraOptions loaded;
    // A file of this version holds nothing after its fields; only a later one may.
    if (loaded.ReadFrom(buffer) == kVersion && content.size() != kFileSize)
        throw wrongLength(content.size());
    *this = loaded;
}

void TExtraOptions::LoadFromFile(const QString &fileName)
{
    LoadSettingsFile(fileName, kMaxFileBytes, [this](const QByteArray &content) { LoadFromBytes(content); });
}

void TExtraOptions::SaveToFile(const QString &fileName) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTo(buffer);
    SaveFileAtomically(fileName, buffer.data());
}
