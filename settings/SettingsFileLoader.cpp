#include "settings/SettingsFileLoader.h"

#include "settings/ExtraOptions.h"
#include "shell/SettingsFile.h"

QString LoadSettingsFileOrReport(const QString &fileName, const std::function<void(const QString &)> &load)
{
    const TSettingsFileKind kind{TExtraOptions::kMaxFileBytes, [&](const QByteArray &) { load(fileName); },
                                 QStringLiteral("Используются настройки по умолчанию."),
                                 QStringLiteral("при следующем сохранении настроек")};
    return LoadSettingsFileAtStartUp(fileName, kind).errorText;
}
