// The extra options file: any bytes either load whole or leave the object exactly as it
// was; what loaded saves back to this version's 5 bytes, which load to the same choices.
#include "FuzzTools.h"

#include "settings/ExtraOptions.h"
#include "settings/OptionsLoader.h"
#include "shell/Errors.h"

#include <QBuffer>
#include <QtEndian>

namespace {

// The opposite of the default, so that a partial load would show.
TExtraOptions Previous()
{
    TExtraOptions options;
    options.FNotifyWhenDone = false;
    return options;
}

// The version a file names, read by hand.
qint32 VersionOf(const QByteArray &bytes)
{
    return qFromLittleEndian<qint32>(bytes.constData());
}

// Loaded only from a file at least this version's size, naming a known or a later version,
// and exactly this version's size when it names this version; its flag is the fifth byte.
void CheckLoaded(const TExtraOptions &loaded, const QByteArray &bytes)
{
    FUZZ_CHECK(bytes.size() >= TExtraOptions::kFileSize);
    const qint32 version = VersionOf(bytes);
    FUZZ_CHECK(version >= TExtraOptions::kVersion);
    FUZZ_CHECK(version != TExtraOptions::kVersion || bytes.size() == TExtraOptions::kFileSize);
    FUZZ_CHECK(loaded.FNotifyWhenDone == (bytes.at(4) != 0));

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
        FUZZ_CHECK(result.errorText.isEmpty());
        CheckLoaded(options, bytes);
        return;
    }
    FUZZ_CHECK(result.errorText.contains(path));
    FUZZ_CHECK(options == Previous());
    const QString backup = path + QStringLiteral(".bak");
    FUZZ_CHECK(result.errorText.contains(backup));
    QFile copy(backup);
    FUZZ_CHECK(copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes);
    copy.close();
    // The next input starts without a copy, so that every copy is checked afresh.
    FUZZ_CHECK(QFile::remove(backup));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzLoadFromBytes(bytes);
    FuzzStartUp(bytes, data, size);
    return 0;
}
