// The bells file: its round trip, its damage, start-up's treatment of a damaged one, and the
// text of a chain of parts.

#include "settings/BellPlan.h"
#include "shell/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Empty when the file cannot be opened, so a missing file compares equal to an empty one.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    // True only when the file opened and every byte was written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

TBellPlan EveryField()
{
    // Sets every field the plan has, so a load that drops or misreads any one of them fails the
    // comparison.
    TBellPlan plan;
    plan.startBell = true;
    plan.startSound = QStringLiteral("Поющая чаша.mp3");
    plan.interval = TBellInterval::Segments;
    plan.everyMin = 7;
    plan.randomMinMin = 3;
    plan.randomMaxMin = 9;
    plan.segmentsMin = {25, 5, 25};
    plan.intervalSound = QStringLiteral("Деревянный брусок.mp3");
    plan.endBell = true;
    plan.endSound = QStringLiteral("Гонг.mp3");
    plan.unended = true;
    plan.voiceless = true;
    return plan;
}

// Little-endian integers as the file holds them.
QByteArray Int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    // Takes the low byte first; going through quint32 keeps the shifts defined for negatives, so
    // -1 gives FF FF FF FF and 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint32(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The default plan's bytes with the integer at `offset` replaced.
QByteArray WithInteger(qsizetype offset, qint32 value)
{
    // The default plan is used so the offsets below hold: its sound names are empty.
    QByteArray bytes = TBellPlan().ToBytes();
    bytes.replace(offset, 4, Int32(value));
    return bytes;
}

// Offsets in the default plan's bytes (empty sound names take their 4-byte length only).
constexpr qsizetype kIntervalAt = 4 + 1 + 4;
// Version (4 bytes), start bell (1 byte) and the empty start sound's length (4 bytes) put the
// interval kind at byte 9; each later integer follows 4 bytes on.
constexpr qsizetype kEveryAt = kIntervalAt + 4;
constexpr qsizetype kRandomMinAt = kEveryAt + 4;
constexpr qsizetype kRandomMaxAt = kRandomMinAt + 4;
constexpr qsizetype kSegmentCountAt = kRandomMaxAt + 4;

} // namespace

class TestBellPlan : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void aLaterVersionKeepsTheFieldsThisOneKnows();
    void aVersion1FileKeepsTheVoice();
    void damagedContentChangesNothing_data();
    void damagedContentChangesNothing();
    void startUpKeepsADamagedFileAsBakAndReportsIt();
    void aSaveThatCannotReplaceThePathThrows();
    void segmentsText_data();
    void segmentsText();
};

void TestBellPlan::roundTrip_data()
{
    QTest::addColumn<TBellPlan>("plan");
    QTest::newRow("defaults") << TBellPlan();
    QTest::newRow("every field") << EveryField();
    TBellPlan random;
    random.interval = TBellInterval::Random;
    // Both bounds at the maximum shows that equal bounds and the top value are accepted.
    random.randomMinMin = random.randomMaxMin = TBellPlan::kMaxMinutes;
    QTest::newRow("random, bounds equal") << random;
}

void TestBellPlan::roundTrip()
{
    QFETCH(TBellPlan, plan);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bells.bin"));
    plan.SaveToFile(path);
    QCOMPARE(FileBytes(path), plan.ToBytes());
    // Starts from a plan that differs from every row's, with unended flipped, so a field the load
    // leaves untouched shows up in the comparison.
    TBellPlan loaded = EveryField();
    loaded.unended = !plan.unended;
    loaded.LoadFromFile(path);
    QCOMPARE(loaded, plan);
}

void TestBellPlan::aLaterVersionKeepsTheFieldsThisOneKnows()
{
    QByteArray bytes = EveryField().ToBytes();
    // A newer version number with unknown trailing bytes must still read the known fields.
    bytes.replace(0, 4, Int32(TBellPlan::kVersion + 1));
    bytes.append("later fields");
    TBellPlan loaded;
    loaded.LoadFromBytes(bytes);
    QCOMPARE(loaded, EveryField());
}

// Written before the voiceless silent timer: every field as it was, the voice on, and
// nothing may follow its last field.
void TestBellPlan::aVersion1FileKeepsTheVoice()
{
    // Dropping the last byte removes the voiceless flag to make a version 1 file, which must load
    // with voiceless false.
    QByteArray version1 = EveryField().ToBytes().chopped(1);
    version1.replace(0, 4, Int32(1));
    TBellPlan loaded;
    loaded.LoadFromBytes(version1);
    TBellPlan expected = EveryField();
    expected.voiceless = false;
    QCOMPARE(loaded, expected);

    TBellPlan untouched;
    // One byte past version 1's fields must throw and leave the default plan as it was.
    QVERIFY_THROWS_EXCEPTION(NesvaraError, untouched.LoadFromBytes(version1 + '\x01'));
    QCOMPARE(untouched, TBellPlan());
}

