#pragma once

#include "journal/JournalReads.h"
#include "journal/JournalSettings.h"
#include "journal/JournalStats.h"
#include "journal/PracticeJournal.h"
#include "journal/ui/NoteDialog.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class MessageBar;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class TDaysHeatmap;
class QProgressDialog;
class QPushButton;
class QTableView;
class JournalImportTask;
class JournalTableModel;
class JournalWorker;
class TMinutesChart;

// The standard dialogs the journal's window opens, replaceable so that tests answer them.
// Each opens its dialog and returns at once; the answer comes to the function it is handed,
// never after the window is gone. No dialog waits in a loop of its own: the window may be
// closed and deleted (the program told to quit) while one is open.
struct JournalFormDialogs
{
    using FileChosen = std::function<void(const QString &path)>; // empty when the user cancels
    std::function<void(QWidget *parent, const QString &title, const QString &suggested,
                       FileChosen chosen)>
        chooseSaveFile;
    std::function<void(QWidget *parent, const QString &title, FileChosen chosen)> chooseOpenFile;
    // `yes` runs only when the user answers yes.
    std::function<void(QWidget *parent, const QString &question, std::function<void()> yes)>
        askYesNo;
    // A message; by default it shows in the window's message bar.
    std::function<void(QWidget *parent, const QString &text)> showMessage;
    // The note's editor: `save` is handed the text the user saves and returns what to tell
    // when it could not be saved (the editor then keeps the text), empty when it is done.
    std::function<void(QWidget *parent, const QString &title, const QString &current,
                       NoteSaver save)>
        editNote;
    std::function<QDateTime()> now;
};

// "Дневник практики": the meditations, newest first and sortable, the totals, the streaks,
// today's progress toward the daily goal, the minutes of the last 30 days and the days of a
// year, a note on each meditation, deleting a row, CSV export and import, and how the days
// are counted (journal-settings.json beside the journal). Not modal, so that a meditation
// running under it goes on.
class TPracticeJournalForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPracticeJournalForm(PracticeJournal &journal, QWidget *parent = nullptr,
                                  JournalFormDialogs dialogs = {});

    // Reads the journal and shows the window (or raises it when it is open).
    void Proceed();
    // Reads the journal again; the window shows why when it cannot. Every read runs on the
    // window's journal worker and is shown when it comes; meanwhile the window goes on and,
    // after a moment, says it waits.
    void Reload();
    // A read is on its way.
    bool Reading() const;

    void DeleteButtonClick();
    void ExportButtonClick();
    void ImportButtonClick();
    void NoteButtonClick();

    const JournalSettings &Settings() const { return m_settings; }
    TDaysHeatmap *Heatmap() const { return m_heatmap; }

    // The progress of a running import, with its "Отмена"; null when none runs.
    QProgressDialog *ImportProgress() const { return m_importProgress; }
    JournalTableModel *Model() const { return m_model; }
    const JournalStats &Stats() const { return m_stats; }
    QTableView *Table() const { return m_table; }
    TMinutesChart *Chart() const { return m_chart; }
    QPushButton *DeleteButton = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *ImportButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QPushButton *NoteButton = nullptr;
    QLabel *NoteLabel = nullptr;
    QTimeEdit *DayStartEdit = nullptr;
    QCheckBox *ShowStreakBox = nullptr;
    QSpinBox *DailyGoalSpin = nullptr;
    QLabel *TodayLabel = nullptr;
    QSpinBox *YearSpin = nullptr;
    QTabWidget *ChartTabs = nullptr;
    QLabel *StatusLabel = nullptr;
    QLabel *WaitLabel = nullptr;
    MessageBar &Messages() { return *m_messages; }
    // Totals: rows week, month, all time; columns meditations, time.
    std::array<std::array<QLabel *, 2>, 3> TotalLabels{};
    QLabel *CurrentStreakLabel = nullptr;
    QLabel *LongestStreakLabel = nullptr;
    QLabel *LastSevenLabel = nullptr;

private:
    void PlaceOnScreen();
    QWidget *BuildSummary();
    QWidget *BuildChart();
    QWidget *BuildButtons();
    QWidget *BuildSettings();
    QWidget *BuildNote();
    void LoadSettings();
    void ShowSettings();
    void SettingsChanged();
    QDate Today() const;
    void ShowStats();
    void ShowChart();
    void ShowYear();
    void ShowNote();
    void Tell(const QString &text);
    void Read(bool mergeKept);
    void ShowRead(const JournalOrderRead &read);
    void ExportTo(const QString &path);
    QString SaveNote(const JournalEntry &entry, int row, const QString &text);
    void RemoveEntry(qint64 id, int row);
    void ImportFrom(const QString &path);
    void ImportFinished();

    MessageBar *m_messages = nullptr;
    PracticeJournal &m_journal;
    JournalFormDialogs m_dialogs;
    JournalWorker *m_worker = nullptr;
    QTimer m_waitShown;
    bool m_exporting = false;
    bool m_disabled = false;
    // The row selected once the order read next comes.
    int m_rowToSelect = 0;
    JournalTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    TMinutesChart *m_chart = nullptr;
    JournalStats m_stats;
    std::vector<JournalDayTotal> m_days;
    JournalSettings m_settings;
    bool m_settingsLoaded = false;
    TDaysHeatmap *m_heatmap = nullptr;
    JournalImportTask *m_import = nullptr;
    QProgressDialog *m_importProgress = nullptr;
};

// Practice time: "45 мин" below an hour, else "3 ч 20 мин" or "12 ч".
QString PracticeTimeText(qint64 seconds);
// "1 день", "3 дня", "5 дней".
QString DaysText(int days);
// "Сегодня 12 из 20 мин", or "Сегодня 12 мин" without a goal.
QString TodayProgressText(qint64 seconds, int goalMinutes);
// What the year's calendar shows, in words: the days with meditation and each month's.
QString YearSummaryText(int year, const std::vector<double> &minutes);
