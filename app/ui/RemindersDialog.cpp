/*
 * Implements the reminders dialog. Each row of the list shows a reminder's time, days and
 * practice, and the fields below it show the selected reminder. The user can add the fields as a
 * new reminder, write them over the selected one, or delete the selected one. Change applies the
 * edit to a copy of m_reminders and passes that copy to the save hook. A NesvaraError from either
 * step is shown in the status label, and the list is not redrawn.
 */
#include "app/ui/RemindersDialog.h"

#include "settings/ReadyPractices.h"
#include "shell/Errors.h"
#include "shell/ui/DialogPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The full weekday names, starting with Monday at index 0. They are marked for translation in the
// TRemindersDialog context and translated with tr where they are used, here as the boxes'
// accessible names.
constexpr const char *kDayNames[7] = {QT_TRANSLATE_NOOP("TRemindersDialog", "Понедельник"),
                                      QT_TRANSLATE_NOOP("TRemindersDialog", "Вторник"),
                                      QT_TRANSLATE_NOOP("TRemindersDialog", "Среда"),
                                      QT_TRANSLATE_NOOP("TRemindersDialog", "Четверг"),
                                      QT_TRANSLATE_NOOP("TRemindersDialog", "Пятница"),
                                      QT_TRANSLATE_NOOP("TRemindersDialog", "Суббота"),
                                      QT_TRANSLATE_NOOP("TRemindersDialog", "Воскресенье")};
// Short labels for the day check boxes, in the same order, with the & mnemonic marks that the
// boxes show.
constexpr const char *kDayShort[7] = {
    QT_TRANSLATE_NOOP("TRemindersDialog", "П&н"), QT_TRANSLATE_NOOP("TRemindersDialog", "&Вт"),
    QT_TRANSLATE_NOOP("TRemindersDialog", "С&р"), QT_TRANSLATE_NOOP("TRemindersDialog", "&Чт"),
    QT_TRANSLATE_NOOP("TRemindersDialog", "П&т"), QT_TRANSLATE_NOOP("TRemindersDialog", "С&б"),
    QT_TRANSLATE_NOOP("TRemindersDialog", "Вс")};

QPushButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Enter belongs to the list, never to a button that has no focus.
    button->setAutoDefault(false);
    return button;
}

// A list row: the time, the days and the practice, as the reminder itself formats them, joined by
// dashes.
QString RowText(const TReminder &reminder)
{
    return QStringLiteral("%1 — %2 — %3")
        .arg(reminder.TimeText(), reminder.DaysText(), reminder.PracticeText());
}

} // namespace

// BuildControls has to run before ConnectHandlers, because ConnectHandlers connects to the
// controls that BuildControls creates.
TRemindersDialog::TRemindersDialog(const TReminderList &reminders, Hooks hooks, QWidget *parent)
    : QDialog(parent), m_reminders(reminders), m_hooks(std::move(hooks))
{
    setWindowTitle(tr("Напоминания"));
    setWindowModality(Qt::WindowModal);
    BuildControls();
    ConnectHandlers();
    PlaceOverParentWhenShown(this);
}

void TRemindersDialog::BuildControls()
{
    RemindersList = new QListWidget(this);
    RemindersList->setAccessibleName(tr("Напоминания"));
    auto *listLabel = new QLabel(tr("&Напоминания:"), this);
    listLabel->setBuddy(RemindersList);
    TimeEdit = new QTimeEdit(this);
    // The time is shown in 24-hour hours and minutes, which matches the minute-of-day that
    // FromFields stores.
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    TimeEdit->setAccessibleName(tr("Время"));
    auto *timeLabel = new QLabel(tr("В&ремя:"), this);
    timeLabel->setBuddy(TimeEdit);
    auto *days = new QHBoxLayout;
    // The box index day (0 to 6) is the bit number that FromFields sets for that day.
    for (int day = 0; day < 7; ++day) {
        DayBoxes[day] = new QCheckBox(tr(kDayShort[day]), this);
        DayBoxes[day]->setAccessibleName(tr(kDayNames[day]));
        days->addWidget(DayBoxes[day]);
    }
    PracticeBox = new QComboBox(this);
    PracticeBox->setAccessibleName(tr("Практика"));
    auto *practiceLabel = new QLabel(tr("&Практика:"), this);
    practiceLabel->setBuddy(PracticeBox);
    AddButton = makeButton(tr("&Добавить"), this);
    ChangeButton = makeButton(tr("&Изменить"), this);
    DeleteButton = makeButton(tr("&Удалить"), this);
    CloseButton = makeButton(tr("&Закрыть"), this);
    StatusLabel = new QLabel(this);
    StatusLabel->setAccessibleName(tr("Сообщение"));
    StatusLabel->setWordWrap(true);

    auto *fields = new QGridLayout;
    fields->addWidget(timeLabel, 0, 0);
    fields->addWidget(TimeEdit, 0, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(tr("Дни:"), this), 1, 0);
    fields->addLayout(days, 1, 1);
    fields->addWidget(practiceLabel, 2, 0);
    fields->addWidget(PracticeBox, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {AddButton, ChangeButton, DeleteButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(StatusLabel, 1);
    bottom->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(RemindersList);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addLayout(bottom);

    // Consecutive pairs in this array set the tab order: the list, the time, the days from Monday
    // to Sunday, the practice, then the buttons.
    QWidget *order[] = {RemindersList, TimeEdit,     DayBoxes[0],  DayBoxes[1], DayBoxes[2],
                        DayBoxes[3],   DayBoxes[4],  DayBoxes[5],  DayBoxes[6], PracticeBox,
                        AddButton,     ChangeButton, DeleteButton, CloseButton};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TRemindersDialog::ConnectHandlers()
{
    connect(AddButton, &QPushButton::clicked, this, &TRemindersDialog::AddClick);
    connect(ChangeButton, &QPushButton::clicked, this, &TRemindersDialog::ChangeClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TRemindersDialog::DeleteClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RemindersList, &QListWidget::currentRowChanged, this, &TRemindersDialog::ShowSelection);
    // Delete deletes only while the list has focus, so it still edits text in the other fields.
    auto *deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), RemindersList);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TRemindersDialog::DeleteClick);
}

