/*
 * Maps the demo library's preparation and bell names into the program's language and leaves every
 * other name unchanged; both use the stored Russian text as the translation source.
 */
#include "settings/LibraryNames.h"

#include "voices/VoiceLibrary.h"

#include <QCoreApplication>

namespace {

// The demo library's bells, as their files are named.
const char *const kBells[] = {
    QT_TRANSLATE_NOOP("Bells", "Поющая чаша"),
    QT_TRANSLATE_NOOP("Bells", "Деревянный брусок"),
    QT_TRANSLATE_NOOP("Bells", "Малый гонг"),
};

template <std::size_t N>
QString Shown(const char *context, const QString &name, const char *const (&known)[N])
{
    // QT_TRANSLATE_NOOP leaves the strings untranslated, so the name is compared with the source
    // text, and only a match is looked up in the given context.
    for (const char *text : known)
        if (name == QString::fromUtf8(text))
            return QCoreApplication::translate(context, text);
    return name;
}

} // namespace

QString ShownPreparationName(const QString &name)
{
    return IsDemoPreparationTitle(name)
               ? QCoreApplication::translate("Preparations", name.toUtf8().constData())
               : name;
}

QString ShownBellName(const QString &baseName)
{
    return Shown("Bells", baseName, kBells);
}
