#pragma once

#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"
#include "shell/SettingsFile.h"

#include <QString>

using TOptionsLoadResult = TSettingsFileLoad;

// A settings file for start-up's loader: when it cannot be used, the defaults are, until the
// next save of the settings.
TSettingsFileKind SettingsFileKind(qint64 maxBytes, TSettingsFileParser parse);

// Start-up's reading of the options file and of the extra options file beside it: a missing
// file leaves the object as it is; one that cannot be loaded leaves it too, and is copied
// aside (see LoadSettingsFileAtStartUp).
TOptionsLoadResult LoadOptionsAtStartUp(TOptionsData &options, const QString &fileName);
TOptionsLoadResult LoadExtraOptionsAtStartUp(TExtraOptions &extraOptions, const QString &fileName);
