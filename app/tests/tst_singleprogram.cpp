// One program per user, steered from the command line: the program's own instance service
// and media controls run in this process on a private session bus, and the real nesvara
// binary, started as a second process on that bus, hands its command over. What each command
// did is read back as the media controls report it.
#include "app/AppServices.h"
#include "app/InstanceService.h"
#include "app/PracticeCatalog.h"
#include "app/ProgramInstance.h"
#include "app/ProgramWindows.h"
#include "app/ui/MainForm.h"
#include "app/ui/ProgressRow.h"
#include "dbus/FakeCommands.h"
#include "dbus/FakeLogind.h"
#include "dbus/PrivateBus.h"
#include "journal/ui/PracticeJournalForm.h"
#include "player/tests/FakeAudio.h"
#include "player/tests/VirtualHost.h"
#include "settings/Practices.h"
#include "settings/ReadyPractices.h"
#include "shell/Assert.h"
#include "shell/MprisService.h"

#include <QCheckBox>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

constexpr int kProcessTimeoutMs = 30'000;

enum class Clock
{
    EventLoop,
    Virtual
};

// A phrase of the voice: the fake sound opens any file that is there.
void WritePhrase(const QString &folder)
{
    QDir().mkpath(folder);
    QFile phrase(folder + QStringLiteral("/1.mp3"));
    QVERIFY(phrase.open(QIODevice::WriteOnly));
}

// The program as started by the user: a 5-minute silent meditation that would switch the
// computer off at its end, its windows offscreen, logind faked on the same private bus. Its
// sound is a fake on a clock of its own: on the event loop's clock that one never moves, so
// the first phrase sounds until a command ends the meditation; on the virtual clock the
// whole meditation passes at once.
struct RunningProgram
{
    QTemporaryDir dir;
    FakeLogind logind;
    std::shared_ptr<FakeCommands> commands = std::make_shared<FakeCommands>();
    quint64 clock = 0;
    VirtualHost *host = nullptr; // owned by the session, as its clock
    InstanceService instance;
    std::unique_ptr<TProgramWindows> windows;
    QStringList messages;
    QStringList questions;
    QList<bool> pendingWhileAsked;

    RunningProgram(PrivateBus &bus, Clock kind)
    {
        logind.Register(bus.Connect(QStringLiteral("logind")));
        TOptionsData options;
        options.FMedLenMin = 5;
        options.FDoNotPlayIntro = true;
        options.FSwitchOffComputerAfterMeditation = true;
        options.SaveToFile(dir.path() + QStringLiteral("/options.bin"));
        for (const char *phrases : {"MedBegQuick", "MedEnds"})
            WritePhrase(dir.path() + QStringLiteral("/Sounds/Ostrel/") + QLatin1String(phrases));

        const QDBusConnection sessionBus = bus.Connect(QStringLiteral("nesvara"));
        TProgramEnvironment environment;
        environment.programDir = dir.path() + QLatin1Char('/');
        auto audio = std::make_unique<FakeAudio>(clock);
        if (kind == Clock::Virtual) {
            auto virtualHost = std::make_unique<VirtualHost>(clock, *audio);
            host = virtualHost.get();
            environment.clock = std::move(virtualHost);
        }
        environment.audio = std::move(audio);
        environment.hooks.showMessage = [this](const QString &text) { messages << text; };
        environment.hooks.reportError = [this](const QString &text) { messages << text; };
        // "Отмена" to every question, noting whether a power-off was still pending as it was asked.
        environment.hooks.askYesNoCancel = [this](const QString &question,
                                                  const std::function<void(int)> &answered) {
            questions << question;
            pendingWhileAsked << Session().PowerOffPending();
            answered(int(QMessageBox::Cancel));
        };
        environment.systemBus = bus.Connect(QStringLiteral("nesvara-system"));
        environment.commands = commands;
        environment.sessionBus = sessionBus;
        // As at start-up: the name first, then the files and the media controls.
        claim = instance.Register(sessionBus);
        windows = std::make_unique<TProgramWindows>(std::move(environment));
        BindInstanceToProgram(instance, *windows, practices);
        windows->mainForm.show();
    }

    InstanceService::Claim claim = InstanceService::Claim::NoBus;
    PracticeCatalog practices;
    MeditationSession &Session() { return *windows->session; }
};

