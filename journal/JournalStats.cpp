/*
 * Turns per-day totals into the window's statistics: sums for the week, the month and all time,
 * today's seconds, a 30-day chart, the current and longest streaks, and the practised days of the
 * last seven. Entries can first be grouped into days, each placed by its start and the user's day
 * start. Day totals also give the minutes of each day of a year.
 */
#include "journal/JournalStats.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

void add(JournalTotals &totals, const JournalDayTotal &day)
{
    totals.count += day.count;
    totals.seconds += day.seconds;
}

// The length of the run of consecutive days that ends on `last`.
int runEndingOn(const std::set<QDate> &days, QDate last)
{
    int run = 0;
    // An invalid date is its own day before: counted, it would never end the run.
    while (last.isValid() && days.contains(last)) {
        ++run;
        last = last.addDays(-1);
    }
    return run;
}

int longestRun(const std::set<QDate> &days)
{
    int longest = 0;
    int run = 0;
    QDate previous;
    for (const QDate &day : days) {
        // The set yields dates in order, so a run grows only when a date follows the one before.
        // March 1, 2, 3 and 5 give runs 1, 2, 3, 1, and the longest is 3.
        run = previous.isValid() && previous.addDays(1) == day ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = day;
    }
    return longest;
}

} // namespace

QDate JournalDayOf(const QDateTime &moment, int dayStartMinutes)
{
    const QDate date = moment.date();
    // With a 240-minute day start, 01:30 is 5 400 000 ms, below 14 400 000, so it counts for the
    // date before; 04:00 exactly counts for its own date.
    return moment.time().msecsSinceStartOfDay() < dayStartMinutes * 60'000 ? date.addDays(-1)
                                                                           : date;
}

QDate JournalDay(const JournalEntry &entry, int dayStartMinutes)
{
    return JournalDayOf(entry.start, dayStartMinutes);
}

std::vector<double> MinutesOfYear(const std::vector<JournalDayTotal> &days, int year)
{
    const QDate first(year, 1, 1);
    std::vector<double> minutes(std::size_t(first.daysInYear()), 0.0);
    for (const JournalDayTotal &day : days)
        if (day.day.year() == year)
            minutes[std::size_t(first.daysTo(day.day))] += double(day.seconds) / 60.0;
    return minutes;
}

JournalStats ComputeJournalStats(const std::vector<JournalDayTotal> &days, const QDate &today)
{
    JournalStats stats;
    // dayOfWeek is 1 on Monday, so on a Wednesday this steps back two days.
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    const QDate monthStart(today.year(), today.month(), 1);
    // The chart starts 29 days before today, so today lands in slot 29, the last.
    const QDate chartStart = today.addDays(1 - JournalStats::kChartDays);
    std::set<QDate> practised;
    for (const JournalDayTotal &day : days) {
        add(stats.allTime, day);
        // Dates after today (a clock that was set back) count in the totals of all time only.
        if (day.day > today || day.count == 0)
            continue;
        if (day.day >= weekStart)
            add(stats.week, day);
        if (day.day >= monthStart)
            add(stats.month, day);
        // Days without meditations were skipped above, so the set holds only practised days.
        practised.insert(day.day);
        if (day.day == today)
            stats.todaySeconds += day.seconds;
        if (day.day >= chartStart)
            stats.minutesPerDay[std::size_t(chartStart.daysTo(day.day))] =
                double(day.seconds) / 60.0;
    }
    stats.currentStreak = runEndingOn(practised, today);
    // With no sitting today yet, a run up to yesterday is still current.
    if (stats.currentStreak == 0)
        stats.currentStreak = runEndingOn(practised, today.addDays(-1));
    stats.longestStreak = longestRun(practised);
    for (int i = 0; i < 7; ++i)
        stats.daysOfLastSeven += practised.contains(today.addDays(-i)) ? 1 : 0;
    return stats;
}

JournalStats ComputeJournalStats(const std::vector<JournalEntry> &entries, const QDate &today,
                                 int dayStartMinutes)
{
    std::map<QDate, JournalDayTotal> perDay;
    for (const JournalEntry &entry : entries) {
        const QDate date = JournalDay(entry, dayStartMinutes);
        // operator[] makes an empty total the first time a date is met; the map then gives the
        // days sorted by date.
        JournalDayTotal &day = perDay[date];
        day.day = date;
        ++day.count;
        day.seconds += entry.meditatedSeconds;
    }
    std::vector<JournalDayTotal> days;
    days.reserve(perDay.size());
    for (const auto &[date, day] : perDay)
        days.push_back(day);
    return ComputeJournalStats(days, today);
}
