// The reminders as the background process runs them: a fake notification server on a private
// session bus, a clock the test moves and a timer it fires. The notification comes at its
// moment, "Начать" starts the practice, "Через 10 минут" brings it back ten minutes later, one
// missed in sleep is shown once if less than an hour late, one shown is not shown again when
// the clock is set back across it, a time zone the system does not know is said once and the
// reminders still come; the autostart entry follows the list.

#include "app/AutostartEntry.h"
#include "app/ReminderService.h"
#include "dbus/FakeNotifications.h"
#include "dbus/PrivateBus.h"
#include "shell/DesktopNotifier.h"
#include "shell/Errors.h"
#include "shell/TimeZoneFallback.h"
#include "shell/tests/ScopedTimeZone.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

QDateTime berlin(const char *text)
{
    const QDateTime wall =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(wall.date(), wall.time(), QTimeZone("Europe/Berlin"));
}

// The timer as the service last set it; the test fires it after moving the clock.
struct VirtualTimer : ReminderTimer
{
    qint64 *setFor;
    explicit VirtualTimer(qint64 *ms) : setFor(ms) {}
    void Start(qint64 ms) override { *setFor = ms; }
    void Stop() override { *setFor = -1; }
};

TReminderList morning(const QString &practice)
{
    TReminder reminder;
    reminder.minuteOfDay = 7 * 60;
    reminder.practice = practice;
    TReminderList list;
    list.Add(reminder);
    return list;
}

const QStringList kButtons{QStringLiteral("start"), QStringLiteral("Начать"),
                           QStringLiteral("snooze"), QStringLiteral("Через 10 минут")};

// The service with the desktop's notification server beside it on a private bus.
struct Fixture
{
    PrivateBus bus;
    FakeNotifications desktop;
    TDesktopNotifier notifier{bus.Connect(QStringLiteral("nesvara"))};
    QDateTime now;
    qint64 timerMs = -1;
    TReminderList reminders;
    std::unique_ptr<ReminderService> service;
    QStringList started;

    explicit Fixture(TReminderList list, QDateTime start = berlin("2024-05-06 06:00"))
        : now(std::move(start)), reminders(std::move(list))
    {
        desktop.Register(bus.Connect(QStringLiteral("desktop")));
        service = std::make_unique<ReminderService>(
            reminders, notifier,
            ReminderClock{[this] { return now; }, std::make_unique<VirtualTimer>(&timerMs)});
        service->startPractice = [this](const QString &practice) { started << practice; };
    }
    // Moves the clock to when the timer was set for and fires it.
    void FireTimer()
    {
        QVERIFY(timerMs >= 0);
        now = now.addMSecs(timerMs);
        timerMs = -1;
        service->ClockMayHaveMoved();
    }
    QStringList Summaries() const
    {
        QStringList summaries;
        for (const FakeNotifications::Request &request : desktop.requests)
            summaries << request.summary;
        return summaries;
    }
};

} // namespace

class TestReminderService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theReminderComesAtItsMomentAndStarts();
    void laterShowsItAgainTenMinutesOn();
    void missedInSleep_data();
    void missedInSleep();
    void noReminderNoTimer();
    void aReminderDuringAMeditationWaitsForItsEnd();
    void theClockSetBackAcrossAReminderDoesNotShowItAgain();
    void anUnknownZoneIsToldOnceAndTheRemindersStillCome();
    void autostartEntryFollowsTheReminders();
    void anAutostartFolderThatCannotBeWrittenIsTold();
};

void TestReminderService::initTestCase()
{
    QVERIFY(QTimeZone("Europe/Berlin").isValid());
}

void TestReminderService::theReminderComesAtItsMomentAndStarts()
{
    Fixture f(morning(QStringLiteral("Утро")));
    QVERIFY(f.bus.IsRunning());
    QCOMPARE(f.timerMs, 60 * 60 * 1000);
    QCOMPARE(f.service->NextMoment(), berlin("2024-05-06 07:00"));
    f.FireTimer();
    QTRY_COMPARE(f.desktop.requests.size(), 1);
    const FakeNotifications::Request &shown = f.desktop.requests.at(0);
    QCOMPARE(shown.summary, QStringLiteral("Время медитации"));
    QCOMPARE(shown.body, QStringLiteral("Практика «Утро»"));
    QCOMPARE(shown.actions, kButtons);
    // It stays until answered where the desktop keeps notifications.
    QCOMPARE(shown.timeout, 0);
    QCOMPARE(shown.hints.value(QStringLiteral("resident")).toBool(), true);
    // Set for tomorrow at once: the timer wakes for nothing else.
    QCOMPARE(f.timerMs, 24 * 60 * 60 * 1000);

    QVERIFY(f.desktop.Press(FakeNotifications::IdOf(0), QStringLiteral("start")));
    QTRY_COMPARE(f.started, QStringList{QStringLiteral("Утро")});
    QCOMPARE(f.desktop.requests.size(), 1);
    QTRY_COMPARE(f.desktop.closedByProgram, QList<uint>{FakeNotifications::IdOf(0)});
}

