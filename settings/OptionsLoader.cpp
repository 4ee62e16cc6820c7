#include "settings/OptionsLoader.h"

TSettingsFileKind SettingsFileKind(qint64 maxBytes, TSettingsFileParser parse)
{
    return TSettingsFileKind{maxBytes, std::move(parse),
                             QStringLiteral("Используются настройки по умолчанию."),
                             QStringLiteral("при следующем сохранении настроек")};
}

TOptionsLoadResult LoadOptionsAtStartUp(TOptionsData &options, const QString &fileName)
{
    return LoadSettingsFileAtStartUp(
        fileName, SettingsFileKind(TOptionsData::kFileSize, [&options](const QByteArray &content) {
            options.LoadFromBytes(content);
        }));
}

TOptionsLoadResult LoadExtraOptionsAtStartUp(TExtraOptions &extraOptions, const QString &fileName)
{
    return LoadSettingsFileAtStartUp(
        fileName,
        SettingsFileKind(TExtraOptions::kMaxFileBytes, [&extraOptions](const QByteArray &content) {
            extraOptions.LoadFromBytes(content);
        }));
}
