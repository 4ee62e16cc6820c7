#pragma once

#include "playlists/Mp3FilesList.h"
#include "settings/Practices.h"
#include "voices/InstructorVoices.h"

#include <QStringList>

// The window's choices saved as a practice: the playlists and the preparation that the
// options point at are named.
TPractice PracticeFromChoices(const QString &name, const TOptionsData &options,
                              const TInstructorVoiceSets &voices, const TMp3FilesList &musicLists,
                              const TMp3FilesList &backSoundsLists);

// A practice made playable with the playlists as they are now.
struct TPracticeChoices
{
    TOptionsData options;
    // One sentence for every playlist the practice names that is gone; what it named is
    // left out and the rest plays.
    QStringList missing;
};

TPracticeChoices ChoicesOfPractice(const TPractice &practice, const TInstructorVoiceSets &voices,
                                   const TMp3FilesList &musicLists,
                                   const TMp3FilesList &backSoundsLists);
