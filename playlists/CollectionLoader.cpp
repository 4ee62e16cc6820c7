/*
 * Builds a settings-file kind whose loader feeds the file's bytes into `list` through
 * LoadFromBytes, then falls back to the caller's defaults whenever the result says nothing came
 * from the file.
 */
#include "playlists/CollectionLoader.h"

#include <QCoreApplication>

TCollectionLoadResult LoadCollectionOrDefaults(TMp3FilesList &list, const QString &fileName,
                                               const TDefaultsFiller &setDefaults)
{
    const TSettingsFileKind kind{
        TMp3FilesList::kMaxFileBytes,
        [&list](const QByteArray &content) { list.LoadFromBytes(content); },
        QCoreApplication::translate("CollectionLoader", "Вместо него взяты списки по умолчанию."),
        QCoreApplication::translate("CollectionLoader", "при следующем сохранении списков")};
    const TCollectionLoadResult result = LoadSettingsFileAtStartUp(fileName, kind);
    // The defaults run only when the result reports no file content was taken; a collection that
    // did load is left exactly as LoadFromBytes filled it.
    if (!result.fromFile)
        setDefaults(list);
    return result;
}
