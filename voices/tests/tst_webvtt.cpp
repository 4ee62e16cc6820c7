/*
 * Checks the WebVTT caption reader with Qt Test. A data-driven table feeds raw bytes to
 * ParseWebVtt and compares three things: the cues, the line numbers reported as damaged, and
 * whether an error text was set. The other slots push past the cue-count and file-size limits,
 * read a missing file, ask which cue shows at a playback position and when that next changes, and
 * map a recording path to its caption path. Described flattens the cues into "start-end text"
 * strings so a whole result compares in one QCOMPARE. Each slot builds its own input, so no state
 * is shared between them.
 */
#include "voices/WebVttCaptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "start-end text" for each cue, to compare whole files at a glance.
QStringList Described(const QList<TWebVttCue> &cues)
{
    QStringList described;
    for (const TWebVttCue &cue : cues)
        described << QStringLiteral("%1-%2 %3").arg(cue.startMs).arg(cue.endMs).arg(cue.text);
    return described;
}

// Builds expected lists from UTF-8 literals, so that non-ASCII expectations compare equal to the
// parsed QStrings.
QStringList Texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

class TestWebVtt : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data();
    void parsing();
    void tooManyCuesAreCutAndTold();
    void aHugeFileIsNotRead();
    void aMissingFileIsNoFault();
    void overlappingCuesShowTheOneBegunLast_data();
    void overlappingCuesShowTheOneBegunLast();
    void theCuesFileSitsBesideTheRecording();
};

