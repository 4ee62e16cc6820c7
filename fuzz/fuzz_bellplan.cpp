// The bells file: any bytes either load whole or leave the plan exactly as it was; a loaded
// plan keeps its bounds and saves to bytes that load to the same plan, and start-up names
// and copies aside a file it cannot use.
#include "SettingsFileFuzz.h"

#include "settings/BellPlan.h"

namespace {

TBellPlan Previous()
{
    TBellPlan plan;
    plan.startBell = true;
    plan.startSound = QStringLiteral("Прежний.mp3");
    plan.interval = TBellInterval::Segments;
    plan.segmentsMin = {20, 5, 20};
    plan.unended = true;
    return plan;
}

bool WithinBounds(qint32 minutes)
{
    return minutes >= 1 && minutes <= TBellPlan::kMaxMinutes;
}

bool PlainName(const QString &name)
{
    return name.size() <= TBellPlan::kMaxSoundNameLength && !name.contains(QLatin1Char('/')) &&
           !name.contains(QChar(0));
}

void CheckRules(const TBellPlan &loaded)
{
    FUZZ_CHECK(loaded.interval <= TBellInterval::Segments);
    FUZZ_CHECK(WithinBounds(loaded.everyMin) && WithinBounds(loaded.randomMinMin) &&
               WithinBounds(loaded.randomMaxMin));
    FUZZ_CHECK(loaded.randomMinMin <= loaded.randomMaxMin);
    FUZZ_CHECK(loaded.segmentsMin.size() <= TBellPlan::kMaxSegments);
    for (const qint32 minutes : loaded.segmentsMin)
        FUZZ_CHECK(WithinBounds(minutes));
    FUZZ_CHECK(PlainName(loaded.startSound) && PlainName(loaded.intervalSound) &&
               PlainName(loaded.endSound));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const SettingsFileFuzz<TBellPlan> fuzz{"bells.bin", Previous, LoadBellPlanAtStartUp,
                                                  CheckRules};
    fuzz.Run(data, size);
    return 0;
}
