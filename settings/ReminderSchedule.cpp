#include "settings/ReminderSchedule.h"

#include "shell/TimeZoneFallback.h"

#include <QTimeZone>

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

QDateTime Utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

// The reminders of `days` days from `first`, whichever `keep` keeps. Counted, not compared:
// an invalid date never ends a loop that waits for it to pass another.
template <typename Keep>
std::optional<TReminderMoment> Scan(const std::vector<TReminder> &reminders, QDate first, int days,
                                    const QTimeZone &zone, Keep keep)
{
    std::optional<TReminderMoment> best;
    if (!first.isValid())
        return best;
    for (int offset = 0; offset < days; ++offset) {
        const QDate day = first.addDays(offset);
        for (size_t i = 0; i < reminders.size(); ++i) {
            if (!reminders[i].OnDay(day.dayOfWeek()))
                continue;
            const TReminderMoment moment{ReminderMomentOn(reminders[i], day, zone), qsizetype(i)};
            if (moment.at.isValid() && keep(moment, best))
                best = moment;
        }
    }
    return best;
}

} // namespace

QTimeZone ReminderZone(const QDateTime &now)
{
    return UsableTimeZone(now.timeZone());
}

QDateTime ReminderMomentOn(const TReminder &reminder, QDate day, const QTimeZone &givenZone)
{
    if (!day.isValid())
        return QDateTime();
    const QTimeZone zone = UsableTimeZone(givenZone);
    // The wall-clock time read as if it were UTC; the zone's offsets a day either side are
    // the only ones it can have.
    const qint64 wall = QDateTime(day, QTime(reminder.minuteOfDay / 60, reminder.minuteOfDay % 60),
                                  QTimeZone::utc())
                            .toMSecsSinceEpoch();
    const int before = zone.offsetFromUtc(Utc(wall - kDayMs));
    const int after = zone.offsetFromUtc(Utc(wall + kDayMs));
    std::optional<qint64> earliest;
    for (const int offset : {before, after}) {
        const qint64 instant = wall - qint64(offset) * 1000;
        if (zone.offsetFromUtc(Utc(instant)) == offset && (!earliest || instant < *earliest))
            earliest = instant;
    }
    if (earliest)
        return Utc(*earliest).toTimeZone(zone);
    // The time was skipped: the clock jumped over it at the zone's last change before it.
    const QDateTime jump = zone.previousTransition(Utc(wall - qint64(before) * 1000)).atUtc;
    if (jump.isValid())
        return jump.toTimeZone(zone);
    // A zone whose offsets contradict themselves: the day before's offset, so that it still comes.
    return Utc(wall - qint64(before) * 1000).toTimeZone(zone);
}

std::optional<TReminderMoment> NextReminder(const std::vector<TReminder> &reminders,
                                            const QDateTime &now)
{
    const QTimeZone zone = ReminderZone(now);
    const QDate today = now.toTimeZone(zone).date();
    // A week and a day reach every weekday's next time.
    return Scan(reminders, today.addDays(-1), 10, zone,
                [&now](const TReminderMoment &moment, const std::optional<TReminderMoment> &best) {
                    return moment.at > now && (!best || moment.at < best->at);
                });
}

std::optional<TReminderMoment> DueReminder(const std::vector<TReminder> &reminders,
                                           const QDateTime &since, const QDateTime &now)
{
    const QTimeZone zone = ReminderZone(now);
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime oldest = now.addMSecs(-kLatestReminderMs);
    return Scan(reminders, today.addDays(-1), 3, zone,
                [&](const TReminderMoment &moment, const std::optional<TReminderMoment> &best) {
                    return moment.at > since && moment.at <= now && moment.at > oldest &&
                           (!best || moment.at > best->at);
                });
}
