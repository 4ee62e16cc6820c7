// The practices file: any bytes either load whole or leave the list exactly as it was; a
// loaded list keeps the list's rules for its names and saves to bytes that load to the same
// list, and start-up names and copies aside a file it cannot use.
#include "SettingsFileFuzz.h"

#include "settings/Practices.h"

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

void CheckRules(const TPracticeList &loaded)
{
    FUZZ_CHECK(loaded.Count() <= TPracticeList::kMaxPractices);
    for (qsizetype i = 0; i < loaded.Count(); ++i) {
        const QString &name = loaded.at(i).name;
        FUZZ_CHECK(!name.isEmpty() && name == name.trimmed() &&
                   name.size() <= TPracticeList::kMaxNameLength);
        FUZZ_CHECK(loaded.IndexOf(name) == i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const SettingsFileFuzz<TPracticeList> fuzz{"practices.bin", Previous,
                                                      LoadPracticesAtStartUp, CheckRules};
    fuzz.Run(data, size);
    return 0;
}
