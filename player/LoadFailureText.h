#pragma once

#include "player/StreamOpenFailure.h"

#include <QString>

// What the user reads when a recording cannot be played, by the reason the audio layer gave.
// A file that is there but does not play is not called missing.
QString LoadFailureText(StreamOpenFailure why, const QString &fileName);
