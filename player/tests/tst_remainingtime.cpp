// The time left of a meditation as the window shows it beside the percentage.

#include "player/ProgressFormat.h"

#include <QTest>

class TestRemainingTime : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
};

// Each row pairs a count of milliseconds left with the exact text expected; format() runs once for
// every row.
void TestRemainingTime::format_data()
{
    QTest::addColumn<qint64>("remainingMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("twelve minutes") << qint64(12 * 60'000) << QStringLiteral("осталось 12:00");
    // 720000 + 34001 = 754001 ms; the extra 1 ms rounds up to 755 s, shown as 12:35.
    QTest::newRow("a part of a second counts as a second")
        << qint64(12 * 60'000 + 34'001) << QStringLiteral("осталось 12:35");
    QTest::newRow("whole seconds") << qint64(754'000) << QStringLiteral("осталось 12:34");
    QTest::newRow("seconds have two digits")
        << qint64(5 * 60'000 + 7'000) << QStringLiteral("осталось 5:07");
    QTest::newRow("last millisecond") << qint64(1) << QStringLiteral("осталось 0:01");
    QTest::newRow("time over") << qint64(0) << QStringLiteral("осталось 0:00");
    // A negative time left shows as zero rather than a minus sign.
    QTest::newRow("last phrase runs past the end")
        << qint64(-4'500) << QStringLiteral("осталось 0:00");
    QTest::newRow("just under an hour")
        << qint64(3'600'000 - 1'000) << QStringLiteral("осталось 59:59");
    // Hours appear only from 3600000 ms on, as h:mm:ss.
    QTest::newRow("an hour") << qint64(3'600'000) << QStringLiteral("осталось 1:00:00");
    // 36000000 - 61000 = 35939000 ms, which is 35939 s, or 9 h 58 min 59 s.
    QTest::newRow("longer than the bar allows")
        << qint64(600LL * 60'000 - 61'000) << QStringLiteral("осталось 9:58:59");
}

void TestRemainingTime::format()
{
    QFETCH(qint64, remainingMs);
    QFETCH(QString, text);
    // The comparison is exact, so the prefix and its space must match too.
    QCOMPARE(FormatRemainingTime(remainingMs), text);
}

QTEST_GUILESS_MAIN(TestRemainingTime)
#include "tst_remainingtime.moc"
