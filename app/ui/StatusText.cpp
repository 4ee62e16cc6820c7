#include "app/ui/StatusText.h"

#include "player/ProgressFormat.h"

#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral(" · ");

QString PhaseName(TMedPhase phase)
{
    switch (phase) {
    case TMedPhase::None:
        break;
    case TMedPhase::MusicBefore:
        return QStringLiteral("Музыка перед медитацией");
    case TMedPhase::Preparation:
        return QStringLiteral("Подготовка");
    case TMedPhase::Introduction:
        return QStringLiteral("Вступление");
    case TMedPhase::Meditation:
        return QStringLiteral("Медитация");
    case TMedPhase::Closing:
        return QStringLiteral("Завершение");
    case TMedPhase::MusicAfter:
        return QStringLiteral("Музыка после медитации");
    case TMedPhase::FallingAsleep:
        return QStringLiteral("Фон после медитации");
    }
    return QString();
}

QString EndText(TMedEnd end)
{
    return end == TMedEnd::Completed ? QStringLiteral("Медитация завершена")
                                     : QStringLiteral("Медитация остановлена");
}

const QString kPaused = QStringLiteral("Пауза");
const QString kStopping = QStringLiteral("Остановка…");

QString PlayingText(const MeditationStatus &status)
{
    const QString name = PhaseName(status.phase);
    const QString time = TimeInPartText(status);
    return time.isEmpty() ? name : name + kSeparator + time;
}

} // namespace

QString TimeInPartText(const MeditationStatus &status)
{
    if (status.phase == TMedPhase::Meditation && status.unended)
        return QStringLiteral("прошло ") + ClockText(status.elapsedMs);
    if (status.phase == TMedPhase::Meditation && status.lengthMs > 0)
        return FormatRemainingTime(
            qint64(status.lengthMs - std::min(status.elapsedMs, status.lengthMs)));
    if (status.playingLengthMs && status.playingElapsedMs) {
        const quint64 length = *status.playingLengthMs;
        return ClockText(std::min(*status.playingElapsedMs, length)) + QStringLiteral(" из ") +
               ClockText(length + 500);
    }
    return QString();
}

QString PartText(const MeditationStatus &status)
{
    if (status.state == TPlayerState::Playing)
        return PhaseName(status.phase);
    return StatusText(status);
}

QString StatusWithPractice(const QString &practice, const QString &status)
{
    if (practice.isEmpty())
        return status;
    if (status.isEmpty())
        return QStringLiteral("Практика «%1»").arg(practice);
    return QStringLiteral("%1 — %2").arg(practice, status);
}

QString ClockText(quint64 ms)
{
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
        return kPaused;
    case TPlayerState::Stopping:
        return kStopping;
    case TPlayerState::Playing:
        return PlayingText(status);
    }
    return QString();
}

QStringList WidestStatusTexts()
{
    const QString longClock = QStringLiteral(" · 9:59:59 из 9:59:59");
    return {
        PhaseName(TMedPhase::MusicBefore) + longClock, PhaseName(TMedPhase::MusicAfter) + longClock,
        PhaseName(TMedPhase::Meditation) + kSeparator + FormatRemainingTime(qint64(999) * 60'000),
        EndText(TMedEnd::Stopped), EndText(TMedEnd::Completed)};
}

QString StatusTextCharacters()
{
    QString all = QStringLiteral("0123456789: из") + kSeparator + kPaused + kStopping +
                  FormatRemainingTime(0);
    for (int phase = int(TMedPhase::None); phase <= int(TMedPhase::FallingAsleep); ++phase)
        all += PhaseName(TMedPhase(phase));
    all += EndText(TMedEnd::Completed) + EndText(TMedEnd::Stopped);
    QString unique;
    for (const QChar c : std::as_const(all))
        if (!unique.contains(c))
            unique += c;
    return unique;
}

std::optional<double> MusicBeforeProgress(const MeditationStatus &status)
{
    if (status.phase != TMedPhase::MusicBefore || !status.playingLengthMs ||
        *status.playingLengthMs == 0)
        return std::nullopt;
    return std::min(1.0,
                    double(status.playingElapsedMs.value_or(0)) / double(*status.playingLengthMs));
}
