#include "shell/SystemErrorText.h"

#include <cerrno>

QString SystemErrorText(int errorCode)
{
    switch (errorCode) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EFBIG:
        return QStringLiteral("файл больше, чем разрешено записывать");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не существует");
    case EISDIR:
        return QStringLiteral("на этом месте находится папка");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок в пути");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят другой программой");
    case EEXIST:
        return QStringLiteral("файл с таким именем уже есть");
    case ENOTEMPTY:
        return QStringLiteral("папка не пуста");
    case EXDEV:
        return QStringLiteral("файл нельзя перенести на другой диск");
    case ESTALE:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("диск или устройство недоступно");
    default:
        // The system's own texts are English; the number lets a helper look it up.
        return QStringLiteral("системная ошибка %1").arg(errorCode);
    }
}
