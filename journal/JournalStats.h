#pragma once

#include "journal/JournalEntry.h"

#include <QDate>
#include <array>
#include <vector>

// What the journal's window shows above the list: totals, streaks and the minutes of each
// of the last 30 days. A meditation belongs to the day on which it started in its own
// local time, where a day begins at the user's hour (dayStartMinutes after midnight): with
// 4:00, a sitting at 01:30 counts for the day before.
struct JournalTotals
{
    qint64 count = 0;
    qint64 seconds = 0;
};

struct JournalStats
{
    static constexpr int kChartDays = 30;

    JournalTotals week;  // from this Monday
    JournalTotals month; // from the 1st
    JournalTotals allTime;
    // Days in a row with at least one meditation, ending today, or yesterday while today
    // has none yet (the day is not lost before it is over).
    int currentStreak = 0;
    int longestStreak = 0;
    int daysOfLastSeven = 0; // today and the six days before it
    // Minutes meditated on each day, the oldest first; the last one is today.
    std::array<double, kChartDays> minutesPerDay{};
    qint64 todaySeconds = 0;
};

// The meditations of one day.
struct JournalDayTotal
{
    QDate day;
    qint64 count = 0;
    qint64 seconds = 0;
};

// From every day's totals, each day once, in any order: a journal of a million meditations
// gives them through one SQL aggregate instead of a million rows.
JournalStats ComputeJournalStats(const std::vector<JournalDayTotal> &days, const QDate &today);
JournalStats ComputeJournalStats(const std::vector<JournalEntry> &entries, const QDate &today,
                                 int dayStartMinutes = 0);

// The day a moment belongs to: its date in its own offset, or the date before while its
// time is earlier than the day's start.
QDate JournalDayOf(const QDateTime &moment, int dayStartMinutes);
QDate JournalDay(const JournalEntry &entry, int dayStartMinutes = 0);

// The minutes of each day of `year`, 1 January first (365 or 366 of them).
std::vector<double> MinutesOfYear(const std::vector<JournalDayTotal> &days, int year);
