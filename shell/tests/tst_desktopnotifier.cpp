// The end-of-meditation notification, sent to a fake notification service on a private
// bus; and the words that say how long the meditation lasted.

#include "dbus/FakeNotifications.h"
#include "dbus/PrivateBus.h"
#include "shell/DesktopNotifier.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

class TestDesktopNotifier : public QObject
{
    Q_OBJECT

private slots:
    void minutesText_data();
    void minutesText();
    void theDesktopIsToldTheMeditationEnded();
    void aPressedButtonComesBackWithItsTag();
    void oneThatWaitsIsClosedOnceAnswered();
    void withoutTheServiceNothingIsShown();
    void withoutABusNothingIsSent();
};

void TestDesktopNotifier::minutesText_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("text");
    // Russian plural forms. Numbers ending in 1 (1, 21, 101) take "минуту". Those ending in 2–4
    // (2, 4, 22) take "минуты". The rest (5, 60) take "минут". So do 11 through 14 and 111, whose
    // endings would otherwise pick another form. 0 reads "меньше минуты".
    QTest::newRow("0") << qint64(0) << QStringLiteral("Вы медитировали меньше минуты.");
    QTest::newRow("1") << qint64(1) << QStringLiteral("Вы медитировали 1 минуту.");
    QTest::newRow("2") << qint64(2) << QStringLiteral("Вы медитировали 2 минуты.");
    QTest::newRow("4") << qint64(4) << QStringLiteral("Вы медитировали 4 минуты.");
    QTest::newRow("5") << qint64(5) << QStringLiteral("Вы медитировали 5 минут.");
    QTest::newRow("11") << qint64(11) << QStringLiteral("Вы медитировали 11 минут.");
    QTest::newRow("12") << qint64(12) << QStringLiteral("Вы медитировали 12 минут.");
    QTest::newRow("14") << qint64(14) << QStringLiteral("Вы медитировали 14 минут.");
    QTest::newRow("21") << qint64(21) << QStringLiteral("Вы медитировали 21 минуту.");
    QTest::newRow("22") << qint64(22) << QStringLiteral("Вы медитировали 22 минуты.");
    QTest::newRow("60") << qint64(60) << QStringLiteral("Вы медитировали 60 минут.");
    QTest::newRow("111") << qint64(111) << QStringLiteral("Вы медитировали 111 минут.");
    QTest::newRow("101") << qint64(101) << QStringLiteral("Вы медитировали 101 минуту.");
}

void TestDesktopNotifier::minutesText()
{
    QFETCH(qint64, minutes);
    QFETCH(QString, text);
    QCOMPARE(MinutesMeditatedText(minutes), text);
}

void TestDesktopNotifier::theDesktopIsToldTheMeditationEnded()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    QDBusConnection desktop = bus.Connect(QStringLiteral("desktop"));
    FakeNotifications fake;
    QVERIFY(fake.Register(desktop));

    // The program gets its own connection, separate from the desktop's, as two separate clients
    // would have.
    TDesktopNotifier notifier(bus.Connect(QStringLiteral("program")));
    QSignalSpy finished(&notifier, &TDesktopNotifier::finished);
    // The result tells only whether the request was sent. finished(true) follows once the service
    // has answered.
    QVERIFY(notifier.NotifyMeditationDone(12));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(fake.requests.size(), 1);
    const FakeNotifications::Request &request = fake.requests.at(0);
    QCOMPARE(request.appName, QStringLiteral("Nesvara"));
    QCOMPARE(request.summary, QStringLiteral("Медитация завершена"));
    QCOMPARE(request.body, QStringLiteral("Вы медитировали 12 минут."));
    // NESVARA_APP_ID ties the notification to the program's desktop entry.
    QCOMPARE(request.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral(NESVARA_APP_ID));
    // Seen as the program's: its icon, normal urgency sent as the byte the protocol asks for.
    QCOMPARE(request.icon, QStringLiteral(NESVARA_APP_ID));
    QCOMPARE(request.hints.value(QStringLiteral("urgency")).metaType(),
             QMetaType::fromType<uchar>());
    QCOMPARE(request.hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(1));
    QVERIFY(!request.hints.contains(QStringLiteral("resident")));
    // -1 leaves the display time to the server. The notification protocol uses 0 for one that
    // never expires.
    QCOMPARE(request.timeout, -1);
}

