#pragma once

#include "app/PracticeCatalog.h"

class InstanceService;
struct TProgramWindows;

// Makes the instance service steer this program: its commands reach the session, Raise
// shows the main window, the journal command opens the journal; the media controls choose
// between the same practices.
void BindInstanceToProgram(InstanceService &service, TProgramWindows &windows,
                           const PracticeCatalog &practices);
