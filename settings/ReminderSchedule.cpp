#include "settings/ReminderSchedule.h"

#include <QTimeZone>

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

QDateTime Utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

// The reminders of the days from `first` to `last`, whichever `take` keeps.
template <typename Keep>
std::optional<TReminderMoment> Scan(const std::vector<TReminder> &reminders, QDate first, QDate last,
                                    const QTimeZone &zone, Keep keep)
{
    std::optional<TReminderMoment> best;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        for (size_t i = 0; i < reminders.size(); ++i) {
            if (!reminders[i].OnDay(day.dayOfWeek()))
                continue;
            const TReminderMoment moment{ReminderMomentOn(reminders[i], day, zone), qsizetype(i)};
            if (keep(moment, best))
                best = moment;
        }
    }
    return best;
}

} // namespace

QDateTime ReminderMomentOn(const TReminder &reminder, QDate day, const QTimeZone &zone)
{
    // The wall-clock time read as if it were UTC; the zone's offsets a day either side are
    // the only ones it can have.
    const qint64 wall = QDateTime(day, QTime(reminder.minuteOfDay / 60, reminder.minuteOfDay % 60), QTimeZone::utc())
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
    return zone.previousTransition(Utc(wall - qint64(before) * 1000)).atUtc.toTimeZone(zone);
}

std::optional<TReminderMoment> NextReminder(const std::vector<TReminder> &reminders, const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    // A week and a day reach every weekday's next time.
    return Scan(reminders, today.addDays(-1), today.addDays(8), zone,
                [&now](const TReminderMoment &moment, const std::optional<TReminderMoment> &best) {
                    return moment.at > now && (!best || moment.at < best->at);
                });
}

std::optional<TReminderMoment> DueReminder(const std::vector<TReminder> &reminders, const QDateTime &since,
                                           const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime oldest = now.addMSecs(-kLatestReminderMs);
    return Scan(reminders, today.addDays(-1), today.addDays(1), zone,
                [&](const TReminderMoment &moment, const std::optional<TReminderMoment> &best) {
                    return moment.at > since && moment.at <= now && moment.at > oldest
                           && (!best || moment.at > best->at);
                });
}