// What a second `nesvara` printed and how it ended.
struct SecondRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program beside this one. Its home is a folder of its own, so that even a
// program that failed to find this one would touch no real settings. The event loop runs
// meanwhile: this process answers the second one's call.
SecondRun RunSecondProgram(const PrivateBus &bus, const QStringList &arguments,
                           const QString &givenHome = {},
                           const QString &binary = QStringLiteral(NESVARA_BINARY))
{
    QTemporaryDir ownHome;
    const QString home = givenHome.isEmpty() ? ownHome.path() : givenHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    for (const char *folder : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                               "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(folder), home);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(binary, arguments);
    SecondRun run;
    const bool ended =
        process.waitForStarted(kProcessTimeoutMs) &&
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kProcessTimeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The media controls as a desktop panel sees them.
class MediaPanel
{
public:
    explicit MediaPanel(PrivateBus &bus) : m_bus(bus.Connect(QStringLiteral("panel"))) {}

    QVariant Property(const QString &name)
    {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QString::fromLatin1(TMprisService::kPlayerInterface), name});
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QString Status() { return Property(QStringLiteral("PlaybackStatus")).toString(); }

    // Raise and Quit belong to the root interface, the rest to the player's.
    QDBusMessage Command(const char *method)
    {
        const bool root = qstrcmp(method, "Raise") == 0 || qstrcmp(method, "Quit") == 0;
        return Call(QString::fromLatin1(root ? TMprisService::kRootInterface
                                             : TMprisService::kPlayerInterface),
                    QString::fromLatin1(method), {});
    }

private:
    QDBusMessage Call(const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(TMprisService::kServiceName),
            QString::fromLatin1(TMprisService::kObjectPath), interface, method);
        call.setArguments(arguments);
        return m_bus.call(call, QDBus::BlockWithGui, 5000);
    }

    QDBusConnection m_bus;
};

} // namespace

// Every name that appears on the bus while it watches.
class NameWatch : public QObject
{
    Q_OBJECT

public:
    explicit NameWatch(PrivateBus &bus) : m_bus(bus.Connect(QStringLiteral("watch")))
    {
        m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                      this, SLOT(OnNameOwnerChanged(QString, QString, QString)));
    }
    QStringList taken;

public slots:
    void OnNameOwnerChanged(const QString &name, const QString &, const QString &newOwner)
    {
        if (!name.startsWith(QLatin1Char(':')) && !newOwner.isEmpty())
            taken << name;
    }

private:
    QDBusConnection m_bus;
};

class TestSingleProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallAssertPresenter([](const QString &) {}); // no voice library in these folders
        PrepareApplication(*qApp);
        QVERIFY2(QFileInfo(QStringLiteral(NESVARA_BINARY)).isExecutable(), NESVARA_BINARY);
    }

    // Each command of a second process changes what the media controls then report, and the
    // second process ends at once with 0 and nothing printed. The power-off box is ticked:
    // a pause and a stop never lead to a power-off.
    void eachCommandSteersTheRunningProgram()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::EventLoop);
        QCOMPARE(program.claim, InstanceService::Claim::Owner);
        MediaPanel panel(bus);
        QCOMPARE(panel.Status(), QStringLiteral("Stopped"));
        const QList<std::pair<QStringList, QString>> steps{
            {{QStringLiteral("--start")}, QStringLiteral("Playing")},
            {{QStringLiteral("--pause")}, QStringLiteral("Paused")},
            {{QStringLiteral("--pause")}, QStringLiteral("Paused")},
            {{QStringLiteral("--resume")}, QStringLiteral("Playing")},
            {{QStringLiteral("--stop")}, QStringLiteral("Stopped")},
        };
        for (const auto &[arguments, status] : steps) {
            const SecondRun run = RunSecondProgram(bus, arguments);
            QVERIFY2(run.exitCode == 0,
                     qPrintable(arguments.join(QLatin1Char(' ')) + QLatin1Char(' ') + run.err));
            QCOMPARE(run.out + run.err, QString());
            QTRY_COMPARE(panel.Status(), status);
        }
        QCOMPARE(program.Session().LastSummary().end, TMedEnd::Stopped);
        QVERIFY(!program.windows->mainForm.Countdown());
        QVERIFY(program.logind.powerOffCalls.isEmpty());
        QVERIFY(program.commands->runs.isEmpty());
    }

    // What cannot be done is told in Russian on stderr with a non-zero code, and changes
    // nothing.
    void whatCannotBeDoneIsToldAndChangesNothing_data()
    {
        QTest::addColumn<bool>("programRuns");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told");
        const QString notRunning = QStringLiteral("Nesvara не запущена.");
        QTest::newRow("pause, nothing plays") << true << QStringList{QStringLiteral("--pause")} << 1
                                              << QStringLiteral("Медитация не идёт");
        QTest::newRow("resume, nothing plays") << true << QStringList{QStringLiteral("--resume")}
                                               << 1 << QStringLiteral("Медитация не идёт");
        QTest::newRow("stop, nothing plays")
            << true << QStringList{QStringLiteral("--stop")} << 1
            << QStringLiteral("Медитация не идёт: останавливать нечего.");
        QTest::newRow("unknown practice")
            << true << QStringList{QStringLiteral("--start"), QStringLiteral("Закат")} << 1
            << QStringLiteral("Практика «Закат» не найдена");
        for (const char *command : {"--pause", "--resume", "--stop"})
            QTest::addRow("%s, no program", command)
                << false << QStringList{QString::fromLatin1(command)} << 1 << notRunning;
        QTest::newRow("two commands")
            << false << QStringList{QStringLiteral("--pause"), QStringLiteral("--stop")} << 2
            << QStringLiteral("только одну команду");
        QTest::newRow("name without --start") << false << QStringList{QStringLiteral("Закат")} << 2
                                              << QStringLiteral("только после --start");
        QTest::newRow("unknown option") << false << QStringList{QStringLiteral("--play")} << 2
                                        << QStringLiteral("Неизвестный параметр «play»");
    }
    void whatCannotBeDoneIsToldAndChangesNothing()
    {
        QFETCH(bool, programRuns);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, told);
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        std::unique_ptr<RunningProgram> program;
        if (programRuns)
            program = std::make_unique<RunningProgram>(bus, Clock::EventLoop);
        const SecondRun run = RunSecondProgram(bus, arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QString());
        QVERIFY2(told.isEmpty() ? run.err.isEmpty() : run.err.contains(told), qPrintable(run.err));
        // Nothing but the program's own Russian words: no line of Qt's.
        static const QRegularExpression cyrillic(QStringLiteral("[а-яА-ЯёЁ]"));
        for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.contains(cyrillic), qPrintable(line));
        if (program)
            QCOMPARE(program->Session().IsRunning(), false);
    }

    void helpIsRussianAndNeedsNoProgram()
    {
        PrivateBus bus;
        const SecondRun run = RunSecondProgram(bus, {QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("Использование: nesvara")));
        for (const char *option :
             {"--start", "--pause", "--resume", "--stop", "--list", "--journal", "--quit"})
            QVERIFY2(run.out.contains(QString::fromLatin1(option)), option);
        QVERIFY(!run.out.contains(QStringLiteral("Usage")));
    }

    // Calls that come while the program starts wait, then run one after another and are each
    // answered after they ran: of three starts one meditation begins, the others are told why not.
    void callsWhileStartingAreAnsweredAfterTheyRan()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::EventLoop);
        const QStringList startUpMessages = program.messages;
        program.instance.Unbind();
        QDBusConnection client = bus.Connect(QStringLiteral("client"));
        QList<QDBusPendingCall> calls;
        for (int i = 0; i < 3; ++i)
            calls << client.asyncCall(
                QDBusMessage::createMethodCall(QString::fromLatin1(InstanceService::kServiceName),
                                               QString::fromLatin1(InstanceService::kObjectPath),
                                               QString::fromLatin1(InstanceService::kInterface),
                                               QStringLiteral("Start"))
                << QString());
        QTest::qWait(200);
        for (const QDBusPendingCall &call : std::as_const(calls))
            QVERIFY(!call.isFinished());
        QVERIFY(!program.Session().IsRunning());
        BindInstanceToProgram(program.instance, *program.windows, program.practices);
        for (const QDBusPendingCall &call : std::as_const(calls))
            QTRY_VERIFY(call.isFinished());
        QVERIFY2(!calls.at(0).isError(), qPrintable(calls.at(0).error().message()));
        for (int i = 1; i < 3; ++i) {
            QVERIFY(calls.at(i).isError());
            QVERIFY2(calls.at(i).error().message().startsWith(QStringLiteral("Медитация уже идёт")),
                     qPrintable(calls.at(i).error().message()));
        }
        QVERIFY(program.Session().IsRunning());
        // The refused starts say so to their callers only, not in boxes of their own.
        QCOMPARE(program.messages, startUpMessages);
        program.Session().Stop();
    }

    // A flood of calls still queued when the windows go (a Quit with reminders set): none of
    // them reaches the session that is gone; they wait for the next windows instead.
    void callsQueuedWhenTheWindowsGoWaitForTheNext()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        auto program = std::make_unique<RunningProgram>(bus, Clock::EventLoop);
        QDBusConnection client = bus.Connect(QStringLiteral("client"));
        QList<QDBusPendingCall> calls;
        for (const char *method : {"Stop", "Pause", "Resume", "Start", "Raise", "ShowJournal"}) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QString::fromLatin1(InstanceService::kServiceName),
                QString::fromLatin1(InstanceService::kObjectPath),
                QString::fromLatin1(InstanceService::kInterface), QString::fromLatin1(method));
            if (qstrcmp(method, "Start") == 0)
                call << QString();
            for (int i = 0; i < 200; ++i)
                calls << client.asyncCall(call);
        }
        // The first calls are answered and more are queued; then the windows go at once.
        QElapsedTimer waited;
        waited.start();
        while (std::none_of(calls.cbegin(), calls.cend(),
                            [](const QDBusPendingCall &call) { return call.isFinished(); }) &&
               waited.elapsed() < kProcessTimeoutMs)
            QCoreApplication::processEvents();
        program->instance.Unbind();
        program->windows.reset();
        QTest::qWait(300);
        const qsizetype answered =
            std::count_if(calls.cbegin(), calls.cend(),
                          [](const QDBusPendingCall &call) { return call.isFinished(); });
        QVERIFY(answered < calls.size());
    }

    // A start that cannot begin is answered with the words the window shows.
    void aFailedStartIsAnsweredWithItsReason()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::EventLoop);
        program.windows->mainForm.Panel().MedLenEdit->setText(QStringLiteral("десять"));
        const SecondRun run = RunSecondProgram(bus, {QStringLiteral("--start")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!program.messages.isEmpty());
        QVERIFY2(run.err.contains(program.messages.constLast()), qPrintable(run.err));
        QVERIFY(!program.Session().IsRunning());
    }

    // The saved practices are a file: listed with no program running. The program is a copy
    // away from the build's library, so that its folders are the home's.
    void theListNeedsNoProgram()
    {
        PrivateBus bus;
        QTemporaryDir home;
        const QString binary = home.filePath(QStringLiteral("bin/nesvara"));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::copy(QStringLiteral(NESVARA_BINARY), binary));
        QVERIFY(QFile::setPermissions(binary, QFile::permissions(binary) | QFileDevice::ExeOwner));
        // No file yet: the ready practices, which a running program starts by name.
        SecondRun run = RunSecondProgram(bus, {QStringLiteral("--list")}, home.path(), binary);
        QCOMPARE(run.exitCode, 0);
        QStringList ready;
        for (const TPractice &practice : ReadyPractices())
            ready << practice.name + QLatin1Char('\n');
        QCOMPARE(run.out, ready.join(QString()));
        QCOMPARE(run.err, QString());

        // A list the user emptied stays empty.
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("nesvara"))));
        TPracticeList().SaveToFile(home.filePath(QStringLiteral("nesvara/practices.bin")));
        run = RunSecondProgram(bus, {QStringLiteral("--list")}, home.path(), binary);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out + run.err, QString());

        TPracticeList practices;
        for (const char *name : {"Утро", "Тихий вечер"}) {
            TPractice practice;
            practice.name = QString::fromUtf8(name);
            practices.Add(practice);
        }
        practices.SaveToFile(home.filePath(QStringLiteral("nesvara/practices.bin")));
        run = RunSecondProgram(bus, {QStringLiteral("--list")}, home.path(), binary);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Утро\nТихий вечер\n"));
        QCOMPARE(run.err, QString());
    }

    // A second start with no command opens nothing of its own: it brings the running window
    // forward and ends; the media controls' name stays with the first program. --journal
    // opens the journal window there.
    void aSecondStartRaisesTheRunningWindow()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::EventLoop);
        NameWatch names(bus);
        // The watch sees a name as it is taken.
        QDBusConnection other = bus.Connect(QStringLiteral("other"));
        QVERIFY(other.registerService(QStringLiteral("example.watch.Check")));
        QTRY_COMPARE(names.taken, QStringList{QStringLiteral("example.watch.Check")});
        names.taken.clear();
        TMainForm &form = program.windows->mainForm;
        form.showMinimized();
        QVERIFY(form.isMinimized());
        const SecondRun run = RunSecondProgram(bus, {});
        QCOMPARE(run.exitCode, 0);
        QTRY_VERIFY(!form.isMinimized() && form.isVisible());
        QVERIFY(!form.JournalForm());
        QCOMPARE(RunSecondProgram(bus, {QStringLiteral("--journal")}).exitCode, 0);
        QTRY_VERIFY(form.JournalForm() && form.JournalForm()->isVisible());
        QVERIFY2(names.taken.isEmpty(), qPrintable(names.taken.join(QLatin1Char(' '))));
    }

    // The saved practices plug in through the catalog: listed one a line, started by name,
    // chosen by Next and Previous only while none runs.
    void practicesAreListedStartedAndChosen()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::EventLoop);
        QStringList started;
        QList<int> steps;
        PracticeCatalog practices;
        practices.listPractices = [] {
            return QStringList{QStringLiteral("Утро"), QStringLiteral("Тихий вечер")};
        };
        practices.startPractice = [&](const QString &name) {
            started << name;
            return program.Session().Start();
        };
        practices.choosePractice = [&](int step) { steps << step; };
        BindInstanceToProgram(program.instance, *program.windows, practices);
        MediaPanel panel(bus);

        const SecondRun list = RunSecondProgram(bus, {QStringLiteral("--list")});
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(list.out, QStringLiteral("Утро\nТихий вечер\n"));
        QCOMPARE(panel.Property(QStringLiteral("CanGoNext")).toBool(), true);
        panel.Command("Next");
        panel.Command("Previous");
        QTRY_COMPARE(steps, (QList<int>{+1, -1}));

        // The name is found whatever its letter case.
        QCOMPARE(RunSecondProgram(bus, {QStringLiteral("--start"), QStringLiteral("тихий ВЕЧЕР")})
                     .exitCode,
                 0);
        QTRY_COMPARE(panel.Status(), QStringLiteral("Playing"));
        QCOMPARE(started, QStringList{QStringLiteral("Тихий вечер")});
        QCOMPARE(panel.Property(QStringLiteral("CanGoPrevious")).toBool(), false);
        panel.Command("Next");
        const SecondRun again =
            RunSecondProgram(bus, {QStringLiteral("--start"), QStringLiteral("Утро")});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("Медитация уже идёт")), qPrintable(again.err));
        QCOMPARE(steps, (QList<int>{+1, -1}));
        QCOMPARE(started, QStringList{QStringLiteral("Тихий вечер")});
    }

    // A practice chosen by Next is named in the window's caption, its status line and the
    // media panel's title; an edit of the choices marks it changed there, undoing the edit
    // takes the mark away, and started by name it leads the status line while it plays.
    void theChosenPracticeIsNamedInTheWindowAndThePanel()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::EventLoop);
        AppServices &services = *program.windows->services;
        TPractice morning;
        morning.name = QStringLiteral("Утро");
        morning.options = services.options;
        morning.options.FMedLenMin = 7;
        services.practices = TPracticeList();
        services.practices.Add(morning);
        BindInstanceToProgram(program.instance, *program.windows,
                              SavedPractices(services, program.Session()));
        MediaPanel panel(bus);
        TMainForm &form = program.windows->mainForm;
        const QString caption = form.windowTitle();
        const auto title = [&panel] {
            return qdbus_cast<QVariantMap>(panel.Property(QStringLiteral("Metadata")))
                .value(QStringLiteral("xesam:title"))
                .toString();
        };
        QCOMPARE(title(), QStringLiteral("Просто тишина"));

        panel.Command("Next");
        QTRY_COMPARE(form.windowTitle(), caption + QStringLiteral(" — Утро"));
        QCOMPARE(form.Progress().StatusLabel->text(), QStringLiteral("Практика «Утро»"));
        QTRY_COMPARE(title(), QStringLiteral("Утро — Просто тишина"));

        form.Panel().MedLenEdit->setText(QStringLiteral("8"));
        QTRY_COMPARE(form.windowTitle(), caption + QStringLiteral(" — Утро (изменена)"));
        QCOMPARE(form.Progress().StatusLabel->text(), QStringLiteral("Практика «Утро (изменена)»"));
        QTRY_COMPARE(title(), QStringLiteral("Утро (изменена) — Просто тишина"));
        form.Panel().MedLenEdit->setText(QStringLiteral("7"));
        QTRY_COMPARE(form.windowTitle(), caption + QStringLiteral(" — Утро"));
        QTRY_COMPARE(title(), QStringLiteral("Утро — Просто тишина"));

        QCOMPARE(
            RunSecondProgram(bus, {QStringLiteral("--start"), QStringLiteral("Утро")}).exitCode, 0);
        QTRY_COMPARE(panel.Status(), QStringLiteral("Playing"));
        QTRY_VERIFY2(form.Progress().StatusLabel->text().startsWith(QStringLiteral("Утро — ")),
                     qPrintable(form.Progress().StatusLabel->text()));
        QCOMPARE(form.windowTitle(), caption + QStringLiteral(" — Утро"));
    }

    // A meditation that ended by itself with the power-off box ticked starts the countdown.
    // Whatever a person does then (a media key, a command line, a second start, closing the
    // window, a question left open) cancels it and says so, and nothing is switched off even
    // if the countdown's end still came; only when nobody is there does the computer go off,
    // once.
    void anyoneThereCancelsThePowerOffCountdown_data()
    {
        QTest::addColumn<QString>("mediaKey");
        QTest::addColumn<QStringList>("commandLine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("switchedOff");
        for (const char *key : {"Play", "Pause", "Stop", "PlayPause", "Next", "Raise", "Quit"})
            QTest::addRow("media key %s", key)
                << QString::fromLatin1(key) << QStringList() << QString() << false;
        const QList<QStringList> lines{{QStringLiteral("--start")},
                                       {QStringLiteral("--stop")},
                                       {QStringLiteral("--pause")},
                                       {QStringLiteral("--resume")},
                                       {QStringLiteral("--journal")},
                                       {QStringLiteral("--list")},
                                       {}};
        for (const QStringList &line : lines)
            QTest::addRow("nesvara %s", qPrintable(line.join(QLatin1Char(' '))))
                << QString() << line << QString() << false;
        QTest::newRow("the window closed, settings changed")
            << QString() << QStringList() << QStringLiteral("close") << false;
        QTest::newRow("nobody there") << QString() << QStringList() << QString() << true;
    }
    void anyoneThereCancelsThePowerOffCountdown()
    {
        QFETCH(QString, mediaKey);
        QFETCH(QStringList, commandLine);
        QFETCH(QString, window);
        QFETCH(bool, switchedOff);
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        RunningProgram program(bus, Clock::Virtual);
        MediaPanel panel(bus);
        TMainForm &form = program.windows->mainForm;
        panel.Command("Play");
        QTRY_VERIFY(form.Countdown());
        QCOMPARE(program.Session().LastSummary().end, TMedEnd::Completed);
        QVERIFY(program.Session().PowerOffPending());
        // A question about leaving is asked and answered "Отмена".
        form.Panel().PlayMusicCheck->toggle();

        QPointer<PowerOffCountdown> countdown = form.Countdown();
        // A new meditation is stopped a second in.
        program.host->At(program.clock + 1000, [&] { program.Session().Stop(); });
        if (!mediaKey.isEmpty())
            panel.Command(mediaKey.toLatin1().constData());
        else if (!commandLine.isEmpty() || (window.isEmpty() && !switchedOff))
            QVERIFY(RunSecondProgram(bus, commandLine).exitCode >= 0);
        else if (window == QLatin1String("close"))
            form.close();
        else
            countdown->PowerOffNowButton->click();
        if (switchedOff) {
            QTRY_COMPARE(program.logind.powerOffCalls.size(), 1);
            return;
        }
        QTRY_VERIFY(!countdown);
        QVERIFY(!program.Session().PowerOffPending());
        QCOMPARE(form.Progress().Notice(), QStringLiteral("Выключение отменено"));
        QVERIFY(!program.pendingWhileAsked.contains(true));
        // The countdown's end, should it still come, switches nothing off.
        program.Session().ConfirmPowerOff();
        QTest::qWait(100);
        QVERIFY(program.logind.powerOffCalls.isEmpty());
        QVERIFY(program.commands->runs.isEmpty());
    }
};

QTEST_MAIN(TestSingleProgram)
#include "tst_singleprogram.moc"
