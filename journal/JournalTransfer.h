#pragma once

#include "journal/JournalCsv.h"
#include "journal/PracticeJournal.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

// Export and import between the journal and a CSV file, with the texts the window shows:
// the message says what happened, whether or not it worked.
using JournalTransferResult = Outcome;

// Writes every meditation the import can read back; names any it cannot.
JournalTransferResult ExportJournalCsv(PracticeJournal &journal, const QString &path);

// The import of one file: read a row at a time while the rows go into the journal, all in one
// transaction. Either every readable row is merged (duplicates and meditations too short to
// record skipped) or, when any row cannot be read, a bound is passed or the import is
// cancelled, nothing is.
class JournalCsvImport : public PracticeJournal::BatchSource
{
public:
    explicit JournalCsvImport(const QString &path);

    JournalTransferResult Run(PracticeJournal &journal);
    // Both from any thread.
    void Cancel() { m_cancelled = true; }
    int Percent() const { return m_percent; }

    void Rewind() override;
    bool Next(std::vector<JournalEntry> &batch) override;
    bool Keep() const override;

private:
    struct Counts
    {
        qint64 read = 0;
        qint64 repeatedInFile = 0;
        qint64 tooShort = 0;
    };
    // The start and length that make a meditation the same one.
    using Key = std::pair<qint64, qint32>;

    JournalTransferResult Result(const Outcome &merged, const PracticeJournal &journal,
                                 qint64 added);
    void CountRepeats();

    QString m_path;
    QFile m_file;
    qint64 m_size = 0;
    QString m_fileError;
    std::unique_ptr<JournalCsvReader> m_reader;
    bool m_readerDone = false;
    std::vector<Key> m_keys;
    Counts m_counts;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_percent{0};
};

// The import of a whole file at once, for callers that may wait.
JournalTransferResult ImportJournalCsv(PracticeJournal &journal, const QString &path);

// An import on a thread of its own, with a connection of its own to the journal in
// `journalFolder`, so that the window goes on while a large file is read. Finished() comes
// on the thread that started it; destroying the task cancels the import and waits for it.
class JournalImportTask : public QObject
{
    Q_OBJECT

public:
    JournalImportTask(const QString &journalFolder, const QString &csvPath,
                      QObject *parent = nullptr);
    ~JournalImportTask() override;

    void Start();
    void Cancel() { m_import.Cancel(); }
    int Percent() const { return m_import.Percent(); }
    // Valid after Finished().
    const JournalTransferResult &Result() const { return m_result; }

signals:
    void Finished();

private:
    QString m_folder;
    JournalCsvImport m_import;
    std::unique_ptr<QThread> m_thread;
    JournalTransferResult m_result;
};
