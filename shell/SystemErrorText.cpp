/*
 * Turns an errno value into a short Russian phrase for messages, each through
 * QCoreApplication::translate in the "SystemErrorText" context so a translation file can replace
 * it. Related codes share one phrase, and any code not listed gets the number itself.
 */
#include "shell/SystemErrorText.h"

#include <QCoreApplication>

#include <cerrno>

QString SystemErrorText(int errorCode)
{
    switch (errorCode) {
    case ENOSPC:
        return QCoreApplication::translate("SystemErrorText", "на диске нет места");
    case EDQUOT:
        return QCoreApplication::translate("SystemErrorText", "исчерпана дисковая квота");
    // EFBIG is what a write past the process's file size limit (RLIMIT_FSIZE) returns when SIGXFSZ
    // does not end the process.
    case EFBIG:
        return QCoreApplication::translate("SystemErrorText",
                                           "файл больше, чем разрешено записывать");
    case EROFS:
        return QCoreApplication::translate("SystemErrorText", "диск доступен только для чтения");
    // Both codes get the phrase about write rights.
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("SystemErrorText", "нет прав на запись");
    // ENOTDIR also lands here: a path component that is a file, not a folder.
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("SystemErrorText", "папка не существует");
    case EISDIR:
        return QCoreApplication::translate("SystemErrorText", "на этом месте находится папка");
    case EIO:
        return QCoreApplication::translate("SystemErrorText", "ошибка ввода-вывода");
    case ENAMETOOLONG:
        return QCoreApplication::translate("SystemErrorText", "слишком длинное имя файла");
    case ELOOP:
        return QCoreApplication::translate("SystemErrorText",
                                           "слишком много символических ссылок в пути");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("SystemErrorText", "открыто слишком много файлов");
    case ENOMEM:
        return QCoreApplication::translate("SystemErrorText", "не хватает памяти");
    case EBUSY:
    // ETXTBSY comes from writing a file that is being run as a program.
    case ETXTBSY:
        return QCoreApplication::translate("SystemErrorText", "файл занят другой программой");
    case EEXIST:
        return QCoreApplication::translate("SystemErrorText", "файл с таким именем уже есть");
    case ENOTEMPTY:
        return QCoreApplication::translate("SystemErrorText", "папка не пуста");
    // EXDEV comes from rename across two file systems.
    case EXDEV:
        return QCoreApplication::translate("SystemErrorText",
                                           "файл нельзя перенести на другой диск");
    // ESTALE is a network file handle that went stale; ENODEV and ENXIO a device that is gone.
    case ESTALE:
    case ENODEV:
    case ENXIO:
        return QCoreApplication::translate("SystemErrorText", "диск или устройство недоступно");
    default:
        // The system's own texts are English; the number lets a helper look it up.
        return QCoreApplication::translate("SystemErrorText", "системная ошибка %1").arg(errorCode);
    }
}
