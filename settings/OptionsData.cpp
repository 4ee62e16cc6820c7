/*
 * Loads and saves the main options as a fixed-length binary record with no version field.
 * LoadFromBytes insists on the exact size, then ReadFrom reads twelve integers, five flags and one
 * double in a fixed order into a local copy. That copy replaces the object only when complete.
 * WriteTo writes the same fields in the same order, and SaveToFile stores them atomically. Adding
 * or removing a field changes the size, so files of the old length would then fail the length
 * check.
 */
#include "settings/OptionsData.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>

void TOptionsData::ReadFrom(QIODevice &device)
{
    TMyStreamHelper stream(device);
    TOptionsData loaded;
    const qint32 instructor = stream.hfReadInteger();
    // Only instructors 0 and 1 are accepted; the value is checked before the cast, so no other
    // number becomes a TMedInstructor.
    if (instructor != 0 && instructor != 1)
        throw RangeError(QCoreApplication::translate(
                             "OptionsData", "Неверный номер инструктора в файле настроек: %1")
                             .arg(instructor));
    loaded.FMedInstructor = static_cast<TMedInstructor>(instructor);
    // Only the low byte of the technique is kept; an unknown one reads as silence later.
    loaded.FMedTechnique = static_cast<TMedTech>(stream.hfReadInteger() & 0xFF);
    loaded.FMedLenMin = stream.hfReadInteger();
    loaded.FRemIntTech1Sec = stream.hfReadInteger();
    loaded.FRemIntTech3MSec = stream.hfReadInteger();
    loaded.FRemIntTech6MSec = stream.hfReadInteger();
    loaded.FConcIntSec = stream.hfReadInteger();
    loaded.FPlayNidra = stream.hfReadBoolean();
    loaded.FNidraFileNum = stream.hfReadInteger();
    loaded.FPlayMusic = stream.hfReadBoolean();
    loaded.FMusicPosition = stream.hfReadInteger();
    loaded.FMusicFileNum = stream.hfReadInteger();
    loaded.FMusicSubFileNum = stream.hfReadInteger();
    loaded.FPlaySound = stream.hfReadBoolean();
    loaded.FBackSoundFileNum = stream.hfReadInteger();
    loaded.FVolume = stream.hfReadDouble();
    loaded.FDoNotPlayIntro = stream.hfReadBoolean();
    loaded.FSwitchOffComputerAfterMeditation = stream.hfReadBoolean();
    *this = loaded;
}

void TOptionsData::WriteTo(QIODevice &device) const
{
    TMyStreamHelper stream(device);
    // The order here must match ReadFrom field for field, since nothing in the record marks where
    // a field starts.
    stream.hfWriteInteger(FMedInstructor);
    stream.hfWriteInteger(static_cast<qint32>(FMedTechnique));
    stream.hfWriteInteger(FMedLenMin);
    stream.hfWriteInteger(FRemIntTech1Sec);
    stream.hfWriteInteger(FRemIntTech3MSec);
    stream.hfWriteInteger(FRemIntTech6MSec);
    stream.hfWriteInteger(FConcIntSec);
    stream.hfWriteBoolean(FPlayNidra);
    stream.hfWriteInteger(FNidraFileNum);
    stream.hfWriteBoolean(FPlayMusic);
    stream.hfWriteInteger(FMusicPosition);
    stream.hfWriteInteger(FMusicFileNum);
    stream.hfWriteInteger(FMusicSubFileNum);
    stream.hfWriteBoolean(FPlaySound);
    stream.hfWriteInteger(FBackSoundFileNum);
    stream.hfWriteDouble(FVolume);
    stream.hfWriteBoolean(FDoNotPlayIntro);
    stream.hfWriteBoolean(FSwitchOffComputerAfterMeditation);
}

void TOptionsData::LoadFromBytes(const QByteArray &content)
{
    // Twelve 4-byte integers, five 1-byte flags and one 8-byte double make 48 + 5 + 8 = 61 bytes.
    // With no version field, this exact-length test is the only format check before reading.
    if (content.size() != kFileSize)
        throw StreamError(
            QCoreApplication::translate("OptionsData",
                                        "Файл настроек повреждён: его длина %1 байт вместо %2.")
                .arg(content.size())
                .arg(kFileSize));
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    // ReadFrom assigns *this only after every field is read, so a bad instructor number leaves the
    // current options intact.
    ReadFrom(buffer);
}

void TOptionsData::LoadFromFile(const QString &fileName)
{
    // Passes the exact record size where the other settings files pass their byte cap.
    LoadSettingsFile(fileName, kFileSize,
                     [this](const QByteArray &content) { LoadFromBytes(content); });
}

void TOptionsData::SaveToFile(const QString &fileName) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTo(buffer);
    SaveFileAtomically(fileName, buffer.data());
}
