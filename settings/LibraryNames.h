#pragma once

#include <QString>

// The name a preparation is shown under: one of the demo library's preparations (named in
// practices and options as the library names it, "Визуализация 1 (13 мин.)") in the program's
// language; any other name as it is.
QString ShownPreparationName(const QString &name);

// The name a bell sound is shown under, from its file's name without the ".mp3": one of the
// demo library's bells ("Поющая чаша") in the program's language; any other name as it is.
QString ShownBellName(const QString &baseName);
