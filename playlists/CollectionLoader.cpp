#include "playlists/CollectionLoader.h"

TCollectionLoadResult LoadCollectionOrDefaults(TMp3FilesList &list, const QString &fileName,
                                               const TDefaultsFiller &setDefaults)
{
    const TSettingsFileKind kind{
        TMp3FilesList::kMaxFileBytes,
        [&list](const QByteArray &content) { list.LoadFromBytes(content); },
        QStringLiteral("Вместо него взяты списки по умолчанию."),
        QStringLiteral("при следующем сохранении списков")};
    const TCollectionLoadResult result = LoadSettingsFileAtStartUp(fileName, kind);
    if (!result.fromFile)
        setDefaults(list);
    return result;
}
