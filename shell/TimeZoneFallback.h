#pragma once

#include <QString>
#include <QTimeZone>

// A time zone the tz database does not know (a misspelt TZ such as "Europe/Moskow", a broken
// entry) still has to give local times: the reminders are reckoned in a zone that works.

// `zone` when it is valid; otherwise the zone /etc/localtime names, or UTC when that is
// unknown too.
QTimeZone UsableTimeZone(const QTimeZone &zone);

// The zone the system names (TZ first, then /etc/localtime), known or not: for messages.
QString SystemTimeZoneName();
