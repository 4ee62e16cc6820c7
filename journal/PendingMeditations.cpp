/*
 * Writes each meditation that could not reach the journal as a small text file in a folder beside
 * it, and reads such files back as journal entries. Keep makes the folder, then saves the text
 * from PendingMeditationText atomically under a name built from the start and meditated seconds,
 * so keeping the same meditation twice writes the same file. Read lists the folder through
 * ReadKeptFiles, which passes each file's bytes to PendingMeditationFromText and collects the
 * entries, the paths taken and a line for each file left alone. Forget deletes taken files and
 * then tries to remove the folder; the escaping, folder and file helpers here serve kept notes
 * too.
 */
#include "journal/PendingMeditations.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/RegularFileReader.h"
#include "shell/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A file whose first line is not exactly this is refused as a whole.
const char *const kFirstLine = "Nesvara pending meditation 1";
const char *const kSuffix = ".meditation";
// A kept meditation is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 64 * 1024;

} // namespace

// Works on the UTF-8 bytes, so a multi-byte character passes untouched because none of its bytes
// equals these ASCII values; for example a, backslash, b and a line feed become the six bytes
// a\\b\n.
QByteArray PendingFieldText(const QString &text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reverses PendingFieldText: the six bytes a\\b\n give back a, backslash, b and a line feed; a
// backslash at the end or before any other byte makes it false.
bool PendingFieldFromText(const QByteArray &value, QString &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // The increment steps onto the escaped byte; reaching the end means the value ended in a
        // lone backslash.
        if (++i == value.size())
            return false;
        switch (value[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    // `text` is assigned only once the whole value has decoded, so a false return leaves it as it
    // was.
    text = QString::fromUtf8(out);
    return true;
}

namespace {

// toLongLong sets ok to false for an empty or non-numeric value; both bounds are inclusive.
bool wholeNumber(const QByteArray &value, qint64 low, qint64 high, qint64 &number)
{
    bool ok = false;
    number = value.toLongLong(&ok);
    return ok && number >= low && number <= high;
}

} // namespace

bool MakePendingFolder(const QString &folder, QString &error)
{
    // Mode 0700 keeps the files to their owner; a failing mkdir still counts as success when the
    // folder is there, as when it already existed or another process made it first.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir())
        return true;
    error = QCoreApplication::translate("PendingMeditations", "не удалось создать папку \"%1\": %2")
                .arg(QDir::toNativeSeparators(folder), SystemErrorText(errno));
    return false;
}

PendingMeditations::PendingMeditations(const QString &journalPath)
{
    // "journal.sqlite" gives "journal.pending"; a path with any other ending just gets ".pending"
    // added, so "journal.db" gives "journal.db.pending".
    QString base = journalPath;
    if (base.endsWith(QStringLiteral(".sqlite")))
        base.chop(7);
    m_folder = base + QStringLiteral(".pending");
}

QString PendingMeditations::FileOf(const JournalEntry &entry) const
{
    // Start 1765861200 with 1200 seconds meditated gives "1765861200_1200.meditation"; the UTC
    // offset is not in the name, so one moment seen in two zones maps to one file.
    return QDir(m_folder).filePath(QStringLiteral("%1_%2%3")
                                       .arg(entry.start.toSecsSinceEpoch())
                                       .arg(entry.meditatedSeconds)
                                       .arg(QLatin1String(kSuffix)));
}

bool PendingMeditations::Keep(const JournalEntry &entry, QString &error) const
{
    // The folder comes first because the save writes into it.
    if (!MakePendingFolder(m_folder, error))
        return false;
    try {
        SaveFileAtomically(FileOf(entry), PendingMeditationText(entry));
        return true;
    } catch (const FileError &failure) {
        error = failure.text();
        return false;
    }
}

bool PendingMeditations::AnyKept() const
{
    // True for any existing folder, even one with no .meditation file in it.
    return QFileInfo(m_folder).isDir();
}

PendingMeditations::Found PendingMeditations::Read() const
{
    Found found;
    if (!AnyKept())
        return found;
    // Returning the problem text tells ReadKeptFiles to leave that file out, and an entry is
    // pushed only when the text is empty, so entries and files stay in the same order, one for
    // one.
    found.files = ReadKeptFiles(
        m_folder, QLatin1String(kSuffix), kMaxFileBytes,
        QCoreApplication::translate("PendingMeditations", "Отложенная медитация"),
        [&found](const QByteArray &bytes) {
            QString problem;
            const JournalEntry entry = PendingMeditationFromText(bytes, problem);
            if (problem.isEmpty())
                found.entries.push_back(entry);
            return problem;
        },
        found.problems);
    return found;
}

// Left when it is not empty, so that the next meditation kept finds it.
void PendingMeditations::Forget(const QStringList &files) const
{
    ForgetKeptFiles(m_folder, files);
}

QStringList ReadKeptFiles(const QString &folder, const QString &suffix, qint64 maxBytes,
                          const QString &what,
                          const std::function<QString(const QByteArray &bytes)> &take,
                          QStringList &problems)
{
    QStringList taken;
    const QDir dir(folder);
    // Only regular files with the suffix, sorted by name.
    for (const QString &name :
         dir.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        const TRegularFileRead read = ReadRegularFile(path, maxBytes);
        // Another process may have merged and removed it since the listing.
        if (read.status == TRegularFileRead::Status::Missing)
            continue;
        // A read failure gives the reader's error text, otherwise `take` decides; a non-empty text
        // keeps the path out of the list returned, so Forget never removes that file.
        const QString problem = read.ok() ? take(read.bytes) : read.errorText;
        if (!problem.isEmpty()) {
            problems << QCoreApplication::translate(
                            "PendingMeditations",
                            "%1 \"%2\" не прочитана (%3); файл оставлен как есть.")
                            .arg(what, QDir::toNativeSeparators(path), problem);
            continue;
        }
        taken << path;
    }
    return taken;
}

void ForgetKeptFiles(const QString &folder, const QStringList &files)
{
    for (const QString &file : files)
        QFile::remove(file);
    // rmdir fails on a folder that is not empty, so the folder stays while an unreadable file, or
    // one kept meanwhile, is still in it.
    QDir().rmdir(folder);
}

QByteArray PendingMeditationText(const JournalEntry &entry)
{
    // The start seconds and the offset come from this one value, so reading back rebuilds the
    // start with the same offset.
    const QDateTime start = JournalMoment(entry.start);
    QByteArray text = QByteArray(kFirstLine) + '\n';
    const auto line = [&text](const char *key, const QByteArray &value) {
        // The parentheses make '=' + value a QByteArray first; key + '=' alone would be pointer
        // arithmetic on the char pointer.
        text += key + ('=' + value) + '\n';
    };
    line("start_utc", QByteArray::number(start.toSecsSinceEpoch()));
    line("utc_offset", QByteArray::number(start.offsetFromUtc()));
    line("planned_min", QByteArray::number(entry.plannedMinutes));
    line("meditated_sec", QByteArray::number(entry.meditatedSeconds));
    line("technique", PendingFieldText(entry.technique));
    line("instructor", PendingFieldText(entry.instructor));
    line("preparation", PendingFieldText(entry.preparation));
    line("background", PendingFieldText(entry.background));
    line("ending", EndingCode(entry.ending).toLatin1());
    return text;
}

JournalEntry PendingMeditationFromText(const QByteArray &text, QString &problem)
{
    problem.clear();
    // The newline after the last field leaves an empty last element, which the loop skips.
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kFirstLine) {
        problem = QCoreApplication::translate("PendingMeditations", "это не отложенная медитация");
        return {};
    }
    std::map<QByteArray, QByteArray> fields;
    for (const QByteArray &line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (line.isEmpty())
            continue;
        // A line with no '=', one starting with '=' or a key seen before rejects the whole file;
        // an unknown key is stored and never looked at.
        if (equals <= 0 || !fields.emplace(line.left(equals), line.mid(equals + 1)).second) {
            problem = QCoreApplication::translate("PendingMeditations", "неверная строка \"%1\"")
                          .arg(QString::fromUtf8(line.left(40)));
            return {};
        }
    }
    // An absent key gives no value, so each check below fails on it.
    const auto field = [&fields](const char *key) {
        const auto found = fields.find(key);
        return found == fields.end() ? std::optional<QByteArray>() : found->second;
    };
    JournalEntry entry;
    qint64 start = 0, offset = 0, planned = 0, meditated = 0;
    const auto number = [&](const char *key, qint64 low, qint64 high, qint64 &value) {
        const std::optional<QByteArray> raw = field(key);
        return raw && wholeNumber(*raw, low, high, value);
    };
    const auto words = [&](const char *key, QString &value) {
        const std::optional<QByteArray> raw = field(key);
        return raw && PendingFieldFromText(*raw, value);
    };
    const std::optional<QByteArray> ending = field("ending");
    const std::optional<JournalEnding> endingValue =
        ending ? EndingFromCode(QString::fromLatin1(*ending)) : std::nullopt;
    // Every field must be present and in range: the start within a hundred times the 32-bit range,
    // the offset within a day either way, the texts decodable and the ending a known code; any
    // failure gives the same single message.
    if (!number("start_utc", std::numeric_limits<qint32>::min() * 100LL,
                std::numeric_limits<qint32>::max() * 100LL, start) ||
        !number("utc_offset", -86400, 86400, offset) ||
        !number("planned_min", 0, kLongestPlannedMinutes, planned) ||
        !number("meditated_sec", 0, kLongestMeditationSeconds, meditated) ||
        !words("technique", entry.technique) || !words("instructor", entry.instructor) ||
        !words("preparation", entry.preparation) || !words("background", entry.background) ||
        !endingValue) {
        problem = QCoreApplication::translate(
            "PendingMeditations", "не хватает поля или значение вне допустимых пределов");
        return {};
    }
    // The stored offset is applied, so the start comes back with the offset it was written with.
    entry.start = QDateTime::fromSecsSinceEpoch(start, Qt::OffsetFromUTC, int(offset));
    entry.plannedMinutes = qint32(planned);
    entry.meditatedSeconds = qint32(meditated);
    entry.ending = *endingValue;
    return entry;
}
