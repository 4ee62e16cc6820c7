// The wake-up and time-zone signals that make the reminders look at the clock again, sent on a
// private bus by fake logind and timedated, and by an impostor that holds neither name.

#include "dbus/PrivateBus.h"
#include "shell/ClockWatcher.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {

QDBusMessage prepareForSleep(bool going)
{
    // logind sends PrepareForSleep with true before sleep and with false on waking.
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    return signal << going;
}

QDBusMessage timeZoneChanged()
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // Same arguments as the standard properties signal: the interface, the changed values and the
    // list of invalidated names.
    return signal << QStringLiteral("org.freedesktop.timedate1")
                  << QVariantMap{{QStringLiteral("Timezone"), QStringLiteral("Europe/Moscow")}}
                  << QStringList();
}

} // namespace

class TestClockWatcher : public QObject
{
    Q_OBJECT

private slots:
    void wakingAndANewTimeZoneAreTold();
};

void TestClockWatcher::wakingAndANewTimeZoneAreTold()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    QDBusConnection logind = bus.Connect(QStringLiteral("logind"));
    // Only connections holding the real names count as logind and timedated. The impostor holds
    // neither name, so its signals must be ignored.
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection timedated = bus.Connect(QStringLiteral("timedated"));
    QVERIFY(timedated.registerService(QStringLiteral("org.freedesktop.timedate1")));
    QDBusConnection impostor = bus.Connect(QStringLiteral("impostor"));

    ClockWatcher watcher(bus.Connect(QStringLiteral("program")));
    QSignalSpy moved(&watcher, &ClockWatcher::clockMayHaveMoved);
    // Going to sleep is not a wake-up, so only logind's false may count.
    QVERIFY(logind.send(prepareForSleep(true)));
    QVERIFY(impostor.send(prepareForSleep(false)));
    QVERIFY(impostor.send(timeZoneChanged()));
    // Gives the signals 100 ms to arrive. None of the three may raise the clock signal.
    QTest::qWait(100);
    QCOMPARE(moved.size(), 0);

    QVERIFY(logind.send(prepareForSleep(false)));
    // logind's wake-up gives exactly one signal, and the time-zone change from timedated gives the
    // second.
    QTRY_COMPARE(moved.size(), 1);
    QVERIFY(timedated.send(timeZoneChanged()));
    QTRY_COMPARE(moved.size(), 2);
}

QTEST_GUILESS_MAIN(TestClockWatcher)
#include "tst_clockwatcher.moc"
