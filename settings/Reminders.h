#pragma once

#include "shell/SettingsFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

// One daily reminder: a time of day, the weekdays it comes on and the saved practice it
// offers to start.
struct TReminder
{
    // Minutes after midnight, local time: 0..1439.
    int minuteOfDay = 8 * 60;
    // Bit 0 is Monday ... bit 6 Sunday; at least one is set.
    quint8 weekdays = kEveryDay;
    // The saved practice's name; empty: the settings as the window has them.
    QString practice;

    static constexpr quint8 kEveryDay = 0x7f;

    // Qt's day numbers: 1 is Monday, 7 Sunday.
    bool OnDay(int dayOfWeek) const
    {
        return dayOfWeek >= 1 && dayOfWeek <= 7 && (weekdays >> (dayOfWeek - 1)) & 1;
    }
    // "08:30".
    QString TimeText() const;
    // "пн, ср, пт", or "каждый день".
    QString DaysText() const;
    // The practice's name, or "текущие настройки".
    QString PracticeText() const;

    bool operator==(const TReminder &) const = default;
};

// The user's reminders in the order given, kept in reminders.bin beside the options file.
// Every change either applies whole or throws RangeError with a Russian text, changing nothing.
//
// reminders.bin, in the field encoding of the other settings files (shell/StreamHelper.h):
//   int32   version (1)
//   int32   count, 0..kMaxReminders
//   count times:
//     int32   minute of the day, 0..1439
//     int32   weekdays, 1..127 (bit 0 Monday ... bit 6 Sunday)
//     string  practice's name, 0..kMaxPracticeName units; empty for the current settings
// Nothing follows the last reminder.
class TReminderList
{
public:
    static constexpr qint32 kVersion = 1;
    static constexpr qint32 kMaxReminders = 100;
    static constexpr qint32 kMaxPracticeName = 100;
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    const std::vector<TReminder> &Items() const { return m_items; }
    qsizetype Count() const { return qsizetype(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const TReminder &at(qsizetype index) const;

    void Add(const TReminder &reminder);
    void Replace(qsizetype index, const TReminder &reminder);
    void Remove(qsizetype index);

    // Replaces the whole list with the file's; a damaged file throws and changes nothing.
    void LoadFromBytes(const QByteArray &content);
    void LoadFromFile(const QString &fileName);
    QByteArray ToBytes() const;
    // Atomic and checked: a failed save throws FileError and leaves the old file whole.
    void SaveToFile(const QString &fileName) const;

    bool operator==(const TReminderList &) const = default;

private:
    void CheckIndex(qsizetype index) const;
    void ReadFrom(QIODevice &device);

    std::vector<TReminder> m_items;
};

// Refuses a reminder no list may hold, with a Russian text.
void CheckReminder(const TReminder &reminder);

// Start-up's reading of reminders.bin: missing is an empty list said nothing of; damaged is
// reported, copied aside, and no reminder comes until the user changes them.
TSettingsFileLoad LoadRemindersAtStartUp(TReminderList &reminders, const QString &fileName);
