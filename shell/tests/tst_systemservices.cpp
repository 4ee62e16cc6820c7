/*
 * Tests the sleep inhibitor and the power-off request against a fake logind on a private D-Bus
 * daemon, and tests the process runner against real commands. init starts a new daemon and
 * registers a new fake logind for every test function, so no lock or recorded call carries over
 * from one test to the next. Replies come back asynchronously, so results are awaited with QTRY
 * macros or short waits.
 */
#include "dbus/FakeCommands.h"
#include "dbus/FakeLogind.h"
#include "dbus/PrivateBus.h"
#include "shell/PowerOff.h"
#include "shell/SleepInhibitor.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestSystemServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    // This is recreated by init for each test. The tests read its recorded calls and open locks,
    // and set its refuse flags.
    std::unique_ptr<FakeLogind> m_logind;
    // This counter makes every connection name unique on the current bus. QDBusConnection hands
    // back an existing connection when a name is reused.
    int m_connections = 0;

    QDBusConnection client()
    {
        // Each call opens a new named connection, e.g. "client3", so every object under test talks
        // to the fake as a separate peer.
        return m_bus->Connect(QStringLiteral("client%1").arg(++m_connections));
    }

private slots:
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->IsRunning(), "dbus-daemon did not start");
        m_logind = std::make_unique<FakeLogind>();
        QVERIFY(
            m_logind->Register(m_bus->Connect(QStringLiteral("logind%1").arg(++m_connections))));
    }

    // The fake, which holds a connection to the daemon, is destroyed before the daemon itself is
    // stopped.
    void cleanup()
    {
        m_logind.reset();
        m_bus.reset();
    }

    void theLockIsHeldUntilReleased()
    {
        SleepInhibitor inhibitor(client());
        inhibitor.Acquire();
        // A second Acquire while the lock is wanted must not send another Inhibit; inhibitCalls
        // must hold exactly one entry.
        inhibitor.Acquire(); // wanted already: no second lock
        QTRY_VERIFY(inhibitor.IsHeld());
        // These are the four Inhibit arguments: what, who, why and mode.
        QCOMPARE(m_logind->inhibitCalls,
                 (QList<QStringList>{{QStringLiteral("sleep:idle"), QStringLiteral("Nesvara"),
                                      QStringLiteral("Идёт медитация"), QStringLiteral("block")}}));
        QTRY_COMPARE(m_logind->OpenLocks(), 1);
        inhibitor.Release();
        QVERIFY(!inhibitor.IsHeld());
        QTRY_COMPARE(m_logind->OpenLocks(), 0);
    }

    void aLockThatComesAfterTheReleaseIsDropped()
    {
        SleepInhibitor inhibitor(client());
        inhibitor.Acquire();
        inhibitor.Release(); // before logind could answer
        // The test waits until the Inhibit call has reached the fake, then gives its reply time to
        // arrive after the release.
        QTRY_COMPARE(m_logind->inhibitCalls.size(), 1);
        QTest::qWait(50);
        QVERIFY(!inhibitor.IsHeld());
        // A lock granted after Release must be closed and not kept.
        QTRY_COMPARE(m_logind->OpenLocks(), 0);
    }

    void theLockGoesWithItsOwner()
    {
        {
            SleepInhibitor inhibitor(client());
            inhibitor.Acquire();
            QTRY_VERIFY(inhibitor.IsHeld());
        }
        // Destroying the inhibitor alone must close the lock at the fake.
        QTRY_COMPARE(m_logind->OpenLocks(), 0);
    }

    void withoutLogindTheMeditationOnlyLogs_data()
    {
        QTest::addColumn<bool>("noBus");
        QTest::newRow("logind refuses") << false;
        QTest::newRow("no bus at all") << true;
    }

    // Both rows end with no lock and only an info message. In one row logind refuses; in the
    // other, the named bus connection cannot be made at all.
    void withoutLogindTheMeditationOnlyLogs()
    {
        QFETCH(bool, noBus);
        m_logind->refuseInhibit = true;
        const QDBusConnection bus =
            noBus ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                  QStringLiteral("nowhere"))
                  : client();
        SleepInhibitor inhibitor(bus);
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("the computer may sleep")));
        inhibitor.Acquire();
        if (!noBus)
            QTRY_COMPARE(m_logind->inhibitCalls.size(), 1);
        QTest::qWait(20);
        QVERIFY(!inhibitor.IsHeld());
        inhibitor.Release();
        // This removes the named connection made by connectToBus, so the next row can create it
        // again.
        if (noBus)
            QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }

    void powerOffAsksLogindNotInteractively()
    {
        FakeCommands commands;
        PowerOff powerOff(client(), commands);
        QSignalSpy accepted(&powerOff, &PowerOff::accepted);
        QSignalSpy failed(&powerOff, &PowerOff::failed);
        powerOff.Start();
        QTRY_COMPARE(accepted.size(), 1);
        // A single PowerOff call with interactive set to false, and no fallback command.
        QCOMPARE(m_logind->powerOffCalls, QList<bool>{false});
        QVERIFY(commands.runs.isEmpty());
        QVERIFY(failed.isEmpty());
    }

    void aRefusalFallsBackToSystemctl_data()
    {
        QTest::addColumn<QString>("commandError");
        QTest::newRow("systemctl switches off") << QString();
        QTest::newRow("systemctl fails too") << QStringLiteral("Access denied");
    }

    void aRefusalFallsBackToSystemctl()
    {
        QFETCH(QString, commandError);
        m_logind->refusePowerOff = true;
        FakeCommands commands;
        commands.error = commandError;
        PowerOff powerOff(client(), commands);
        QSignalSpy accepted(&powerOff, &PowerOff::accepted);
        QSignalSpy failed(&powerOff, &PowerOff::failed);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("logind refused")));
        powerOff.Start();
        // The test waits for either outcome, then checks that logind's refusal led to exactly one
        // "systemctl poweroff" run.
        QTRY_COMPARE(accepted.size() + failed.size(), 1);
        QCOMPARE(commands.runs,
                 (QList<QStringList>{{QStringLiteral("systemctl"), QStringLiteral("poweroff")}}));
        if (commandError.isEmpty()) {
            QCOMPARE(accepted.size(), 1);
            return;
        }
        // The failure text must begin with the Russian lead sentence and carry the refusal text
        // the test expects from the fake as well as the command's error.
        const QString text = failed.at(0).at(0).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось выключить компьютер.")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Interactive authentication required.")));
        QVERIFY(text.contains(commandError));
    }

    void theRealRunnerReportsACommandThatFails()
    {
        ProcessRunner runner;
        QStringList answers;
        runner.Run(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("echo refused; exit 3")},
                   [&](const QString &error) { answers << error; });
        runner.Run(QStringLiteral("/nonexistent/program"), {},
                   [&](const QString &error) { answers << error; });
        runner.Run(QStringLiteral("true"), {}, [&](const QString &error) { answers << error; });
        // The three commands finish in any order, so the answers are checked as a set, not in
        // sequence.
        QTRY_COMPARE(answers.size(), 3);
        QVERIFY(answers.contains(QStringLiteral("refused")));
        QVERIFY(answers.contains(QString()));
        // Only "true" may answer with an empty string. The missing program must report a non-empty
        // error, and sh reports its printed "refused".
        QCOMPARE(answers.count(QString()), 1);
    }
};

QTEST_GUILESS_MAIN(TestSystemServices)
#include "tst_systemservices.moc"
