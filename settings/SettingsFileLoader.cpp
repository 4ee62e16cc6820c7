/*
 * Adapts a loader that takes a file name to start-up loading: the kind's callback ignores the
 * bytes read, calls `load` with the name, and only the error text is returned.
 */
#include "settings/SettingsFileLoader.h"

#include "settings/OptionsLoader.h"

QString LoadSettingsFileOrReport(const QString &fileName, const std::function<void(const QString &)> &load)
{
    const TSettingsFileKind kind =
        SettingsFileKind(TExtraOptions::kMaxFileBytes, [&](const QByteArray &) { load(fileName); });
    return LoadSettingsFileAtStartUp(fileName, kind).errorText;
}
