// The words of the phrases: captions.tsv read bounded and forgiving, a damaged line skipped
// and named once, and each recording finding its own words.
#include "voices/PhraseCaptions.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Captions = QHash<QString, QString>;

namespace {

// Reports success only when the file opens, every byte is written and the flush succeeds, so a
// short write makes the wrapping QVERIFY fail.
bool Write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

} // namespace

// Registers the name-to-words hash so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Captions)

class TestPhraseCaptions : public QObject
{
    Q_OBJECT

private slots:
    void linesAreReadOrSkipped_data();
    void linesAreReadOrSkipped();
    void onlyABoundedRegularFileIsRead_data();
    void onlyABoundedRegularFileIsRead();
    void eachRecordingFindsItsWordsAndDamageIsSaidOnce();
    void preparationsFindTheirTimedWords();
};

// Each row gives raw file bytes, the captions expected from them and the line numbers, from 1,
// that must be reported as damaged.
void TestPhraseCaptions::linesAreReadOrSkipped_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Captions>("captions");
    QTest::addColumn<QList<int>>("damaged");

    const QString closeEyes = QStringLiteral("Мягко закройте глаза.");
    const QString breathe = QStringLiteral("Следите за дыханием.");
    QTest::newRow("good file") << QByteArray("01.mp3\t" + closeEyes.toUtf8() + "\n02.mp3\t" +
                                             breathe.toUtf8() + "\n")
                               << Captions{{QStringLiteral("01.mp3"), closeEyes},
                                           {QStringLiteral("02.mp3"), breathe}}
                               << QList<int>{};
    // The leading mark, the comment line, the empty CRLF line and the line of spaces give nothing.
    // The spaces around the words and the CR are dropped, and the last line counts without its
    // newline.
    QTest::newRow("comments, blank lines, CRLF, a mark and no last newline")
        << QByteArray("\xEF\xBB\xBF# Остров\r\n\r\n  \n01.mp3\t  " + closeEyes.toUtf8() +
                      "  \r\n02.mp3\t" + breathe.toUtf8())
        << Captions{{QStringLiteral("01.mp3"), closeEyes}, {QStringLiteral("02.mp3"), breathe}}
        << QList<int>{};
    // Only the first tab splits name from words; the later one stays part of the words.
    QTest::newRow("a tab inside the words stays words")
        << QByteArray("01.mp3\tраз\tдва\n")
        << Captions{{QStringLiteral("01.mp3"), QStringLiteral("раз два")}} << QList<int>{};
    QTest::newRow("damaged lines among good ones")
        << QByteArray("01.mp3 no tab\n"
                      "02.mp3\t\n"
                      "\tno name\n"
                      "../03.mp3\telsewhere\n"
                      "04.mp3\t\xC3\x28 not UTF-8\n"
                      "05.mp3\t" +
                      QByteArray(TCaptionsFile::kMaxCaptionLineBytes, 'x') +
                      "\n"
                      "06.mp3\t" +
                      breathe.toUtf8() + "\n06.mp3\tagain\n")
        << Captions{{QStringLiteral("06.mp3"), breathe}} << QList<int>{1, 2, 3, 4, 5, 6, 8};
    // "07.mp3\t" is 7 bytes, so 7 + (kMaxCaptionLineBytes − 7) makes a line exactly at the limit,
    // which must still be read. The 05.mp3 line above is 7 bytes over it.
    QTest::newRow("the longest line that fits")
        << QByteArray("07.mp3\t" + QByteArray(TCaptionsFile::kMaxCaptionLineBytes - 7, 'y'))
        << Captions{{QStringLiteral("07.mp3"),
                     QString(TCaptionsFile::kMaxCaptionLineBytes - 7, QLatin1Char('y'))}}
        << QList<int>{};
    // The explicit length 8 keeps the leading zero byte, which would otherwise end the literal.
    // Both lines are damaged and give no captions.
    QTest::newRow("binary junk") << QByteArray("\x00\x01\xFF\xFE\n\x80\t\x81", 8) << Captions{}
                                 << QList<int>{1, 2};
    // No bytes give no captions, no damage and no error.
    QTest::newRow("empty") << QByteArray() << Captions{} << QList<int>{};
}

