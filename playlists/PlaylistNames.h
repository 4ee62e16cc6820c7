#pragma once

#include <QString>

// The name a playlist is shown under: a default playlist's name (kept in the file as it was
// first written, "Лес") in the program's language; any other name as it is.
QString ShownPlaylistName(const QString &name);
