// The reminders file: its bytes, what damage is refused with, start-up's handling of a
// damaged file, and the list's own rules.

#include "settings/Reminders.h"
#include "shell/Errors.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// minuteOfDay counts from midnight, so 7:05 gives 425. weekdays is a bit mask with bit 0 for
// Monday up to bit 6 for Sunday, as textsForTheList shows with 0x41 giving "пн, вс".
TReminder reminder(int hour, int minute, quint8 weekdays, const QString &practice = {})
{
    TReminder result;
    result.minuteOfDay = hour * 60 + minute;
    result.weekdays = weekdays;
    result.practice = practice;
    return result;
}

// The baseline list: the damage rows expect a failed load to leave exactly this in place.
TReminderList twoReminders()
{
    TReminderList list;
    list.Add(reminder(7, 5, 0x1f, QStringLiteral("Утро")));
    list.Add(reminder(21, 30, TReminder::kEveryDay));
    return list;
}

// Fields written one by one, to build damage the list never writes.
QByteArray fields(const std::function<void(TMyStreamHelper &)> &write)
{
    // The buffer writes straight into bytes. The round trip compares ToBytes against this output,
    // so the helper's layout must match the list's own.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TMyStreamHelper stream(buffer);
    write(stream);
    return bytes;
}

QByteArray oneReminder(qint32 minute, qint32 weekdays, const QString &practice)
{
    // Writes version 1, count 1, then one reminder's minute, weekdays and name. None of these is
    // checked here, so any damage can be built.
    return fields([&](TMyStreamHelper &s) {
        s.hfWriteInteger(1);
        s.hfWriteInteger(1);
        s.hfWriteInteger(minute);
        s.hfWriteInteger(weekdays);
        s.hfWriteString(practice);
    });
}

} // namespace

class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryReminderInOrder();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void startUpKeepsADamagedFileAsBakAndReportsIt();
    void refusedChangesLeaveTheListAsItWas();
    void textsForTheList();
};

void TestReminders::roundTripKeepsEveryReminderInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reminders.bin"));
    const TReminderList saved = twoReminders();
    saved.SaveToFile(path);
    TReminderList loaded;
    loaded.LoadFromFile(path);
    QCOMPARE(loaded, saved);
    // The layout, field by field: version, count, then each reminder.
    QCOMPARE(saved.ToBytes(), fields([](TMyStreamHelper &s) {
                 s.hfWriteInteger(1);
                 s.hfWriteInteger(2);
                 s.hfWriteInteger(7 * 60 + 5);
                 s.hfWriteInteger(0x1f);
                 s.hfWriteString(QStringLiteral("Утро"));
                 s.hfWriteInteger(21 * 60 + 30);
                 // kEveryDay is stored as 0x7f, one bit for each of the seven days.
                 s.hfWriteInteger(0x7f);
                 s.hfWriteString(QString());
             }));
}

void TestReminders::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    const QByteArray good = oneReminder(60, 1, QStringLiteral("Утро"));
    // contains("") is true for any text, so this row and the last one only check that loading
    // throws.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("");
    QTest::newRow("later version") << fields([](TMyStreamHelper &s) {
        s.hfWriteInteger(2);
        s.hfWriteInteger(0);
    }) << QStringLiteral("версия");
    QTest::newRow("negative count") << fields([](TMyStreamHelper &s) {
        s.hfWriteInteger(1);
        s.hfWriteInteger(-1);
    }) << QStringLiteral("-1 напоминаний");
    // A count of 100 passes the count check, so the error comes from the data running out. A count
    // of 101 is refused by the count alone, and its message names it.
    QTest::newRow("count beyond the data") << fields([](TMyStreamHelper &s) {
        s.hfWriteInteger(1);
        s.hfWriteInteger(100);
    }) << QStringLiteral("кончаются");
    QTest::newRow("too many") << fields([](TMyStreamHelper &s) {
        s.hfWriteInteger(1);
        s.hfWriteInteger(101);
    }) << QStringLiteral("101");
    // 1440 is 24·60, the first minute past the end of a day, so minutes must lie in 0..1439.
    QTest::newRow("minute 1440") << oneReminder(1440, 1, {}) << QStringLiteral("Время");
    QTest::newRow("negative minute") << oneReminder(-1, 1, {}) << QStringLiteral("Время");
    QTest::newRow("no weekday") << oneReminder(60, 0, {}) << QStringLiteral("день недели");
    QTest::newRow("weekday bit 7") << oneReminder(60, 0x80, {}) << QStringLiteral("день недели");
    // 0x101 does not fit a quint8. It is refused rather than cut down to Monday's bit 0x01.
    QTest::newRow("weekdays beyond a byte")
        << oneReminder(60, 0x101, {}) << QStringLiteral("дни недели");
    QTest::newRow("name of two lines")
        << oneReminder(60, 1, QStringLiteral("a\nb")) << QStringLiteral("название");
    QTest::newRow("name too long")
        << oneReminder(60, 1, QString(101, QLatin1Char('a'))) << QStringLiteral("название");
    QTest::newRow("bytes after the last") << good + QByteArray(1, 'x') << QStringLiteral("лишние");
    // Dropping the last byte cuts into the name string, the final field.
    QTest::newRow("cut in the name") << good.left(good.size() - 1) << QStringLiteral("");
}