// A notification that waits for an answer has no timeout and stays with the desktop; once
// answered, the program closes it, and only it.
void TestDesktopNotifier::oneThatWaitsIsClosedOnceAnswered()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    FakeNotifications fake;
    QVERIFY(fake.Register(bus.Connect(QStringLiteral("desktop"))));
    // The fake records each request in order, and IdOf(n) gives the id it handed out for request
    // n.
    TDesktopNotifier notifier(bus.Connect(QStringLiteral("program")));
    QSignalSpy finished(&notifier, &TDesktopNotifier::finished);
    QSignalSpy invoked(&notifier, &TDesktopNotifier::actionInvoked);
    const QList<TNotificationAction> buttons{{QStringLiteral("start"), QStringLiteral("Начать")}};
    // UntilAnswered must give timeout 0 and the resident hint. The second call, without a stay,
    // keeps the default timeout of -1.
    QVERIFY(notifier.NotifyWithActions(QStringLiteral("Ждёт"), QString(), buttons,
                                       QStringLiteral("waits"), TNotificationStay::UntilAnswered));
    QVERIFY(notifier.NotifyWithActions(QStringLiteral("Уходит"), QString(), buttons,
                                       QStringLiteral("goes")));
    QTRY_COMPARE(finished.size(), 2);
    const FakeNotifications::Request &waits = fake.requests.at(0);
    QCOMPARE(waits.timeout, 0);
    QCOMPARE(waits.hints.value(QStringLiteral("resident")).toBool(), true);
    QCOMPARE(waits.hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(1));
    QCOMPARE(fake.requests.at(1).timeout, -1);

    // "goes" is answered first, then "waits". Each answer arrives with its own tag.
    QVERIFY(fake.Press(FakeNotifications::IdOf(1), QStringLiteral("start")));
    QTRY_COMPARE(invoked.size(), 1);
    QVERIFY(fake.Press(FakeNotifications::IdOf(0), QStringLiteral("start")));
    QTRY_COMPARE(invoked.size(), 2);
    QCOMPARE(invoked.at(1), (QVariantList{QStringLiteral("waits"), QStringLiteral("start")}));
    // closedByProgram holds only the waiting notification's id. The program does not close "goes",
    // which the desktop removes by itself.
    QTRY_COMPARE(fake.closedByProgram, QList<uint>{FakeNotifications::IdOf(0)});
    // Closed, it answers no more.
    QVERIFY(fake.Press(FakeNotifications::IdOf(0), QStringLiteral("start")));
    QTest::qWait(100);
    QCOMPARE(invoked.size(), 2);
    // Still one close: the late press neither came back nor closed it a second time.
    QCOMPARE(fake.closedByProgram.size(), 1);
}

void TestDesktopNotifier::aPressedButtonComesBackWithItsTag()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    FakeNotifications fake;
    QVERIFY(fake.Register(bus.Connect(QStringLiteral("desktop"))));
    TDesktopNotifier notifier(bus.Connect(QStringLiteral("program")));
    QSignalSpy finished(&notifier, &TDesktopNotifier::finished);
    QSignalSpy invoked(&notifier, &TDesktopNotifier::actionInvoked);
    const QList<TNotificationAction> buttons{{QStringLiteral("start"), QStringLiteral("Начать")},
                                             {QStringLiteral("later"), QStringLiteral("Позже")}};
    QVERIFY(notifier.NotifyWithActions(QStringLiteral("Первое"), QString(), buttons,
                                       QStringLiteral("first")));
    QVERIFY(notifier.NotifyWithActions(QStringLiteral("Второе"), QString(), buttons,
                                       QStringLiteral("second")));
    QVERIFY(notifier.Notify(QStringLiteral("Без кнопок"), QString()));
    QTRY_COMPARE(finished.size(), 3);
    // The actions go out as a flat list of key and label pairs, in button order.
    QCOMPARE(fake.requests.at(0).actions,
             (QStringList{QStringLiteral("start"), QStringLiteral("Начать"),
                          QStringLiteral("later"), QStringLiteral("Позже")}));
    // A notification sent without buttons carries an empty action list.
    QVERIFY(fake.requests.at(2).actions.isEmpty());

    QVERIFY(fake.Press(FakeNotifications::IdOf(1), QStringLiteral("later")));
    QTRY_COMPARE(invoked.size(), 1);
    // actionInvoked carries the tag first and the button's key second.
    QCOMPARE(invoked.at(0), (QVariantList{QStringLiteral("second"), QStringLiteral("later")}));
    // Another program's notification, one closed already, and one without buttons say nothing.
    QVERIFY(fake.Press(77, QStringLiteral("start")));
    // A second press on a notification already answered must raise nothing.
    QVERIFY(fake.Press(FakeNotifications::IdOf(1), QStringLiteral("start")));
    QVERIFY(fake.Press(FakeNotifications::IdOf(2), QStringLiteral("start")));
    // Once the desktop reports the notification closed, a press on it must not reach the program
    // either.
    QVERIFY(fake.Close(FakeNotifications::IdOf(0)));
    QVERIFY(fake.Press(FakeNotifications::IdOf(0), QStringLiteral("start")));
    QTest::qWait(100);
    // Only the single press on "second" came back.
    QCOMPARE(invoked.size(), 1);
}

void TestDesktopNotifier::withoutTheServiceNothingIsShown()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    TDesktopNotifier notifier(bus.Connect(QStringLiteral("program")));
    QSignalSpy finished(&notifier, &TDesktopNotifier::finished);
    QElapsedTimer sending;
    sending.start();
    // No service holds the notification name, yet the call must not block waiting for an answer.
    QVERIFY(notifier.NotifyMeditationDone(12));
    QVERIFY2(sending.elapsed() < 1000, "the request waited for an answer");
    QTRY_COMPARE(finished.size(), 1);
    // The failure arrives later, as finished(false).
    QCOMPARE(finished.at(0).at(0).toBool(), false);
}

void TestDesktopNotifier::withoutABusNothingIsSent()
{
    TDesktopNotifier notifier(QDBusConnection(QStringLiteral("no such bus")));
    QSignalSpy finished(&notifier, &TDesktopNotifier::finished);
    // Without a usable connection nothing is sent and false comes back. No finished signal
    // follows.
    QVERIFY(!notifier.NotifyMeditationDone(12));
    QTest::qWait(20);
    QCOMPARE(finished.size(), 0);
}

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
