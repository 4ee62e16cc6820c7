/*
 * Moves the journal to and from CSV. Export merges kept meditations, loads every entry and writes
 * the file, then says how many were written and names those left out. Import reads in batches: Run
 * opens the file and hands the object itself to the journal's MergeBatches. Rewind starts the
 * reading over, Next gives up to 2000 rows at a time, and Keep says whether anything read may be
 * kept. Result gives one message with counts of added, already present, repeated and too-short
 * meditations. JournalImportTask runs an import on a thread of its own with its own journal
 * connection.
 */
#include "journal/JournalTransfer.h"

#include "shell/RegularFileReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <algorithm>

namespace {

// Rows handed to the journal at a time, and so how often a cancel is looked at.
constexpr std::size_t kBatchRows = 2000;

// An empty part adds no blank line: joined("", "b") is "b", joined("a", "b") is "a\nb".
QString joined(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

// Why an operation failed: its own message, or why the journal is off when that was
// already said.
QString failureText(const Outcome &outcome, const PracticeJournal &journal)
{
    return outcome.message.isEmpty() ? journal.DisabledReason() : outcome.message;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

JournalTransferResult ExportJournalCsv(PracticeJournal &journal, const QString &path)
{
    // A meditation kept beside the journal belongs in the file as much as the others.
    const QString merged = journal.MergeKept().message;
    std::vector<JournalEntry> entries;
    Outcome loaded = journal.Load(entries);
    // The merge's message is kept even when loading succeeds, so the final text reports both.
    loaded.message = joined(merged, loaded.message);
    if (!loaded.ok())
        return Outcome::Failure(Outcome::Problem::Failed, failureText(loaded, journal));
    QString error;
    JournalCsvProblems unwritten;
    if (!WriteJournalCsvFile(path, entries, unwritten, error))
        return Outcome::Failure(Outcome::Problem::Failed, joined(loaded.message, error));
    QString message =
        QCoreApplication::translate("JournalTransfer", "В файл \"%1\" записано медитаций: %2.")
            .arg(shown(path))
            .arg(qint64(entries.size()) - unwritten.count);
    if (!unwritten.Empty())
        message +=
            QCoreApplication::translate(
                "JournalTransfer",
                "\nНе записаны медитации, которые нельзя было бы импортировать обратно: %1.\n%2")
                .arg(unwritten.count)
                .arg(unwritten.Text());
    return Outcome::Done(joined(loaded.message, message));
}

JournalCsvImport::JournalCsvImport(const QString &path) : m_path(path) {}

void JournalCsvImport::Rewind()
{
    // Counts, keys and the reader start afresh, so a second pass does not add to the first.
    m_counts = {};
    m_keys.clear();
    m_readerDone = false;
    m_reader.reset();
    // A file error from an earlier pass stays and leaves no reader, so Next gives nothing and
    // Result reports that error.
    if (!m_fileError.isEmpty())
        return;
    if (!m_file.seek(0)) {
        m_fileError =
            QCoreApplication::translate("JournalTransfer", "Не удаётся прочитать файл «%1»: %2.")
                .arg(shown(m_path), m_file.errorString());
        return;
    }
    m_reader = std::make_unique<JournalCsvReader>(m_file);
}

bool JournalCsvImport::Next(std::vector<JournalEntry> &batch)
{
    batch.clear();
    if (!m_reader || m_readerDone || m_cancelled)
        return false;
    JournalEntry entry;
    while (batch.size() < kBatchRows) {
        const JournalCsvReader::Step step = m_reader->Next(entry);
        if (step == JournalCsvReader::Step::End || step == JournalCsvReader::Step::Stopped) {
            m_readerDone = true;
            break;
        }
        // After a row that cannot be read nothing is kept: the file is only read on to name
        // every such row.
        if (step != JournalCsvReader::Step::Entry || !m_reader->Problems().Empty())
            continue;
        ++m_counts.read;
        // Rows that are too short are counted but neither handed on nor keyed, so they are never
        // counted as repeats too.
        if (entry.meditatedSeconds < kShortestRecordedSeconds) {
            ++m_counts.tooShort;
            continue;
        }
        // The key is start second and length, as in SameMeditation, so repeats within the file can
        // be counted after the pass.
        m_keys.emplace_back(entry.start.toSecsSinceEpoch(), entry.meditatedSeconds);
        batch.push_back(std::move(entry));
    }
    // An empty file gives no percent; otherwise 5 MB read of 20 MB gives 25.
    if (m_size > 0)
        m_percent = int(std::min<qint64>(100, m_reader->BytesRead() * 100 / m_size));
    // True while rows were gathered or more may follow; after the last batch the reader is done,
    // so the next call returns false.
    return !batch.empty() || !m_readerDone;
}

bool JournalCsvImport::Keep() const
{
    // One unreadable row anywhere in the file stops every row from being kept.
    return !m_cancelled && m_reader && m_reader->Problems().Empty();
}

void JournalCsvImport::CountRepeats()
{
    std::sort(m_keys.begin(), m_keys.end());
    // After sorting, unique leaves one of each key: 10 keys with 3 distinct ones give 7 repeats.
    m_counts.repeatedInFile =
        qint64(m_keys.size()) - (std::unique(m_keys.begin(), m_keys.end()) - m_keys.begin());
    m_keys = {};
}

JournalTransferResult JournalCsvImport::Run(PracticeJournal &journal)
{
    // A FIFO or a device is refused before anything waits on it, a file too large before
    // anything of it is read.
    const TRegularFileRead opened = OpenRegularFile(m_path, m_file);
    if (!opened.ok())
        return Outcome::Failure(Outcome::Problem::FileUnusable, opened.errorText, m_path);
    // Checked against the size known before any read.
    m_size = m_file.size();
    if (m_size > kLargestJournalCsvBytes)
        return Outcome::Failure(
            Outcome::Problem::Failed,
            QCoreApplication::translate("JournalTransfer",
                                        "Файл «%1» не импортирован: он больше %2 МБ.")
                .arg(shown(m_path))
                .arg(kLargestJournalCsvBytes / (1024 * 1024)));
    qint64 added = 0;
    const Outcome merged = journal.MergeBatches(*this, added);
    m_file.close();
    return Result(merged, journal, added);
}

JournalTransferResult JournalCsvImport::Result(const Outcome &merged,
                                               const PracticeJournal &journal, qint64 added)
{
    // The order of checks decides the message: a journal failure, then a cancel, then a file
    // error, then unreadable rows. Counts are given only when none of these happened.
    if (!merged.ok())
        return Outcome::Failure(Outcome::Problem::Failed, failureText(merged, journal));
    if (m_cancelled)
        return Outcome::Failure(
            Outcome::Problem::Failed,
            joined(merged.message,
                   QCoreApplication::translate("JournalTransfer",
                                               "Импорт отменён, в дневник ничего не добавлено.")));
    if (!m_fileError.isEmpty())
        return Outcome::Failure(Outcome::Problem::Failed, joined(merged.message, m_fileError));
    if (!m_reader->Problems().Empty())
        return Outcome::Failure(
            Outcome::Problem::Failed,
            joined(merged.message,
                   QCoreApplication::translate("JournalTransfer",
                                               "Файл \"%1\" не импортирован: в нём есть "
                                               "строки, которые не удалось прочитать.\n%2")
                       .arg(shown(m_path), m_reader->Problems().Text())));
    CountRepeats();
    // Rows read, less the too-short, repeated and added ones, were already in the journal: 100
    // read, 5 short, 3 repeated and 80 added leave 12.
    const qint64 inJournal = m_counts.read - m_counts.tooShort - m_counts.repeatedInFile - added;
    QString counts = QCoreApplication::translate("JournalTransfer",
                                                 "Добавлено медитаций: %1; уже были в дневнике: %2")
                         .arg(added)
                         .arg(inJournal);
    if (m_counts.repeatedInFile > 0)
        counts += QCoreApplication::translate("JournalTransfer", "; повторяются в самом файле: %1")
                      .arg(m_counts.repeatedInFile);
    if (m_counts.tooShort > 0)
        counts +=
            QCoreApplication::translate("JournalTransfer", "; короче %1 с и потому не записаны: %2")
                .arg(kShortestRecordedSeconds)
                .arg(m_counts.tooShort);
    return Outcome::Done(joined(merged.message, counts + QLatin1Char('.')));
}

JournalTransferResult ImportJournalCsv(PracticeJournal &journal, const QString &path)
{
    return JournalCsvImport(path).Run(journal);
}

JournalImportTask::JournalImportTask(const QString &journalFolder, const QString &csvPath,
                                     QObject *parent)
    : QObject(parent), m_folder(journalFolder), m_import(csvPath)
{
}

JournalImportTask::~JournalImportTask()
{
    // Destroying the task during an import calls Cancel and then waits for the thread, because the
    // thread's function uses this object's members.
    if (m_thread) {
        Cancel();
        m_thread->wait();
    }
}

void JournalImportTask::Start()
{
    // The journal's connection is made, used and closed on the import's own thread.
    m_thread.reset(QThread::create([this] {
        // The journal is made on the new thread and is destroyed when the function returns, before
        // finished is emitted.
        PracticeJournal journal(m_folder);
        m_result = m_import.Run(journal);
    }));
    // Connected before start, so even a quick import cannot finish unnoticed.
    connect(m_thread.get(), &QThread::finished, this, &JournalImportTask::Finished);
    m_thread->start();
}
