#pragma once

#include "settings/Reminders.h"

#include <QDateTime>
#include <optional>
#include <vector>

// When the reminders come, as pure functions of the list and the moment asked about. The
// time zone is the one `now` carries; a reminder's time is the wall clock's in that zone on
// the local calendar day. A zone the tz database does not know gives way to the system's
// (see UsableTimeZone), so the reminders still come; an invalid `now` has none.
//
// The clock changes: on the night the clock jumps forward, a time in the skipped hour comes at
// the moment of the jump (02:30 in Berlin on the last Sunday of March comes at 03:00 summer
// time); on the night it goes back, a time in the repeated hour comes once, the first time
// the clock shows it.

struct TReminderMoment
{
    QDateTime at;
    // Which reminder of the list.
    qsizetype index = -1;

    bool operator==(const TReminderMoment &) const = default;
};

// How late a reminder may still be shown: one missed while the machine slept longer than this
// is dropped.
inline constexpr qint64 kLatestReminderMs = 60 * 60 * 1000;

// The first reminder strictly after `now`; nothing when the list is empty.
std::optional<TReminderMoment> NextReminder(const std::vector<TReminder> &reminders,
                                            const QDateTime &now);

// The reminder to show now: the latest whose moment fell after `since` and not after `now`,
// if it is less than an hour late. `since` is the moment the previous look was taken, so each
// reminder is shown at most once.
std::optional<TReminderMoment> DueReminder(const std::vector<TReminder> &reminders,
                                           const QDateTime &since, const QDateTime &now);

// The moment `reminder` comes on `day`, in `zone` (the rules above); invalid for an invalid day.
QDateTime ReminderMomentOn(const TReminder &reminder, QDate day, const QTimeZone &zone);

// The zone the reminders of `now` are reckoned in: its own, or the system's when it has none
// that works.
QTimeZone ReminderZone(const QDateTime &now);
