// Other programs on the same journal, each a real second process (journal_writer): writers
// recording at once, a write lock held longer than a recording waits, two programs making
// the journal in an empty folder at once, an import beside a recording. Every meditation
// ends up in the journal exactly once and nothing is ever set aside.
#include "JournalTestTools.h"
#include "journal/JournalCsv.h"
#include "journal/KeptMergeAtStartUp.h"
#include "journal/PendingMeditations.h"
#include "journal/PendingNotes.h"
#include "journal/PracticeJournal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString writerProgram()
{
    return QStringLiteral(NESVARA_JOURNAL_WRITER);
}

std::unique_ptr<QProcess> startWriter(const QStringList &args)
{
    auto process = std::make_unique<QProcess>();
    process->start(writerProgram(), args);
    return process;
}

// Waits for the process to end by itself; true when it exited with 0 and wrote no error.
bool finishedCleanly(QProcess &process, int timeoutMs = 120000)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        qWarning("the writer did not finish in time");
        return false;
    }
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty())
        qWarning("writer: %s", errors.constData());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           errors.isEmpty();
}

int linesStartingWith(const QByteArray &output, const QByteArray &start)
{
    int count = 0;
    for (const QByteArray &line : output.split('\n'))
        count += line.startsWith(start) ? 1 : 0;
    return count;
}

// Loads the journal in a new object (which merges what was kept) and checks that it holds
// exactly the numbered meditations `expected`, each whole, and that nothing was set aside
// or is still kept.
void verifyExactlyOnce(const QString &folder, const QSet<qint64> &expected)
{
    PracticeJournal journal(folder);
    std::vector<JournalEntry> rows;
    const Outcome outcome = journal.Load(rows);
    QVERIFY2(outcome.ok() && outcome.message.isEmpty(), qPrintable(outcome.message));
    QSet<qint64> seen;
    for (const JournalEntry &row : rows) {
        const qint64 n = EntryNumber(row);
        QVERIFY2(SameFields(row, NumberedEntry(n)), qPrintable(row.technique));
        QVERIFY2(!seen.contains(n), qPrintable(QStringLiteral("%1 recorded twice").arg(n)));
        seen.insert(n);
    }
    QCOMPARE(seen.size(), expected.size());
    QCOMPARE(seen, expected);
    const QStringList aside = QDir(folder).entryList({QStringLiteral("*.bak*")}, QDir::AllEntries);
    QVERIFY2(aside.isEmpty(), qPrintable(aside.join(QLatin1Char(' '))));
    QVERIFY(PendingMeditations(journal.Path()).Read().entries.empty());
}

QSet<qint64> numbers(qint64 first, qint64 count)
{
    QSet<qint64> set;
    for (qint64 n = first; n < first + count; ++n)
        set.insert(n);
    return set;
}

} // namespace

