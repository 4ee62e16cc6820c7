// The playlists a collection starts with when its file does not exist yet.
#include "playlists/Mp3FilesList.h"
#include "playlists/PlaylistNames.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// One compiled-in default playlist: fillFrom copies it into a TMp3ListItem, and ShownPlaylistName
// matches stored names against it.
struct DefaultPlaylist
{
    // Kept in the playlists' file as written here; shown translated while it is unchanged.
    const char *name;
    // Copied into TMp3ListItem::Vol, where 1.0 is full volume; the back sounds here use 0.25 to
    // 0.5.
    double vol;
    // Each path is relative to the program folder and is joined to it by underProgramDir.
    std::initializer_list<const char16_t *> files;
};

// Table order is playlist order: entry 0 becomes playlist 0 of the collection.
const DefaultPlaylist kMusic[] = {
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Ларинов (1)"),
     1.0,
     {u"Sounds/Music/Collection/01_Larinov/Utrenniy svet.mp3",
      u"Sounds/Music/Collection/01_Larinov/Tikhaya voda.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Ларинов (2)"),
     1.0,
     {u"Sounds/Music/Collection/02_Larinov/Zvyozdnoe nebo.mp3",
      u"Sounds/Music/Collection/02_Larinov/Nochnoy sad.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Веденская (1)"),
     1.0,
     {u"Sounds/Music/Collection/03_Vedenskaya/Gornoe ozero.mp3",
      u"Sounds/Music/Collection/03_Vedenskaya/Oblaka.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Веденская (2)"),
     1.0,
     {u"Sounds/Music/Collection/04_Vedenskaya/Dolgiy vydokh.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists",
                       "Мантра \"Не думай\" (для остановки внутреннего диалога)"),
     1.0,
     {u"Sounds/Music/mantras/Mantra Ne Dumay - Dlya ostanovki vnutrennego dialoga.mp3"}},
};

// Back-sound playlists, one file each, at volumes below the music's 1.0.
const DefaultPlaylist kBackSounds[] = {
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Ливень"), 0.4, {u"Sounds/BackSounds/heavyrain.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Ручей"), 0.25, {u"Sounds/BackSounds/stream.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Лес"), 0.25, {u"Sounds/BackSounds/forest.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Поезд"), 0.5, {u"Sounds/BackSounds/train.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Море"), 0.5, {u"Sounds/BackSounds/sea.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Чайки"), 0.3, {u"Sounds/BackSounds/gvalt.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Огонь"), 0.4, {u"Sounds/BackSounds/fire.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Костёр на природе"),
     0.4,
     {u"Sounds/BackSounds/firen.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Ветер в лесу"), 0.4, {u"Sounds/BackSounds/wind.mp3"}},
    {QT_TRANSLATE_NOOP("DefaultPlaylists", "Лягушки"), 0.5, {u"Sounds/BackSounds/frogs.mp3"}},
};

// The program's folder plus a path written with "/", turned into the platform's form.
QString underProgramDir(const QString &programDir, const char16_t *relativePath)
{
    // No separator is inserted, so programDir must already end with one, e.g. "/opt/X/" +
    // "Sounds/BackSounds/sea.mp3"; only the relative part is converted to native separators.
    return programDir + QDir::toNativeSeparators(QString::fromUtf16(relativePath));
}

// N is deduced from the table, so the collection gets exactly as many playlists as the table
// holds.
template <std::size_t N>
void fillFrom(TMp3FilesList &list, const QString &programDir, const DefaultPlaylist (&defaults)[N])
{
    // SetListsCount resets every slot up to the old count and sets FChanged, so the old playlists
    // are replaced rather than merged; the folder fields are left as they were.
    list.SetListsCount(qint32(N));
    qint32 index = 0;
    for (const DefaultPlaylist &playlist : defaults) {
        // at() cannot throw here: index runs 0..N-1 after the count was set to N.
        TMp3ListItem &item = list.at(index++);
        // The untranslated source text is stored, so the file keeps the same name whatever the
        // program's language.
        item.name = QString::fromUtf8(playlist.name);
        item.Vol = playlist.vol;
        for (const char16_t *file : playlist.files)
            item.mp3files.append(underProgramDir(programDir, file));
    }
}

// Returns the table's own pointer, which translate() needs as its key, for an exact match of the
// stored name, or nullptr when there is none.
template <std::size_t N>
const char *defaultNamed(const QString &name, const DefaultPlaylist (&defaults)[N])
{
    for (const DefaultPlaylist &playlist : defaults)
        if (name == QString::fromUtf8(playlist.name))
            return playlist.name;
    return nullptr;
}

} // namespace

void TMp3FilesList::SetBasicMusic(const QString &programDir)
{
    fillFrom(*this, programDir, kMusic);
}

void TMp3FilesList::SetBasicBackSounds(const QString &programDir)
{
    fillFrom(*this, programDir, kBackSounds);
}

QString ShownPlaylistName(const QString &name)
{
    // Music is searched first; a name in neither table, such as one a user typed, is returned
    // unchanged.
    const char *known = defaultNamed(name, kMusic);
    if (!known)
        known = defaultNamed(name, kBackSounds);
    // The context "DefaultPlaylists" matches the one given to QT_TRANSLATE_NOOP, so the lookup
    // finds the translation of the stored source text.
    return known ? QCoreApplication::translate("DefaultPlaylists", known) : name;
}
