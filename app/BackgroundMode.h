#pragma once

#include "app/AutostartEntry.h"
#include "app/Notices.h"
#include "app/ReminderService.h"
#include "settings/Practices.h"
#include "settings/Reminders.h"
#include "shell/ProgramFolders.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>

class ClockWatcher;
class InstanceService;
class QuietDesktopGuard;
class QSystemTrayIcon;
class TDesktopNotifier;
class TRemindersDialog;
struct TProgramWindows;

// The program's one process, with its window or without: the reminders run all the time; the
// windows (and with them the sound device) are made only when wanted: at once for a usual
// start, and for `--background` when a reminder's "Начать", the tray or a second start asks.
// Closing the window while a reminder exists leaves the process in the background instead of
// ending it; without reminders it ends as before.
class BackgroundMode : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        ProgramFolders folders;
        QDBusConnection sessionBus{QString()};
        QDBusConnection systemBus{QString()};
        AutostartPlace autostart;
        // Makes the windows; the first call also prepares the application.
        std::function<std::unique_ptr<TProgramWindows>()> makeWindows;
        // The reminders' clock; the system's when not given.
        std::function<ReminderClock()> makeClock;
    };

    BackgroundMode(InstanceService &instance, Setup setup);
    ~BackgroundMode() override;

    // The windows, made and bound to the instance on the first call.
    TProgramWindows &Windows();
    bool HasWindows() const { return bool(m_windows); }
    // The main window in front.
    void ShowWindow();
    // "Напоминания" over the main window.
    void ShowReminders();
    // No window: a tray icon where the desktop has a tray.
    void StayInBackground();

    const TReminderList &Reminders() const { return m_reminders; }

private:
    void StartFromReminder(const QString &practice);
    void SaveReminders(const TReminderList &changed);
    void LastWindowClosed();
    void TellRemindersStayOnce();
    void ShowTrayIcon();
    void FillTrayMenu();
    QStringList PracticeNames();
    void Tell(const QString &summary, const QString &text, Notice::Kind kind = Notice::Kind::Error);

    InstanceService &m_instance;
    Setup m_setup;
    TReminderList m_reminders;
    std::unique_ptr<TDesktopNotifier> m_notifier;
    // What is told while there are no windows: the desktop's notifications.
    Notices m_notices;
    std::unique_ptr<ClockWatcher> m_clockWatcher;
    // Gives back a do-not-disturb a crash left held; the desktop answers while the process
    // goes on.
    std::unique_ptr<QuietDesktopGuard> m_leftoverQuiet;
    std::unique_ptr<ReminderService> m_service;
    std::unique_ptr<TProgramWindows> m_windows;
    std::unique_ptr<TRemindersDialog> m_dialog;
    QSystemTrayIcon *m_tray = nullptr;
};
