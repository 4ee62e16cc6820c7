/*
 * Translates the mixer's stream name in Qt's "Player" context and returns it as UTF-8.
 */
#include "player/SoundOutput.h"

#include <QCoreApplication>

QByteArray ShownStreamName()
{
    // UTF-8, since SdlOutput passes constData() to SDL's stream-name hint as a C string.
    return QCoreApplication::translate("Player", "Медитация").toUtf8();
}
