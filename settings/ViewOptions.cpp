/*
 * Reads and writes view.bin. Any version from 1 up is accepted, but only version 1's boolean is
 * taken from it.
 */
#include "settings/ViewOptions.h"

#include "settings/OptionsLoader.h"
#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>

void TViewOptions::LoadFromBytes(const QByteArray &content)
{
    // Every version needs at least version 1's 5 bytes, checked before any read so the reads stay
    // inside the content; a 3-byte file throws here.
    if (content.size() < kFileSize)
        throw StreamError(
            QCoreApplication::translate("ViewOptions",
                                        "Файл настроек повреждён: его длина %1 байт вместо %2.")
                .arg(content.size())
                .arg(kFileSize));
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    TMyStreamHelper stream(buffer);
    const qint32 version = stream.hfReadInteger();
    // Only a lower bound: version 2 or later, of 5 bytes or more, is read as far as version 1's
    // fields.
    if (version < 1)
        throw RangeError(
            QCoreApplication::translate("ViewOptions", "Неверная версия файла настроек: %1")
                .arg(version));
    // A version 1 file must be exactly 5 bytes.
    if (version == kVersion && content.size() != kFileSize)
        throw StreamError(
            QCoreApplication::translate("ViewOptions",
                                        "Файл настроек повреждён: его длина %1 байт вместо %2.")
                .arg(content.size())
                .arg(kFileSize));
    // Reads go into a fresh default object, and *this changes only after every read has returned.
    TViewOptions loaded;
    loaded.FShowPhraseText = stream.hfReadBoolean();
    *this = loaded;
}

QByteArray TViewOptions::ToBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TMyStreamHelper stream(buffer);
    stream.hfWriteInteger(kVersion);
    stream.hfWriteBoolean(FShowPhraseText);
    return buffer.data();
}

void TViewOptions::SaveToFile(const QString &fileName) const
{
    SaveFileAtomically(fileName, ToBytes());
}

TSettingsFileLoad LoadViewOptionsAtStartUp(TViewOptions &options, const QString &fileName)
{
    return LoadSettingsFileAtStartUp(
        fileName,
        SettingsFileKind(TViewOptions::kMaxFileBytes, [&options](const QByteArray &content) {
            options.LoadFromBytes(content);
        }));
}
