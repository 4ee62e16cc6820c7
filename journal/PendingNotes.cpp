/*
 * Keeps notes meant for the journal as separate text files in the pending folder and reads them
 * back. Keep uses MakePendingFolder and an atomic save under a new name on every call, so no kept
 * note is overwritten; Read and Forget go through ReadKeptFiles and ForgetKeptFiles exactly as
 * kept meditations do, with PendingNoteText and PendingNoteFromText as the format.
 */
#include "journal/PendingNotes.h"

#include "journal/JournalEntry.h"
#include "journal/PendingMeditations.h"
#include "shell/AtomicSave.h"
#include "shell/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <atomic>
#include <limits>

namespace {

const char *const kFirstLine = "Nesvara pending note 1";
const char *const kSuffix = ".note";
// Ten thousand characters, each up to four bytes and escaped, fit well within this.
constexpr qint64 kMaxFileBytes = 256 * 1024;

// Sorted by name, the files come in the order they were kept.
QString newFileName()
{
    // Milliseconds padded to 16 digits make name order follow time; the process id and the
    // per-process counter keep two notes from the same millisecond apart, inside one process or
    // across several.
    static std::atomic<qint64> counter{0};
    return QStringLiteral("%1_%2_%3%4")
        .arg(QDateTime::currentMSecsSinceEpoch(), 16, 10, QLatin1Char('0'))
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QLatin1String(kSuffix));
}

bool wholeNumber(const QByteArray &value, qint64 low, qint64 high, qint64 &number)
{
    bool ok = false;
    number = value.toLongLong(&ok);
    return ok && number >= low && number <= high;
}

} // namespace

PendingNotes::PendingNotes(const QString &pendingFolder) : m_folder(pendingFolder) {}

bool PendingNotes::Keep(const PendingNote &note, QString &error) const
{
    if (!MakePendingFolder(m_folder, error))
        return false;
    try {
        SaveFileAtomically(QDir(m_folder).filePath(newFileName()), PendingNoteText(note));
        return true;
    } catch (const FileError &failure) {
        error = failure.text();
        return false;
    }
}

PendingNotes::Found PendingNotes::Read() const
{
    Found found;
    // No folder means nothing kept: an empty result without listing anything.
    if (!QDir(m_folder).exists())
        return found;
    found.files = ReadKeptFiles(
        m_folder, QLatin1String(kSuffix), kMaxFileBytes,
        QCoreApplication::translate("PendingNotes", "Отложенная заметка"),
        [&found](const QByteArray &bytes) {
            QString problem;
            const PendingNote note = PendingNoteFromText(bytes, problem);
            if (problem.isEmpty())
                found.notes.push_back(note);
            return problem;
        },
        found.problems);
    return found;
}

// Left when it still holds something.
void PendingNotes::Forget(const QStringList &files) const
{
    ForgetKeptFiles(m_folder, files);
}

QByteArray PendingNoteText(const PendingNote &note)
{
    QByteArray text = QByteArray(kFirstLine) + '\n';
    text += "start_utc=" + QByteArray::number(note.startUtc) + '\n';
    // meditated_sec is written only when known, and reads back as empty when absent.
    if (note.meditatedSeconds)
        text += "meditated_sec=" + QByteArray::number(*note.meditatedSeconds) + '\n';
    // The text line is always written, even when empty.
    text += "text=" + PendingFieldText(note.text) + '\n';
    return text;
}

PendingNote PendingNoteFromText(const QByteArray &text, QString &problem)
{
    problem.clear();
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kFirstLine) {
        problem = QCoreApplication::translate("PendingNotes", "это не отложенная заметка");
        return {};
    }
    PendingNote note;
    bool hasStart = false;
    bool hasText = false;
    // Unlike a kept meditation, an unknown key, a key seen twice or a line without a key rejects
    // the whole file.
    for (const QByteArray &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        bool good = false;
        if (equals <= 0) {
        } else if (key == "start_utc" && !hasStart) {
            good = hasStart =
                wholeNumber(value, std::numeric_limits<qint32>::min() * 100LL,
                            std::numeric_limits<qint32>::max() * 100LL, note.startUtc);
        } else if (key == "meditated_sec" && !note.meditatedSeconds) {
            qint64 seconds = 0;
            good = wholeNumber(value, 0, kLongestMeditationSeconds, seconds);
            if (good)
                note.meditatedSeconds = qint32(seconds);
        } else if (key == "text" && !hasText) {
            // A text longer than kLongestNoteChars makes the line, and so the file, invalid.
            good = hasText =
                PendingFieldFromText(value, note.text) && note.text.size() <= kLongestNoteChars;
        }
        if (!good) {
            problem = QCoreApplication::translate("PendingNotes", "неверная строка \"%1\"")
                          .arg(QString::fromUtf8(line.left(40)));
            return {};
        }
    }
    // The start and the text are required; meditated_sec may be missing.
    if (!hasStart || !hasText) {
        problem = QCoreApplication::translate("PendingNotes", "не хватает поля");
        return {};
    }
    return note;
}
