#pragma once

#include "app/MeditationRequest.h"
#include "app/Notices.h"
#include "app/ui/OptionsPanel.h"
#include "app/ui/ProgressRow.h"
#include "player/PlayerState.h"
#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"
#include "settings/ViewOptions.h"
#include "shell/ui/PowerOffCountdown.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class AppServices;
class QDateTime;
class MeditationSession;
struct MeditationStatus;
class QMenu;
class QPushButton;
class QScrollArea;
class TAutoMusicListsUpdateForm;
class TMp3FilesListsForm;
class TPracticeJournalForm;
class TPracticesDialog;
class BellsPanel;
class MessageBar;
class MeditationView;
class QStackedWidget;

// How the main window talks to the user; tests replace the message boxes and the countdown.
struct TMainFormHooks
{
    // A message for the user, and an error report; by default both show in the window's
    // message bar. Neither ever holds up a meditation.
    std::function<void(const QString &)> showMessage;
    std::function<void(const QString &)> reportError;
    // The 60-second countdown before the power-off; by default its window.
    std::function<void()> runShutdown;
    // Opens a "Nesvara" question with Да / Нет / Отмена and returns at once; the answer,
    // QMessageBox::Yes, No or Cancel, comes through the function it is given (never once the
    // window is gone).
    std::function<void(const QString &, std::function<void(int)>)> askYesNoCancel;
};

// The program's main window: it lays out the options, the progress and the buttons, and binds
// them to the options and to the meditation session. It plays nothing itself.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    TMainForm(AppServices &services, MeditationSession &session, TMainFormHooks hooks = {},
              QWidget *parent = nullptr);
    ~TMainForm() override;

    // Dialogs created by start-up after the main window.
    void SetDialogs(TMp3FilesListsForm *listsEditor, TAutoMusicListsUpdateForm *autoUpdate);
    // Shows what start-up loaded (and, on a first start, the newcomer's choices).
    void ShowLoadedOptions();
    void FinishCreate();
    void ShowMessage(const QString &text);
    // Shows a notice in the window's message bar.
    void ShowNotice(const Notice &notice);
    MessageBar &Messages() { return *m_messages; }

    // Handlers, callable directly (tests) and wired to the controls.
    void Button1Click();
    void Button2Click();
    void StopButtonClick();
    // Pause and resume; also Ctrl+P, the media keys, and Space where the focused control has
    // no use for it.
    void PauseButtonClick();
    void Button3Click();
    void JournalButtonClick();
    void AskForNote(const QDateTime &start);
    void PracticesButtonClick();
    void HelpButtonClick();
    void AlterMusFilesListButtonClick();
    void AlterBackSoundsFilesListButtonClick();
    void AutoUpdateMusListsButtonClick();
    // Shows the window in front (the media controls' Raise, a second start).
    void Raise();

    TOptionsPanel &Panel() { return *m_panel; }
    // What the window shows while a meditation plays, in place of the settings.
    MeditationView &View() { return *m_view; }
    // The view is up (a meditation plays, and its settings were not asked for).
    bool ViewShown() const;
    // "Настройки" in the view: the settings come back while the meditation plays on.
    void ShowSettingsWhilePlaying();
    // From the settings back to the playing meditation; what was changed there counts from
    // the next phrase, as a second "Начать" does. Stays when a field holds no number.
    void ReturnToMeditation();
    TProgressRow &Progress() { return *m_progress; }
    MeditationSession &Session() { return m_session; }
    TPracticeJournalForm *JournalForm() const { return m_journalForm.get(); }
    // The power-off countdown on screen, or null.
    PowerOffCountdown *Countdown() const { return m_countdown; }

    QMenu *HelpPopup = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *JournalButton = nullptr;
    QPushButton *PracticesButton = nullptr;
    QPushButton *RemindersButton = nullptr;
    // Over the settings while a meditation plays: the way back to its view.
    QPushButton *ReturnButton = nullptr;

