/*
 * Translates between the window's options, which point at playlists by number, and a saved
 * practice, which names them. PracticeFromChoices turns each number into a name. ChoicesOfPractice
 * copies the practice's options, then FindPreparation, FindMusic and FindBackSound look each name
 * up again in the current lists. Each lookup rewrites the number, or switches that part off and
 * adds a sentence to missing. Preparations come from the instructor's voice set, so the instructor
 * number chooses the list both ways.
 */
#include "settings/PracticeChoices.h"

#include "playlists/PlaylistNames.h"
#include "settings/LibraryNames.h"
#include <QCoreApplication>

namespace {

// An out-of-range index, such as -1 or one past a shortened list, gives an empty name, which later
// reads as none chosen.
QString nameAt(const TMp3FilesList &lists, qint32 index)
{
    return index >= 0 && index < lists.flistscount ? lists.flists[size_t(index)].name : QString();
}

// The first playlist of that name; -1 when there is none.
qint32 indexOf(const TMp3FilesList &lists, const QString &name)
{
    for (qint32 i = 0; i < lists.flistscount; ++i)
        if (lists.flists[size_t(i)].name == name)
            return i;
    return -1;
}

// Any instructor number other than 1 uses set 0.
const TMp3FilesList &preparations(const TInstructorVoiceSets &voices, TMedInstructor instructor)
{
    return *voices[instructor == 1 ? 1 : 0].FNidrasLists;
}

void FindMusic(TPracticeChoices &choices, const TPractice &practice,
               const TMp3FilesList &musicLists)
{
    TOptionsData &options = choices.options;
    if (!options.FPlayMusic)
        return;
    const qint32 index = indexOf(musicLists, practice.musicName);
    // Not found switches the music off. An empty name means none was saved, so no sentence is
    // added.
    if (index < 0) {
        options.FPlayMusic = false;
        if (!practice.musicName.isEmpty())
            choices.missing << QCoreApplication::translate(
                                   "PracticeChoices",
                                   "Музыка «%1» не найдена; медитация идёт без неё.")
                                   .arg(ShownPlaylistName(practice.musicName));
        return;
    }
    options.FMusicFileNum = index;
    // The playlist may have lost the one file that was chosen: then it plays whole.
    if (options.FMusicSubFileNum >= musicLists.flists[size_t(index)].mp3files.size())
        options.FMusicSubFileNum = -1;
}

void FindBackSound(TPracticeChoices &choices, const TPractice &practice,
                   const TMp3FilesList &backSoundsLists)
{
    TOptionsData &options = choices.options;
    // Number 0 is the "(Без звука)" entry, so there is nothing to look up.
    if (options.FBackSoundFileNum == 0)
        return;
    const qint32 index = indexOf(backSoundsLists, practice.backSoundName);
    // The list of backgrounds starts with "(Без звука)", hence the 1 more.
    options.FBackSoundFileNum = index + 1;
    // FPlaySound is left as it was; the sentence is added only when the sound was on and a name
    // had been saved.
    if (index < 0 && options.FPlaySound && !practice.backSoundName.isEmpty())
        choices.missing << QCoreApplication::translate(
                               "PracticeChoices",
                               "Фоновый звук «%1» не найден; медитация идёт без него.")
                               .arg(ShownPlaylistName(practice.backSoundName));
}

void FindPreparation(TPracticeChoices &choices, const TPractice &practice,
                     const TInstructorVoiceSets &voices)
{
    TOptionsData &options = choices.options;
    if (!options.FPlayNidra)
        return;
    const qint32 index =
        indexOf(preparations(voices, options.FMedInstructor), practice.preparationName);
    // As with music: a missing preparation is switched off, and a sentence is added only for a
    // saved name.
    if (index < 0) {
        options.FPlayNidra = false;
        if (!practice.preparationName.isEmpty())
            choices.missing << QCoreApplication::translate(
                                   "PracticeChoices",
                                   "Подготовка «%1» не найдена; медитация идёт без неё.")
                                   .arg(ShownPreparationName(practice.preparationName));
        return;
    }
    options.FNidraFileNum = index;
}

} // namespace

TPractice PracticeFromChoices(const QString &name, const TOptionsData &options,
                              const TInstructorVoiceSets &voices, const TMp3FilesList &musicLists,
                              const TMp3FilesList &backSoundsLists)
{
    TPractice practice;
    practice.name = name.trimmed();
    practice.options = options;
    practice.preparationName =
        nameAt(preparations(voices, options.FMedInstructor), options.FNidraFileNum);
    practice.musicName = nameAt(musicLists, options.FMusicFileNum);
    // The minus one undoes the leading "(Без звука)" entry: number 0 gives index -1 and so an
    // empty name.
    practice.backSoundName = nameAt(backSoundsLists, options.FBackSoundFileNum - 1);
    return practice;
}

TPracticeChoices ChoicesOfPractice(const TPractice &practice, const TInstructorVoiceSets &voices,
                                   const TMp3FilesList &musicLists,
                                   const TMp3FilesList &backSoundsLists)
{
    TPracticeChoices choices{practice.options, {}};
    // Each helper reads and rewrites only its own part of the options, so their order does not
    // change the result.
    FindPreparation(choices, practice, voices);
    FindMusic(choices, practice, musicLists);
    FindBackSound(choices, practice, backSoundsLists);
    return choices;
}