// The columns are the raw file bytes, the expected cues in Described form, the expected damaged
// lines and whether the file is refused. Damaged lines are 1-based and point at the first line of
// each rejected block. A refused file is one with a non-empty errorText, and it yields no cues.
void TestWebVtt::parsing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("cues");
    QTest::addColumn<QList<int>>("damagedLines");
    QTest::addColumn<bool>("refused");

    QTest::newRow("two cues") << QByteArray("WEBVTT\n\n00:00.000 --> 00:02.500\nBreathe in.\n\n"
                                            "00:03.000 --> 00:05.000\nBreathe out.\n")
                              << Texts({"0-2500 Breathe in.", "3000-5000 Breathe out."})
                              << QList<int>() << false;
    // The BOM is stripped and CRLF counts as one break. Text after the signature and the header
    // lines up to the blank line are ignored, as are the identifier line before the timing and the
    // settings after the end time. The cue's two text lines are joined with one space.
    QTest::newRow("BOM, CRLF, title, identifier, settings, two lines")
        << QByteArray("\xEF\xBB\xBFWEBVTT - Nidra\r\nKind: captions\r\n\r\nintro\r\n"
                      "00:00:01.000 --> 00:00:02.000 align:start line:0\r\nМягко закройте\r\n"
                      "глаза.\r\n")
        << Texts({"1000-2000 Мягко закройте глаза."}) << QList<int>() << false;
    // A bare CR must end a line on its own, and the last cue needs no trailing break.
    QTest::newRow("lone CR ends lines")
        << QByteArray("WEBVTT\r\r00:00.000 --> 00:01.000\rOne\r\r00:01.000 --> 00:02.000\rTwo")
        << Texts({"0-1000 One", "1000-2000 Two"}) << QList<int>() << false;
    // 01:02:03.004 gives 3600000 + 120000 + 3000 + 4 = 3723004 ms.
    QTest::newRow("hours") << QByteArray("WEBVTT\n\n01:02:03.004 --> 01:02:04.000\nLate\n")
                           << Texts({"3723004-3724000 Late"}) << QList<int>() << false;
    QTest::newRow("no header") << QByteArray("00:00.000 --> 00:01.000\nHi\n") << QStringList()
                               << QList<int>() << true;
    // The signature may be followed by a space, as in the BOM row, but a letter glued to it
    // refuses the whole file.
    QTest::newRow("header glued to a word")
        << QByteArray("WEBVTTX\n\n00:00.000 --> 00:01.000\nHi\n") << QStringList() << QList<int>()
        << true;
    QTest::newRow("empty file") << QByteArray() << QStringList() << QList<int>() << true;
    QTest::newRow("bad timestamps are skipped, the good cue kept")
        << QByteArray("WEBVTT\n\n"
                      "00:00.00 --> 00:01.000\nshort millis\n\n"     // line 3
                      "00:60.000 --> 01:01.000\nsixty seconds\n\n"   // line 6
                      "1:00.000 --> 1:02.000\none-digit minutes\n\n" // line 9
                      "soon --> later\nwords\n\n"                    // line 12
                      "00:05.000 --> 00:04.000\nbackwards\n\n"       // line 15
                      "00:05.000 --> 00:05.000\nno length\n\n"       // line 18
                      "00:05.000 00:06.000\nno arrow\n\n"            // line 21
                      "00:07.000 --> 00:08.000\nkept\n")
        << Texts({"7000-8000 kept"}) << QList<int>{3, 6, 9, 12, 15, 18, 21} << false;
    // NOTE, STYLE and REGION blocks are skipped without being listed as damaged.
    QTest::newRow("comments, styles and regions are no cues")
        << QByteArray(
               "WEBVTT\n\nNOTE made by hand\nover two lines\n\nSTYLE\n::cue { color: red }\n\n"
               "REGION\nid:left\n\n00:00.000 --> 00:01.000\nHi\n")
        << Texts({"0-1000 Hi"}) << QList<int>() << false;
    // Voice, italic and inline timestamp tags are removed. Entities are decoded only once, so
    // "&amp;lt;" ends as "&lt;", not "<".
    QTest::newRow("tags out, entities decoded")
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\n<v Marvane>Breathe <i>in</i></v> "
                      "&amp; <00:00.500>out &lt;3 &amp;lt;\n")
        << Texts({"0-1000 Breathe in & out <3 &lt;"}) << QList<int>() << false;
    // Invalid UTF-8 rejects just that cue at its timing line, and the next cue survives.
    QTest::newRow("a cue that is not UTF-8")
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\nbad \xFF\xFE\n\n"
                      "00:01.000 --> 00:02.000\ngood\n")
        << Texts({"1000-2000 good"}) << QList<int>{3} << false;
    QTest::newRow("a cue too long") << (QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\n") +
                                        QByteArray(TWebVttFile::kMaxCueTextBytes + 1, 'a') +
                                        QByteArray("\n\n00:01.000 --> 00:02.000\nshort\n"))
                                    << Texts({"1000-2000 short"}) << QList<int>{3} << false;
    // A cue that is empty, or becomes empty once tags are stripped, is dropped silently rather
    // than reported.
    QTest::newRow("a cue without text is passed over")
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\n\n00:01.000 --> 00:02.000\n<i></i>\n")
        << QStringList() << QList<int>() << false;
    QTest::newRow("text without times")
        << QByteArray("WEBVTT\n\njust words\nand more\n\n00:01.000 --> 00:02.000\nok\n")
        << Texts({"1000-2000 ok"}) << QList<int>{3} << false;
    // The result is sorted by start time, not by file order.
    QTest::newRow("cues out of order come by start")
        << QByteArray("WEBVTT\n\n00:05.000 --> 00:06.000\nsecond\n\n00:01.000 --> 00:02.000\n"
                      "first\n")
        << Texts({"1000-2000 first", "5000-6000 second"}) << QList<int>() << false;
}

void TestWebVtt::parsing()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, cues);
    QFETCH(QList<int>, damagedLines);
    QFETCH(bool, refused);

    const TWebVttFile parsed = ParseWebVtt(content);
    QCOMPARE(Described(parsed.cues), cues);
    QCOMPARE(parsed.damagedLines, damagedLines);
    QCOMPARE(!parsed.errorText.isEmpty(), refused);
}

void TestWebVtt::tooManyCuesAreCutAndTold()
{
    QByteArray content("WEBVTT\n");
    // This builds kMaxCues + 2 valid cues. The two beyond the limit must be cut and reported as
    // two damaged lines.
    const int count = TWebVttFile::kMaxCues + 2;
    for (int i = 0; i < count; ++i) {
        // Times are h:mm:ss counting up one second from 10:00:00, so every cue is valid, distinct
        // and ascending. For example, i = 61 gives "10:01:01.000 --> 10:01:01.500".
        const QByteArray at = QStringLiteral("%1:%2:%3")
                                  .arg(10 + i / 3600)
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                  .toLatin1();
        content += "\n" + at + ".000 --> " + at + ".500\nc\n";
    }
    const TWebVttFile parsed = ParseWebVtt(content);
    QCOMPARE(parsed.cues.size(), TWebVttFile::kMaxCues);
    QCOMPARE(parsed.damagedLines.size(), 2);
}

