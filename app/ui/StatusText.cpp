/*
 * Builds the texts of the status line and its parts from a MeditationStatus. StatusText chooses a
 * text by player state; while playing, PlayingText joins the phase name and TimeInPartText with
 * kSeparator. Every text is translated at call time through the "StatusText" context.
 * WidestStatusTexts and StatusTextCharacters, used to size the line, are built from the same
 * helpers, so they follow any change to the texts.
 */
#include "app/ui/StatusText.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral(" · ");

QString PhaseName(TMedPhase phase)
{
    switch (phase) {
    case TMedPhase::None:
        break;
    case TMedPhase::MusicBefore:
        return QCoreApplication::translate("StatusText", "Музыка перед медитацией");
    case TMedPhase::Preparation:
        return QCoreApplication::translate("StatusText", "Подготовка");
    case TMedPhase::Introduction:
        return QCoreApplication::translate("StatusText", "Вступление");
    case TMedPhase::Meditation:
        return QCoreApplication::translate("StatusText", "Медитация");
    case TMedPhase::Closing:
        return QCoreApplication::translate("StatusText", "Завершение");
    case TMedPhase::MusicAfter:
        return QCoreApplication::translate("StatusText", "Музыка после медитации");
    case TMedPhase::FallingAsleep:
        return QCoreApplication::translate("StatusText", "Фон после медитации");
    }
    // Reached for TMedPhase::None, and for any value outside the cases, giving an empty name.
    return QString();
}

QString EndText(TMedEnd end)
{
    return end == TMedEnd::Completed
               ? QCoreApplication::translate("StatusText", "Медитация завершена")
               : QCoreApplication::translate("StatusText", "Медитация остановлена");
}

// Made when asked for, never at start-up: a text is translated once the program's language
// is set.
QString PausedText()
{
    return QCoreApplication::translate("StatusText", "Пауза");
}

QString StoppingText()
{
    return QCoreApplication::translate("StatusText", "Остановка…");
}

// "осталось 12:34": whole seconds rounded up, so that "0:00" shows only once the time is over.
QString RemainingText(quint64 remainingMs)
{
    // Rounds up to a whole second before ClockText truncates: 1 ms gives (1+999)/1000*1000 = 1000,
    // shown as "0:01"; 0 gives "0:00"; 1000 stays "0:01".
    return QCoreApplication::translate("StatusText", "осталось %1")
        .arg(ClockText((remainingMs + 999) / 1000 * 1000));
}

// "3:10 из 7:00"
QString ClockOfLength(const QString &clock, const QString &length)
{
    return QCoreApplication::translate("StatusText", "%1 из %2").arg(clock, length);
}

QString PlayingText(const MeditationStatus &status)
{
    const QString name = PhaseName(status.phase);
    const QString time = TimeInPartText(status);
    return time.isEmpty() ? name : name + kSeparator + time;
}

} // namespace

QString TimeInPartText(const MeditationStatus &status)
{
    // An unended meditation counts up; it is checked first, so any lengthMs it carries is ignored.
    if (status.phase == TMedPhase::Meditation && status.unended)
        return QCoreApplication::translate("StatusText", "прошло %1")
            .arg(ClockText(status.elapsedMs));
    if (status.phase == TMedPhase::Meditation && status.lengthMs > 0)
        return RemainingText(status.lengthMs - std::min(status.elapsedMs, status.lengthMs));
    // Both optionals must be set. Elapsed is capped at length and truncated, while length + 500
    // rounds to the nearest second: 419600 ms becomes 420100 and shows as "7:00".
    if (status.playingLengthMs && status.playingElapsedMs) {
        const quint64 length = *status.playingLengthMs;
        return ClockOfLength(ClockText(std::min(*status.playingElapsedMs, length)),
                             ClockText(length + 500));
    }
    return QString();
}

QString PartText(const MeditationStatus &status)
{
    // While playing, only the phase name, with no time; any other state gives what StatusText
    // gives.
    if (status.state == TPlayerState::Playing)
        return PhaseName(status.phase);
    return StatusText(status);
}

QString StatusWithPractice(const QString &practice, const QString &status)
{
    if (practice.isEmpty())
        return status;
    if (status.isEmpty())
        return QCoreApplication::translate("StatusText", "Практика «%1»").arg(practice);
    // Both are present: "practice — status".
    return QStringLiteral("%1 — %2").arg(practice, status);
}

QString ClockText(quint64 ms)
{
    // Seconds are truncated. 3725000 ms is 3725 s, shown as "1:02:05"; 59999 ms shows as "0:59".
    // Minutes are padded only when hours precede them.
    const quint64 seconds = ms / 1000;
    const auto twoDigits = [](quint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(twoDigits(seconds / 60 % 60), twoDigits(seconds % 60));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
}

QString StatusText(const MeditationStatus &status)
{
    switch (status.state) {
    case TPlayerState::Idle:
        return status.lastEnd ? EndText(*status.lastEnd) : QString();
    case TPlayerState::Paused:
        return PausedText();
    case TPlayerState::Stopping:
        return StoppingText();
    case TPlayerState::Playing:
        return PlayingText(status);
    }
    return QString();
}

QStringList WidestStatusTexts()
{
    // Nine hours and more gives the widest clock. 999 minutes of remaining time is 59940 s, shown
    // as "16:39:00".
    const QString longClock =
        kSeparator + ClockOfLength(QStringLiteral("9:59:59"), QStringLiteral("9:59:59"));
    return {PhaseName(TMedPhase::MusicBefore) + longClock,
            PhaseName(TMedPhase::MusicAfter) + longClock,
            PhaseName(TMedPhase::Meditation) + kSeparator + RemainingText(quint64(999) * 60'000),
            EndText(TMedEnd::Stopped), EndText(TMedEnd::Completed)};
}

QString StatusTextCharacters()
{
    // ClockOfLength with empty arguments leaves only the template's own characters, and
    // RemainingText(0) adds "осталось 0:00". The loop assumes the phases run contiguously from
    // None to FallingAsleep.
    QString all = QStringLiteral("0123456789:") + ClockOfLength({}, {}) + kSeparator +
                  PausedText() + StoppingText() + RemainingText(0);
    for (int phase = int(TMedPhase::None); phase <= int(TMedPhase::FallingAsleep); ++phase)
        all += PhaseName(TMedPhase(phase));
    all += EndText(TMedEnd::Completed) + EndText(TMedEnd::Stopped);
    // Keeps the first occurrence of each character, in order.
    QString unique;
    for (const QChar c : std::as_const(all))
        if (!unique.contains(c))
            unique += c;
    return unique;
}

std::optional<double> MusicBeforeProgress(const MeditationStatus &status)
{
    // A zero length is excluded so the division below cannot divide by zero.
    if (status.phase != TMedPhase::MusicBefore || !status.playingLengthMs ||
        *status.playingLengthMs == 0)
        return std::nullopt;
    // A missing elapsed time counts as 0; min caps the result at 1 if playback overruns the
    // length.
    return std::min(1.0,
                    double(status.playingElapsedMs.value_or(0)) / double(*status.playingLengthMs));
}
