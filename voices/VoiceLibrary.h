#pragma once

#include "voices/InstructorVoices.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// What loading found wrong: voice folders without a recording (each once), and files named
// like recordings that are no regular files (FIFOs, sockets, devices), passed over unopened.
// For a language other than Russian, also the installed library's folders where a recording
// in that language is missing and the Russian one plays instead, and whether the installed
// library has no recording in that language at all.
struct TVoiceLibraryReport
{
    QStringList emptyFolders;
    QStringList skippedFiles;
    QStringList russianInstead;
    bool noLanguageLibrary = false;
};

// The voice library of each language but Russian lives beside the Russian one, in a root of
// its own below Sounds named by the language's code: Sounds/en/Ostrel/MedEnds/01.mp3 beside
// Sounds/Ostrel/MedEnds/01.mp3. The root of the program's language, with a separator at its
// end; empty for Russian.
QString VoiceLanguageRoot(const QLocale &programLocale);

// Whether a preparation's title is one the demo library gives (stored in Russian, shown in
// the program's language through the "Preparations" context).
bool IsDemoPreparationTitle(const QString &title);

// Builds both instructors' voice sets from the Sounds folder under `programDir` (which ends
// with a separator), replacing whatever `voices` held. A voice folder that is missing or
// holds no MP3 file is left empty and reported; loading goes on.
TVoiceLibraryReport LoadVoiceLibrary(const QString &programDir, TInstructorVoiceSets &voices);
// The same from several libraries of the same layout (each folder ends with a separator):
// every list holds the recordings of the first library, then those of the next, and a folder
// counts as empty only when it is empty in all of them.
//
// With a `languageRoot`, each library's recordings of a folder come from the folder below that
// root; a recording missing there (by file name), or the whole folder, is taken from the
// Russian folder instead, keeping the files in name order. A library without the root, as a user's
// own usually is, thus gives exactly its Russian recordings. Only the installed library, the last,
// is reported for it.
TVoiceLibraryReport LoadVoiceLibrary(const QStringList &libraryDirs, TInstructorVoiceSets &voices,
                                     const QString &languageRoot = {});

// The one Russian message start-up shows for the report; empty when all is well.
QString VoiceLibraryProblemsText(const TVoiceLibraryReport &report);
// The one message that some or all phrases play in Russian instead of the program's language;
// empty when none do.
QString VoiceLanguageFallbackText(const TVoiceLibraryReport &report);

// The bell sounds of every library's Sounds/Bells folder (each folder ends with a separator),
// full paths sorted by file name. A bell is known by its file name: one of the same name in
// an earlier library (the user's own) hides the later one.
QStringList FindBellSounds(const QStringList &libraryDirs);
