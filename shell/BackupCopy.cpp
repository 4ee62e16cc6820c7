#include "shell/BackupCopy.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/FileKinds.h"
#include "shell/RegularFileReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxNumberedBackups = 1000;

// Compared chunk by chunk: a damaged file may be large, and only regular files are opened,
// so a FIFO lying where a copy should be never blocks.
bool sameContent(const QString &a, const QString &b)
{
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    QFile first;
    QFile second;
    if (!OpenRegularFile(a, first).ok() || !OpenRegularFile(b, second).ok())
        return false;
    for (;;) {
        const QByteArray chunk = first.read(kSaveChunkBytes);
        if (chunk != second.read(kSaveChunkBytes))
            return false;
        if (chunk.isEmpty())
            return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
    }
}

} // namespace

QString BackupNameFor(const QString &fileName)
{
    const QString base = fileName + QStringLiteral(".bak");
    for (int n = 0; n <= kMaxNumberedBackups; ++n) {
        const QString candidate = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        if (FileKindOf(candidate) == TFileKind::Missing || sameContent(fileName, candidate))
            return candidate;
    }
    return QString();
}

QString CopyAside(const QString &fileName)
{
    QFile original;
    if (!OpenRegularFile(fileName, original).ok())
        return QString();
    const QString backup = BackupNameFor(fileName);
    if (backup.isEmpty())
        return QString();
    if (FileKindOf(backup) == TFileKind::RegularFile)
        return backup; // the same bytes are already there
    try {
        SaveCopyAtomically(backup, original);
    } catch (const FileError &) {
        return QString();
    }
    return backup;
}