signals:
    // The window was shown, or hidden or closed (not merely minimised).
    void shownChanged(bool shown);
    void aboutRequested();
    // A page of the program's help, by its file name.
    void helpRequested(const QString &page);
    // "Напоминания…": the reminders live with whoever runs them.
    void remindersRequested();

public:
    // Laid out and placed for its screen before the first showing, so that the window
    // manager never sees the wide layout's minimum size on a screen too narrow for it.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *BuildButtonsPanel();
    QWidget *BuildFormPage();
    QWidget *BuildReturnBar(QWidget *parent);
    void ConnectView();
    void ShowPage(bool view);
    void ShowViewStatus(const MeditationStatus &status);
    void ShowCaption();
    TViewOptions ShownViewOptions() const;
    void SetKeyboardOrder();
    void ConnectHandlers();
    void ConnectSession();
    void FitOnScreen();
    void LeaveRoomForMessages(int roomHeight);
    // What the window needs to show the options side by side, measured while they are.
    struct WideNeeds
    {
        // The window's own least width, the options' with what lies around them, a
        // vertical scroll bar's width, and the height that shows every option.
        int window = 0;
        int options = 0;
        int scrollBar = 0;
        int height = 0;
    };
    WideNeeds MeasureWide() const;
    void FlowFor(QSize room);
    void PlaceButtons(bool narrow);
    void ShowSessionState();
    void FollowWhetherSeen();
    void ShowStatus();
    void ShowActivePractice();
    void WatchChoices();
    void ShowWelcome();
    void StartPowerOffCountdown();
    bool SettingsChanged() const;
    TExtraOptions ShownExtraOptions() const;
    MeditationRequest ShownRequest() const;
    void TellChoices();
    void ConfirmLeaving(std::function<void()> leave);
    void Guarded(const std::function<void()> &handler);

    AppServices &m_services;
    MeditationSession &m_session;
    TMainFormHooks m_hooks;
    TOptionsPanel *m_panel = nullptr;
    MessageBar *m_messages = nullptr;
    QScrollArea *m_panelArea = nullptr;
    TProgressRow *m_progress = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_formPage = nullptr;
    QWidget *m_returnBar = nullptr;
    MeditationView *m_view = nullptr;
    // The settings were asked for while the meditation plays.
    bool m_settingsWhilePlaying = false;
    QTimer m_statusTimer;
    // Minimised, or hidden once shown: the progress row and its timers rest.
    bool m_seen = true;
    bool m_shownOnce = false;
    // Coalesces the edits of one moment into one telling of the choices to the session.
    QTimer m_choicesTimer;
    // The newcomer's one line above the options; null once gone.
    QPointer<class QLabel> m_welcome;
    TPlayerState m_shownState = TPlayerState::Idle;
    TMedPhase m_shownPhase = TMedPhase::None;
    TMp3FilesListsForm *m_listsEditor = nullptr;
    TAutoMusicListsUpdateForm *m_autoUpdate = nullptr;
    std::unique_ptr<TPracticeJournalForm> m_journalForm;
    std::unique_ptr<TPracticesDialog> m_practicesDialog;
    BellsPanel *m_bells = nullptr;
    QPointer<PowerOffCountdown> m_countdown;
    class QGridLayout *m_buttonGrid = nullptr;
    // Laid out for a narrow screen, and what the window needs when it is not.
    bool m_narrow = false;
    WideNeeds m_wide;
    bool m_placedOnScreen = false;
    bool m_placedWithFrame = false;
    QElapsedTimer m_settling;
    int m_replacements = 0;
    bool m_leavingConfirmed = false;
    bool m_askingToLeave = false;
    // Set while closeEvent asks: an answer given at once lets that close go on.
    bool m_insideClose = false;
    bool m_leaveFromInsideClose = false;
    // The options as the file holds them (or as a first start shows them).
    TOptionsData m_savedOptions;
    TBellPlan m_savedBells;
    TExtraOptions m_savedExtraOptions;
    TViewOptions m_savedViewOptions;
};
