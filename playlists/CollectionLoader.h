#pragma once

#include "playlists/Mp3FilesList.h"
#include "shell/SettingsFile.h"

#include <QString>
#include <functional>

using TCollectionLoadResult = TSettingsFileLoad;

using TDefaultsFiller = std::function<void(TMp3FilesList &)>;

// Start-up's reading of a playlist collection into `list`: a missing file gives the defaults
// silently; a file that cannot be loaded is copied aside (see LoadSettingsFileAtStartUp)
// before the defaults are taken, so that a later save cannot destroy what it held.
TCollectionLoadResult LoadCollectionOrDefaults(TMp3FilesList &list, const QString &fileName,
                                               const TDefaultsFiller &setDefaults);
