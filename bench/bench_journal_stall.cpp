// The longest stall of the window's event loop while another program holds the journal for
// ten seconds as a meditation ends: the record written inline on the loop's thread (as the
// program once did) against the recorder's own thread. A timer ticks every 5 ms on the loop;
// the longest gap between ticks, less the 5 ms, is the stall.
//   bench_journal_stall FOLDER [HOLD_MS]
#include "bench/BenchClock.h"
#include "journal/JournalRecorder.h"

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
double LongestStall(const QString &folder, int holdMs,
                    const std::function<void(std::function<void()>)> &record)
{
    QSqlDatabase holder =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(folder + PracticeJournal::FileName());
    if (!holder.open() || !QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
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
        if (!journal.Record(AnEntry(1)).ok) {
            std::fprintf(stderr, "bench_journal_stall: no journal in %s\n", argv[1]);
            return 1;
        }
    }
    PracticeJournal inline_(folder);
    const double inlineStall = LongestStall(folder, holdMs, [&inline_](std::function<void()> done) {
        inline_.Record(AnEntry(2));
        done();
    });
    JournalRecorder recorder(folder);
    const double recorderStall =
        LongestStall(folder, holdMs, [&recorder](std::function<void()> done) {
            recorder.Record(AnEntry(3), [done](const PracticeJournal::Outcome &) { done(); });
        });
    bench::PrintFigure("journal_stall_inline_ms", inlineStall);
    bench::PrintFigure("journal_stall_recorder_ms", recorderStall);
    return 0;
}