void TestReminders::damagedFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    // Starting from two reminders lets the check after the catch prove that a failed load changed
    // nothing.
    TReminderList list = twoReminders();
    try {
        list.LoadFromBytes(content);
        QFAIL("the damage was read");
    } catch (const NesvaraError &error) {
        QVERIFY2(error.text().contains(says), qPrintable(error.text()));
    }
    QCOMPARE(list, twoReminders());
}

void TestReminders::startUpKeepsADamagedFileAsBakAndReportsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reminders.bin"));
    TReminderList list;
    // A missing file is no error: nothing is read from a file and no message is given.
    TSettingsFileLoad result = LoadRemindersAtStartUp(list, path);
    QVERIFY(!result.fromFile);
    QVERIFY(result.message.isEmpty());

    // Minute 5000 lies outside a day, so this file fails to load.
    const QByteArray damage = oneReminder(5000, 1, {});
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(damage), damage.size());
    file.close();
    result = LoadRemindersAtStartUp(list, path);
    QVERIFY(!result.fromFile);
    QVERIFY2(result.message.contains(QStringLiteral("Напоминаний нет до первого изменения")),
             qPrintable(result.message));
    // The damaged load leaves the list empty, and the file's bytes are kept unchanged in the .bak
    // copy.
    QVERIFY(list.IsEmpty());
    QFile bak(path + QStringLiteral(".bak"));
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QCOMPARE(bak.readAll(), damage);

    // After a good save the same call reads the file again and reports fromFile.
    twoReminders().SaveToFile(path);
    result = LoadRemindersAtStartUp(list, path);
    QVERIFY(result.fromFile);
    QCOMPARE(list, twoReminders());
}

void TestReminders::refusedChangesLeaveTheListAsItWas()
{
    TReminderList list = twoReminders();
    // 24:00 gives minute 1440 and is refused. The same holds for weekdays 0, a name with a leading
    // space, and Remove(2) on a list of two (valid indices 0 and 1).
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Add(reminder(24, 0, 1)));
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Replace(0, reminder(8, 0, 0)));
    QVERIFY_THROWS_EXCEPTION(RangeError,
                             list.Replace(0, reminder(8, 0, 1, QStringLiteral(" Утро"))));
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Remove(2));
    QCOMPARE(list, twoReminders());
    // Fills the list up to kMaxReminders, so the next Add must throw and leave the count at the
    // limit.
    for (int i = list.Count(); i < TReminderList::kMaxReminders; ++i)
        list.Add(reminder(8, 0, 1));
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Add(reminder(8, 0, 1)));
    QCOMPARE(list.Count(), TReminderList::kMaxReminders);
}

void TestReminders::textsForTheList()
{
    const TReminder weekdays = reminder(7, 5, 0x1f, QStringLiteral("Утро"));
    // Hours and minutes are padded to two digits, so 7:05 shows as "07:05".
    QCOMPARE(weekdays.TimeText(), QStringLiteral("07:05"));
    QCOMPARE(weekdays.DaysText(), QStringLiteral("пн, вт, ср, чт, пт"));
    QCOMPARE(reminder(0, 0, 0x41).DaysText(), QStringLiteral("пн, вс"));
    // All seven bits read as "каждый день" rather than as a list. An empty practice name shows
    // "текущие настройки".
    QCOMPARE(reminder(23, 59, 0x7f).DaysText(), QStringLiteral("каждый день"));
    QCOMPARE(reminder(23, 59, 0x7f).PracticeText(), QStringLiteral("текущие настройки"));
}

QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
