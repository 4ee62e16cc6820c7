// The extra options file: any bytes either load whole or leave the object exactly as it
// was; what loaded saves back to this version's 29 bytes, which load to the same choices.
#include "FuzzTools.h"

#include "settings/ExtraOptions.h"
#include "settings/OptionsLoader.h"
#include "shell/Errors.h"

#include <QBuffer>
#include <QtEndian>

#include <bit>

namespace {

// The opposite of the default, so that a partial load would show.
TExtraOptions Previous()
{
    TExtraOptions options;
    options.FNotifyWhenDone = false;
    options.FVoiceVolume = 0.5;
    options.FBackSoundVolume = 0.25;
    options.FBellVolume = 0.125;
    return options;
}

// The version a file names, read by hand.
qint32 VersionOf(const QByteArray &bytes)
{
    return qFromLittleEndian<qint32>(bytes.constData());
}

double VolumeAt(const QByteArray &bytes, qsizetype offset)
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData() + offset));
}

// Loaded only from a file naming a known or a later version, exactly its version's size
// when this program knows the version and at least the latest size otherwise; its flag is
// the fifth byte, and its volumes, within 0..1, follow from a version 2 on.
void CheckLoaded(const TExtraOptions &loaded, const QByteArray &bytes)
{
    const qint32 version = VersionOf(bytes);
    FUZZ_CHECK(version >= 1);
    if (version == 1)
        FUZZ_CHECK(bytes.size() == TExtraOptions::kVersion1FileSize);
    else
        FUZZ_CHECK(version == TExtraOptions::kVersion ? bytes.size() == TExtraOptions::kFileSize
                                                      : bytes.size() >= TExtraOptions::kFileSize);
    FUZZ_CHECK(loaded.FNotifyWhenDone == (bytes.at(4) != 0));
    const bool hasVolumes = version >= 2;
    FUZZ_CHECK(loaded.FVoiceVolume == (hasVolumes ? VolumeAt(bytes, 5) : 1.0));
    FUZZ_CHECK(loaded.FBackSoundVolume == (hasVolumes ? VolumeAt(bytes, 13) : 1.0));
    FUZZ_CHECK(loaded.FBellVolume ==
               (hasVolumes ? VolumeAt(bytes, 21) : TExtraOptions().FBellVolume));
    for (double volume : {loaded.FVoiceVolume, loaded.FBackSoundVolume, loaded.FBellVolume})
        FUZZ_CHECK(volume >= 0.0 && volume <= 1.0);

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    loaded.WriteTo(saved);
    FUZZ_CHECK(saved.data().size() == TExtraOptions::kFileSize);
    TExtraOptions reloaded = Previous();
    reloaded.LoadFromBytes(saved.data());
    FUZZ_CHECK(reloaded == loaded);
}

void FuzzLoadFromBytes(const QByteArray &bytes)
{
    TExtraOptions options = Previous();
    try {
        options.LoadFromBytes(bytes);
    } catch (const NesvaraError &error) {
        FUZZ_CHECK(!error.text().isEmpty());
        FUZZ_CHECK(options == Previous());
        return;
    }
    CheckLoaded(options, bytes);
}

// Start-up's loader: a file it cannot use is named in the message, copied aside, and leaves
// the options as they were.
void FuzzStartUp(const QByteArray &bytes, const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile("extraoptions.bin", data, size);
    TExtraOptions options = Previous();
    const TOptionsLoadResult result = LoadExtraOptionsAtStartUp(options, path);
    if (result.fromFile) {
        FUZZ_CHECK(result.message.isEmpty());
        CheckLoaded(options, bytes);
        return;
    }
    FUZZ_CHECK(result.message.contains(path));
    FUZZ_CHECK(options == Previous());
    const QString backup = path + QStringLiteral(".bak");
    FUZZ_CHECK(result.message.contains(backup));
    QFile copy(backup);
    FUZZ_CHECK(copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes);
    copy.close();
    // The next input starts without a copy, so that every copy is checked afresh.
    FUZZ_CHECK(QFile::remove(backup));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzLoadFromBytes(bytes);
    FuzzStartUp(bytes, data, size);
    return 0;
}
