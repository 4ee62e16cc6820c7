#pragma once

#include "settings/Reminders.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimeEdit;

// "Напоминания": the daily reminders, each a time, weekdays and a practice. A reminder is
// added from the fields, the chosen one changed to them or deleted. Every change is saved at
// once; one that is refused or cannot be saved is told in the dialog and changes nothing.
class TRemindersDialog : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The saved practices' names to choose from.
        std::function<QStringList()> practiceNames;
        // Saves the changed list and keeps it; throws NesvaraError when it cannot.
        std::function<void(const TReminderList &changed)> save;
    };

    TRemindersDialog(const TReminderList &reminders, Hooks hooks, QWidget *parent = nullptr);

    // Shows the list as it is now, the first reminder chosen, and returns at once.
    void Open();

    // Handlers, callable directly (tests) and wired to the controls.
    void AddClick();
    void ChangeClick();
    void DeleteClick();

    QListWidget *RemindersList = nullptr;
    QTimeEdit *TimeEdit = nullptr;
    // Monday first.
    QCheckBox *DayBoxes[7] = {};
    QComboBox *PracticeBox = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *ChangeButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *CloseButton = nullptr;
    // What the last action could not do; empty when it did.
    QLabel *StatusLabel = nullptr;

private:
    void BuildControls();
    void ConnectHandlers();
    // The reminder the fields describe.
    TReminder FromFields() const;
    void ShowInFields(const TReminder &reminder);
    void FillPractices(const QString &chosen);
    void Change(const std::function<qsizetype(TReminderList &)> &change);
    void ShowList(qsizetype selected);
    void ShowSelection();
    void Tell(const QString &text);
    qsizetype SelectedRow() const;

    const TReminderList &m_reminders;
    Hooks m_hooks;
};
