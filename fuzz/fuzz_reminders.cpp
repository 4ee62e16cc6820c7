// The reminders file: any bytes either load whole or leave the list exactly as it was; a
// loaded list holds only reminders a list may hold and saves to bytes that load to the same
// list, and start-up names and copies aside a file it cannot use.
#include "SettingsFileFuzz.h"

#include "settings/Reminders.h"

namespace {

TReminderList Previous()
{
    TReminderList list;
    TReminder reminder;
    reminder.minuteOfDay = 21 * 60 + 15;
    reminder.weekdays = 0x15;
    reminder.practice = QStringLiteral("Прежняя");
    list.Add(reminder);
    return list;
}

void CheckRules(const TReminderList &loaded)
{
    FUZZ_CHECK(loaded.Count() <= TReminderList::kMaxReminders);
    for (qsizetype i = 0; i < loaded.Count(); ++i) {
        const TReminder &reminder = loaded.at(i);
        FUZZ_CHECK(reminder.minuteOfDay >= 0 && reminder.minuteOfDay < 24 * 60);
        FUZZ_CHECK(reminder.weekdays != 0 && (reminder.weekdays & ~TReminder::kEveryDay) == 0);
        FUZZ_CHECK(reminder.practice.size() <= TReminderList::kMaxPracticeName);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const SettingsFileFuzz<TReminderList> fuzz{"reminders.bin", Previous,
                                                      LoadRemindersAtStartUp, CheckRules};
    fuzz.Run(data, size);
    return 0;
}