// ParseCaptions works on bytes alone, so errorText, which holds faults of the file as a whole,
// must stay empty for every row.
void TestPhraseCaptions::linesAreReadOrSkipped()
{
    QFETCH(QByteArray, content);
    QFETCH(Captions, captions);
    QFETCH(QList<int>, damaged);
    const TCaptionsFile parsed = ParseCaptions(content);
    QCOMPARE(parsed.captions, captions);
    QCOMPARE(parsed.damagedLines, damaged);
    QVERIFY(parsed.errorText.isEmpty());
}

// kind picks what is placed at captions.tsv; readable says whether errorText must be empty.
void TestPhraseCaptions::onlyABoundedRegularFileIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    QTest::newRow("missing") << QStringLiteral("missing") << true;
    QTest::newRow("at the size bound") << QStringLiteral("bound") << true;
    QTest::newRow("a byte too large") << QStringLiteral("huge") << false;
    QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
}

// A missing file is no fault; one that is not a bounded regular file is refused with a
// reason, without blocking and without captions.
void TestPhraseCaptions::onlyABoundedRegularFileIsRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("captions.tsv"));
    const QByteArray line("01.mp3\tслово\n");
    if (kind == QStringLiteral("bound") || kind == QStringLiteral("huge")) {
        QByteArray content = line;
        // The caption line, a run of '#' and a final newline add up to exactly size bytes. The '#'
        // run is one comment line, so the bound file's only caption is 01.mp3. The "huge" file is
        // kMaxFileBytes + 1 bytes.
        const qint64 size = TCaptionsFile::kMaxFileBytes + (kind == QStringLiteral("huge") ? 1 : 0);
        content += QByteArray(size - line.size() - 1, '#');
        content += '\n';
        QCOMPARE(content.size(), size);
        QVERIFY(Write(path, content));
    } else if (kind == QStringLiteral("fifo")) {
        // Opening a FIFO for reading blocks until a writer appears, so this case finishes only if
        // the reader refuses it without opening it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("captions.tsv")));
    }
    // ReadCaptionsFile is given the folder and looks for captions.tsv inside it.
    const TCaptionsFile read = ReadCaptionsFile(dir.path());
    QCOMPARE(read.errorText.isEmpty(), readable);
    // No case yields damaged lines: refused files are not parsed, and the bound file's extra line
    // is a comment.
    QVERIFY(read.damagedLines.isEmpty());
    if (kind == QStringLiteral("bound"))
        QCOMPARE(read.captions.value(QStringLiteral("01.mp3")), QStringLiteral("слово"));
    else
        QVERIFY(read.captions.isEmpty());
    // A refusal must name the file by its full path written with native separators.
    if (!readable)
        QVERIFY2(read.errorText.contains(QDir::toNativeSeparators(path)),
                 qPrintable(read.errorText));
}

void TestPhraseCaptions::eachRecordingFindsItsWordsAndDamageIsSaidOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    for (const char *folder : {"Reminds", "Ends", "Bare", "Prep"})
        QVERIFY(root.mkdir(QLatin1String(folder)));
    QVERIFY(Write(root.filePath(QStringLiteral("Reminds/captions.tsv")),
                  QByteArray("01.mp3\tВернитесь к дыханию.\nbroken\n02.mp3\n")));
    QVERIFY(Write(root.filePath(QStringLiteral("Ends/captions.tsv")),
                  QByteArray("01.mp3\tМедитация окончена.\n")));
    QVERIFY(Write(root.filePath(QStringLiteral("Prep/captions.tsv")),
                  QByteArray("01.mp3\tУстройтесь удобно.\n")));
    TInstructorVoiceSets voices;
    // Builds count paths such as Reminds/01.mp3 and Reminds/02.mp3, with two-digit numbers that
    // match the names in captions.tsv.
    const auto files = [&](const char *folder, int count) {
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list << root.filePath(QStringLiteral("%1/%2.mp3")
                                      .arg(QLatin1String(folder))
                                      .arg(i, 2, 10, QLatin1Char('0')));
        return list;
    };
    voices[0].FRemindersTech1List = files("Reminds", 2);
    // Two lists of one folder: its file is read once, and its damage told once.
    voices[0].FRemindersTech2List = files("Reminds", 1);
    voices[0].FMedEndsList = files("Ends", 1);
    voices[1].FMedEndsList = files("Bare", 1);
    // A preparation list is added first and then given its files through at(0).
    voices[1].FNidrasLists->AddList(QStringLiteral("Подготовка"));
    voices[1].FNidrasLists->at(0).mp3files = files("Prep", 1);

    TCaptionsReport report;
    const TPhraseCaptions captions = LoadPhraseCaptions(voices, report);
    const QString reminds = root.filePath(QStringLiteral("Reminds"));
    QCOMPARE(captions.Caption(reminds, QStringLiteral("01.mp3")),
             QStringLiteral("Вернитесь к дыханию."));
    // 02.mp3 appears only on a damaged line, so it has no words.
    QCOMPARE(captions.Caption(reminds, QStringLiteral("02.mp3")), QString());
    QCOMPARE(captions.Caption(root.filePath(QStringLiteral("Ends")), QStringLiteral("01.mp3")),
             QStringLiteral("Медитация окончена."));
    QCOMPARE(captions.Caption(root.filePath(QStringLiteral("Prep")), QStringLiteral("01.mp3")),
             QStringLiteral("Устройтесь удобно."));
    // Without a file a folder has no words, and that is no fault.
    QCOMPARE(captions.Caption(root.filePath(QStringLiteral("Bare")), QStringLiteral("01.mp3")),
             QString());
    QVERIFY(report.unreadableFiles.isEmpty());
    // Only Reminds has damage; Bare has no captions file, which is not counted at all.
    QCOMPARE(report.damagedFiles.size(), 1);

    const QString text = CaptionsProblemsText(report);
    // The file is named once, although two lists point to its folder. Its two bad lines are listed
    // together.
    QCOMPARE(text.count(QStringLiteral("captions.tsv")), 1);
    QVERIFY2(text.contains(QDir::toNativeSeparators(reminds)) &&
                 text.contains(QStringLiteral("строки 2, 3")),
             qPrintable(text));
    // An empty report gives no text.
    QVERIFY(CaptionsProblemsText({}).isEmpty());
}