void TestReminderService::aReminderDuringAMeditationWaitsForItsEnd()
{
    Fixture f(morning(QStringLiteral("Утро")));
    QVERIFY(f.bus.IsRunning());
    bool meditating = true;
    f.service->meditating = [&meditating] { return meditating; };
    f.FireTimer();
    // Snoozed earlier, due again in the same meditation: still one.
    f.service->ClockMayHaveMoved();
    QTest::qWait(100);
    QVERIFY(f.desktop.requests.isEmpty());
    meditating = false;
    f.service->MeditationEnded();
    QTRY_COMPARE(f.desktop.requests.size(), 1);
    QCOMPARE(f.desktop.requests.at(0).body, QStringLiteral("Практика «Утро»"));
    f.service->MeditationEnded();
    QTest::qWait(100);
    QCOMPARE(f.desktop.requests.size(), 1);
}

void TestReminderService::laterShowsItAgainTenMinutesOn()
{
    Fixture f(morning(QString()));
    f.FireTimer();
    QTRY_COMPARE(f.desktop.requests.size(), 1);
    QCOMPARE(f.desktop.requests.at(0).body, QStringLiteral("Медитация с текущими настройками"));
    f.now = f.now.addSecs(30);
    QVERIFY(f.desktop.Press(FakeNotifications::IdOf(0), QStringLiteral("snooze")));
    QTRY_COMPARE(f.timerMs, 10 * 60 * 1000);
    QCOMPARE(f.service->NextMoment(), berlin("2024-05-06 07:10").addSecs(30));
    f.FireTimer();
    QTRY_COMPARE(f.desktop.requests.size(), 2);
    QCOMPARE(f.desktop.requests.at(1).body, f.desktop.requests.at(0).body);
    QCOMPARE(f.desktop.requests.at(1).actions, kButtons);
    QCOMPARE(f.service->NextMoment(), berlin("2024-05-07 07:00"));
    // "Начать" on the second one starts the current settings.
    QVERIFY(f.desktop.Press(FakeNotifications::IdOf(1), QStringLiteral("start")));
    QTRY_COMPARE(f.started, QStringList{QString()});
}

void TestReminderService::missedInSleep_data()
{
    QTest::addColumn<QDateTime>("woke");
    QTest::addColumn<int>("shown");
    QTest::newRow("59 minutes late") << berlin("2024-05-06 07:59") << 1;
    QTest::newRow("an hour late") << berlin("2024-05-06 08:00") << 0;
    QTest::newRow("woke before it") << berlin("2024-05-06 06:30") << 0;
}

void TestReminderService::missedInSleep()
{
    QFETCH(QDateTime, woke);
    QFETCH(int, shown);
    Fixture f(morning(QStringLiteral("Утро")));
    // The timer counted no time while the machine slept; waking is told by logind.
    f.now = woke;
    f.service->ClockMayHaveMoved();
    f.service->ClockMayHaveMoved();
    QTest::qWait(50);
    QTRY_COMPARE(f.desktop.requests.size(), shown);
    QCOMPARE(f.timerMs, woke.msecsTo(f.service->NextMoment()));
    QCOMPARE(f.service->NextMoment(), woke < berlin("2024-05-06 07:00")
                                          ? berlin("2024-05-06 07:00")
                                          : berlin("2024-05-07 07:00"));
}

void TestReminderService::noReminderNoTimer()
{
    Fixture f{TReminderList()};
    QCOMPARE(f.timerMs, -1);
    QVERIFY(!f.service->NextMoment().isValid());
    f.reminders = morning(QString());
    f.service->RemindersChanged();
    QCOMPARE(f.timerMs, 60 * 60 * 1000);
    f.reminders = TReminderList();
    f.service->RemindersChanged();
    QCOMPARE(f.timerMs, -1);
}

