#include "app/AutostartEntry.h"

#include "desktop/AutostartTemplate.h"
#include "settings/Reminders.h"
#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/ProgramFolders.h"
#include "shell/RegularFileReader.h"
#include "shell/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcAutostart, "nesvara.autostart")

constexpr qint64 kMaxEntryBytes = 64 * 1024;

// An Exec argument: quoted when it holds a reserved character, with the quoting's own
// characters escaped; then every backslash doubled, as in any value of the file.
QString ExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool plain = !argument.isEmpty();
    for (const QChar c : argument)
        plain = plain && !reserved.contains(c);
    QString quoted = argument;
    if (!plain) {
        quoted.clear();
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("%%"));
}

bool HoldsAlready(const QString &file, const QByteArray &content)
{
    const TRegularFileRead read = ReadRegularFile(file, kMaxEntryBytes);
    return read.ok() && read.bytes == content;
}

} // namespace

QString AutostartFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral(NESVARA_APP_ID ".desktop"));
}

QString AutostartEntryText(const QString &executable, bool portable)
{
    QString exec = ExecArgument(executable);
    if (portable)
        exec += QStringLiteral(" --portable");
    return QString::fromUtf8(kAutostartTemplate).replace(QStringLiteral("{exec}"), exec);
}

AutostartPlace ThisProgramAutostart(bool portable)
{
    return AutostartPlace{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/autostart/"),
                          QCoreApplication::applicationFilePath(), portable};
}

void SaveRemindersWithAutostart(const TReminderList &reminders, const QString &fileName,
                                const AutostartPlace &place)
{
    // On a first start the settings folder may not be there yet.
    MakeFolderFor(fileName);
    if (!reminders.IsEmpty()) {
        SyncAutostartEntry(true, place);
        reminders.SaveToFile(fileName);
        return;
    }
    reminders.SaveToFile(fileName);
    // An entry left behind only starts a background process that finds no reminder, removes
    // the entry and ends: the saved list is not to be refused for it.
    try {
        SyncAutostartEntry(false, place);
    } catch (const NesvaraError &error) {
        qCInfo(lcAutostart).noquote() << error.text();
    }
}

void SyncAutostartEntry(bool wanted, const AutostartPlace &place)
{
    const QString file = AutostartFile(place.folder);
    if (wanted) {
        const QByteArray content = AutostartEntryText(place.executable, place.portable).toUtf8();
        if (HoldsAlready(file, content))
            return;
        MakeFolderFor(file);
        SaveFileAtomically(file, content);
        return;
    }
    if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
        throw FileError(QCoreApplication::translate("AutostartEntry",
                                                    "Не удалось удалить файл автозапуска %1: %2")
                            .arg(file, SystemErrorText(errno)));
}
