#include "player/ProgressFormat.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double RoundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

} // namespace

TProgressDisplay FormatProgress(double progr, int maximum, const QLocale &locale)
{
    if (!std::isfinite(progr))
        progr = 0.0;
    TProgressDisplay display;
    const double position = std::clamp(RoundHalfToEven(progr * maximum), 0.0,
                                       static_cast<double>(std::max(maximum, 0)));
    display.position = static_cast<int>(position);

    // "%.1f" never groups digits.
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    display.text = plain.toString(progr * 100.0, 'f', 1) + QLatin1Char('%');
    return display;
}

namespace {

// The first elapsed time after `elapsedMs` at which `shown` gives something else. The display
// only ever grows with the time, so that moment lies between one that shows what `elapsedMs`
// shows and one that does not; `estimate` is where arithmetic puts it, and the formatting
// itself decides around it.
template <typename Shown>
quint64 FirstChangeAfter(quint64 elapsedMs, quint64 lengthMs, quint64 estimate, Shown shown)
{
    const auto now = shown(elapsedMs);
    quint64 same = elapsedMs;
    if (estimate >= elapsedMs + 3 && shown(estimate - 2) == now)
        same = estimate - 2;
    quint64 other = std::max(estimate, elapsedMs) + 2;
    for (quint64 stride = lengthMs / 1000 + 1; shown(other) == now; stride *= 2) {
        same = other;
        other += stride;
    }
    while (other - same > 1) {
        const quint64 middle = same + (other - same) / 2;
        (shown(middle) == now ? same : other) = middle;
    }
    return other;
}

} // namespace

quint64 NextProgressChangeMs(quint64 elapsedMs, quint64 lengthMs)
{
    if (lengthMs == 0)
        return elapsedMs + 1;
    // The digits change where they change in any locale.
    const QLocale plain = QLocale::c();
    const auto shown = [lengthMs, &plain](quint64 elapsed) {
        return FormatProgress(static_cast<double>(elapsed) / static_cast<double>(lengthMs),
                              kProgressMaximum, plain);
    };
    const auto position = [&shown](quint64 elapsed) { return shown(elapsed).position; };
    // Where the label's tenth of a percent or the bar's position rounds up next.
    const double length = static_cast<double>(lengthMs);
    const double progr = static_cast<double>(elapsedMs) / length;
    const double tenth = (std::floor(progr * 1000.0 + 0.5) + 0.5) / 1000.0;
    const double step = (std::floor(progr * kProgressMaximum + 0.5) + 0.5) / kProgressMaximum;
    const auto at = [length](double share) {
        return static_cast<quint64>(std::ceil(share * length));
    };
    // A full bar moves no more.
    const quint64 barMoves = position(elapsedMs) >= kProgressMaximum
                                 ? std::numeric_limits<quint64>::max()
                                 : FirstChangeAfter(elapsedMs, lengthMs, at(step), position);
    const quint64 labelChanges =
        FirstChangeAfter(elapsedMs, lengthMs, at(std::min(tenth, step)), shown);
    // The label's digits wait for the turn of a second, when the time shown changes too; the
    // bar's step does not.
    const quint64 nextSecond = (elapsedMs / 1000 + 1) * 1000;
    const quint64 labelSecond = (labelChanges + 999) / 1000 * 1000;
    return std::min(barMoves, std::max(labelSecond, nextSecond));
}

QString FormatRemainingTime(qint64 remainingMs)
{
    const qint64 seconds = remainingMs <= 0 ? 0 : remainingMs / 1000 + (remainingMs % 1000 != 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const auto twoDigits = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    const QString clock =
        hours > 0
            ? QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), twoDigits(seconds % 60))
            : QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
    return QCoreApplication::translate("Player", "осталось %1").arg(clock);
}
