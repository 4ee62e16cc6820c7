/*
 * Loads a settings-like file through a caller's parser. LoadSettingsFile reads it as a bounded
 * regular file and turns every failure, of the read or of the parse, into an error that names the
 * file. LoadSettingsFileAtStartUp wraps it for start-up: a missing file is no problem, and any
 * error becomes a FileUnusable result. That result's message adds what the program uses instead
 * and whether a copy of the bad file was set aside.
 */
#include "shell/SettingsFile.h"

#include "shell/AtomicSave.h"
#include "shell/BackupCopy.h"
#include "shell/Errors.h"
#include "shell/FileKinds.h"
#include "shell/RegularFileReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString shownName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QString boundText(qint64 maxBytes)
{
    // Under 1024 the bound is shown as a plain byte count, since ByteSizeText would show 512 as a
    // fraction of a kilobyte.
    return maxBytes < 1024 ? QCoreApplication::translate("SettingsFile", "%1 байт").arg(maxBytes)
                           : ByteSizeText(maxBytes);
}

// The size the system reports is good enough for the message; the read never trusted it.
QString tooLargeText(const QString &fileName, qint64 maxBytes)
{
    return QCoreApplication::translate("SettingsFile",
                                       "Файл слишком велик: %1 байт, а допускается не более %2.")
        .arg(QFileInfo(fileName).size())
        .arg(boundText(maxBytes));
}

QString copyText(const QString &fileName, const TSettingsFileKind &kind)
{
    // Nothing to keep where there is no regular file (a FIFO, a device, a folder).
    if (FileKindOf(fileName) != TFileKind::RegularFile)
        return QString();
    const QString copy = CopyAside(fileName);
    if (copy.isEmpty())
        return QCoreApplication::translate(
                   "SettingsFile", "\nНе удалось сохранить копию файла; он будет заменён %1.")
            .arg(kind.nextSaveText);
    return QCoreApplication::translate("SettingsFile", "\nКопия файла сохранена как \"%1\".")
        .arg(shownName(copy));
}

} // namespace

void LoadSettingsFile(const QString &fileName, qint64 maxBytes, const TSettingsFileParser &parse)
{
    const TRegularFileRead read = ReadRegularFile(fileName, maxBytes);
    const QString prefix =
        QCoreApplication::translate("SettingsFile", "Не удалось загрузить файл \"%1\". ")
            .arg(shownName(fileName));
    if (read.status == TRegularFileRead::Status::TooLarge)
        throw StreamError(prefix + tooLargeText(fileName, maxBytes));
    // The reader's text already names the file, so it is thrown without the prefix.
    if (!read.ok())
        throw FileError(read.errorText);
    try {
        parse(read.bytes);
    } catch (const RangeError &error) {
        throw RangeError(prefix + error.text());
    } catch (const NesvaraError &error) {
        throw StreamError(prefix + error.text());
    }
}

TSettingsFileLoad LoadSettingsFileAtStartUp(const QString &fileName, const TSettingsFileKind &kind)
{
    RemoveSaveLeftovers(fileName);
    TSettingsFileLoad result;
    // A missing file is no error: the result is returned as made, with fromFile not set.
    if (FileKindOf(fileName) == TFileKind::Missing)
        return result;
    try {
        LoadSettingsFile(fileName, kind.maxBytes, kind.parse);
        result.fromFile = true;
        return result;
    } catch (const NesvaraError &error) {
        result.problem = Outcome::Problem::FileUnusable;
        result.file = fileName;
        result.systemError = error.text();
        result.message = error.text() + QLatin1Char('\n') + kind.insteadText;
    }
    // Reached only after a failure, since a successful load returned above.
    result.message += copyText(fileName, kind);
    return result;
}
