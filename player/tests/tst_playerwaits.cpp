#include "player/PlayerTask.h"
#include "player/PlayerWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <vector>

// The real waits suspend the player and return to the event loop; these tests show that a
// wait is resumed from the loop when its time is up or a wake comes, never from inside the
// handler that woke it, and that a waiting player costs no CPU.
class TestPlayerWaits : public QObject
{
    Q_OBJECT

private slots:
    void aWaitLastsItsTimeWithoutSpinning_data();
    void aWaitLastsItsTimeWithoutSpinning();
    void aWakeEndsALongWaitFromTheLoop();
    void aWakeBeforeTheWaitEndsItAtOnce();
    void resumeNowWindsUpAtOnce();
    void aStepKnowsWhetherItIsOnTheStack();
};

namespace {

// Far longer than any test may run: a wait of this length that returns was ended early.
constexpr int kHour = 3'600'000;
constexpr qint64 kGenerousBoundMs = 60'000;

qint64 ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

struct Wait
{
    PlayerWaits &waits;
    int ms;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> waiting) { return waits.Suspend(ms, waiting); }
    void await_resume() const noexcept {}
};

PlayerTask<> WaitOnce(PlayerWaits &waits, int ms, bool &done)
{
    co_await Wait{waits, ms};
    done = true;
}

// Looks, from inside the innermost step, whether the whole task counts as running.
PlayerTask<> InnerStep(PlayerWaits &waits, const PlayerTask<> *&top, std::vector<bool> &running)
{
    running.push_back(!top->OffTheStack());
    co_await Wait{waits, 0};
    running.push_back(!top->OffTheStack());
}

PlayerTask<> OuterStep(PlayerWaits &waits, const PlayerTask<> *&top, std::vector<bool> &running,
                       bool &done)
{
    co_await InnerStep(waits, top, running);
    running.push_back(!top->OffTheStack());
    done = true;
}

// Runs the event loop until `done`, at most kGenerousBoundMs.
qint64 LoopUntil(const bool &done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done && elapsed.elapsed() < kGenerousBoundMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return elapsed.elapsed();
}

} // namespace

void TestPlayerWaits::aWaitLastsItsTimeWithoutSpinning_data()
{
    QTest::addColumn<int>("sleepMs");
    QTest::newRow("no sleep") << 0;
    QTest::newRow("a pass") << 20;
    QTest::newRow("longer than a second") << 1500;
}

// Without a wake a wait lasts its time, suspended: the loop sleeps, nothing spins.
void TestPlayerWaits::aWaitLastsItsTimeWithoutSpinning()
{
    QFETCH(int, sleepMs);
    PlayerWaits waits;
    bool done = false;
    PlayerTask<> task = WaitOnce(waits, sleepMs, done);
    const qint64 cpuBefore = ThreadCpuMicroseconds();
    task.Start();
    QVERIFY(!done);
    QVERIFY(waits.IsWaiting());
    const qint64 waited = LoopUntil(done);
    const qint64 cpuMs = (ThreadCpuMicroseconds() - cpuBefore) / 1000;
    QVERIFY(done);
    QVERIFY2(waited >= sleepMs * 95 / 100, qPrintable(QString::number(waited)));
    QVERIFY2(cpuMs <= 5 + sleepMs / 20, qPrintable(QString::number(cpuMs)));
}

void TestPlayerWaits::aWakeEndsALongWaitFromTheLoop()
{
    PlayerWaits waits;
    bool done = false;
    PlayerTask<> task = WaitOnce(waits, kHour, done);
    task.Start();
    bool doneInsideWake = true;
    QTimer::singleShot(10, this, [&] {
        waits.Wake();
        doneInsideWake = done;
    });
    LoopUntil(done);
    QVERIFY(done);
    QVERIFY2(!doneInsideWake, "the player ran inside the handler that woke it");
}

void TestPlayerWaits::aWakeBeforeTheWaitEndsItAtOnce()
{
    PlayerWaits waits;
    waits.Wake();
    // The stream ended while the player was busy: the next wait must not suspend for it.
    bool done = false;
    PlayerTask<> first = WaitOnce(waits, kHour, done);
    first.Start();
    QVERIFY(done);
    // The wake is used up: a later wait suspends again.
    bool later = false;
    PlayerTask<> second = WaitOnce(waits, kHour, later);
    second.Start();
    QVERIFY(!later);
    QVERIFY(waits.IsWaiting());
    waits.ResumeNow();
    QVERIFY(later);
}

void TestPlayerWaits::resumeNowWindsUpAtOnce()
{
    PlayerWaits waits;
    bool done = false;
    PlayerTask<> task = WaitOnce(waits, kHour, done);
    task.Start();
    QVERIFY(!done);
    waits.ResumeNow();
    QVERIFY(done);
    QVERIFY(!waits.IsWaiting());
    // Nothing is left for the loop to resume.
    waits.ResumeNow();
    QVERIFY(task.Done());
}

// A task may be destroyed only where it cannot be running: before it starts, at a wait (even
// two steps down) and once done; from inside any of its steps it is on the stack.
void TestPlayerWaits::aStepKnowsWhetherItIsOnTheStack()
{
    PlayerWaits waits;
    const PlayerTask<> *top = nullptr;
    std::vector<bool> running;
    bool done = false;
    PlayerTask<> task = OuterStep(waits, top, running, done);
    top = &task;
    QVERIFY(task.OffTheStack());
    task.Start();
    QVERIFY(!task.Done());
    QVERIFY(task.OffTheStack());
    LoopUntil(done);
    QVERIFY(task.Done());
    QVERIFY(task.OffTheStack());
    QCOMPARE(running, (std::vector<bool>{true, true, true}));
}

QTEST_GUILESS_MAIN(TestPlayerWaits)
#include "tst_playerwaits.moc"
