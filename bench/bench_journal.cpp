// The practice journal at size: fills a journal with ROWS meditations (in a child process,
// so that the filling's memory is not counted), then measures how long its window takes
// from the click until it is painted (the journal opened and checked, the rows' order and
// the day totals read, the first screenful of rows with their notes, totals, streaks, chart
// and the year's calendar, the window shown; every fifth meditation has a note), first in a fresh
// process and then again, the peak resident memory of the process while it does, and how long
// recording one meditation takes in a journal of that size.
//
//   bench_journal FOLDER [ROWS [RUNS]]     FOLDER must not hold a journal yet
#include "bench/BenchClock.h"
#include "journal/PracticeJournal.h"
#include "journal/ui/JournalTableModel.h"
#include "journal/ui/MinutesChart.h"
#include "journal/ui/PracticeJournalForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int kRecords = 200;
// Meditations merged per transaction while filling.
constexpr qint64 kFillBatch = 50000;

// A meditation a little under three hours apart from the next, going back in time from
// now: ten thousand of them reach about three years back.
JournalEntry generated(qint64 n, const QDateTime &now)
{
    JournalEntry entry;
    entry.start = JournalMoment(now.addSecs(-n * 9500));
    entry.plannedMinutes = 10 + int(n % 50);
    entry.meditatedSeconds = 60 * entry.plannedMinutes - int(n % 90);
    entry.technique = QStringLiteral("Медитация с напоминаниями о наблюдении за мыслями");
    entry.instructor =
        n % 2 ? QStringLiteral("Женский (Марвейн)") : QStringLiteral("Мужской (Острель)");
    entry.preparation = n % 4 ? QString() : QStringLiteral("Йога-нидра %1").arg(n % 13 + 1);
    entry.background = n % 3 ? QStringLiteral("Дождь") : QString();
    entry.ending = n % 10 ? JournalEnding::Completed : JournalEnding::Stopped;
    if (n % 5 == 0)
        entry.note = QStringLiteral("Спокойно, мысли уходили и возвращались %1").arg(n);
    return entry;
}

// Waits until both the list and the chart have been painted once.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(QWidget *list, QWidget *chart) : m_list(list), m_chart(chart)
    {
        list->installEventFilter(this);
        chart->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_listPainted = m_listPainted || watched == m_list;
            m_chartPainted = m_chartPainted || watched == m_chart;
            if (m_listPainted && m_chartPainted && paintedAt == 0)
                paintedAt = bench::MonotonicSeconds();
        }
        return QObject::eventFilter(watched, event);
    }
    // Painted again from here on: the rows came.
    void Forget()
    {
        m_listPainted = m_chartPainted = false;
        paintedAt = 0;
    }
    double paintedAt = 0;

private:
    QObject *m_list;
    QObject *m_chart;
    bool m_listPainted = false;
    bool m_chartPainted = false;
};

// The peak and the current resident memory of this process, in KiB, from /proc.
long long statusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    return -1;
}

int fill(const QString &folder, qint64 rows)
{
    PracticeJournal journal(folder);
    const QDateTime now = QDateTime::currentDateTime();
    for (qint64 first = 0; first < rows; first += kFillBatch) {
        std::vector<JournalEntry> entries;
        for (qint64 n = first; n < std::min(rows, first + kFillBatch); ++n)
            entries.push_back(generated(n, now));
        int added = 0;
        const Outcome filled = journal.Merge(entries, added);
        if (!filled.ok() || added != int(entries.size())) {
            std::fprintf(stderr, "bench_journal: filling failed: %s\n", qPrintable(filled.message));
            return 1;
        }
    }
    return 0;
}

// CPU time of this process, in seconds: the figure that a busy machine does not inflate.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct OpenTimes
{
    double wallMs = 0;
    double cpuMs = 0;
};

