// Start-up: reads the command line; hands a command to the program that runs already, or
// seeds the random generator, installs the assertion handler, starts the reminders, creates
// the windows once each in their fixed order (with --background only when first wanted) and
// runs the message loop until the main window closes (with reminders: until the user leaves
// the session or quits from the tray).

#include "app/AutostartEntry.h"
#include "app/BackgroundMode.h"
#include "app/CommandLine.h"
#include "app/InstanceClient.h"
#include "app/InstanceService.h"
#include "app/ProgramWindows.h"
#include "player/SdlMpg123Audio.h"
#include "settings/Practices.h"
#include "settings/ReadyPractices.h"
#include "shell/Assert.h"
#include "shell/DBusTypes.h"
#include "shell/Errors.h"
#include "shell/Helpers.h"
#include "shell/ProgramFolders.h"
#include "shell/ProgramLanguage.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/NesvaraApplication.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <cstdio>
#include <string_view>

static_assert(std::string_view(NESVARA_APP_ID) == InstanceService::kServiceName,
              "the running program is found on the bus under the desktop file's id");

namespace {

enum ExitCode
{
    kDone = 0,
    kNotDone = 1,
    kBadCommandLine = 2
};

void showAssertion(const QString &text)
{
    ShowUntitledMessage(QApplication::activeWindow(), text);
}

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QStringList ArgumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool AnsweredAtOnce(TCommandKind kind)
{
    return kind == TCommandKind::Invalid || kind == TCommandKind::Help ||
           kind == TCommandKind::Version;
}

// Help, the version and a mistaken line are answered without any window or bus.
int AnswerAtOnce(const TCommandLine &command)
{
    switch (command.kind) {
    case TCommandKind::Invalid:
        Print(stderr, command.error + QLatin1Char('\n') +
                          QCoreApplication::translate("main", "Справка: nesvara --help") +
                          QLatin1Char('\n'));
        return kBadCommandLine;
    case TCommandKind::Help:
        Print(stdout, CommandLineHelp());
        return kDone;
    case TCommandKind::Version:
        Print(stdout, QStringLiteral("nesvara " NESVARA_VERSION "\n"));
        return kDone;
    default:
        return kNotDone;
    }
}

int Report(const RemoteAnswer &answer)
{
    if (!answer.ok()) {
        Print(stderr, answer.message + QLatin1Char('\n'));
        return kNotDone;
    }
    for (const QString &line : answer.lines)
        Print(stdout, line + QLatin1Char('\n'));
    return kDone;
}

// The saved practices are a file: listed without a running program too.
int ListSavedPractices(const TCommandLine &command)
{
    const ProgramFolders folders = ResolveProgramFolders(ThisProgramLocation(command.portable));
    const QString file = folders.optionsDir + QStringLiteral("practices.bin");
    TPracticeList practices;
    try {
        if (QFileInfo::exists(file))
            practices.LoadFromFile(file);
        // Without a file the program offers the ready practices, and starts them by name.
        else if (!QFileInfo(file).isSymLink())
            for (TPractice &practice : ReadyPractices())
                practices.Add(std::move(practice));
    } catch (const NesvaraError &error) {
        Print(stderr, error.text() + QLatin1Char('\n'));
        return kNotDone;
    }
    for (const TPractice &practice : practices.Items())
        Print(stdout, practice.name + QLatin1Char('\n'));
    return kDone;
}

// A command that only steers a running program needs no window, nor a display.
int SteerRunningProgram(int argc, char **argv, const TCommandLine &command)
{
    QCoreApplication app(argc, argv);
    InstallProgramTranslators(app, ThisDesktopLanguage());
    const RemoteAnswer answer = SendToRunningProgram(QDBusConnection::sessionBus(), command);
    if (command.kind == TCommandKind::List && answer.problem == Outcome::Problem::NoProgram)
        return ListSavedPractices(command);
    return Report(answer);
}

} // namespace

int main(int argc, char **argv)
{
    const TCommandLine command = ParseCommandLine(ArgumentsOf(argc, argv));
    if (AnsweredAtOnce(command.kind)) {
        // Read again once the desktop's language is in place: the answer is in it.
        QCoreApplication app(argc, argv);
        InstallProgramTranslators(app, ThisDesktopLanguage());
        return AnswerAtOnce(ParseCommandLine(ArgumentsOf(argc, argv)));
    }
    RegisterDBusTypes();
    if (OnlySteersARunningProgram(command.kind))
        return SteerRunningProgram(argc, argv, command);

    SeedRandomFromClock();
    TNesvaraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nesvara"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NESVARA_VERSION));
    // Names the desktop file, so that the window gets the menu entry's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(NESVARA_APP_ID));
    // What a program that runs already answers is told in this one's language.
    InstallProgramTranslators(app, ThisDesktopLanguage());

    // One program per user: the name is claimed before any file is read or the media
    // controls appear, so a second start opens nothing of its own.
    const QDBusConnection sessionBus = QDBusConnection::sessionBus();
    InstanceService instance;
    if (instance.Register(sessionBus) == InstanceService::Claim::AnotherRuns) {
        // The running program does the reminders itself.
        if (command.kind == TCommandKind::Background)
            return kDone;
        return Report(SendToRunningProgram(sessionBus, command));
    }

    InstallAssertPresenter(showAssertion);
    const ProgramFolders folders = ResolveProgramFolders(ThisProgramLocation(command.portable));
    SetProgramFolders(folders);
    BackgroundMode::Setup setup;
    setup.folders = folders;
    setup.sessionBus = sessionBus;
    setup.systemBus = QDBusConnection::systemBus();
    setup.autostart = ThisProgramAutostart(command.portable);
    setup.makeWindows = [&app, folders, sessionBus, prepared = false]() mutable {
        if (!std::exchange(prepared, true))
            PrepareApplication(app);
        TProgramEnvironment environment;
        environment.programDir = folders.dataDir;
        environment.folders = folders;
        environment.audio = std::make_unique<SdlMpg123Audio>();
        environment.sessionBus = sessionBus;
        return std::make_unique<TProgramWindows>(std::move(environment));
    };
    BackgroundMode program(instance, std::move(setup));
    // Ends at once: Qt's quit() would first ask the windows, and a window with changed
    // settings keeps its question open and the program running.
    instance.quit = [] { QCoreApplication::exit(0); };
    if (command.kind == TCommandKind::Background) {
        // Nothing to remind of: the entry that started it is gone already.
        if (program.Reminders().IsEmpty())
            return kDone;
        program.StayInBackground();
        return app.exec();
    }
    TProgramWindows &windows = program.Windows();
    if (command.kind == TCommandKind::Start) {
        const Outcome start = instance.StartPractice(command.practice);
        if (!start.ok())
            return Report(RemoteAnswer(start));
    }
    if (command.kind == TCommandKind::Journal)
        instance.ShowJournal();
    windows.mainForm.show();
    return app.exec();
}