void TRemindersDialog::Open()
{
    // The fields are first reset to a default reminder. If the list is empty they keep those
    // values, and otherwise ShowList(0) puts the first reminder into them.
    ShowInFields(TReminder());
    ShowList(0);
    Tell(QString());
    open();
}

// ---- actions ------------------------------------------------------------------------

void TRemindersDialog::AddClick()
{
    // The new reminder goes at the end and becomes the selection.
    Change([this](TReminderList &list) {
        list.Add(FromFields());
        return list.Count() - 1;
    });
}

void TRemindersDialog::ChangeClick()
{
    const qsizetype row = SelectedRow();
    if (row < 0) {
        Tell(tr("Выберите напоминание, которое нужно изменить."));
        return;
    }
    // The row is captured when the button is pressed, and the fields' values are written over that
    // reminder.
    Change([this, row](TReminderList &list) {
        list.Replace(row, FromFields());
        return row;
    });
}

void TRemindersDialog::DeleteClick()
{
    const qsizetype row = SelectedRow();
    if (row < 0) {
        Tell(tr("Выберите напоминание, которое нужно удалить."));
        return;
    }
    // Deleting does not ask first. The same row is selected again, or the new last one; for
    // example, removing row 1 of 2 selects min(1, 0) = 0.
    Change([row](TReminderList &list) {
        list.Remove(row);
        return std::min(row, list.Count() - 1);
    });
}

void TRemindersDialog::Change(const std::function<qsizetype(TReminderList &)> &change)
{
    TReminderList changed = m_reminders;
    qsizetype selected = -1;
    try {
        selected = change(changed);
        // The save hook receives the whole edited list, and a NesvaraError from it stops the
        // redraw just like a refusal from the edit.
        m_hooks.save(changed);
    } catch (const NesvaraError &error) {
        Tell(error.text());
        return;
    }
    ShowList(selected);
    Tell(QString());
}

// ---- the fields ---------------------------------------------------------------------

TReminder TRemindersDialog::FromFields() const
{
    TReminder reminder;
    const QTime time = TimeEdit->time();
    // For example, 07:30 becomes 7 * 60 + 30 = 450.
    reminder.minuteOfDay = time.hour() * 60 + time.minute();
    reminder.weekdays = 0;
    for (int day = 0; day < 7; ++day)
        if (DayBoxes[day]->isChecked())
            reminder.weekdays |= quint8(1u << day);
    // The first entry is the current settings.
    reminder.practice =
        PracticeBox->currentIndex() > 0 ? PracticeBox->currentData().toString() : QString();
    return reminder;
}

void TRemindersDialog::ShowInFields(const TReminder &reminder)
{
    // The reverse of FromFields: 450 becomes hour 450 / 60 = 7 and minute 450 % 60 = 30.
    TimeEdit->setTime(QTime(reminder.minuteOfDay / 60, reminder.minuteOfDay % 60));
    for (int day = 0; day < 7; ++day)
        DayBoxes[day]->setChecked(reminder.OnDay(day + 1));
    FillPractices(reminder.practice);
}

// A practice that was renamed or deleted since stays in the list, so that a change of the
// time does not change it silently.
void TRemindersDialog::FillPractices(const QString &chosen)
{
    // Each entry's data holds the stored practice name, and its text holds the name as shown. The
    // first entry has no data.
    PracticeBox->clear();
    PracticeBox->addItem(tr("Текущие настройки"));
    QStringList names = m_hooks.practiceNames ? m_hooks.practiceNames() : QStringList();
    if (!chosen.isEmpty() && !names.contains(chosen))
        names << chosen;
    for (const QString &name : std::as_const(names))
        PracticeBox->addItem(ShownPracticeName(name), name);
    // The +1 skips the current-settings entry. For example, with names [A, B] and B chosen, index
    // 2 is selected.
    PracticeBox->setCurrentIndex(chosen.isEmpty() ? 0 : int(names.indexOf(chosen)) + 1);
}

void TRemindersDialog::ShowList(qsizetype selected)
{
    RemindersList->clear();
    for (const TReminder &reminder : m_reminders.Items())
        RemindersList->addItem(RowText(reminder));
    // The requested row is clamped to the last reminder. On an empty list it becomes -1, which
    // means no selection.
    RemindersList->setCurrentRow(int(std::min(selected, m_reminders.Count() - 1)));
    ShowSelection();
}

void TRemindersDialog::ShowSelection()
{
    const qsizetype row = SelectedRow();
    // Selecting a row copies that reminder into the fields. With no selection the fields keep
    // their values, so Add can still use them.
    if (row >= 0)
        ShowInFields(m_reminders.at(row));
    ChangeButton->setEnabled(row >= 0);
    DeleteButton->setEnabled(row >= 0);
}

void TRemindersDialog::Tell(const QString &text)
{
    StatusLabel->setText(text);
}

qsizetype TRemindersDialog::SelectedRow() const
{
    const int row = RemindersList->currentRow();
    // The row is checked against m_reminders, so a widget row that has no reminder behind it
    // counts as no selection.
    return row >= 0 && row < m_reminders.Count() ? row : -1;
}
