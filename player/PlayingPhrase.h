#pragma once

#include "player/PhaseTable.h"

#include <QString>

// A voice phrase or a preparation recording as it plays: the phase it was chosen for, the
// folder of the voice library that holds it and its file name there.
struct TPlayingPhrase
{
    TPhaseId phase = TPhaseId::pimedend;
    QString folder;
    QString fileName;

    bool operator==(const TPlayingPhrase &) const = default;
};
