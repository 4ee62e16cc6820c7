// "Напоминания" on an offscreen screen: reminders added, changed and deleted from the keyboard,
// each change saved through the hook (here the real save, with the autostart entry), a refused
// or failed change told without changing the list.
#include "app/AutostartEntry.h"
#include "app/ui/RemindersDialog.h"
#include "shell/Errors.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

namespace {

// Wires the dialog to two fixed practice names and to the real save, keeping both the reminder
// file and the autostart folder inside a temporary folder.
struct DialogRig
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config/nesvara/reminders.bin"));
    AutostartPlace autostart{dir.filePath(QStringLiteral("autostart/")),
                             QStringLiteral("/usr/bin/nesvara"), false};
    TReminderList reminders;
    std::unique_ptr<TRemindersDialog> dialog;

    DialogRig()
    {
        TRemindersDialog::Hooks hooks;
        hooks.practiceNames = [] {
            return QStringList{QStringLiteral("Утро"), QStringLiteral("Вечер")};
        };
        // The list is copied only after the save returns, so a save that throws leaves reminders
        // unchanged; refusedOrUnsavedChangesAreTold relies on that.
        hooks.save = [this](const TReminderList &changed) {
            SaveRemindersWithAutostart(changed, path, autostart);
            reminders = changed;
        };
        dialog = std::make_unique<TRemindersDialog>(reminders, std::move(hooks));
        dialog->Open();
    }
    // Reads the file back, so the checks see what reached disk rather than what the dialog holds.
    TReminderList Saved() const
    {
        TReminderList saved;
        saved.LoadFromFile(path);
        return saved;
    }
    bool EntryThere() const { return QFile::exists(AutostartFile(autostart.folder)); }
};

} // namespace

class TestRemindersDialog : public QObject
{
    Q_OBJECT

private slots:
    void addChangeAndDeleteFromTheKeyboard();
    void refusedOrUnsavedChangesAreTold();
    void everyControlIsNamedAndReachable();
};

void TestRemindersDialog::addChangeAndDeleteFromTheKeyboard()
{
    DialogRig rig;
    TRemindersDialog &d = *rig.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // With nothing listed, nothing is selected, so changing and deleting are off.
    QCOMPARE(d.RemindersList->count(), 0);
    QVERIFY(!d.ChangeButton->isEnabled() && !d.DeleteButton->isEnabled());

    d.TimeEdit->setTime(QTime(6, 45));
    // Unchecking boxes 5 and 6 leaves the first five checked, which the save stores as weekdays
    // 0x1f (bits 0 to 4, пн to пт).
    for (int day = 5; day < 7; ++day)
        d.DayBoxes[day]->setChecked(false);
    // Index 1 is "Утро" because index 0 is the current-settings choice, as the change below shows.
    d.PracticeBox->setCurrentIndex(1);
    d.AddButton->setFocus();
    QTest::keyClick(d.AddButton, Qt::Key_Space);
    QCOMPARE(rig.Saved().Count(), 1);
    const TReminder added = rig.Saved().at(0);
    // 6:45 is kept as minutes since midnight: 6*60+45 = 405.
    QCOMPARE(added.minuteOfDay, 6 * 60 + 45);
    QCOMPARE(added.weekdays, quint8(0x1f));
    QCOMPARE(added.practice, QStringLiteral("Утро"));
    QCOMPARE(d.RemindersList->item(0)->text(), QStringLiteral("06:45 — пн, вт, ср, чт, пт — Утро"));
    // The first reminder makes the autostart entry; deleting the last one below removes it again.
    QVERIFY(rig.EntryThere());

    // The chosen one shows in the fields; changed to the current settings at 21:00.
    d.TimeEdit->setTime(QTime(21, 0));
    d.PracticeBox->setCurrentIndex(0);
    QTest::keyClick(d.ChangeButton, Qt::Key_Space);
    QCOMPARE(rig.Saved().at(0).minuteOfDay, 21 * 60);
    // The current-settings choice is saved as an empty practice name and listed as "текущие
    // настройки".
    QVERIFY(rig.Saved().at(0).practice.isEmpty());
    QCOMPARE(d.RemindersList->item(0)->text(),
             QStringLiteral("21:00 — пн, вт, ср, чт, пт — текущие настройки"));

    d.RemindersList->setFocus();
    // Delete on the list removes the selected reminder without asking first.
    QTest::keyClick(d.RemindersList, Qt::Key_Delete);
    QVERIFY(rig.Saved().IsEmpty());
    QCOMPARE(d.RemindersList->count(), 0);
    QVERIFY(!rig.EntryThere());
    QVERIFY(d.StatusLabel->text().isEmpty());
}

void TestRemindersDialog::refusedOrUnsavedChangesAreTold()
{
    DialogRig rig;
    TRemindersDialog &d = *rig.dialog;
    for (QCheckBox *day : d.DayBoxes)
        day->setChecked(false);
    // With no day checked, the add is refused before the save hook runs, so no file appears.
    d.AddClick();
    QCOMPARE(d.StatusLabel->text(), QStringLiteral("Выберите хотя бы один день недели."));
    QVERIFY(rig.reminders.IsEmpty());
    QVERIFY(!QFile::exists(rig.path));

    // The autostart folder is a file: no entry, so the list is not saved either, and that is told.
    QFile blocker(rig.dir.filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One day is checked again, so the only thing left in the way is the blocked autostart folder.
    d.DayBoxes[0]->setChecked(true);
    d.AddClick();
    QVERIFY2(!d.StatusLabel->text().isEmpty(), "the failed save was not told");
    QVERIFY(rig.reminders.IsEmpty());
    QVERIFY(!QFile::exists(rig.path));
    QCOMPARE(d.RemindersList->count(), 0);
}

void TestRemindersDialog::everyControlIsNamedAndReachable()
{
    DialogRig rig;
    VERIFY_EVERY_CONTROL_NAMED(rig.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    rig.dialog->RemindersList->setFocus();
    QSet<QWidget *> visited;
    // Twenty Tab presses are gathered into a set, so the checks ask only that each control is
    // reached, not in what order or with which other stops.
    for (int i = 0; i < 20; ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(visited.contains(rig.dialog->TimeEdit));
    for (QCheckBox *day : rig.dialog->DayBoxes)
        QVERIFY(visited.contains(day));
    QVERIFY(visited.contains(rig.dialog->PracticeBox));
    QVERIFY(visited.contains(rig.dialog->AddButton));
    QVERIFY(visited.contains(rig.dialog->CloseButton));
}

QTEST_MAIN(TestRemindersDialog)
#include "tst_remindersdialog.moc"
