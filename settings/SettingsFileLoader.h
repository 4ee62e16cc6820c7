#pragma once

#include <QString>
#include <functional>

// The older form of LoadExtraOptionsAtStartUp (settings/OptionsLoader.h) for a caller that
// loads by file name: empty when the file loaded or does not exist; otherwise the text for
// the user, the file copied aside first. `load` must leave its object as it was when it
// throws; it is handed the file only when the file is a regular one within 64 KiB.
QString LoadSettingsFileOrReport(const QString &fileName, const std::function<void(const QString &)> &load);
