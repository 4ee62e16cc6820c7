// The longest stall of the window's event loop while another program holds the journal for
// ten seconds as a meditation ends: the record written inline on the loop's thread (as the
// program once did) against the recorder's own thread; and the journal window's read while
// another program holds it so that not even a read gets in, inline against the window's
// journal worker. A timer ticks every 5 ms on the loop; the longest gap between ticks, less
// the 5 ms, is the stall.
//   bench_journal_stall FOLDER [HOLD_MS]
#include "bench/BenchClock.h"
#include "journal/JournalReads.h"
#include "journal/JournalRecorder.h"
#include "journal/JournalWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTickMs = 5;

JournalEntry AnEntry(int day)
{
    JournalEntry entry;
    entry.start = QDateTime(QDate(2026, 12, day), QTime(7, 0));
    entry.plannedMinutes = 20;
    entry.meditatedSeconds = 1200;
    entry.technique = QStringLiteral("Просто тишина");
    entry.instructor = QStringLiteral("Мужской (Острель)");
    return entry;
}

// Holds the journal's write lock for `holdMs` from a connection of its own, runs `record`,
// and returns the loop's longest stall until the record's answer came, in ms.
enum class Hold
{
    Writes,
    ReadsToo
};

double LongestStall(const QString &folder, int holdMs,
                    const std::function<void(std::function<void()>)> &record,
                    Hold hold = Hold::Writes)
{
    QSqlDatabase holder =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(folder + PracticeJournal::FileName());
    const bool locked = holder.open() &&
                        (hold == Hold::Writes ||
                         QSqlQuery(holder).exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) &&
                        QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    if (!locked) {
        std::fprintf(stderr, "bench_journal_stall: the journal could not be held\n");
        std::exit(1);
    }
    QTimer::singleShot(holdMs, [&holder] { QSqlQuery(holder).exec(QStringLiteral("COMMIT")); });
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart() - kTickMs); });
    ticks.start(kTickMs);
    bool done = false;
    // Recorded once the loop runs, as at a meditation's end.
    QTimer::singleShot(50, [&] { record([&done] { done = true; }); });
    QElapsedTimer total;
    total.start();
    while ((!done || total.elapsed() < holdMs + 100) && total.elapsed() < holdMs + 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticks.stop();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return double(longest);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_journal_stall FOLDER [HOLD_MS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const int holdMs = argc > 2 ? std::atoi(argv[2]) : 10'000;
    {
        PracticeJournal journal(folder);
        if (!journal.Record(AnEntry(1)).ok()) {
            std::fprintf(stderr, "bench_journal_stall: no journal in %s\n", argv[1]);
            return 1;
        }
    }
    // Each in a scope of its own: a journal left open elsewhere would keep the lock that
    // keeps readers out from being taken.
    double inlineStall = 0;
    {
        PracticeJournal inlineJournal(folder);
        inlineStall = LongestStall(folder, holdMs, [&inlineJournal](std::function<void()> done) {
            inlineJournal.Record(AnEntry(2));
            done();
        });
    }
    double recorderStall = 0;
    {
        JournalRecorder recorder(folder);
        recorderStall = LongestStall(folder, holdMs, [&recorder](std::function<void()> done) {
            recorder.Record(AnEntry(3), [done](const Outcome &) { done(); });
        });
    }
    const JournalOrderRequest request{.firstRows = 256};
    double inlineReadStall = 0;
    {
        PracticeJournal inlineJournal(folder);
        inlineReadStall = LongestStall(
            folder, holdMs,
            [&inlineJournal, &request](std::function<void()> done) {
                ReadJournalOrder(inlineJournal, request);
                done();
            },
            Hold::ReadsToo);
    }
    double workerReadStall = 0;
    {
        JournalWorker worker(folder);
        workerReadStall = LongestStall(
            folder, holdMs,
            [&worker, &request](std::function<void()> done) {
                worker.Ask<JournalOrderRead>(
                    [request](PracticeJournal &journal) {
                        return ReadJournalOrder(journal, request);
                    },
                    &worker, [done](const JournalOrderRead &) { done(); });
            },
            Hold::ReadsToo);
    }
    bench::PrintFigure("journal_stall_inline_ms", inlineStall);
    bench::PrintFigure("journal_stall_recorder_ms", recorderStall);
    bench::PrintFigure("journal_stall_window_read_inline_ms", inlineReadStall);
    bench::PrintFigure("journal_stall_window_read_ms", workerReadStall);
    return 0;
}
