/*
 * Turns the reason a stream failed to open into a translated message. The path is added, with
 * native separators, only where the file itself is at fault.
 */
#include "player/LoadFailureText.h"

#include <QCoreApplication>
#include <QDir>

QString LoadFailureText(StreamOpenFailure why, const QString &fileName)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    switch (why) {
    case StreamOpenFailure::Missing:
        return QCoreApplication::translate("Player", "Аудио файл не найден!");
    case StreamOpenFailure::Unreadable:
        return QCoreApplication::translate(
                   "Player", "Файл не удаётся прочитать: нет прав на чтение, или это не файл.\n%1")
            .arg(shownName);
    case StreamOpenFailure::NotMp3:
        return QCoreApplication::translate("Player",
                                           "Файл не удаётся проиграть: это не MP3-запись.\n%1")
            .arg(shownName);
    case StreamOpenFailure::NoOutput:
        return QCoreApplication::translate(
            "Player", "Звук не воспроизводится: устройство вывода звука не открыто.");
    // A decoder error, or None if passed, falls through to the decoder message after the switch,
    // so every reason yields some text.
    case StreamOpenFailure::DecoderError:
    case StreamOpenFailure::None:
        break;
    }
    return QCoreApplication::translate(
               "Player", "Файл не удаётся проиграть: декодер MP3 не смог его открыть.\n%1")
        .arg(shownName);
}
