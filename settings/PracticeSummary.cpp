#include "settings/PracticeSummary.h"

#include "voices/Techniques.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral(" · ");

QString LengthText(const TPractice &practice, const TBellPlan *bells)
{
    if (bells != nullptr && bells->unended)
        return QStringLiteral("без ограничения по времени");
    const qint32 minutes = bells != nullptr ? bells->LengthMin(practice.options.FMedLenMin)
                                            : practice.options.FMedLenMin;
    return QStringLiteral("%1 мин").arg(std::max(minutes, 1));
}

// The list of backgrounds starts with "(Без звука)": number 0 is no background.
QString BackgroundText(const TPractice &practice)
{
    const bool plays = practice.options.FPlaySound && practice.options.FBackSoundFileNum > 0 &&
                       !practice.backSoundName.isEmpty();
    return plays ? practice.backSoundName : QStringLiteral("без фона");
}

QString IntervalText(const TBellPlan &bells)
{
    switch (bells.interval) {
    case TBellInterval::None:
        return QString();
    case TBellInterval::Every:
        return QStringLiteral("каждые %1 мин").arg(bells.everyMin);
    case TBellInterval::Random:
        return QStringLiteral("случайно, %1–%2 мин")
            .arg(bells.randomMinMin)
            .arg(bells.randomMaxMin);
    case TBellInterval::Segments:
        return QStringLiteral("между частями %1").arg(FormatBellSegments(bells.segmentsMin));
    }
    return QString();
}

} // namespace

QString BellsSummary(const TBellPlan &bells)
{
    QStringList where;
    if (bells.startBell)
        where << QStringLiteral("в начале");
    if (const QString interval = IntervalText(bells); !interval.isEmpty())
        where << interval;
    // Without a set end there is no end to ring at.
    if (bells.endBell && !bells.unended)
        where << QStringLiteral("в конце");
    if (where.isEmpty())
        return QStringLiteral("без колокольчиков");
    return QStringLiteral("колокольчики: ") + where.join(QStringLiteral(", "));
}

QString PracticeSummary(const TPractice &practice, const TBellPlan *bells)
{
    const TMedTech technique = IsKnownTech(practice.options.FMedTechnique)
                                   ? practice.options.FMedTechnique
                                   : TMedTech::mtSilence;
    QStringList parts{MedTechName(technique), LengthText(practice, bells),
                      BackgroundText(practice)};
    if (bells != nullptr)
        parts << BellsSummary(*bells);
    return parts.join(kSeparator);
}
