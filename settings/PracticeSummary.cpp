/*
 * Builds the one-line description of a practice: technique, length, background and, when a bell
 * plan is given, a bell summary, joined by " · ". LengthText lets the plan replace the practice's
 * minutes through LengthMin, or drop the length entirely when the plan is unended. BellsSummary
 * lists where bells ring in start, interval, end order.
 */
#include "settings/PracticeSummary.h"

#include "playlists/PlaylistNames.h"
#include "voices/Techniques.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral(" · ");

QString LengthText(const TPractice &practice, const TBellPlan *bells)
{
    if (bells != nullptr && bells->unended)
        return QCoreApplication::translate("PracticeSummary", "без ограничения по времени");
    const qint32 minutes = bells != nullptr ? bells->LengthMin(practice.options.FMedLenMin)
                                            : practice.options.FMedLenMin;
    // Lengths below one, such as 0 from an all-zero options object, are shown as 1 min.
    return QCoreApplication::translate("PracticeSummary", "%1 мин").arg(std::max(minutes, 1));
}

// The list of backgrounds starts with "(Без звука)": number 0 is no background.
QString BackgroundText(const TPractice &practice)
{
    // All three must hold. A background whose name came back empty because its playlist was gone
    // shows "без фона" even while its number is set.
    const bool plays = practice.options.FPlaySound && practice.options.FBackSoundFileNum > 0 &&
                       !practice.backSoundName.isEmpty();
    return plays ? ShownPlaylistName(practice.backSoundName)
                 : QCoreApplication::translate("PracticeSummary", "без фона");
}

QString IntervalText(const TBellPlan &bells)
{
    switch (bells.interval) {
    case TBellInterval::None:
        return QString();
    case TBellInterval::Every:
        return QCoreApplication::translate("PracticeSummary", "каждые %1 мин").arg(bells.everyMin);
    case TBellInterval::Random:
        return QCoreApplication::translate("PracticeSummary", "случайно, %1–%2 мин")
            .arg(bells.randomMinMin)
            .arg(bells.randomMaxMin);
    case TBellInterval::Segments:
        return QCoreApplication::translate("PracticeSummary", "между частями %1")
            .arg(FormatBellSegments(bells.segmentsMin));
    }
    // Reached only for an interval value outside the four named cases.
    return QString();
}

} // namespace

QString BellsSummary(const TBellPlan &bells)
{
    QStringList where;
    if (bells.startBell)
        where << QCoreApplication::translate("PracticeSummary", "в начале");
    if (const QString interval = IntervalText(bells); !interval.isEmpty())
        where << interval;
    // Without a set end there is no end to ring at.
    if (bells.endBell && !bells.unended)
        where << QCoreApplication::translate("PracticeSummary", "в конце");
    if (where.isEmpty())
        return QCoreApplication::translate("PracticeSummary", "без колокольчиков");
    return QCoreApplication::translate("PracticeSummary", "колокольчики: ") +
           where.join(QStringLiteral(", "));
}

QString PracticeSummary(const TPractice &practice, const TBellPlan *bells)
{
    // A technique number read from a file may name no known technique; it is shown as silence
    // rather than passed to MedTechName.
    const TMedTech technique = IsKnownTech(practice.options.FMedTechnique)
                                   ? practice.options.FMedTechnique
                                   : TMedTech::mtSilence;
    QStringList parts{MedTechName(technique), LengthText(practice, bells),
                      BackgroundText(practice)};
    if (bells != nullptr)
        parts << BellsSummary(*bells);
    return parts.join(kSeparator);
}