// From the click until the window is painted with its rows, which its journal worker reads,
// with a journal not yet opened.
OpenTimes openWindow(const QString &folder)
{
    const double start = bench::MonotonicSeconds();
    const double cpuStart = processCpuSeconds();
    PracticeJournal journal(folder);
    TPracticeJournalForm form(journal);
    PaintWatcher watcher(form.Table()->viewport(), form.Chart());
    QObject::connect(form.Model(), &QAbstractItemModel::modelReset,
                     [&watcher] { watcher.Forget(); });
    form.Proceed();
    for (int round = 0; round < 1000 && (watcher.paintedAt == 0 || form.Reading()); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (watcher.paintedAt == 0 || form.Model()->rowCount() == 0) {
        std::fprintf(stderr, "bench_journal: the window was not painted or shows no meditation\n");
        std::exit(1);
    }
    return {(watcher.paintedAt - start) * 1000.0, (processCpuSeconds() - cpuStart) * 1000.0};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--fill") == 0) {
        QCoreApplication app(argc, argv);
        return fill(app.arguments().at(2), app.arguments().at(3).toLongLong());
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_journal FOLDER [ROWS [RUNS]]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const int rows = args.size() > 2 ? args.at(2).toInt() : 10000;
    const int runs = args.size() > 3 ? args.at(3).toInt() : 5;
    if (QFileInfo::exists(QDir(folder).filePath(PracticeJournal::FileName()))) {
        std::fprintf(stderr, "bench_journal: %s already holds a journal\n", qPrintable(folder));
        return 2;
    }
    QProcess filler;
    filler.setProcessChannelMode(QProcess::ForwardedChannels);
    filler.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--fill"), folder, QString::number(rows)});
    if (!filler.waitForFinished(-1) || filler.exitStatus() != QProcess::NormalExit ||
        filler.exitCode() != 0)
        return 1;

    const long long rssBeforeKib = statusKib("VmRSS:");
    const OpenTimes first = openWindow(folder);
    const long long peakFirstKib = statusKib("VmHWM:");
    std::vector<double> again;
    std::vector<double> againCpu;
    for (int run = 0; run < runs; ++run) {
        const OpenTimes times = openWindow(folder);
        again.push_back(times.wallMs);
        againCpu.push_back(times.cpuMs);
    }

    const long long peakKib = statusKib("VmHWM:");
    PracticeJournal journal(folder);
    std::vector<qint64> order;
    journal.LoadOrder(PracticeJournal::SortKey::Start, false,
                      order); // opened, so that each record is only its transaction
    // A click on a header: the order of a number column, and of a text column, which ranks
    // its values in Russian order first.
    const auto sortMs = [&journal](PracticeJournal::SortKey key) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            std::vector<qint64> ids;
            std::vector<JournalDayTotal> days;
            const double start = bench::MonotonicSeconds();
            if (!journal.LoadOrder(key, true, ids, &days, 4 * 60).ok())
                std::exit(1);
            times.push_back((bench::MonotonicSeconds() - start) * 1000.0);
        }
        return bench::Median(times);
    };
    const double sortNumberMs = sortMs(PracticeJournal::SortKey::Planned);
    const double sortTextMs = sortMs(PracticeJournal::SortKey::Preparation); // fourteen texts
    std::vector<double> records;
    const QDateTime later = QDateTime::currentDateTime().addDays(1);
    for (int i = 0; i < kRecords; ++i) {
        JournalEntry entry = generated(i, later);
        entry.start = JournalMoment(later.addSecs(qint64(i) * 3600));
        const double start = bench::MonotonicSeconds();
        const Outcome outcome = journal.Record(entry);
        records.push_back((bench::MonotonicSeconds() - start) * 1000.0);
        if (!outcome.ok() || !outcome.message.isEmpty()) {
            std::fprintf(stderr, "bench_journal: recording failed: %s\n",
                         qPrintable(outcome.message));
            return 1;
        }
    }
    std::sort(records.begin(), records.end());

    bench::PrintFigure("journal_rows", rows);
    bench::PrintFigure("journal_open_first_ms", first.wallMs);
    bench::PrintFigure("journal_open_first_cpu_ms", first.cpuMs);
    bench::PrintFigure("journal_open_cpu_ms", bench::Median(againCpu));
    bench::PrintFigure("journal_open_ms", bench::Median(again));
    bench::PrintFigure("journal_open_max_ms", *std::max_element(again.begin(), again.end()));
    bench::PrintFigure("journal_rss_before_mib", double(rssBeforeKib) / 1024.0);
    bench::PrintFigure("journal_open_first_peak_mib", double(peakFirstKib) / 1024.0);
    bench::PrintFigure("journal_open_peak_mib", double(peakKib) / 1024.0);
    bench::PrintFigure("journal_sort_number_ms", sortNumberMs);
    bench::PrintFigure("journal_sort_text_ms", sortTextMs);
    bench::PrintFigure("journal_record_ms", bench::Median(records));
    bench::PrintFigure("journal_record_p95_ms", records[records.size() * 95 / 100]);
    bench::PrintFigure("journal_record_max_ms", records.back());
    bench::PrintFigure("journal_records", kRecords);
    return 0;
}
