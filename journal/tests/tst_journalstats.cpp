// Totals, streaks and the chart's days, counted on local start dates around a fixed today.
#include "JournalTestTools.h"
#include "journal/JournalStats.h"
#include "journal/PracticeJournal.h"

#include <QTemporaryDir>
#include <QTest>
#include <numeric>

namespace {

// Wednesday 16 December 2026.
const QDate kToday(2026, 12, 16);

// One meditation of `minutes` on each day given as days before today, at 07:30 in UTC+3.
std::vector<JournalEntry> meditationsOn(const QList<int> &daysAgo, int minutes = 20)
{
    std::vector<JournalEntry> entries;
    for (int ago : daysAgo)
        entries.push_back(
            EntryAt(QDateTime(kToday.addDays(-ago), QTime(7, 30), Qt::OffsetFromUTC, 3 * 3600),
                    minutes * 60));
    return entries;
}

} // namespace

class TestJournalStats : public QObject
{
    Q_OBJECT

private slots:
    void streaks_data()
    {
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("ofSeven");
        QTest::newRow("no meditation") << QList<int>{} << 0 << 0 << 0;
        QTest::newRow("today only") << QList<int>{0} << 1 << 1 << 1;
        QTest::newRow("yesterday keeps the streak while today is open")
            << QList<int>{1, 2, 3} << 3 << 3 << 3;
        QTest::newRow("the day before yesterday has ended it") << QList<int>{2, 3} << 0 << 2 << 2;
        QTest::newRow("two a day count as one day") << QList<int>{0, 0, 1} << 2 << 2 << 2;
        QTest::newRow("one missed day: not zero of seven")
            << QList<int>{0, 1, 2, 4, 5, 6} << 3 << 3 << 6;
        QTest::newRow("longest in the past") << QList<int>{0, 10, 11, 12, 13, 14} << 1 << 5 << 1;
        QTest::newRow("the eighth day back is outside the seven")
            << QList<int>{7, 8} << 0 << 2 << 0;
    }
    void streaks()
    {
        QFETCH(QList<int>, daysAgo);
        QFETCH(int, current);
        QFETCH(int, longest);
        QFETCH(int, ofSeven);
        const JournalStats stats = ComputeJournalStats(meditationsOn(daysAgo), kToday);
        QCOMPARE(stats.currentStreak, current);
        QCOMPARE(stats.longestStreak, longest);
        QCOMPARE(stats.daysOfLastSeven, ofSeven);
    }

    // The week starts on Monday 14 December, the month on the 1st; a meditation's day is
    // its local date where it was recorded, not the date in UTC.
    void totalsOfWeekMonthAndAllTime()
    {
        std::vector<JournalEntry> entries = meditationsOn({0, 2, 3, 15, 16, 40}, 30);
        // 00:30 on Monday in UTC+3 is still Sunday in UTC.
        entries.push_back(EntryAt(
            QDateTime(QDate(2026, 12, 14), QTime(0, 30), Qt::OffsetFromUTC, 3 * 3600), 3600));
        // 23:30 on Sunday 13 December in UTC-5 is Monday in UTC.
        entries.push_back(EntryAt(
            QDateTime(QDate(2026, 12, 13), QTime(23, 30), Qt::OffsetFromUTC, -5 * 3600), 600));
        const JournalStats stats = ComputeJournalStats(entries, kToday);
        QCOMPARE(stats.week.count, 3);
        QCOMPARE(stats.week.seconds, 2 * 1800 + 3600);
        QCOMPARE(stats.month.count, 6); // today, 14th, 13th twice, 1st; not 30 November or earlier
        QCOMPARE(stats.month.seconds, 4 * 1800 + 3600 + 600);
        QCOMPARE(stats.allTime.count, 8);
        QCOMPARE(stats.allTime.seconds, 6 * 1800 + 3600 + 600);
    }

    // The chart's last bar is today and its first is 29 days back; older days, and days
    // after today, are not in it.
    void chartMinutesPerDay()
    {
        std::vector<JournalEntry> entries = meditationsOn({0, 0, 29, 30}, 15);
        entries.push_back(
            EntryAt(QDateTime(kToday.addDays(3), QTime(8, 0), Qt::OffsetFromUTC, 3 * 3600), 900));
        entries.push_back(
            EntryAt(QDateTime(kToday.addDays(-5), QTime(8, 0), Qt::OffsetFromUTC, 3 * 3600), 90));
        const JournalStats stats = ComputeJournalStats(entries, kToday);
        QCOMPARE(stats.minutesPerDay.back(), 30.0);
        QCOMPARE(stats.minutesPerDay.front(), 15.0);
        QCOMPARE(stats.minutesPerDay[JournalStats::kChartDays - 1 - 5], 1.5);
        double total = 0;
        for (double minutes : stats.minutesPerDay)
            total += minutes;
        QCOMPARE(total, 46.5);
        QCOMPARE(stats.allTime.count, 6);
        QCOMPARE(stats.currentStreak, 1);
        QCOMPARE(stats.todaySeconds, 1800);
    }