// A preparation recording X.mp3 takes its timed words from X.vtt beside it; a damaged cue or a
// file that is no WebVTT is told with the captions' problems, and a recording without the
// file has none.
void TestPhraseCaptions::preparationsFindTheirTimedWords()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("Prep")));
    QVERIFY(Write(root.filePath(QStringLiteral("Prep/01.vtt")),
                  QByteArray("WEBVTT\n\n00:00.000 --> 00:04.000\nУстройтесь удобно.\n\n"
                             "00:05.000 --> 00:xx.000\nbroken\n")));
    // Without the WEBVTT header the whole file is refused, not just a cue.
    QVERIFY(Write(root.filePath(QStringLiteral("Prep/02.vtt")),
                  QByteArray("00:00.000 --> 00:04.000\nno header\n")));
    TInstructorVoiceSets voices;
    voices[0].FNidrasLists->AddList(QStringLiteral("Подготовка"));
    const QString prep = root.filePath(QStringLiteral("Prep"));
    voices[0].FNidrasLists->at(0).mp3files =
        QStringList{prep + QStringLiteral("/01.mp3"), prep + QStringLiteral("/02.mp3"),
                    prep + QStringLiteral("/03.mp3")};

    TCaptionsReport report;
    const TPhraseCaptions captions = LoadPhraseCaptions(voices, report);
    // Cues gives a pointer into the loaded captions, or null when a recording has no usable timed
    // words.
    const QList<TWebVttCue> *cues = captions.Cues(prep, QStringLiteral("01.mp3"));
    QVERIFY(cues != nullptr);
    // The good cue's times, 00:00.000 and 00:04.000, become 0 and 4000 ms.
    QCOMPARE(*cues, (QList<TWebVttCue>{{0, 4000, QStringLiteral("Устройтесь удобно.")}}));
    QCOMPARE(captions.Cues(prep, QStringLiteral("02.mp3")), nullptr);
    // 03.mp3 has no .vtt beside it, so it gets null and nothing is reported.
    QCOMPARE(captions.Cues(prep, QStringLiteral("03.mp3")), nullptr);
    QCOMPARE(report.damagedFiles.size(), 1);
    // The damage is told as the file name followed by the line, here "01.vtt: строка 6". The
    // headerless 02.vtt goes to the unreadable list instead.
    QVERIFY2(report.damagedFiles.first().contains(QStringLiteral("01.vtt: строка 6")),
             qPrintable(report.damagedFiles.first()));
    QCOMPARE(report.unreadableFiles.size(), 1);
    QVERIFY2(report.unreadableFiles.first().contains(QStringLiteral("02.vtt")),
             qPrintable(report.unreadableFiles.first()));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestPhraseCaptions)
#include "tst_phrasecaptions.moc"
