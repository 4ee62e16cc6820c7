#pragma once

#include "journal/JournalEntry.h"
#include "journal/JournalStats.h"
#include "journal/PendingMeditations.h"
#include "journal/PendingNotes.h"
#include "shell/Outcome.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QSqlDatabase;

// The practice journal: one SQLite database (WAL) in a folder given by the caller. Each
// meditation is one transaction, so a killed program loses at most the one it was
// writing. The database is opened at the first use and stays open.
//
// Other programs may use the same file (a second window, the sqlite3 tool, a backup): a
// write waits for their lock and is tried again a few times. A meditation or a note that
// still cannot be written (the journal busy, a full disk, a folder that cannot be written) is
// kept beside it (PendingMeditations, PendingNotes) and merged at the next write; where not
// even that can be written, it is held here until the next write.
// Only a file SQLite itself finds damaged (or one that is not a journal) is moved aside as
// NAME.bak (with its -wal) and a new one begun. A journal that cannot be written is shown
// read-only; when it cannot even be read, it is off. Either is tried again at the next write:
// a disk that was full or a folder made writable again brings the journal back.
//
// Every operation says how it ended (an Outcome: Busy when another program held the journal
// for longer than the wait; kept when what was not written is kept beside it) and, at most
// once per problem, a Russian text for the user.
class PracticeJournal
{
public:
    // The orders in which the window lists the meditations.
    enum class SortKey
    {
        Start,
        Planned,
        Meditated,
        Technique,
        Instructor,
        Preparation,
        Background,
        Ending
    };

    static QString FileName() { return QStringLiteral("journal.sqlite"); }

    explicit PracticeJournal(const QString &folder);
    ~PracticeJournal();
    PracticeJournal(const PracticeJournal &) = delete;
    PracticeJournal &operator=(const PracticeJournal &) = delete;

    QString Path() const { return m_path; }
    // Why the journal is off or read-only; empty while it works (or before its first use).
    QString DisabledReason() const { return m_disabledReason; }
    bool Disabled() const { return !m_disabledReason.isEmpty(); }
    // Open for reading only: it shows what it holds and records nothing.
    bool ReadOnly() const { return m_readOnly; }

    // Stores one meditation, together with any kept earlier; one shorter than
    // kShortestRecordedSeconds is skipped (ok).
    Outcome Record(const JournalEntry &entry);
    // Merges what was kept beside the journal, when it can be written without waiting for
    // another program; ok with nothing to say when nothing was kept.
    Outcome MergeKept();
    // Whether meditations or notes wait to be merged: one look at the folder.
    bool AnyKept() const { return !m_unkept.empty() || m_pending.AnyKept(); }
    // Every meditation, newest first.
    Outcome Load(std::vector<JournalEntry> &entries);
    Outcome Remove(qint64 id);
    // The note of one meditation (at most kLongestNoteChars; an empty or blank text removes
    // it), by its id or, for a caller that knows only when it began, by its start.
    Outcome SetNote(qint64 id, const QString &text);
    // The same for a meditation the caller has read: a journal that cannot be written keeps
    // the note beside it, named by the meditation's start and length.
    Outcome SetNote(const JournalEntry &entry, const QString &text);
    Outcome SetNoteByStart(const QDateTime &start, const QString &text);
    // Adds the meditations the journal does not hold yet, all in one transaction: either
    // every new one is stored or none. `added` counts the new ones.
    Outcome Merge(const std::vector<JournalEntry> &entries, int &added);

    // For a window that shows a large journal a screenful at a time: the ids of every
    // meditation in an order (equal keys newest first), with the totals of each day (its
    // start dayStartMinutes after local midnight) when `days` is given; and the meditations
    // of some ids (in that order; one removed meanwhile is left out).
    Outcome LoadOrder(SortKey key, bool ascending, std::vector<qint64> &ids,
                      std::vector<JournalDayTotal> *days = nullptr, int dayStartMinutes = 0);
    Outcome LoadRows(const std::vector<qint64> &ids, std::vector<JournalEntry> &rows);

    // Hands MergeBatches its meditations a batch at a time, so that a large file never has
    // to be held whole.
    class BatchSource
    {
    public:
        virtual ~BatchSource() = default;
        // From the first meditation again: the merge starts over when the file is replaced.
        virtual void Rewind() = 0;
        // The next meditations into `batch`; false when there are none left.
        virtual bool Next(std::vector<JournalEntry> &batch) = 0;
        // Asked after the last batch: false drops every batch (a bad row, a cancel).
        virtual bool Keep() const = 0;
    };
    // Merge for a source: all of it in one transaction, or none of it when the source says so.
    Outcome MergeBatches(BatchSource &source, qint64 &added);

private:
    enum class Trouble
    {
        None,
        Busy,
        Damaged,
        ReadOnly,
        Other,
        Failed
    };
    enum class Access
    {
        Read,
        Write
    };

    Trouble EnsureOpen(QString &message, Access access);
    Trouble OpenDatabase(QString &detail, bool check);
    Trouble PrepareSchema(QString &detail);
    Trouble CreateSchema(QString &detail);
    bool OpenForReading();
    void CloseDatabase();
    bool SetAside(QString &message, const QString &why);
    Outcome Disable(const QString &detail);
    QString CannotWrite(const QString &detail);
    void MergePending(QString &message);
    void TellPendingProblems(const QStringList &problems, QString &message);
    // Writes what was kept (in the caller's transaction) and returns its files, which go only
    // once that is committed.
    struct KeptFiles
    {
        QStringList meditations;
        QStringList notes;
        QStringList problems;
    };
    KeptFiles WriteKept(const QSqlDatabase &db);
    void ForgetKept(const KeptFiles &files, QString &message);
    void KeepAside(const JournalEntry &entry, Outcome &outcome);
    void KeepNoteAside(const PendingNote &note, Outcome &outcome);
    Outcome WriteNote(const QString &text,
                      const std::function<qint64(const QSqlDatabase &)> &findId,
                      const std::optional<PendingNote> &keepAs);
    // Runs `work`; a busy journal is tried again a few times, a damaged one is set aside
    // once and `work` runs again on a new one.
    template <typename Work>
    Outcome Run(const QString &what, Access access, Work work,
                int tries = 0); // 0: the usual number

    QString m_folder;
    QString m_path;
    QString m_connection;
    PendingMeditations m_pending;
    PendingNotes m_pendingNotes;
    // Meditations that could be written neither to the journal nor beside it.
    std::vector<JournalEntry> m_unkept;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_checked = false; // quick_check passed since it was opened
    QString m_disabledReason;
    QSet<QString> m_toldPendingProblems;
};
