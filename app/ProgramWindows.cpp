/*
 * Builds the program's whole object graph: services from the environment, then the session over
 * them, the desktop notifier, the main form and its dialogs, and the media controls. Everything
 * the program tells a person goes through Notices. The main window's shown state decides whether a
 * notice appears in the window, on the desktop, or waits until the window shows. The constructor
 * takes the audio, the clock and the hooks out of the environment by move. The session bus is only
 * read, so it stays usable for the notifier and the media controls.
 */
#include "app/ProgramWindows.h"

#include "app/QuietDesktopGuard.h"

#include "journal/PracticeJournal.h"
#include "player/AudioLibrary.h"
#include "shell/DesktopNotifier.h"
#include "shell/PowerOff.h"
#include "shell/ProgramLanguage.h"
#include "shell/ui/NesvaraApplication.h"
#include "shell/ui/ProgramFont.h"
#include "voices/Techniques.h"

#include <QApplication>
#include <QSlider>
#include <cmath>

namespace {

std::unique_ptr<AppServices> MakeServices(TProgramEnvironment &environment)
{
    // Without folders of its own, the environment keeps everything beside the program.
    const ProgramFolders folders =
        environment.folders ? *environment.folders : PortableFolders(environment.programDir);
    return std::make_unique<AppServices>(folders, std::move(environment.audio));
}

std::unique_ptr<MeditationSession> MakeSession(AppServices &services,
                                               TProgramEnvironment &environment)
{
    // The parts are references and pointers into the services, so the services must outlive the
    // session; the clock is moved out, leaving the environment's empty.
    MeditationSessionParts parts{
        .options = services.options,
        .voices = services.voices,
        .musicLists = services.musicLists,
        .backSoundsLists = services.backSoundsLists,
        .journal = services.Journal(),
        .audio = services.Audio(),
        .systemBus = environment.systemBus ? *environment.systemBus : QDBusConnection::systemBus(),
        .commands = environment.commands,
        .sessionBus = environment.sessionBus,
        .clock = std::move(environment.clock),
        .bellPlan = &services.bellPlan,
        .bellSounds = &services.bellSounds,
        .extraOptions = &services.extraOptions,
        .recorder = &services.Recorder(),
        .quietMarkerFile = QuietMarkerFileIn(services.OptionsDir()),
        .captions = &services.captions,
    };
    return std::make_unique<MeditationSession>(std::move(parts));
}

// Messages and error reports reach the person the one way everything told does.
TMainFormHooks ThroughNotices(TMainFormHooks hooks, Notices &notices)
{
    // Only hooks left empty are filled; hooks the environment gave are kept as they are.
    if (!hooks.showMessage)
        hooks.showMessage = [&notices](const QString &text) { notices.Inform(text); };
    if (!hooks.reportError)
        hooks.reportError = [&notices](const QString &text) { notices.ReportError(text); };
    return hooks;
}

} // namespace

void PrepareApplication(QApplication &app)
{
    InstallProgramTranslators(app, ThisDesktopLanguage());
    // Of the desktop's size, so the windows follow a larger font set there.
    QApplication::setFont(ProgramFont(QApplication::font()));
    InstructorsInfo.Init();
}

// After the moves into the services, the session and the main form, the environment still holds
// the session bus that the notifier and media-control registration below read.
TProgramWindows::TProgramWindows(TProgramEnvironment environment)
    : services(MakeServices(environment)), startUpMessages(services->LoadAtStartUp()),
      session(MakeSession(*services, environment)),
      desktop(environment.sessionBus ? std::make_unique<TDesktopNotifier>(*environment.sessionBus)
                                     : nullptr),
      mainForm(*services, *session, ThroughNotices(std::move(environment.hooks), notices)),
      chooseFolderForm(&mainForm), listsEditor(&chooseFolderForm, &mainForm), aboutForm(&mainForm),
      autoUpdateForm(&mainForm), helpForm(&mainForm), mediaControls(*session)
{
    // With no session bus the notifier is null, and notices meant for the desktop are dropped.
    notices.UseDesktop(desktop.get());
    QObject::connect(&notices, &Notices::shown, &mainForm, &TMainForm::ShowNotice);
    // Showing the window releases the notices held until then; hiding it sends later ones to the
    // desktop as well.
    QObject::connect(&mainForm, &TMainForm::shownChanged, &notices, &Notices::SetWindowShown);
    // The reporter captures this, so the destructor clears it before the members go.
    TNesvaraApplication::SetErrorReporter(
        [this](const QString &text) { notices.ReportError(text); });
    // The messages from loading reach the main form before it shows the loaded options.
    for (const QString &message : std::as_const(startUpMessages))
        mainForm.ShowMessage(message);
    mainForm.ShowLoadedOptions();
    mainForm.SetDialogs(&listsEditor, &autoUpdateForm);
    QObject::connect(&mainForm, &TMainForm::aboutRequested, &aboutForm, &TAboutForm::Proceed);
    QObject::connect(&mainForm, &TMainForm::helpRequested, &helpForm, &THelpForm::ShowPage);
    mediaControls.raise = [this] { mainForm.Raise(); };
    mediaControls.quit = [this] { mainForm.Button3Click(); };
    // The media controls' volume, from 0 to 1, is scaled to the slider's range and rounded: 0.375
    // with a maximum of 100 sets 38.
    mediaControls.setVolume = [this](double volume) {
        QSlider *bar = mainForm.Panel().VolumeScroll;
        bar->setValue(int(std::lround(volume * bar->maximum())));
    };
    // Without a session bus the media controls are never registered.
    if (environment.sessionBus)
        mediaControls.Register(*environment.sessionBus);
    // Called last, once the dialogs and every connection are in place.
    mainForm.FinishCreate();
}

// The session goes before the windows that watch it, and winds a meditation up first.
TProgramWindows::~TProgramWindows()
{
    TNesvaraApplication::SetErrorReporter({});
    // Winds a running meditation up, recorded as closed, while the windows and services it uses
    // still exist.
    session->Close();
}
