#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// How the journal counts the user's days, kept in a file of its own beside the journal
// (older versions never see it). JSON, so that a later version may add keys; this one
// keeps the keys it does not know and writes them back as they were.
struct JournalSettings
{
    // A day begins at this many minutes after midnight: with 4:00, a sitting at 01:30
    // still counts for the day before, so a late night does not break a streak.
    int dayStartMinutes = 4 * 60;
    bool showStreak = true;
    int dailyGoalMinutes = 0; // 0: no goal
    QJsonObject laterKeys;    // what a later version wrote

    static constexpr int kLatestDayStartMinutes = 12 * 60;
    static constexpr int kLargestDailyGoalMinutes = 24 * 60;
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    static QString FileName() { return QStringLiteral("journal-settings.json"); }
    // The file beside the journal in `journalFolder`.
    static QString PathIn(const QString &journalFolder);

    // Throws StreamError or RangeError with a Russian text, and then changes nothing.
    void LoadFromBytes(const QByteArray &content);
    QByteArray ToBytes() const;
    // Atomic and checked: throws FileError and leaves the old file as it was.
    void SaveToFile(const QString &fileName) const;

    bool operator==(const JournalSettings &) const = default;
};

struct TSettingsFileLoad;

// Reads the file in `journalFolder` into `settings` as the program's other files are read
// at start-up: a missing file keeps the defaults silently; a damaged one keeps them too,
// is copied aside as NAME.bak, and the returned text says so.
TSettingsFileLoad LoadJournalSettings(const QString &journalFolder, JournalSettings &settings);
