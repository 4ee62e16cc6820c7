#pragma once

#include "settings/Practices.h"
#include "shell/SettingsFile.h"

#include <vector>

// The practices a newcomer finds in "Мои практики": each made from the demo library, with
// the instructor's guidance from the first seconds (no music before it) and, where it plays
// one, a background of the default playlists. The bells are the window's and not part of a
// practice, so "Тихий таймер" rings whatever bells are set.
std::vector<TPractice> ReadyPractices();

// The name a practice is shown under: a ready practice's name (kept as it was first written,
// "Перед сном") in the program's language; a name the user gave as it is.
QString ShownPracticeName(const QString &name);

// Start-up's practices: practices.bin as LoadPracticesAtStartUp reads it, or, when there is
// no such file at all, the ready practices. They are only offered: nothing is written until
// the user changes the list. A file that is there (even empty or damaged) is never replaced
// by them. `offered` says whether they were.
TSettingsFileLoad LoadPracticesOrReadyOnes(TPracticeList &practices, const QString &fileName,
                                           bool &offered);
