#include "shell/RegularFileReader.h"

#include "shell/FileKinds.h"
#include "shell/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

TRegularFileRead Failure(TRegularFileRead::Status status, QString text)
{
    TRegularFileRead result;
    result.status = status;
    result.errorText = std::move(text);
    return result;
}

TRegularFileRead NotRegular(const QString &path)
{
    return Failure(
        TRegularFileRead::Status::NotRegular,
        QCoreApplication::translate(
            "RegularFileReader",
            "«%1» — не обычный файл (папка, канал или устройство), его нельзя прочитать.")
            .arg(Shown(path)));
}

TRegularFileRead OpenFailed(const QString &path, int error)
{
    if (error == ENOENT)
        return Failure(TRegularFileRead::Status::Missing,
                       QCoreApplication::translate("RegularFileReader", "Файл «%1» не найден.")
                           .arg(Shown(path)));
    const QString cause =
        error == EACCES || error == EPERM
            ? QCoreApplication::translate("RegularFileReader", "нет прав на чтение")
            : SystemErrorText(error);
    return Failure(
        TRegularFileRead::Status::Failed,
        QCoreApplication::translate("RegularFileReader", "Не удаётся открыть файл «%1»: %2.")
            .arg(Shown(path), cause));
}

// Reads `file` to its end but no further than `limit` bytes. The buffer starts at the size
// the system reports and grows only as bytes come: the limit is never reserved for a small
// file, yet a file that grows while read is not cut short.
bool ReadUpTo(QFile &file, qint64 limit, QByteArray &bytes)
{
    constexpr qint64 kFirstChunk = 4096;
    bytes.resize(qsizetype(std::clamp(file.size() + 1, std::min(kFirstChunk, limit), limit)));
    qint64 filled = 0;
    while (filled < limit) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min(limit, 2 * filled)));
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(qsizetype(filled));
    return true;
}

} // namespace

QString ByteSizeText(qint64 bytes)
{
    const QLocale locale = QLocale::system();
    if (bytes < 1024 * 1024)
        return QCoreApplication::translate("RegularFileReader", "%1 КБ")
            .arg(locale.toString(double(bytes) / 1024.0, 'f', 1));
    return QCoreApplication::translate("RegularFileReader", "%1 МБ")
        .arg(locale.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

TRegularFileRead OpenRegularFile(const QString &path, QFile &file)
{
    file.close();
    // Looked up first without opening: open() on a FIFO waits for a writer, even with
    // O_NONBLOCK on some systems' devices.
    const TFileKind kind = FileKindOf(path);
    if (kind == TFileKind::Missing)
        return OpenFailed(path, ENOENT);
    if (kind != TFileKind::RegularFile)
        return NotRegular(path);
    // The file may have been swapped between the look and the open: the open never blocks
    // and what was opened is checked again.
    const int fd =
        ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return OpenFailed(path, errno);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return NotRegular(path);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenFailed(path, EIO);
    }
    TRegularFileRead result;
    result.status = TRegularFileRead::Status::Read;
    return result;
}

TRegularFileRead ReadRegularFile(const QString &path, qint64 maxBytes)
{
    QFile file;
    TRegularFileRead result = OpenRegularFile(path, file);
    if (!result.ok())
        return result;
    if (!ReadUpTo(file, maxBytes + 1, result.bytes))
        return Failure(
            TRegularFileRead::Status::Failed,
            QCoreApplication::translate("RegularFileReader", "Не удаётся прочитать файл «%1»: %2.")
                .arg(Shown(path), SystemErrorText(EIO)));
    // One byte past the bound tells a file that is too long from one that fits exactly.
    if (result.bytes.size() > maxBytes)
        return Failure(
            TRegularFileRead::Status::TooLarge,
            QCoreApplication::translate("RegularFileReader", "Файл «%1» слишком велик: больше %2.")
                .arg(Shown(path), ByteSizeText(maxBytes)));
    return result;
}
