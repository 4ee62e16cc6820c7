// The journal's own settings file: what it keeps, and how a damaged one is handled.
#include "journal/JournalSettings.h"
#include "shell/SettingsFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Succeeds only when the file opens, every byte is written and the flush succeeds. An empty array
// writes 0 of 0 bytes, so the "empty" row gets an empty file, not a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A missing or unreadable file reads as an empty array, so callers compare bytes without checking
// the open separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestJournalSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileKeepsTheDefaultsSilently()
    {
        QTemporaryDir folder;
        JournalSettings settings;
        const TSettingsFileLoad load = LoadJournalSettings(folder.path(), settings);
        QVERIFY(!load.fromFile);
        QVERIFY(load.message.isEmpty());
        QCOMPARE(settings, JournalSettings{});
        // 240 minutes after midnight is 04:00, the same day start the stats tests use as their
        // default.
        QCOMPARE(settings.dayStartMinutes, 240);
    }

    // What a later version adds is written back as it was.
    void savedAndReadBackWithLaterKeys()
    {
        QTemporaryDir folder;
        const QString path = JournalSettings::PathIn(folder.path());
        QVERIFY(
            writeFile(path, R"({"dayStartMinutes": 90, "showStreak": false, "dailyGoalMinutes": 20,
                                    "reminderTone": "bell"})"));
        JournalSettings settings;
        QVERIFY(LoadJournalSettings(folder.path(), settings).fromFile);
        QCOMPARE(settings.dayStartMinutes, 90);
        QCOMPARE(settings.showStreak, false);
        QCOMPARE(settings.dailyGoalMinutes, 20);
        // Only this field changes before saving. The saved file should then hold the new goal of
        // 30 beside the untouched "reminderTone": "bell".
        settings.dailyGoalMinutes = 30;
        settings.SaveToFile(path);
        const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
        QCOMPARE(saved.value(QStringLiteral("reminderTone")).toString(), QStringLiteral("bell"));
        QCOMPARE(saved.value(QStringLiteral("dailyGoalMinutes")).toInt(), 30);
        JournalSettings again;
        QVERIFY(LoadJournalSettings(folder.path(), again).fromFile);
        // A second load of the saved file must give back every field equal to the struct that was
        // saved.
        QCOMPARE(again, settings);
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        // Each row pairs bad content with a fragment the load message must contain. The fragments
        // are matched as substrings, so they must follow the loader's wording exactly.
        QTest::newRow("not JSON") << QByteArray("{\"dayStartMinutes\": 2")
                                  << QStringLiteral("не объект JSON");
        QTest::newRow("an array") << QByteArray("[1, 2]") << QStringLiteral("не объект JSON");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("не объект JSON");
        // 721 is one past the 720-minute (noon) bound, so the range message is expected rather
        // than a type message.
        QTest::newRow("day start past noon")
            << QByteArray(R"({"dayStartMinutes": 721})") << QStringLiteral("от 0 до 720");
        QTest::newRow("negative goal")
            << QByteArray(R"({"dailyGoalMinutes": -5})") << QStringLiteral("от 0 до 1440");
        QTest::newRow("fractional minutes")
            << QByteArray(R"({"dayStartMinutes": 1.5})") << QStringLiteral("целое число");
        // 1e300 is a JSON number far beyond int, and it is reported as out of range, not as a
        // non-integer.
        QTest::newRow("far too large a number")
            << QByteArray(R"({"dailyGoalMinutes": 1e300})") << QStringLiteral("от 0 до 1440");
        QTest::newRow("text for a number")
            << QByteArray(R"({"dailyGoalMinutes": "20"})") << QStringLiteral("целое число");
        QTest::newRow("number for yes or no")
            << QByteArray(R"({"showStreak": 1})") << QStringLiteral("true или false");
        // One space over kMaxFileBytes must be refused for its size, though the spaces alone would
        // also fail as JSON.
        QTest::newRow("too large") << QByteArray(JournalSettings::kMaxFileBytes + 1, ' ')
                                   << QStringLiteral("слишком велик");
    }
    // Reported with the file's name; the defaults stay and the file is kept as NAME.bak
    // byte for byte before any save replaces it.
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        QTemporaryDir folder;
        const QString path = JournalSettings::PathIn(folder.path());
        QVERIFY(writeFile(path, content));
        JournalSettings settings;
        // A non-default value set before the load shows that a damaged file leaves the caller's
        // values as they were.
        settings.dailyGoalMinutes = 15;
        const TSettingsFileLoad load = LoadJournalSettings(folder.path(), settings);
        QVERIFY(!load.fromFile);
        QVERIFY2(load.message.contains(told), qPrintable(load.message));
        QVERIFY(load.message.contains(JournalSettings::FileName()));
        QVERIFY(load.message.contains(QStringLiteral("Копия файла сохранена")));
        QCOMPARE(settings.dailyGoalMinutes, 15);
        // The backup must match the written bytes exactly, including the zero-length file of the
        // "empty" row.
        QCOMPARE(readFile(path + QStringLiteral(".bak")), content);
    }
};

QTEST_GUILESS_MAIN(TestJournalSettings)
#include "tst_journalsettings.moc"