void TestWebVtt::aHugeFileIsNotRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("01.vtt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray content("WEBVTT\n\n00:00.000 --> 00:01.000\n");
    // The body alone already fills kMaxFileBytes, so the header and timing push the file over the
    // limit.
    content += QByteArray(TWebVttFile::kMaxFileBytes, 'a');
    QCOMPARE(file.write(content), content.size());
    file.close();

    const TWebVttFile read = ReadWebVttFile(path);
    // An oversized file is refused whole, with an error and no cues, rather than read partway.
    QVERIFY(read.cues.isEmpty());
    QVERIFY(!read.errorText.isEmpty());
}

// A recording with no caption file is normal: the result is empty, with no error and no damaged
// lines.
void TestWebVtt::aMissingFileIsNoFault()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TWebVttFile read = ReadWebVttFile(dir.filePath(QStringLiteral("none.vtt")));
    QVERIFY(read.cues.isEmpty());
    QVERIFY(read.errorText.isEmpty());
    QVERIFY(read.damagedLines.isEmpty());
}

void TestWebVtt::overlappingCuesShowTheOneBegunLast_data()
{
    QTest::addColumn<quint64>("position");
    QTest::addColumn<QString>("shown");
    // Through the rows, each end is exclusive and each start takes effect at that millisecond.
    QTest::addColumn<qint64>("next"); // -1: nothing changes any more

    // A from 1 s to 10 s, B over it from 4 s to 6 s, C from 12 s to 13 s.
    QTest::newRow("before all") << quint64(0) << QString() << qint64(1000);
    QTest::newRow("A") << quint64(1000) << QStringLiteral("A") << qint64(4000);
    QTest::newRow("B over A") << quint64(4000) << QStringLiteral("B") << qint64(6000);
    // At 5999 B still shows, and the next change is B's end at 6000, where A resumes because it
    // still spans that moment.
    QTest::newRow("B's last moment") << quint64(5999) << QStringLiteral("B") << qint64(6000);
    QTest::newRow("A again") << quint64(6000) << QStringLiteral("A") << qint64(10000);
    QTest::newRow("between") << quint64(10000) << QString() << qint64(12000);
    QTest::newRow("C") << quint64(12500) << QStringLiteral("C") << qint64(13000);
    // At C's end nothing shows and no later change exists, so NextCueChangeMs returns no value.
    QTest::newRow("after all") << quint64(13000) << QString() << qint64(-1);
}

void TestWebVtt::overlappingCuesShowTheOneBegunLast()
{
    QFETCH(quint64, position);
    QFETCH(QString, shown);
    QFETCH(qint64, next);

    const TWebVttFile parsed = ParseWebVtt("WEBVTT\n\n00:01.000 --> 00:10.000\nA\n\n"
                                           "00:04.000 --> 00:06.000\nB\n\n"
                                           "00:12.000 --> 00:13.000\nC\n");
    QCOMPARE(parsed.cues.size(), 3);
    QCOMPARE(CueTextAt(parsed.cues, position), shown);
    const std::optional<quint64> change = NextCueChangeMs(parsed.cues, position);
    QCOMPARE(change ? qint64(*change) : qint64(-1), next);
}

void TestWebVtt::theCuesFileSitsBesideTheRecording()
{
    // Only the last suffix is replaced with .vtt, whatever its case, as the "my.talk.MP3" row
    // shows.
    QCOMPARE(WebVttPathFor(QStringLiteral("/s/Ostrel/Nidras01/01.mp3")),
             QStringLiteral("/s/Ostrel/Nidras01/01.vtt"));
    QCOMPARE(WebVttPathFor(QStringLiteral("/s/my.talk.MP3")), QStringLiteral("/s/my.talk.vtt"));
}

// This runs without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestWebVtt)
#include "tst_webvtt.moc"
