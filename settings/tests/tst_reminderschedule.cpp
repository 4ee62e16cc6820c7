// When the reminders come: the next one after a moment, and the one to show on waking, as a
// table of weekdays, time zones with and without summer time and the nights the clock changes;
// a zone the tz database does not know gives way to the system's and the reminder still comes.

#include "settings/ReminderSchedule.h"
#include "shell/TimeZoneFallback.h"
#include "shell/tests/ScopedTimeZone.h"

#include <QTest>
#include <QTimeZone>

namespace {

constexpr quint8 kMonday = 0x01, kWednesday = 0x04, kFriday = 0x10, kSunday = 0x40;

QTimeZone berlin()
{
    return QTimeZone("Europe/Berlin");
}
QTimeZone moscow()
{
    return QTimeZone("Europe/Moscow");
}

TReminder at(int hour, int minute, quint8 weekdays = TReminder::kEveryDay)
{
    TReminder reminder;
    reminder.minuteOfDay = hour * 60 + minute;
    reminder.weekdays = weekdays;
    return reminder;
}

// "2024-03-31 01:59" in `zone`.
QDateTime local(const char *text, const QTimeZone &zone)
{
    const QDateTime wall =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(wall.date(), wall.time(), zone);
}

QDateTime utc(const char *text)
{
    return local(text, QTimeZone::utc());
}

using Reminders = std::vector<TReminder>;

} // namespace

class TestReminderSchedule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nextReminder_data();
    void nextReminder();
    void dueReminder_data();
    void dueReminder();
    void theRepeatedHourComesOnce();
    void anUnknownZoneStillGivesTheReminder_data();
    void anUnknownZoneStillGivesTheReminder();
    void aMomentInAnUnknownZone();
};

void TestReminderSchedule::initTestCase()
{
    QVERIFY2(berlin().isValid() && moscow().isValid(), "the tz database is missing");
}

void TestReminderSchedule::nextReminder_data()
{
    QTest::addColumn<Reminders>("reminders");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("next"); // in UTC; invalid for none
    QTest::addColumn<int>("index");
    const QTimeZone b = berlin();
    const QTimeZone m = moscow();

    QTest::newRow("none") << Reminders{} << local("2024-05-06 08:00", b) << QDateTime() << -1;
    QTest::newRow("later today") << Reminders{at(9, 30)} << local("2024-05-06 08:00", b)
                                 << utc("2024-05-06 07:30") << 0;
    QTest::newRow("passed today: tomorrow")
        << Reminders{at(7, 0)} << local("2024-05-06 08:00", b) << utc("2024-05-07 05:00") << 0;
    QTest::newRow("exactly now: the next day")
        << Reminders{at(8, 0)} << local("2024-05-06 08:00", b) << utc("2024-05-07 06:00") << 0;
    // 2024-05-06 is a Monday.
    QTest::newRow("weekdays: Friday after Monday")
        << Reminders{at(7, 0, kFriday)} << local("2024-05-06 08:00", b) << utc("2024-05-10 05:00")
        << 0;
    QTest::newRow("weekdays: only Monday, passed: a week on")
        << Reminders{at(7, 0, kMonday)} << local("2024-05-06 08:00", b) << utc("2024-05-13 05:00")
        << 0;
    QTest::newRow("the earliest of several")
        << Reminders{at(20, 0, kMonday), at(7, 0, kWednesday), at(18, 0, kSunday)}
        << local("2024-05-06 21:00", b) << utc("2024-05-08 05:00") << 1;
    QTest::newRow("Sunday late to Monday")
        << Reminders{at(6, 0, kMonday)} << local("2024-05-05 23:59", b) << utc("2024-05-06 04:00")
        << 0;
    // Berlin: 2024-03-31 02:00 CET becomes 03:00 CEST; 2024-10-27 03:00 CEST becomes 02:00 CET.
    QTest::newRow("spring forward: 02:30 comes at the jump")
        << Reminders{at(2, 30)} << local("2024-03-31 00:00", b) << utc("2024-03-31 01:00") << 0;
    QTest::newRow("spring forward: 03:30 is an hour sooner")
        << Reminders{at(3, 30)} << local("2024-03-31 00:00", b) << utc("2024-03-31 01:30") << 0;
    QTest::newRow("spring forward: a day later in summer time")
        << Reminders{at(7, 0)} << local("2024-03-30 08:00", b) << utc("2024-03-31 05:00") << 0;
    QTest::newRow("fall back: 02:30 the first time")
        << Reminders{at(2, 30)} << local("2024-10-27 00:00", b) << utc("2024-10-27 00:30") << 0;
    QTest::newRow("fall back: after the first 02:30, tomorrow's")
        << Reminders{at(2, 30)} << utc("2024-10-27 00:31").toTimeZone(b) << utc("2024-10-28 01:30")
        << 0;
    QTest::newRow("fall back: a day later in winter time")
        << Reminders{at(7, 0)} << local("2024-10-26 08:00", b) << utc("2024-10-27 06:00") << 0;
    QTest::newRow("Moscow has no change: 02:30 on Berlin's night")
        << Reminders{at(2, 30)} << local("2024-03-31 00:00", m) << utc("2024-03-30 23:30") << 0;
    QTest::newRow("Moscow in autumn")
        << Reminders{at(7, 0)} << local("2024-10-26 08:00", m) << utc("2024-10-27 04:00") << 0;
}

