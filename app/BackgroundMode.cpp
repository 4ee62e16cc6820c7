#include "app/BackgroundMode.h"

#include "app/InstanceService.h"
#include "app/PracticeCatalog.h"
#include "app/ProgramInstance.h"
#include "app/ProgramWindows.h"
#include "app/QuietDesktopGuard.h"
#include "app/ReminderService.h"
#include "app/ui/RemindersDialog.h"
#include "shell/ClockWatcher.h"
#include "shell/DesktopNotifier.h"
#include "shell/Errors.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QStringList NamesOf(const TPracticeList &practices)
{
    QStringList names;
    for (const TPractice &practice : practices.Items())
        names << practice.name;
    return names;
}

QString RemindersFile(const ProgramFolders &folders)
{
    return folders.optionsDir + QStringLiteral("reminders.bin");
}

// The windows, the sound device and the decoder's thread leave their memory free in the
// allocator's heaps (one per thread that allocated), where it would stay resident while the
// process only waits for a reminder: it goes back to the system.
void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

BackgroundMode::BackgroundMode(InstanceService &instance, Setup setup)
    : m_instance(instance), m_setup(std::move(setup)),
      m_notifier(std::make_unique<TDesktopNotifier>(m_setup.sessionBus)),
      m_clockWatcher(std::make_unique<ClockWatcher>(m_setup.systemBus))
{
    m_notices.UseDesktop(m_notifier.get());
    m_notices.WithoutWindow();
    // A do-not-disturb setting that a crash left held is given back, at login too.
    if (m_setup.sessionBus.isConnected()) {
        m_leftoverQuiet = std::make_unique<QuietDesktopGuard>(
            m_setup.sessionBus, QuietMarkerFileIn(m_setup.folders.optionsDir));
        m_leftoverQuiet->RestoreLeftover();
    }
    const TSettingsFileLoad loaded =
        LoadRemindersAtStartUp(m_reminders, RemindersFile(m_setup.folders));
    if (!loaded.message.isEmpty())
        Tell(tr("Напоминания не прочитаны"), loaded.message);
    m_service = std::make_unique<ReminderService>(
        m_reminders, *m_notifier, m_setup.makeClock ? m_setup.makeClock() : SystemReminderClock());
    m_service->startPractice = [this](const QString &practice) { StartFromReminder(practice); };
    m_service->tell = [this](const QString &summary, const QString &text) { Tell(summary, text); };
    connect(m_clockWatcher.get(), &ClockWatcher::clockMayHaveMoved, m_service.get(),
            &ReminderService::ClockMayHaveMoved);
    // A command from a second start while there is no window opens it first.
    m_instance.openProgram = [this] { Windows(); };
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &BackgroundMode::LastWindowClosed);
    // The entry follows the list even if it was removed or the program moved; a file that
    // could not be read says nothing of the list, and the entry is what brings it back at login.
    if (!loaded.message.isEmpty())
        return;
    try {
        SyncAutostartEntry(!m_reminders.IsEmpty(), m_setup.autostart);
    } catch (const NesvaraError &error) {
        Tell(tr("Напоминания"), error.text());
    }
}

// The dialog and the tray go before the windows they sit over.
BackgroundMode::~BackgroundMode()
{
    m_instance.openProgram = nullptr;
    m_dialog.reset();
    delete m_tray;
    m_windows.reset();
}

TProgramWindows &BackgroundMode::Windows()
{
    if (!m_windows) {
        m_windows = m_setup.makeWindows();
        // Its own reminders wait while a meditation plays.
        m_service->meditating = [this] { return m_windows && m_windows->session->IsRunning(); };
        connect(m_windows->session.get(), &MeditationSession::finished, m_service.get(),
                &ReminderService::MeditationEnded);
        connect(&m_windows->mainForm, &TMainForm::remindersRequested, this,
                &BackgroundMode::ShowReminders);
        BindInstanceToProgram(m_instance, *m_windows,
                              SavedPractices(*m_windows->services, *m_windows->session));
    }
    return *m_windows;
}

void BackgroundMode::ShowWindow()
{
    Windows().mainForm.Raise();
}

