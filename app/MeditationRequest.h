#pragma once

#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"

// What a meditation starts from, as whoever starts it chose it: the options, the bells, the
// parts' volumes and whether its end is told on the desktop (FNotifyWhenDone), and the music
// playlist chosen now (-1: none).
struct MeditationRequest
{
    TOptionsData options;
    TBellPlan bells;
    TExtraOptions extra;
    int musicPlaylist = -1;
};
