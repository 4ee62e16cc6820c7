/*
 * Wraps each start-up load in a TSettingsFileKind: a byte limit, a parser that fills the caller's
 * object, and two translated texts for when the file cannot be used. LoadSettingsFileAtStartUp
 * does the reading and calls the parser.
 */
#include "settings/OptionsLoader.h"

#include <QCoreApplication>

TSettingsFileKind SettingsFileKind(qint64 maxBytes, TSettingsFileParser parse)
{
    return TSettingsFileKind{
        maxBytes, std::move(parse),
        QCoreApplication::translate("OptionsLoader", "Используются настройки по умолчанию."),
        QCoreApplication::translate("OptionsLoader", "при следующем сохранении настроек")};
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
