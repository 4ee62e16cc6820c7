#pragma once

#include "app/ui/OptionsPanel.h"
#include "app/ui/ProgressRow.h"
#include "player/PlayerState.h"
#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"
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
class QMenu;
class QPushButton;
class QScrollArea;
class TAutoMusicListsUpdateForm;
class TMp3FilesListsForm;
class TPracticeJournalForm;
class TPracticesDialog;
class BellsPanel;

// How the main window talks to the user; tests replace the message boxes and the countdown.
struct TMainFormHooks
{
    // A "Nesvara" message box with one OK button; it never holds up a meditation.
    std::function<void(const QString &)> showMessage;
    // The default error report for errors nobody foresaw.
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

signals:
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
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QWidget *BuildButtonsPanel();
    void SetKeyboardOrder();
    void ConnectHandlers();
    void ConnectSession();
    void FitOnScreen();
    void FlowFor(int width);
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
    void ConfirmLeaving(std::function<void()> leave);
    void Guarded(const std::function<void()> &handler);

    AppServices &m_services;
    MeditationSession &m_session;
    TMainFormHooks m_hooks;
    TOptionsPanel *m_panel = nullptr;
    QScrollArea *m_panelArea = nullptr;
    TProgressRow *m_progress = nullptr;
    QTimer m_statusTimer;
    // Minimised, or hidden once shown: the progress row and its timers rest.
    bool m_seen = true;
    bool m_shownOnce = false;
    // Coalesces the edits of one moment into one look at whether the practice still holds.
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
    // Laid out for a narrow screen, and the width the window needs when it is not.
    bool m_narrow = false;
    int m_wideMinimumWidth = 0;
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
};
