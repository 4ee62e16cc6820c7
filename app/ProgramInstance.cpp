/*
 * Hands the session and practices to the instance service, and sets its raise and journal commands
 * to act on the main window.
 */
#include "app/ProgramInstance.h"

#include "app/InstanceService.h"
#include "app/ProgramWindows.h"

void BindInstanceToProgram(InstanceService &service, TProgramWindows &windows,
                           const PracticeCatalog &practices)
{
    service.Bind(*windows.session, practices);
    service.raise = [&windows] { windows.mainForm.Raise(); };
    service.showJournal = [&windows] {
        windows.mainForm.Raise();
        windows.mainForm.JournalButtonClick();
    };
    windows.mediaControls.SetPractices(practices);
}