void BackgroundMode::ShowReminders()
{
    if (!m_dialog) {
        TRemindersDialog::Hooks hooks;
        hooks.practiceNames = [this] { return PracticeNames(); };
        hooks.save = [this](const TReminderList &changed) { SaveReminders(changed); };
        m_dialog =
            std::make_unique<TRemindersDialog>(m_reminders, std::move(hooks), &Windows().mainForm);
    }
    m_dialog->Open();
}

void BackgroundMode::StayInBackground()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        ShowTrayIcon();
}

void BackgroundMode::StartFromReminder(const QString &practice)
{
    ShowWindow();
    const Outcome start = m_instance.StartPractice(practice);
    if (!start.ok())
        Tell(tr("Медитация не началась"), start.message);
}

// Saved whole before the list changes; the timer and the autostart entry follow.
void BackgroundMode::SaveReminders(const TReminderList &changed)
{
    SaveRemindersWithAutostart(changed, RemindersFile(m_setup.folders), m_setup.autostart);
    m_reminders = changed;
    m_service->RemindersChanged();
}

void BackgroundMode::LastWindowClosed()
{
    if (m_reminders.IsEmpty()) {
        QCoreApplication::quit();
        return;
    }
    // The windows go once their close has ended; the sound device goes with them.
    QTimer::singleShot(0, this, [this] {
        if (!m_windows || m_windows->mainForm.isVisible())
            return;
        // Commands wait for the next windows from here on, not for these.
        m_instance.Unbind();
        m_dialog.reset();
        m_windows.reset();
        StayInBackground();
        TellRemindersStayOnce();
        GiveBackFreedMemory();
    });
}

// The window is gone but the program is not: said the first time, with the ways out. A
// marker file of its own remembers it was said; one that cannot be written only means it is
// said again.
void BackgroundMode::TellRemindersStayOnce()
{
    const QString marker = m_setup.folders.optionsDir + QStringLiteral("reminders-stay-told");
    if (QFileInfo::exists(marker))
        return;
    Tell(tr("Напоминания остаются включены"),
         tr("Окно закрыто, но Nesvara напомнит о медитации в заданное время. "
            "Отключить напоминания можно в окне «Напоминания…», закрыть программу "
            "до следующего входа в систему — командой nesvara --quit."),
         Notice::Kind::Information);
    QFile written(marker);
    if (written.open(QIODevice::WriteOnly))
        written.close();
}

// ---- the tray -----------------------------------------------------------------------

void BackgroundMode::ShowTrayIcon()
{
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_tray->setToolTip(tr("Nesvara: напоминания"));
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_tray, &QObject::destroyed, menu, &QObject::deleteLater);
    connect(menu, &QMenu::aboutToShow, this, &BackgroundMode::FillTrayMenu);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    ShowWindow();
            });
    FillTrayMenu();
    m_tray->show();
}

void BackgroundMode::FillTrayMenu()
{
    QMenu *menu = m_tray->contextMenu();
    menu->clear();
    menu->addAction(tr("Открыть"), this, &BackgroundMode::ShowWindow);
    const QStringList names = PracticeNames();
    if (!names.isEmpty())
        menu->addSection(tr("Начать практику"));
    for (const QString &name : names)
        menu->addAction(name, this, [this, name] { StartFromReminder(name); });
    menu->addSeparator();
    menu->addAction(tr("Выйти до следующего входа в систему"), qApp, &QCoreApplication::quit);
}

QStringList BackgroundMode::PracticeNames()
{
    if (m_windows)
        return NamesOf(m_windows->services->practices);
    // Read again each time: the window may have changed them since. A damaged file is told
    // when the window opens; the tray only lists none.
    TPracticeList practices;
    try {
        practices.LoadFromFile(m_setup.folders.optionsDir + QStringLiteral("practices.bin"));
    } catch (const NesvaraError &) {
    }
    return NamesOf(practices);
}

// The one way everything told goes: into the window while it shows, else to the desktop.
void BackgroundMode::Tell(const QString &summary, const QString &text, Notice::Kind kind)
{
    (m_windows ? m_windows->notices : m_notices).Tell({kind, text, summary});
}