void TestReminderService::theClockSetBackAcrossAReminderDoesNotShowItAgain()
{
    Fixture f(morning(QStringLiteral("Утро")));
    f.FireTimer();
    QTRY_COMPARE(f.desktop.requests.size(), 1);
    // Set back by hand, not by a change of zone: 07:00 comes round again.
    f.now = berlin("2024-05-06 06:30");
    f.service->ClockMayHaveMoved();
    QCOMPARE(f.service->NextMoment(), berlin("2024-05-06 07:00"));
    f.FireTimer();
    QTest::qWait(100);
    QCOMPARE(f.desktop.requests.size(), 1);
    // The next day's comes as usual.
    QCOMPARE(f.service->NextMoment(), berlin("2024-05-07 07:00"));
    f.FireTimer();
    QTRY_COMPARE(f.desktop.requests.size(), 2);
}

// TZ misspelt: local time has no zone. The service says so once, and the reminder comes at
// 07:00 by the zone it falls back to.
void TestReminderService::anUnknownZoneIsToldOnceAndTheRemindersStillCome()
{
    const ScopedTimeZone misspelt(QByteArrayLiteral("Europe/Moskow"));
    const QTimeZone instead = UsableTimeZone(QTimeZone());
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(
        QDateTime(QDate(2024, 5, 6), QTime(6, 0), instead).toMSecsSinceEpoch());
    QVERIFY(start.isValid() && !start.timeZone().isValid());

    Fixture f(morning(QStringLiteral("Утро")), start);
    QTRY_COMPARE(f.Summaries(), QStringList{QStringLiteral("Напоминания")});
    QCOMPARE(
        f.desktop.requests.at(0).body,
        QStringLiteral(
            "Часовой пояс «Europe/Moskow» неизвестен. Напоминания приходят по времени пояса «%1».")
            .arg(QString::fromUtf8(instead.id())));
    QCOMPARE(f.timerMs, 60 * 60 * 1000);
    f.FireTimer();
    f.FireTimer();
    QTRY_COMPARE(f.Summaries(),
                 (QStringList{QStringLiteral("Напоминания"), QStringLiteral("Время медитации"),
                              QStringLiteral("Время медитации")}));
    QCOMPARE(f.service->NextMoment(), QDateTime(QDate(2024, 5, 8), QTime(7, 0), instead));
}

void TestReminderService::autostartEntryFollowsTheReminders()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const AutostartPlace place = ThisProgramAutostart(false);
    QCOMPARE(place.folder, config.path() + QStringLiteral("/autostart/"));
    const QString entry = AutostartFile(place.folder);
    QCOMPARE(entry, config.path() + QStringLiteral("/autostart/" NESVARA_APP_ID ".desktop"));
    const QString remindersFile = config.filePath(QStringLiteral("nesvara/reminders.bin"));

    SaveRemindersWithAutostart(morning(QStringLiteral("Утро")), remindersFile, place);
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY2(text.startsWith(QStringLiteral("[Desktop Entry]\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\nExec=") + place.executable +
                           QStringLiteral(" --background\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nNoDisplay=true\n")));
    TReminderList loaded;
    loaded.LoadFromFile(remindersFile);
    QCOMPARE(loaded, morning(QStringLiteral("Утро")));

    SaveRemindersWithAutostart(TReminderList(), remindersFile, place);
    QVERIFY(!QFile::exists(entry));
    // Gone already: nothing to do, nothing wrong.
    SaveRemindersWithAutostart(TReminderList(), remindersFile, place);
    loaded.LoadFromFile(remindersFile);
    QVERIFY(loaded.IsEmpty());
}

void TestReminderService::anAutostartFolderThatCannotBeWrittenIsTold()
{
    QTemporaryDir config;
    // A file where the folder should be.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutostartPlace place{config.filePath(QStringLiteral("autostart")) + QLatin1Char('/'),
                               QStringLiteral("/opt/my programs/nesvara"), true};
    QVERIFY_THROWS_EXCEPTION(NesvaraError, SyncAutostartEntry(true, place));
    QVERIFY(AutostartEntryText(place.executable, true)
                .contains(QStringLiteral(
                    "\nExec=\"/opt/my programs/nesvara\" --portable --background\n")));
}

QTEST_GUILESS_MAIN(TestReminderService)
#include "tst_reminderservice.moc"
