/*
 * Looks on the file system for a reason the SQLite journal cannot be written. The folder is
 * checked first: it must exist, be a folder and be writable. Then the journal file and its -wal
 * and -shm files are checked in turn. The first trouble found is returned as translated Russian
 * text with the system's reason; empty means none was found.
 */
#include "journal/JournalFileTrouble.h"

#include "shell/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// errno of access(path, W_OK), 0 when it may be written.
int writeError(const QString &path)
{
    // errno is read in the same expression as the failing call, before any other call can change
    // it.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : errno;
}

QString folderTrouble(const QString &folder)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return QCoreApplication::translate("JournalFileTrouble",
                                           "папку \"%1\" не удалось открыть (%2)")
            .arg(native(folder), SystemErrorText(errno));
    // Something other than a folder, such as a file of that name, cannot hold the journal.
    if (!S_ISDIR(status.st_mode))
        return QCoreApplication::translate("JournalFileTrouble", "\"%1\" — не папка")
            .arg(native(folder));
    if (const int error = writeError(folder))
        return QCoreApplication::translate("JournalFileTrouble",
                                           "в папку \"%1\" нельзя записывать (%2)")
            .arg(native(folder), SystemErrorText(error));
    return QString();
}

QString fileTrouble(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString(); // not there: SQLite makes it
    if (S_ISDIR(status.st_mode))
        return QCoreApplication::translate("JournalFileTrouble",
                                           "на месте файла \"%1\" находится папка")
            .arg(native(path));
    // A FIFO, socket or device in the file's place is refused as well.
    if (!S_ISREG(status.st_mode))
        return QCoreApplication::translate("JournalFileTrouble", "\"%1\" — не обычный файл")
            .arg(native(path));
    // A regular file that exists but cannot be written is reported with the system's reason, such
    // as a read-only disk.
    if (const int error = writeError(path))
        return QCoreApplication::translate("JournalFileTrouble",
                                           "файл \"%1\" доступен только для чтения (%2)")
            .arg(native(path), SystemErrorText(error));
    return QString();
}

} // namespace

QString JournalWriteTrouble(const QString &journalPath)
{
    const QString folder = QFileInfo(journalPath).absolutePath();
    QString trouble = folderTrouble(folder);
    // The empty suffix checks NAME.sqlite itself; the loop stops at the first trouble, so a folder
    // problem hides every file problem.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!trouble.isEmpty())
            break;
        trouble = fileTrouble(journalPath + suffix);
    }
    return trouble;
}
