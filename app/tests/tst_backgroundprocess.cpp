// The real `nesvara --background` on a private session bus, its folders in a temporary home:
// with a reminder it stays and holds the program's name without a window; a second one finds
// it, ends at once with nothing said and leaves it running; without reminders it removes an
// autostart entry left behind and ends; with a time zone that does not exist it neither hangs
// nor stays silent.
#include "app/AutostartEntry.h"
#include "app/InstanceService.h"
#include "dbus/FakeNotifications.h"
#include "dbus/PrivateBus.h"
#include "settings/Reminders.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kProcessTimeoutMs = 30'000;

// A home of its own for the program: every XDG folder in it.
struct Home
{
    QTemporaryDir dir;
    QString ConfigDir() const { return dir.filePath(QStringLiteral("config")); }
    QString RemindersFile() const { return ConfigDir() + QStringLiteral("/nesvara/reminders.bin"); }
    QString AutostartEntry() const
    {
        return AutostartFile(ConfigDir() + QStringLiteral("/autostart/"));
    }
    // The program copied into a folder of its own, as installed: beside the build's Sounds
    // it would keep its files in its own folder (portable) and never read this home.
    QString Program() const
    {
        const QString copy = dir.filePath(QStringLiteral("bin/nesvara"));
        if (!QFile::exists(copy) && QDir().mkpath(dir.filePath(QStringLiteral("bin"))))
            QFile::copy(QStringLiteral(NESVARA_BINARY), copy);
        return copy;
    }

    QProcessEnvironment Environment(const PrivateBus &bus) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        for (const char *folder :
             {"HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.insert(QString::fromLatin1(folder), dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
        return environment;
    }
};

void WriteReminder(const Home &home)
{
    TReminderList reminders;
    reminders.Add(TReminder());
    QVERIFY(QDir().mkpath(home.ConfigDir() + QStringLiteral("/nesvara")));
    reminders.SaveToFile(home.RemindersFile());
}

struct Ended
{
    int exitCode = -1;
    QString output;
};

Ended RunToEnd(const Home &home, const PrivateBus &bus, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(home.Environment(bus));
    process.start(home.Program(), arguments);
    Ended ended;
    if (!process.waitForStarted(kProcessTimeoutMs) ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                         kProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return ended;
    }
    ended.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ended.output =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return ended;
}

bool NameHeld(QDBusConnection &bus)
{
    const QDBusReply<bool> held =
        bus.interface()->isServiceRegistered(QString::fromLatin1(InstanceService::kServiceName));
    return held.isValid() && held.value();
}

} // namespace

class TestBackgroundProcess : public QObject
{
    Q_OBJECT

private slots:
    void oneBackgroundProcessHoldsTheProgram();
    void withoutRemindersItRemovesTheEntryAndEnds();
    void aMisspeltTimeZoneNeitherHangsNorSilencesIt();
};

// One background process holds the program, and "nesvara --quit" ends it.
void TestBackgroundProcess::oneBackgroundProcessHoldsTheProgram()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    QDBusConnection observer = bus.Connect(QStringLiteral("observer"));
    Home home;
    WriteReminder(home);
    QProcess first;
    first.setProcessEnvironment(home.Environment(bus));
    first.start(home.Program(), {QStringLiteral("--background")});
    QVERIFY(first.waitForStarted(kProcessTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(NameHeld(observer), kProcessTimeoutMs);
    // It wrote its own autostart entry, naming itself.
    QVERIFY(QFile::exists(home.AutostartEntry()));

    const Ended second = RunToEnd(home, bus, {QStringLiteral("--background")});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.output, QString());
    QVERIFY(first.state() == QProcess::Running);
    QVERIFY(NameHeld(observer));

    // "nesvara --quit" ends it; the reminders stay, and so does the entry that brings them
    // back at the next login.
    const Ended quit = RunToEnd(home, bus, {QStringLiteral("--quit")});
    QCOMPARE(quit.exitCode, 0);
    QCOMPARE(quit.output, QString());
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning, kProcessTimeoutMs);
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!NameHeld(observer), kProcessTimeoutMs);
    QVERIFY(QFile::exists(home.AutostartEntry()));
    // With nothing running, there is nothing to end.
    const Ended again = RunToEnd(home, bus, {QStringLiteral("--quit")});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.output.contains(QStringLiteral("Nesvara не запущена.")),
             qPrintable(again.output));
}

void TestBackgroundProcess::withoutRemindersItRemovesTheEntryAndEnds()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    Home home;
    const QString entry = home.AutostartEntry();
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    QFile stale(entry);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    const Ended run = RunToEnd(home, bus, {QStringLiteral("--background")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(entry));
}

// TZ=Europe/Moskow once looped for ever in the reminders' first look at the clock, holding
// the program's name with no window. It gets past it and says once which zone it goes by.
void TestBackgroundProcess::aMisspeltTimeZoneNeitherHangsNorSilencesIt()
{
    PrivateBus bus;
    QVERIFY(bus.IsRunning());
    FakeNotifications desktop;
    QVERIFY(desktop.Register(bus.Connect(QStringLiteral("desktop"))));
    Home home;
    WriteReminder(home);
    QProcessEnvironment environment = home.Environment(bus);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Moskow"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(home.Program(), {QStringLiteral("--background")});
    QVERIFY(program.waitForStarted(kProcessTimeoutMs));

    QTRY_COMPARE_WITH_TIMEOUT(desktop.requests.size(), 1, kProcessTimeoutMs);
    QCOMPARE(desktop.requests.at(0).summary, QStringLiteral("Напоминания"));
    QVERIFY2(desktop.requests.at(0).body.startsWith(
                 QStringLiteral("Часовой пояс «Europe/Moskow» неизвестен.")),
             qPrintable(desktop.requests.at(0).body));
    QVERIFY(program.state() == QProcess::Running);
    QVERIFY(QFile::exists(home.AutostartEntry()));

    program.terminate();
    QVERIFY(program.waitForFinished(kProcessTimeoutMs));
    QCOMPARE(desktop.requests.size(), 1);
}

QTEST_GUILESS_MAIN(TestBackgroundProcess)
#include "tst_backgroundprocess.moc"