    // Whether a sitting counts for its date or the day before, by the day's start: in the
    // streak, in the chart and in today's total, counted here and by the journal's SQL.
    // Besides it, one sitting in the evening of the 14th.
    void dayBoundary_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("dayStart");
        QTest::addColumn<int>("daysAgo");
        const auto at = [](int day, QTime time, int offsetHours = 3) {
            return QDateTime(QDate(2026, 12, day), time, Qt::OffsetFromUTC, offsetHours * 3600);
        };
        QTest::newRow("01:30 counts for the day before") << at(16, QTime(1, 30)) << 240 << 1;
        QTest::newRow("03:59:59 still the day before") << at(16, QTime(3, 59, 59)) << 240 << 1;
        QTest::newRow("04:00 counts for its day") << at(16, QTime(4, 0)) << 240 << 0;
        QTest::newRow("the day's start in the sitting's own offset")
            << at(16, QTime(1, 30), -5) << 240 << 1;
        QTest::newRow("0:00: 01:30 is today") << at(16, QTime(1, 30)) << 0 << 0;
        QTest::newRow("0:00: midnight is today") << at(16, QTime(0, 0)) << 0 << 0;
        QTest::newRow("0:00: 23:59 is yesterday") << at(15, QTime(23, 59)) << 0 << 1;
        QTest::newRow("12:00: 11:59 is the day before") << at(16, QTime(11, 59)) << 720 << 1;
        QTest::newRow("a sitting after midnight on the 15th joins the 14th")
            << at(15, QTime(2, 0)) << 240 << 2;
    }
    void dayBoundary()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, dayStart);
        QFETCH(int, daysAgo);
        const std::vector<JournalEntry> entries{
            EntryAt(start, 1200),
            EntryAt(QDateTime(QDate(2026, 12, 14), QTime(20, 0), Qt::OffsetFromUTC, 3 * 3600),
                    600)};
        QTemporaryDir folder;
        PracticeJournal journal(folder.path());
        int added = 0;
        QVERIFY(journal.Merge(entries, added).ok());
        std::vector<qint64> ids;
        std::vector<JournalDayTotal> days;
        QVERIFY(
            journal.LoadOrder(PracticeJournal::SortKey::Start, false, ids, &days, dayStart).ok());

        const int streaks[] = {1, 2, 0}; // today alone; the 15th and the 14th; the 14th alone
        for (const JournalStats &stats :
             {ComputeJournalStats(entries, kToday, dayStart), ComputeJournalStats(days, kToday)}) {
            QCOMPARE(JournalDay(entries.front(), dayStart), kToday.addDays(-daysAgo));
            QCOMPARE(stats.minutesPerDay[std::size_t(JournalStats::kChartDays - 1 - daysAgo)],
                     daysAgo == 2 ? 30.0 : 20.0);
            QCOMPARE(stats.todaySeconds, daysAgo == 0 ? 1200 : 0);
            QCOMPARE(stats.currentStreak, streaks[daysAgo]);
        }
    }

    void todayBeginsAtTheDayStart()
    {
        const QDateTime early(kToday, QTime(3, 0));
        QCOMPARE(JournalDayOf(early, 240), kToday.addDays(-1));
        QCOMPARE(JournalDayOf(early, 0), kToday);
        QCOMPARE(JournalDayOf(early, 180), kToday);
    }

    // 2024 has 366 days: 29 February is the 60th, and a sitting on the last day of the year
    // is in the last place.
    void minutesOfALeapYear()
    {
        const std::vector<JournalDayTotal> days{{QDate(2024, 2, 29), 1, 600},
                                                {QDate(2024, 12, 31), 2, 1800},
                                                {QDate(2025, 1, 1), 1, 6000},
                                                {QDate(2023, 12, 31), 1, 6000}};
        const std::vector<double> minutes = MinutesOfYear(days, 2024);
        QCOMPARE(minutes.size(), std::size_t(366));
        QCOMPARE(minutes[59], 10.0);
        QCOMPARE(minutes[365], 30.0);
        QCOMPARE(std::accumulate(minutes.begin(), minutes.end(), 0.0), 40.0);
        QCOMPARE(MinutesOfYear(days, 2023).size(), std::size_t(365));
    }

    // A day with no date (a damaged row) and a today with none: counted once, no streak, and
    // the count of a run ends.
    void aDayWithoutADateEndsTheStreak()
    {
        const std::vector<JournalDayTotal> days{{QDate(), 1, 60}, {kToday, 1, 120}};
        const JournalStats stats = ComputeJournalStats(days, QDate());
        QCOMPARE(stats.allTime.count, 2);
        QCOMPARE(stats.currentStreak, 0);
    }
};

QTEST_GUILESS_MAIN(TestJournalStats)
#include "tst_journalstats.moc"
