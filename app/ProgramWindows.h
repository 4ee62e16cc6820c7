#pragma once

#include "app/AppServices.h"
#include "app/MediaControls.h"
#include "app/MeditationSession.h"
#include "app/Notices.h"
#include "app/ui/MainForm.h"
#include "playlists/ui/AutoMusicListsUpdateForm.h"
#include "playlists/ui/ChooseFolderForm.h"
#include "playlists/ui/Mp3FilesListsForm.h"
#include "shell/ui/AboutForm.h"
#include "shell/ui/HelpForm.h"

#include <QDBusConnection>
#include <optional>

class QApplication;
class TDesktopNotifier;
class CommandRunner;

// Loads Qt's Russian texts, sets the program's font and fills the technique tables: what the
// application needs before its first window.
void PrepareApplication(QApplication &app);

// What the program is assembled from; tests replace the audio layer, the buses, the message
// boxes and the shutdown command.
struct TProgramEnvironment
{
    QString programDir; // ends with a separator
    // Where the options, the playlists and the recordings are; without it, all of them are
    // in programDir (portable mode).
    std::optional<ProgramFolders> folders;
    std::unique_ptr<AudioLibrary> audio;
    // The window's messages and error reports go through the program's notices unless a test
    // takes them.
    TMainFormHooks hooks;
    // The bus of logind; without it, the system bus. Tests give a private one.
    std::optional<QDBusConnection> systemBus;
    // Runs "systemctl poweroff" when logind refuses; without it, a real process.
    std::shared_ptr<CommandRunner> commands;
    // The desktop's session bus for the media controls and notifications; none in tests
    // that do not ask for it.
    std::optional<QDBusConnection> sessionBus;
    // The meditation's clock: the event loop's unless a test gives another.
    std::unique_ptr<PlayerClock> clock;
};

// The whole program, made once at start-up: its services loaded, the meditation session, and
// its windows, each created once, the main window first and showing what was loaded, wired
// to the others and to the media controls, but not shown yet.
struct TProgramWindows
{
    explicit TProgramWindows(TProgramEnvironment environment);
    ~TProgramWindows();

    std::unique_ptr<AppServices> services;
    QStringList startUpMessages;
    std::unique_ptr<MeditationSession> session;
    // Everything the program tells goes this way: into the main window, or to the desktop.
    Notices notices;
    std::unique_ptr<TDesktopNotifier> desktop;
    TMainForm mainForm;
    // The editor is handed the folder chooser it uses, so the chooser comes before it.
    TChooseFolderForm chooseFolderForm;
    TMp3FilesListsForm listsEditor;
    TAboutForm aboutForm;
    TAutoMusicListsUpdateForm autoUpdateForm;
    THelpForm helpForm;
    MediaControls mediaControls;
};