void TestReminderSchedule::nextReminder()
{
    QFETCH(Reminders, reminders);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, next);
    QFETCH(int, index);
    const std::optional<TReminderMoment> found = NextReminder(reminders, now);
    QCOMPARE(found.has_value(), next.isValid());
    if (!found)
        return;
    QCOMPARE(found->at.toUTC(), next);
    QCOMPARE(found->index, qsizetype(index));
    // Shown in the zone it was asked in.
    QCOMPARE(found->at.timeZone(), now.timeZone());
}

void TestReminderSchedule::dueReminder_data()
{
    QTest::addColumn<Reminders>("reminders");
    QTest::addColumn<QDateTime>("since");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("due"); // in UTC; invalid for none
    const QTimeZone b = berlin();

    QTest::newRow("the timer at the moment")
        << Reminders{at(7, 0)} << local("2024-05-06 06:00", b) << local("2024-05-06 07:00", b)
        << utc("2024-05-06 05:00");
    QTest::newRow("not yet") << Reminders{at(7, 0)} << local("2024-05-06 06:00", b)
                             << local("2024-05-06 06:59", b) << QDateTime();
    QTest::newRow("woke 59 minutes late: shown")
        << Reminders{at(7, 0)} << local("2024-05-06 01:00", b) << local("2024-05-06 07:59", b)
        << utc("2024-05-06 05:00");
    QTest::newRow("woke an hour late: dropped")
        << Reminders{at(7, 0)} << local("2024-05-06 01:00", b) << local("2024-05-06 08:00", b)
        << QDateTime();
    QTest::newRow("shown already: not again") << Reminders{at(7, 0)} << local("2024-05-06 07:00", b)
                                              << local("2024-05-06 07:30", b) << QDateTime();
    QTest::newRow("two missed: the latest only")
        << Reminders{at(7, 0), at(7, 20)} << local("2024-05-06 01:00", b)
        << local("2024-05-06 07:40", b) << utc("2024-05-06 05:20");
    QTest::newRow("not on this weekday")
        << Reminders{at(7, 0, kSunday)} << local("2024-05-06 01:00", b)
        << local("2024-05-06 07:10", b) << QDateTime();
    QTest::newRow("missed across midnight")
        << Reminders{at(23, 50)} << local("2024-05-06 20:00", b) << local("2024-05-07 00:20", b)
        << utc("2024-05-06 21:50");
    QTest::newRow("woke in the skipped hour's jump")
        << Reminders{at(2, 30)} << local("2024-03-31 00:00", b) << local("2024-03-31 03:10", b)
        << utc("2024-03-31 01:00");
}

void TestReminderSchedule::dueReminder()
{
    QFETCH(Reminders, reminders);
    QFETCH(QDateTime, since);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, due);
    const std::optional<TReminderMoment> found = DueReminder(reminders, since, now);
    QCOMPARE(found.has_value(), due.isValid());
    if (found)
        QCOMPARE(found->at.toUTC(), due);
}

