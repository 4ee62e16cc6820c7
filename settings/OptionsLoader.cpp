#include "settings/OptionsLoader.h"

namespace {

TSettingsFileKind settingsKind(qint64 maxBytes, TSettingsFileParser parse)
{
    return TSettingsFileKind{maxBytes, std::move(parse), QStringLiteral("Используются настройки по умолчанию."),
                             QStringLiteral("при следующем сохранении настроек")};
}

} // namespace

TOptionsLoadResult LoadOptionsAtStartUp(TOptionsData &options, const QString &fileName)
{
    return LoadSettingsFileAtStartUp(
        fileName, settingsKind(TOptionsData::kFileSize,
                               [&options](const QByteArray &content) { options.LoadFromBytes(content); }));
}

TOptionsLoadResult LoadExtraOptionsAtStartUp(TExtraOptions &extraOptions, const QString &fileName)
{
    return LoadSettingsFileAtStartUp(
        fileName, settingsKind(TExtraOptions::kMaxFileBytes,
                               [&extraOptions](const QByteArray &content) { extraOptions.LoadFromBytes(content); }));
}
