#pragma once

#include <QString>

class TReminderList;

// The desktop's autostart entry that starts `nesvara --background` at login, so that the
// reminders come with the window closed. It is there only while a reminder exists.

// Where the entry goes and what it starts.
struct AutostartPlace
{
    // $XDG_CONFIG_HOME/autostart for the program itself.
    QString folder;
    QString executable;
    bool portable = false;
};

// $XDG_CONFIG_HOME/autostart and this program's executable.
AutostartPlace ThisProgramAutostart(bool portable);
// The entry's file in `folder`: named by the program's id.
QString AutostartFile(const QString &folder);
// The entry's text for the program at `executable`, quoted as desktop entries need.
QString AutostartEntryText(const QString &executable, bool portable);

// Writes the entry when `wanted` (unless it is there already as it should be), removes it
// otherwise. Throws FileError with a Russian text when it cannot.
void SyncAutostartEntry(bool wanted, const AutostartPlace &place);

// Saves the reminders to `fileName` and makes the entry follow them: there while one exists.
// The entry is written before a list with reminders is saved, and removed after an empty one
// is: a failure throws NesvaraError with nothing saved, but an entry that cannot be removed
// is only logged (it starts a process that finds no reminder, removes it and ends).
void SaveRemindersWithAutostart(const TReminderList &reminders, const QString &fileName,
                                const AutostartPlace &place);
