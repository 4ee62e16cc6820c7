/*
 * Builds a meditation's journal row in two steps: StartedMeditation records the chosen names at
 * start, and FinishedMeditation later fills in the time meditated and the ending. Option numbers
 * become display names, and an index that is out of range gives an empty name instead of an error.
 */
#include "app/MeditationRecord.h"

#include "playlists/PlaylistNames.h"
#include "settings/LibraryNames.h"
#include "voices/Techniques.h"

#include <algorithm>

namespace {

QString preparationName(const TOptionsData &options, const TInstructorVoiceSets &voices)
{
    // Empty when no preparation plays, or when the instructor number is past the loaded voice
    // sets.
    if (!options.FPlayNidra || options.FMedInstructor >= voices.size())
        return QString();
    const TMp3FilesList &nidras = *voices[options.FMedInstructor].FNidrasLists;
    const qint32 index = options.FNidraFileNum;
    // Any index outside 0 to flistscount - 1 gives an empty name.
    return index >= 0 && index < nidras.flistscount ? ShownPreparationName(nidras.at(index).name)
                                                    : QString();
}

// Entry 0 of the list is "no sound"; entry k is playlist k - 1.
QString backgroundName(const TOptionsData &options, const TMp3FilesList &backSounds)
{
    // For example, FBackSoundFileNum 3 names playlist 2, while 0 gives -1 and so an empty name.
    const qint32 index = options.FBackSoundFileNum - 1;
    if (!options.FPlaySound || index < 0 || index >= backSounds.flistscount)
        return QString();
    return ShownPlaylistName(backSounds.at(index).name);
}

JournalEnding endingOf(TMedEnd end)
{
    switch (end) {
    case TMedEnd::Completed:
        return JournalEnding::Completed;
    case TMedEnd::Stopped:
        return JournalEnding::Stopped;
    case TMedEnd::MissingPhrase:
        return JournalEnding::MissingPhrase;
    case TMedEnd::WindowClosed:
        return JournalEnding::WindowClosed;
    case TMedEnd::Failed:
        return JournalEnding::Failed;
    }
    // Reached only for a value outside the listed enumerators, which is recorded as a failure.
    return JournalEnding::Failed;
}

} // namespace

JournalEntry StartedMeditation(const TOptionsData &options, const TInstructorVoiceSets &voices,
                               const TMp3FilesList &backSounds, const QDateTime &now)
{
    JournalEntry entry;
    entry.start = JournalMoment(now);
    // A length of 0 is recorded as 1, and anything above kLongestPlannedMinutes is recorded as
    // that limit.
    entry.plannedMinutes = std::clamp<qint32>(options.FMedLenMin, 1, kLongestPlannedMinutes);
    // An unknown technique number is recorded as silence.
    const TMedTech tech =
        IsKnownTech(options.FMedTechnique) ? options.FMedTechnique : TMedTech::mtSilence;
    entry.technique = MedTechName(tech);
    entry.instructor = MedInstructorName(options.FMedInstructor);
    entry.preparation = preparationName(options, voices);
    entry.background = backgroundName(options, backSounds);
    return entry;
}

JournalEntry FinishedMeditation(JournalEntry started, const TMedSummary &summary)
{
    // Rounds down to whole seconds (59,999 ms gives 59). The cap before the cast keeps a huge
    // value from wrapping in qint32.
    const quint64 seconds = summary.meditatedMs / 1000;
    started.meditatedSeconds = qint32(std::min<quint64>(seconds, kLongestMeditationSeconds));
    started.ending = endingOf(summary.end);
    return started;
}