class TestJournalBusy : public QObject
{
    Q_OBJECT

private slots:
    void writersRecordingAtOnce_data()
    {
        QTest::addColumn<int>("writers");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    // Each writer records its own meditations in a tight loop; a busy moment may keep one
    // for later, and the next recording (or the final open) merges it.
    void writersRecordingAtOnce()
    {
        QFETCH(int, writers);
        constexpr qint64 kEach = 300;
        QTemporaryDir dir;
        std::vector<std::unique_ptr<QProcess>> processes;
        QSet<qint64> expected;
        for (int w = 0; w < writers; ++w) {
            processes.push_back(
                startWriter({dir.path(), QString::number(w * 100000), QString::number(kEach)}));
            expected += numbers(w * 100000, kEach);
        }
        int kept = 0;
        for (auto &process : processes) {
            QVERIFY(finishedCleanly(*process));
            kept += linesStartingWith(process->readAllStandardOutput(), "kept ");
        }
        verifyExactlyOnce(dir.path(), expected);
        qInfo("%d writers, %lld meditations each; kept for later: %d", writers, kEach, kept);
    }

    void firstUseInAnEmptyFolder()
    {
        constexpr int kTrials = 15;
        for (int trial = 0; trial < kTrials; ++trial) {
            QTemporaryDir dir;
            std::vector<std::unique_ptr<QProcess>> processes;
            for (int w = 0; w < 3; ++w)
                processes.push_back(
                    startWriter({dir.path(), QString::number(w), QStringLiteral("1")}));
            for (auto &process : processes)
                QVERIFY(finishedCleanly(*process));
            verifyExactlyOnce(dir.path(), numbers(0, 3));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("trial %1").arg(trial)));
        }
    }

    void lockHeldByAnotherProgram_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("waitedFor");
        QTest::newRow("released within the wait") << 700 << true;
        QTest::newRow("held longer than the wait") << 9000 << false;
    }
    // A lock released in time only delays the recording. One held longer keeps the
    // meditation beside the journal with a message that says so; the journal stays
    // readable meanwhile and is never set aside; the next recording merges the kept one.
    void lockHeldByAnotherProgram()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, waitedFor);
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        auto holder = startWriter({QStringLiteral("--hold"), dir.path(), QString::number(holdMs)});
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("holding"));

        const Outcome outcome = journal.Record(NumberedEntry(2));
        QCOMPARE(outcome.ok(), waitedFor);
        QCOMPARE(outcome.kept, !waitedFor);
        if (waitedFor) {
            QCOMPARE(outcome.message, QString());
        } else {
            QVERIFY2(outcome.message.contains(QStringLiteral("занят другой программой")) &&
                         outcome.message.contains(QStringLiteral("сохранена отдельно")),
                     qPrintable(outcome.message));
            QVERIFY(QFile::exists(PendingMeditations(journal.Path()).FileOf(NumberedEntry(2))));
            std::vector<JournalEntry> rows;
            const Outcome read = journal.Load(rows);
            QVERIFY2(read.ok(), qPrintable(read.message));
            QCOMPARE(rows.size(), std::size_t(1));
        }
        QVERIFY(finishedCleanly(*holder));
        const Outcome next = journal.Record(NumberedEntry(3));
        QVERIFY2(next.ok() && next.message.isEmpty(), qPrintable(next.message));
        verifyExactlyOnce(dir.path(), {1, 2, 3});
    }

    // Notes written while another program holds the journal: each is kept beside it like a
    // meditation (also the note of a meditation kept the same way), told as such, and
    // merged once by the next write, the last text typed winning.
    void notesWhileAnotherProgramHoldsTheJournal()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        std::vector<JournalEntry> rows;
        QVERIFY(journal.Load(rows).ok());
        const JournalEntry first = rows.front();
        auto holder = startWriter({QStringLiteral("--hold"), dir.path(), QStringLiteral("20000")});
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("holding"));

        QVERIFY(journal.Record(NumberedEntry(2)).kept);
        const Outcome ofKept =
            journal.SetNoteByStart(NumberedEntry(2).start, QStringLiteral("вторая"));
        for (const QString &text :
             {QStringLiteral("первая"), QStringLiteral("первая, исправленная")}) {
            const Outcome noted = journal.SetNote(first, text);
            QVERIFY(!noted.ok() && (noted.problem == Outcome::Problem::Busy) && noted.kept);
            QVERIFY2(noted.message.contains(QStringLiteral("Заметка сохранена отдельно")),
                     qPrintable(noted.message));
        }
        QVERIFY(ofKept.kept);
        QVERIFY(finishedCleanly(*holder));

        QVERIFY(journal.MergeKept().ok());
        QVERIFY(journal.Load(rows).ok());
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].note, QStringLiteral("вторая"));
        QCOMPARE(rows[1].note, QStringLiteral("первая, исправленная"));
        // Merged once: a note written afterwards stays.
        QVERIFY(journal.SetNote(rows[1], QStringLiteral("после")).ok());
        QVERIFY(journal.Record(NumberedEntry(3)).ok());
        QVERIFY(journal.Load(rows).ok());
        QCOMPARE(rows[2].note, QStringLiteral("после"));
        QVERIFY(!journal.AnyKept());
    }

    // At start-up what was kept is merged on a thread of its own: the start goes on while
    // another program still holds the journal, and the merge then stores it all once.
    void keptMergedAtStartUpOffTheCallersThread()
    {
        QTemporaryDir dir;
        {
            PracticeJournal journal(dir.path());
            QVERIFY(journal.Record(NumberedEntry(1)).ok());
        }
        const PendingMeditations pending(QDir(dir.path()).filePath(PracticeJournal::FileName()));
        QString error;
        QVERIFY2(pending.Keep(NumberedEntry(2), error), qPrintable(error));
        QVERIFY(PendingNotes(pending.Folder())
                    .Keep({NumberedEntry(2).start.toSecsSinceEpoch(), std::nullopt,
                           QStringLiteral("заметка")},
                          error));
        auto holder = startWriter({QStringLiteral("--hold"), dir.path(), QStringLiteral("700")});
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("holding"));
        KeptMergeAtStartUp merge(dir.path());
        QVERIFY(merge.Running());
        merge.Wait();
        QVERIFY(finishedCleanly(*holder));
        QVERIFY(!QFileInfo::exists(pending.Folder()));
        PracticeJournal journal(dir.path());
        std::vector<JournalEntry> rows;
        QVERIFY(journal.Load(rows).ok());
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows.front().note, QStringLiteral("заметка"));
        // Nothing kept: nothing started.
        QVERIFY(!KeptMergeAtStartUp(dir.path()).Running());
    }

    // A large import in one process while another records: the recording waits for the
    // import's transaction (or keeps its meditations for later); nothing is lost or doubled.
    void importBesideARecording()
    {
        constexpr qint64 kImported = 20000;
        constexpr qint64 kRecorded = 60;
        QTemporaryDir dir;
        std::vector<JournalEntry> entries;
        for (qint64 n = 0; n < kImported; ++n)
            entries.push_back(NumberedEntry(1000000 + n));
        const QString csv = dir.filePath(QStringLiteral("import.csv"));
        QString error;
        JournalCsvProblems unwritten;
        QVERIFY2(WriteJournalCsvFile(csv, entries, unwritten, error), qPrintable(error));
        const QString folder = dir.filePath(QStringLiteral("journal"));
        auto importer = startWriter({QStringLiteral("--import"), folder, csv});
        auto recorder = startWriter({folder, QStringLiteral("0"), QString::number(kRecorded)});
        QVERIFY(finishedCleanly(*importer));
        QVERIFY(finishedCleanly(*recorder));
        const QByteArray said = importer->readAllStandardOutput();
        QVERIFY2(said.contains(QStringLiteral("Добавлено медитаций: %1").arg(kImported).toUtf8()),
                 said.constData());
        verifyExactlyOnce(folder, numbers(0, kRecorded) + numbers(1000000, kImported));
    }
};

QTEST_GUILESS_MAIN(TestJournalBusy)
#include "tst_journalbusy.moc"
