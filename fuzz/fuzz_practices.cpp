// The practices file: any bytes either load whole or leave the list exactly as it was; a
// loaded list keeps the list's rules for its names and saves to bytes that load to the same
// list, and start-up names and copies aside a file it cannot use.
#include "FuzzTools.h"

#include "settings/Practices.h"
#include "shell/Errors.h"

namespace {

TPracticeList Previous()
{
    TPracticeList list;
    TPractice practice;
    practice.name = QStringLiteral("Прежняя");
    practice.options.FMedLenMin = 7;
    list.Add(practice);
    return list;
}

void CheckLoaded(const TPracticeList &loaded)
{
    FUZZ_CHECK(loaded.Count() <= TPracticeList::kMaxPractices);
    for (qsizetype i = 0; i < loaded.Count(); ++i) {
        const QString &name = loaded.at(i).name;
        FUZZ_CHECK(!name.isEmpty() && name == name.trimmed() && name.size() <= TPracticeList::kMaxNameLength);
        FUZZ_CHECK(loaded.IndexOf(name) == i);
    }
    TPracticeList reloaded = Previous();
    reloaded.LoadFromBytes(loaded.ToBytes());
    FUZZ_CHECK(reloaded == loaded);
}

void FuzzLoadFromBytes(const QByteArray &bytes)
{
    TPracticeList list = Previous();
    try {
        list.LoadFromBytes(bytes);
    } catch (const NesvaraError &error) {
        FUZZ_CHECK(!error.text().isEmpty());
        FUZZ_CHECK(list == Previous());
        return;
    }
    CheckLoaded(list);
}

void FuzzStartUp(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile("practices.bin", data, size);
    TPracticeList list = Previous();
    const TSettingsFileLoad result = LoadPracticesAtStartUp(list, path);
    if (result.fromFile) {
        FUZZ_CHECK(result.errorText.isEmpty());
        CheckLoaded(list);
        return;
    }
    FUZZ_CHECK(result.errorText.contains(path));
    FUZZ_CHECK(list == Previous());
    const QString backup = path + QStringLiteral(".bak");
    FUZZ_CHECK(result.errorText.contains(backup));
    QFile copy(backup);
    FUZZ_CHECK(copy.open(QIODevice::ReadOnly)
               && copy.readAll() == QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    copy.close();
    FUZZ_CHECK(QFile::remove(backup));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzLoadFromBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    FuzzStartUp(data, size);
    return 0;
}