// Walked as the service walks it: from each shown reminder to the next, through the night the
// clock goes back. 02:30 is shown at the first 02:30 only, then on the next day.
void TestReminderSchedule::theRepeatedHourComesOnce()
{
    const Reminders reminders{at(2, 30)};
    QDateTime since = local("2024-10-27 00:00", berlin());
    QList<QDateTime> shown;
    for (int step = 0; step < 3; ++step) {
        const std::optional<TReminderMoment> next = NextReminder(reminders, since);
        QVERIFY(next);
        const QDateTime now = next->at;
        const std::optional<TReminderMoment> due = DueReminder(reminders, since, now);
        QVERIFY(due);
        shown << due->at.toUTC();
        since = now;
        // The second 02:30 (01:30 UTC) passes without a reminder.
        QVERIFY(!DueReminder(reminders, since, utc("2024-10-27 01:45").toTimeZone(berlin())));
    }
    QCOMPARE(shown, (QList<QDateTime>{utc("2024-10-27 00:30"), utc("2024-10-28 01:30"),
                                      utc("2024-10-29 01:30")}));
}

void TestReminderSchedule::anUnknownZoneStillGivesTheReminder_data()
{
    QTest::addColumn<QByteArray>("systemZone"); // TZ while the test runs; empty: as it was
    QTest::addColumn<QByteArray>("zone");       // the zone `now` carries; empty: local time
    QTest::addColumn<bool>("comes");

    QTest::newRow("known zone") << QByteArray() << QByteArrayLiteral("Europe/Berlin") << true;
    // A QDateTime in a zone that does not exist is itself invalid: nothing to go by.
    QTest::newRow("unknown QTimeZone")
        << QByteArray() << QByteArrayLiteral("Europe/Moskow") << false;
    // Local time stays valid while its timeZone() is not: this used to loop for ever.
    QTest::newRow("local time, TZ misspelt")
        << QByteArrayLiteral("Europe/Moskow") << QByteArray() << true;
    QTest::newRow("local time, TZ no zone at all")
        << QByteArrayLiteral("Nowhere") << QByteArray() << true;
    QTest::newRow("local time, TZ known")
        << QByteArrayLiteral("Europe/Berlin") << QByteArray() << true;
}

void TestReminderSchedule::anUnknownZoneStillGivesTheReminder()
{
    QFETCH(QByteArray, systemZone);
    QFETCH(QByteArray, zone);
    QFETCH(bool, comes);
    const ScopedTimeZone system(systemZone);
    const qint64 instant = utc("2024-05-06 06:00").toMSecsSinceEpoch();
    const QDateTime now = zone.isEmpty() ? QDateTime::fromMSecsSinceEpoch(instant)
                                         : QDateTime::fromMSecsSinceEpoch(instant, QTimeZone(zone));
    const Reminders reminders{at(7, 0)};

    const std::optional<TReminderMoment> next = NextReminder(reminders, now);
    QCOMPARE(next.has_value(), comes);
    if (!comes) {
        QVERIFY(!DueReminder(reminders, now.addDays(-1), now.addDays(1)));
        return;
    }
    // At 07:00 on the clock of a zone that works, within a day.
    QVERIFY(next->at.timeZone().isValid());
    QCOMPARE(next->at.toTimeZone(next->at.timeZone()).time(), QTime(7, 0));
    QVERIFY(next->at > now && now.secsTo(next->at) <= 24 * 60 * 60);
    const std::optional<TReminderMoment> due =
        DueReminder(reminders, next->at.addSecs(-60), next->at.addSecs(60));
    QVERIFY(due);
    QCOMPARE(due->at, next->at);
}

// A moment on a given day in a zone that does not exist still comes, at 07:00 in the zone the
// program falls back to; a day that does not exist has none.
void TestReminderSchedule::aMomentInAnUnknownZone()
{
    const QTimeZone unknown("Europe/Moskow");
    QVERIFY(!unknown.isValid());
    const QTimeZone instead = UsableTimeZone(unknown);
    QVERIFY(instead.isValid());
    const QDateTime moment = ReminderMomentOn(at(7, 0), QDate(2024, 5, 6), unknown);
    QCOMPARE(moment, QDateTime(QDate(2024, 5, 6), QTime(7, 0), instead));
    QVERIFY(!ReminderMomentOn(at(7, 0), QDate(), berlin()).isValid());
}

QTEST_GUILESS_MAIN(TestReminderSchedule)
#include "tst_reminderschedule.moc"
