#pragma once

// What every settings file of a list or plan promises, checked the same way for each: any
// bytes either load whole or leave the value exactly as it was; what loads saves to bytes
// that load to the same value; and start-up names a file it cannot use and copies it aside
// byte for byte.
#include "FuzzTools.h"

#include "shell/Errors.h"
#include "shell/SettingsFile.h"

#include <functional>

template <typename Value> struct SettingsFileFuzz
{
    const char *fileName;
    // A value unlike any default, so that a partial load would show.
    std::function<Value()> previous;
    std::function<TSettingsFileLoad(Value &, const QString &)> loadAtStartUp;
    // The rules a loaded value keeps besides its round trip.
    std::function<void(const Value &)> checkRules;

    void Run(const uint8_t *data, size_t size) const
    {
        LoadFromBytes(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
        StartUp(data, size);
    }

private:
    void CheckLoaded(const Value &loaded) const
    {
        checkRules(loaded);
        // Compared as bytes: a practice's options may hold a NaN volume, as options.bin may,
        // which never equals itself.
        const QByteArray saved = loaded.ToBytes();
        Value reloaded = previous();
        reloaded.LoadFromBytes(saved);
        FUZZ_CHECK(reloaded.ToBytes() == saved);
    }

    void LoadFromBytes(const QByteArray &bytes) const
    {
        Value value = previous();
        try {
            value.LoadFromBytes(bytes);
        } catch (const NesvaraError &error) {
            FUZZ_CHECK(!error.text().isEmpty());
            FUZZ_CHECK(value == previous());
            return;
        }
        CheckLoaded(value);
    }

    void StartUp(const uint8_t *data, size_t size) const
    {
        const QString path = WriteInputFile(fileName, data, size);
        Value value = previous();
        const TSettingsFileLoad result = loadAtStartUp(value, path);
        if (result.fromFile) {
            FUZZ_CHECK(result.message.isEmpty());
            CheckLoaded(value);
            return;
        }
        FUZZ_CHECK(result.message.contains(path));
        FUZZ_CHECK(value == previous());
        const QString backup = path + QStringLiteral(".bak");
        FUZZ_CHECK(result.message.contains(backup));
        QFile copy(backup);
        FUZZ_CHECK(copy.open(QIODevice::ReadOnly) &&
                   copy.readAll() == QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                             qsizetype(size)));
        copy.close();
        FUZZ_CHECK(QFile::remove(backup));
    }
};