void TestBellPlan::damagedContentChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = EveryField().ToBytes();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut by one byte") << good.chopped(1);
    QTest::newRow("cut after the version") << good.left(4);
    QTest::newRow("one byte too many") << good + QByteArray(1, '\0');
    QTest::newRow("version 0") << Int32(0) + good.mid(4);
    QTest::newRow("negative version") << Int32(-1) + good.mid(4);
    // 61 zero bytes: its version is 0, and it is too long for a plan.
    QTest::newRow("an options file by mistake") << QByteArray(61, '\0');
    QTest::newRow("unknown interval kind") << WithInteger(kIntervalAt, 4);
    QTest::newRow("every 0 minutes") << WithInteger(kEveryAt, 0);
    QTest::newRow("every minute of two days") << WithInteger(kEveryAt, 2 * 24 * 60);
    QTest::newRow("random lower bound negative") << WithInteger(kRandomMinAt, -5);
    QTest::newRow("random bounds crossed") << WithInteger(kRandomMaxAt, 4);
    QTest::newRow("a billion parts") << WithInteger(kSegmentCountAt, 1'000'000'000);
    QTest::newRow("negative part count") << WithInteger(kSegmentCountAt, -1);
    // A count of 1 followed by one part of 0 minutes.
    QTest::newRow("a part of 0 minutes")
        << WithInteger(kSegmentCountAt, 1).insert(kSegmentCountAt + 4, Int32(0));
    TBellPlan withPath;
    // A sound name with directory parts must be refused.
    withPath.endSound = QStringLiteral("../../etc/passwd");
    QTest::newRow("a sound named by a path") << withPath.ToBytes();
    TBellPlan longName;
    longName.startSound = QString(TBellPlan::kMaxSoundNameLength + 1, QLatin1Char('a'));
    QTest::newRow("a sound name too long") << longName.ToBytes();
    // Byte 5 is the start sound's length, here claiming far more bytes than the file holds.
    QTest::newRow("a string longer than the file") << WithInteger(4 + 1, 1'000'000);
    // Four bytes past kMaxFileBytes, so the size cap alone refuses it.
    QTest::newRow("longer than any plan") << Int32(2) + QByteArray(TBellPlan::kMaxFileBytes, '\0');
}

void TestBellPlan::damagedContentChangesNothing()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bells.bin"));
    QVERIFY(WriteBytes(path, content));
    // Every row must throw both from the file and from bytes, and leave every field of the plan as
    // it was.
    TBellPlan plan = EveryField();
    QVERIFY_THROWS_EXCEPTION(NesvaraError, plan.LoadFromFile(path));
    QCOMPARE(plan, EveryField());
    QVERIFY_THROWS_EXCEPTION(NesvaraError, plan.LoadFromBytes(content));
    QCOMPARE(plan, EveryField());
}

void TestBellPlan::startUpKeepsADamagedFileAsBakAndReportsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bells.bin"));
    TBellPlan plan;
    // A missing file gives the defaults with no message and fromFile false.
    TSettingsFileLoad result = LoadBellPlanAtStartUp(plan, path);
    QVERIFY(!result.fromFile);
    QCOMPARE(result.message, QString());

    const QByteArray damaged = EveryField().ToBytes().chopped(3);
    QVERIFY(WriteBytes(path, damaged));
    result = LoadBellPlanAtStartUp(plan, path);
    QVERIFY(!result.fromFile);
    QVERIFY2(result.message.contains(path), qPrintable(result.message));
    QVERIFY2(result.message.contains(path + QStringLiteral(".bak")), qPrintable(result.message));
    // A damaged file resets the plan to defaults. The original stays in place, and the .bak copy
    // holds identical bytes.
    QCOMPARE(plan, TBellPlan());
    QCOMPARE(FileBytes(path + QStringLiteral(".bak")), damaged);
    QCOMPARE(FileBytes(path), damaged);

    EveryField().SaveToFile(path);
    // A good file saved over the damaged one loads, with fromFile true.
    result = LoadBellPlanAtStartUp(plan, path);
    QVERIFY(result.fromFile);
    QCOMPARE(plan, EveryField());
}

void TestBellPlan::aSaveThatCannotReplaceThePathThrows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bells.bin"));
    // A directory at the path blocks the save; it must throw FileError and leave the directory in
    // place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bells.bin")));
    QVERIFY_THROWS_EXCEPTION(FileError, EveryField().SaveToFile(path));
    QVERIFY(QFileInfo(path).isDir());
}

void TestBellPlan::segmentsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QList<qint32>>>("segments");
    using Segments = std::optional<QList<qint32>>;
    QTest::newRow("sit walk sit") << QStringLiteral("25,5,25")
                                  << Segments(QList<qint32>{25, 5, 25});
    QTest::newRow("blanks") << QStringLiteral(" 10 , 20 ") << Segments(QList<qint32>{10, 20});
    QTest::newRow("one part") << QStringLiteral("40") << Segments(QList<qint32>{40});
    QTest::newRow("empty") << QString() << Segments();
    QTest::newRow("empty part") << QStringLiteral("25,,25") << Segments();
    QTest::newRow("zero") << QStringLiteral("25,0") << Segments();
    QTest::newRow("negative") << QStringLiteral("-5") << Segments();
    QTest::newRow("fraction") << QStringLiteral("2.5") << Segments();
    // 1441 is one minute over a day.
    QTest::newRow("over a day") << QStringLiteral("1441") << Segments();
    // kMaxSegments + 1 parts, one more than allowed.
    QTest::newRow("too many parts")
        << QStringLiteral("1,").repeated(TBellPlan::kMaxSegments) + QStringLiteral("1")
        << Segments();
}

void TestBellPlan::segmentsText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QList<qint32>>, segments);
    QCOMPARE(ParseBellSegments(text), segments);
    // Each valid list must survive formatting and parsing again unchanged.
    if (segments)
        QCOMPARE(ParseBellSegments(FormatBellSegments(*segments)), segments);
}

QTEST_GUILESS_MAIN(TestBellPlan)
#include "tst_bellplan.moc"
