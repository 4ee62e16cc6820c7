// The program's background mode in this process, as `nesvara --background` runs it: no window
// until a reminder's "Начать" is pressed on the desktop's notification (faked on a private
// bus), which brings the window up and starts the reminder's practice. A reminders file that
// cannot be read leaves the autostart entry as it was.
#include "app/BackgroundMode.h"
#include "app/InstanceService.h"
#include "app/ProgramWindows.h"
#include "dbus/FakeNotifications.h"
#include "dbus/PrivateBus.h"
#include "player/tests/NoSoundAudio.h"
#include "settings/Practices.h"
#include "settings/Reminders.h"
#include "shell/Assert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QDateTime kMorning(QDate(2026, 12, 14), QTime(7, 0));

// Set by the service; fired by the test after it moves the clock.
struct VirtualTimer : ReminderTimer
{
    qint64 setFor = -1;
    void Start(qint64 ms) override { setFor = ms; }
    void Stop() override { setFor = -1; }
};

struct Background
{
    QTemporaryDir home;
    ProgramFolders folders = PortableFolders(home.path());
    PrivateBus bus;
    FakeNotifications desktop;
    QDateTime now = kMorning.addSecs(-60);
    VirtualTimer *timer = nullptr; // owned by the reminders' service
    QStringList messages;
    InstanceService instance;
    std::unique_ptr<BackgroundMode> program;

    AutostartPlace Autostart() const
    {
        return AutostartPlace{home.filePath(QStringLiteral("autostart")),
                              QStringLiteral("/usr/bin/nesvara"), false};
    }
    QString RemindersFile() const { return folders.optionsDir + QStringLiteral("reminders.bin"); }

    // A reminder at 7:00 every day for the practice "Утро", 17 minutes long.
    bool Start()
    {
        if (!home.isValid() || !bus.IsRunning() ||
            !desktop.Register(bus.Connect(QStringLiteral("desktop"))))
            return false;
        WriteFiles();
        Open();
        return true;
    }

    void WriteFiles()
    {
        TPracticeList practices;
        TPractice morning;
        morning.name = QStringLiteral("Утро");
        morning.options.FMedLenMin = 17;
        practices.Add(morning);
        practices.SaveToFile(folders.optionsDir + QStringLiteral("practices.bin"));
        TReminderList reminders;
        TReminder reminder;
        reminder.minuteOfDay = 7 * 60;
        reminder.practice = morning.name;
        reminders.Add(reminder);
        reminders.SaveToFile(RemindersFile());
    }

    // The program as it starts with the files as they are.
    void Open()
    {
        program.reset();
        BackgroundMode::Setup setup;
        setup.folders = folders;
        setup.sessionBus = bus.Connect(QStringLiteral("nesvara"));
        setup.autostart = Autostart();
        setup.makeWindows = [this] {
            TProgramEnvironment environment;
            environment.programDir = folders.dataDir;
            environment.folders = folders;
            environment.audio = std::make_unique<NoSoundAudio>();
            environment.hooks.showMessage = [this](const QString &text) { messages << text; };
            environment.hooks.reportError = [this](const QString &text) { messages << text; };
            return std::make_unique<TProgramWindows>(std::move(environment));
        };
        setup.makeClock = [this] {
            auto virtualTimer = std::make_unique<VirtualTimer>();
            timer = virtualTimer.get();
            return ReminderClock{[this] { return now; }, std::move(virtualTimer)};
        };
        program = std::make_unique<BackgroundMode>(instance, std::move(setup));
    }

    // Moves the clock to when the timer was set for and fires it.
    bool FireTimer()
    {
        if (timer->setFor < 0)
            return false;
        now = now.addMSecs(timer->setFor);
        timer->setFor = -1;
        timer->fired();
        return true;
    }
};

} // namespace

class TestBackgroundMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallAssertPresenter([](const QString &) {}); // no voice library in this folder
    }

    void startOnTheReminderOpensTheWindowAndStartsItsPractice()
    {
        Background background;
        QVERIFY(background.Start());
        QVERIFY(!background.program->HasWindows());
        QCOMPARE(background.timer->setFor, qint64(60'000));

        QVERIFY(background.FireTimer());
        QTRY_COMPARE(background.desktop.requests.size(), 1);
        const FakeNotifications::Request &shown = background.desktop.requests.at(0);
        QCOMPARE(shown.summary, QStringLiteral("Время медитации"));
        QVERIFY(shown.body.contains(QStringLiteral("Утро")));
        QVERIFY(!background.program->HasWindows());

        QVERIFY(background.desktop.Press(FakeNotifications::IdOf(0), QStringLiteral("start")));
        QTRY_VERIFY(background.program->HasWindows());
        TProgramWindows &windows = background.program->Windows();
        QVERIFY(windows.mainForm.isVisible());
        // The practice's choices were taken and its meditation began (with no recordings
        // here it ends at once with its message).
        QTRY_COMPARE(windows.session->MediaState().meditationNumber, quint64(1));
        QCOMPARE(windows.services->options.FMedLenMin, 17);
    }

    // Leaving the window with reminders set keeps the program; the first time it says so, with
    // the ways out, and never again.
    void closingTheWindowSaysOnceThatTheRemindersStay()
    {
        Background background;
        QVERIFY(background.Start());
        for (int time = 0; time < 2; ++time) {
            TProgramWindows &windows = background.program->Windows();
            windows.mainForm.show();
            // Qt tells of the last window closed only from inside the application's loop.
            QTimer::singleShot(0, &windows.mainForm, [&windows] { windows.mainForm.close(); });
            QTimer watch;
            connect(&watch, &QTimer::timeout, qApp, [&background] {
                if (!background.program->HasWindows())
                    QCoreApplication::quit();
            });
            watch.start(20);
            QTimer limit;
            limit.setSingleShot(true);
            connect(&limit, &QTimer::timeout, qApp, &QCoreApplication::quit);
            limit.start(10'000);
            QCoreApplication::exec();
            QVERIFY(!background.program->HasWindows());
        }
        QTest::qWait(100);
        QCOMPARE(background.desktop.requests.size(), 1);
        QCOMPARE(background.desktop.requests.at(0).summary,
                 QStringLiteral("Напоминания остаются включены"));
        QVERIFY(background.desktop.requests.at(0).body.contains(QStringLiteral("nesvara --quit")));
    }

    void aRemindersFileThatCannotBeReadLeavesTheAutostartEntry_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("damaged") << false;
        QTest::newRow("a folder in its place") << true;
    }

    // The entry starts the reminders at login: a file unreadable at one start must not take
    // it away, or the restored file would never be read at login again.
    void aRemindersFileThatCannotBeReadLeavesTheAutostartEntry()
    {
        QFETCH(bool, folderInItsPlace);
        Background background;
        QVERIFY(background.Start());
        const QString entry = AutostartFile(background.Autostart().folder);
        QFile written(entry);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray entryText = written.readAll();
        written.close();
        QVERIFY(!entryText.isEmpty());
        QFile file(background.RemindersFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll();
        file.close();

        QVERIFY(file.remove());
        if (folderInItsPlace) {
            QVERIFY(QDir().mkpath(background.RemindersFile()));
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(good.left(good.size() - 3)), good.size() - 3);
            file.close();
        }
        background.Open();
        QVERIFY(background.program->Reminders().IsEmpty());
        QTRY_VERIFY(!background.desktop.requests.isEmpty());
        QCOMPARE(background.desktop.requests.constLast().summary,
                 QStringLiteral("Напоминания не прочитаны"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), entryText);
        written.close();

        // Put back, the file is read at the next start and the entry stays.
        if (folderInItsPlace)
            QVERIFY(QDir(background.RemindersFile()).removeRecursively());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(good), good.size());
        file.close();
        background.Open();
        QCOMPARE(background.program->Reminders().Count(), 1);
        QVERIFY(QFile::exists(entry));
    }
};

QTEST_MAIN(TestBackgroundMode)
#include "tst_backgroundmode.moc"
