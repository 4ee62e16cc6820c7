// The file of the choices added after the options file: its bytes, its damage, and how
// start-up treats a damaged one.

#include "settings/ExtraOptions.h"
#include "settings/OptionsLoader.h"
#include "shell/Errors.h"
#include "shell/tests/FullDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <limits>

#include <sys/stat.h>

namespace {

// Empty when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // True only when the file opened and every byte was written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Each int becomes one byte through char, so 240 gives 0xF0 and 0xFF gives a byte of all ones.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

QByteArray doubles(std::initializer_list<double> values)
{
    // Each double becomes 8 bytes of its IEEE bit pattern, little-endian, as the file holds them.
    QByteArray result;
    for (double value : values) {
        char raw[8];
        qToLittleEndian(std::bit_cast<quint64>(value), raw);
        result.append(raw, 8);
    }
    return result;
}

} // namespace

class TestExtraOptions : public QObject
{
    Q_OBJECT

private slots:
    void savedBytesAndRoundTrip_data();
    void savedBytesAndRoundTrip();
    void aVersion1FileLoadsWithTodaysLoudness();
    void aVersion2FileKeepsItsVolumesAndAddsNothing();
    void aLaterVersionKeepsTheFieldsThisOneKnows();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void startUpKeepsADamagedFileAsBakAndReportsIt();
    void startUpIsSilentWithoutAFileOrWithAGoodOne();
    void startUpDoesNotWaitForAFifo_data();
    void startUpDoesNotWaitForAFifo();
    void aSaveThatCannotReplaceThePathThrows();
    void aSaveOnAFullDiskThrowsAndKeepsTheOldFile_data();
    void aSaveOnAFullDiskThrowsAndKeepsTheOldFile();
};

void TestExtraOptions::savedBytesAndRoundTrip_data()
{
    QTest::addColumn<bool>("notify");
    QTest::addColumn<double>("voice");
    QTest::addColumn<double>("background");
    QTest::addColumn<double>("bells");
    QTest::addColumn<qint32>("backAfterMin");
    QTest::addColumn<bool>("doNotDisturb");
    QTest::addColumn<QByteArray>("expected");
    // Version 3 layout: version int32, notify byte, three 8-byte volumes, minutes int32,
    // do-not-disturb byte, which is 4 + 1 + 24 + 4 + 1 = 34 bytes.
    QTest::newRow("defaults") << true << 1.0 << 1.0 << 1.0 << 0 << false
                              << bytes({3, 0, 0, 0, 1}) + doubles({1.0, 1.0, 1.0}) +
                                     bytes({0, 0, 0, 0, 0});
    // 240 minutes fits in the first little-endian byte, and it is the largest value the damage
    // rows let through.
    QTest::newRow("quiet rain, silent bells, falling asleep, a quiet desktop")
        << false << 0.75 << 0.2 << 0.0 << 240 << true
        << bytes({3, 0, 0, 0, 0}) + doubles({0.75, 0.2, 0.0}) + bytes({240, 0, 0, 0, 1});
}

void TestExtraOptions::savedBytesAndRoundTrip()
{
    QFETCH(bool, notify);
    QFETCH(double, voice);
    QFETCH(double, background);
    QFETCH(double, bells);
    QFETCH(qint32, backAfterMin);
    QFETCH(bool, doNotDisturb);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extraoptions.bin"));
    TExtraOptions saved;
    saved.FNotifyWhenDone = notify;
    saved.FVoiceVolume = voice;
    saved.FBackSoundVolume = background;
    saved.FBellVolume = bells;
    saved.FBackAfterMin = backAfterMin;
    saved.FDoNotDisturb = doNotDisturb;
    saved.SaveToFile(path);
    QCOMPARE(fileBytes(path), expected);
    // The expected bytes must match kFileSize, so the table and the class agree on the layout.
    QCOMPARE(expected.size(), TExtraOptions::kFileSize);

    TExtraOptions loaded;
    // The loaded object starts different from the saved one, so the load must overwrite each field
    // for the comparison to pass.
    loaded.FNotifyWhenDone = !notify;
    loaded.FVoiceVolume = 0.5;
    loaded.LoadFromFile(path);
    QCOMPARE(loaded, saved);
}

// A file saved before the volumes existed keeps its flag, and every part sounds as it did.
void TestExtraOptions::aVersion1FileLoadsWithTodaysLoudness()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extraoptions.bin"));
    QVERIFY(writeBytes(path, bytes({1, 0, 0, 0, 0})));
    TExtraOptions loaded;
    // Volumes preset to 0.3 return to their defaults, so the load starts from defaults rather than
    // from the current values.
    loaded.FVoiceVolume = loaded.FBackSoundVolume = loaded.FBellVolume = 0.3;
    loaded.LoadFromFile(path);
    TExtraOptions expected;
    expected.FNotifyWhenDone = false;
    QCOMPARE(loaded, expected);
}

void TestExtraOptions::aVersion2FileKeepsItsVolumesAndAddsNothing()
{
    TExtraOptions loaded;
    // Fields that version 2 lacks, preset away from default, must come back as defaults.
    loaded.FBackAfterMin = 15;
    loaded.FDoNotDisturb = true;
    loaded.LoadFromBytes(bytes({2, 0, 0, 0, 1}) + doubles({0.5, 0.25, 0.125}));
    TExtraOptions expected;
    expected.FVoiceVolume = 0.5;
    expected.FBackSoundVolume = 0.25;
    expected.FBellVolume = 0.125;
    QCOMPARE(loaded, expected);
}

void TestExtraOptions::aLaterVersionKeepsTheFieldsThisOneKnows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extraoptions.bin"));
    // Version 4 with all of version 3's fields, then 3 unknown bytes that must be ignored.
    QVERIFY(writeBytes(path, bytes({4, 0, 0, 0, 0}) + doubles({0.5, 0.25, 0.125}) +
                                 bytes({30, 0, 0, 0, 1}) + bytes({7, 7, 7})));
    TExtraOptions loaded;
    loaded.LoadFromFile(path);
    QCOMPARE(loaded.FBackAfterMin, 30);
    QCOMPARE(loaded.FDoNotDisturb, true);
    QCOMPARE(loaded.FNotifyWhenDone, false);
    QCOMPARE(loaded.FVoiceVolume, 0.5);
    QCOMPARE(loaded.FBackSoundVolume, 0.25);
    QCOMPARE(loaded.FBellVolume, 0.125);
}

void TestExtraOptions::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("version only") << bytes({1, 0, 0, 0});
    QTest::newRow("one byte too many") << bytes({1, 0, 0, 0, 0, 0});
    QTest::newRow("version 0") << bytes({0, 0, 0, 0, 0});
    QTest::newRow("negative version") << bytes({0xFF, 0xFF, 0xFF, 0xFF, 0});
    // 61 zero bytes: version 0 and the wrong length.
    QTest::newRow("an options file by mistake") << QByteArray(61, '\0');
    const QByteArray version2 = bytes({2, 0, 0, 0, 1});
    QTest::newRow("version 2 without its volumes") << version2;
    QTest::newRow("version 2 one byte short") << (version2 + doubles({1, 1, 1})).chopped(1);
    QTest::newRow("version 2 one byte too many") << version2 + doubles({1, 1, 1}) + bytes({0});
    // Only 4 bytes after the version, too short for the volumes that every version from 2 needs.
    QTest::newRow("a later version without the volumes") << bytes({4, 0, 0, 0, 1, 0, 0, 0});
    const QByteArray version3 = bytes({3, 0, 0, 0, 1}) + doubles({1, 1, 1});
    QTest::newRow("version 3 without its last field") << version3 + bytes({10, 0, 0, 0});
    // 241 minutes is refused while 240 passes in the round-trip rows.
    QTest::newRow("background after the end too long") << version3 + bytes({241, 0, 0, 0, 0});
    QTest::newRow("background after the end negative")
        << version3 + bytes({0xFF, 0xFF, 0xFF, 0xFF, 0});
    // Volumes must lie in 0..1; the rows that follow show NaN and infinity are refused too.
    QTest::newRow("volume above 1") << version2 + doubles({1.5, 1, 1});
    QTest::newRow("negative volume") << version2 + doubles({1, -0.1, 1});
    QTest::newRow("NaN volume") << version2 +
                                       doubles({1, 1, std::numeric_limits<double>::quiet_NaN()});
    QTest::newRow("infinite volume")
        << version2 + doubles({std::numeric_limits<double>::infinity(), 1, 1});
}

void TestExtraOptions::damagedFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extraoptions.bin"));
    QVERIFY(writeBytes(path, content));
    TExtraOptions options;
    // Both fields are preset away from default, so a load that wrote them before throwing would
    // fail the comparison.
    options.FNotifyWhenDone = false;
    options.FVoiceVolume = 0.5;
    const TExtraOptions before = options;
    QVERIFY_THROWS_EXCEPTION(NesvaraError, options.LoadFromFile(path));
    QCOMPARE(options, before);
}

void TestExtraOptions::startUpKeepsADamagedFileAsBakAndReportsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extraoptions.bin"));
    // Three bytes: too short even for the version.
    const QByteArray damaged = bytes({1, 0, 0});
    QVERIFY(writeBytes(path, damaged));
    TExtraOptions options;
    const TOptionsLoadResult result = LoadExtraOptionsAtStartUp(options, path);
    const QString &text = result.message;
    QVERIFY(!result.fromFile);
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Используются настройки по умолчанию")),
             qPrintable(text));
    QVERIFY2(text.contains(path + QStringLiteral(".bak")), qPrintable(text));
    // The options fall back to defaults, and the damaged file stays in place with an identical
    // .bak copy.
    QCOMPARE(options, TExtraOptions());
    QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged);
    QCOMPARE(fileBytes(path), damaged);

    // A second start with the same damage reuses the copy and says the same, naming the
    // file once.
    TExtraOptions again;
    QCOMPARE(LoadExtraOptionsAtStartUp(again, path).message, text);
    // Counting the path followed by a quote shows the message quotes the file once; the .bak name
    // also starts with the path but is not followed by a quote.
    QCOMPARE(text.count(path + QLatin1Char('"')), 1);
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak.1")));
}

void TestExtraOptions::startUpIsSilentWithoutAFileOrWithAGoodOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extraoptions.bin"));
    TExtraOptions options;
    TOptionsLoadResult result = LoadExtraOptionsAtStartUp(options, path);
    // With no file, there is no message and fromFile is false.
    QVERIFY(!result.fromFile);
    QCOMPARE(result.message, QString());
    QCOMPARE(options, TExtraOptions());

    // A 5-byte version 1 file with notify 0 must load and set fromFile, with no .bak made.
    QVERIFY(writeBytes(path, bytes({1, 0, 0, 0, 0})));
    result = LoadExtraOptionsAtStartUp(options, path);
    QVERIFY(result.fromFile);
    QCOMPARE(result.message, QString());
    QCOMPARE(options.FNotifyWhenDone, false);
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
}

// Either settings file named by a FIFO: start-up goes on with the defaults at once and says
// why, instead of waiting in open() for a writer that never comes.
void TestExtraOptions::startUpDoesNotWaitForAFifo_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("options") << QStringLiteral("options.bin");
    QTest::newRow("extra options") << QStringLiteral("extraoptions.bin");
}

void TestExtraOptions::startUpDoesNotWaitForAFifo()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The FIFO has no writer, so an open() that waited for one would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TOptionsData options;
    options.FMedLenMin = 12;
    TExtraOptions extraOptions;
    extraOptions.FNotifyWhenDone = false;
    const TOptionsLoadResult result = name == QLatin1String("options.bin")
                                          ? LoadOptionsAtStartUp(options, path)
                                          : LoadExtraOptionsAtStartUp(extraOptions, path);
    QVERIFY(!result.fromFile);
    // "не обычный файл" is the reason text for a path that is not a regular file.
    QVERIFY2(result.message.contains(path) &&
                 result.message.contains(QStringLiteral("не обычный файл")),
             qPrintable(result.message));
    // Both objects keep their preset values: the rejected file leaves its target untouched.
    QCOMPARE(options.FMedLenMin, 12);
    QCOMPARE(extraOptions.FNotifyWhenDone, false);
    // QDir::System is needed to list the FIFO itself; only it may be there, so no .bak copy was
    // made of it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{name});
}

void TestExtraOptions::aSaveThatCannotReplaceThePathThrows()
{
    QTemporaryDir dir;
    // A folder where the file should be: the save cannot replace it.
    const QString blocked = dir.filePath(QStringLiteral("extraoptions.bin"));
    // A nested entry makes the directory non-empty, so it cannot be removed to make room either.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    TExtraOptions options;
    QVERIFY_THROWS_EXCEPTION(NesvaraError, options.SaveToFile(blocked));
    // The save must leave the directory and its content in place.
    QVERIFY(QFileInfo(blocked).isDir());
    QVERIFY(QFileInfo::exists(blocked + QStringLiteral("/inside")));
}

// "Сохранить настройки" when the disk takes no more: the save says so and the old file stays
// whole, on a full file system and on one that limits the file's size.
void TestExtraOptions::aSaveOnAFullDiskThrowsAndKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("fullTmpfs");
    QTest::newRow("file size limit") << false;
    QTest::newRow("full tmpfs") << true;
}

void TestExtraOptions::aSaveOnAFullDiskThrowsAndKeepsTheOldFile()
{
    QFETCH(bool, fullTmpfs);
    QTemporaryDir dir;
    // SmallTmpfs is built over the temporary directory with a 64 KiB size; the tmpfs row needs it
    // to be mounted.
    SmallTmpfs disk(dir.path(), 64 * 1024);
    // Without a mount, only the file size limit row runs.
    if (fullTmpfs && !disk.mounted())
        QSKIP("mounting a tmpfs is not allowed here; the file size limit row covers the real "
              "failure");
    const QString folder = fullTmpfs ? disk.path() : dir.path();
    const QString path = folder + QStringLiteral("/extraoptions.bin");
    // A valid version 1 file with notify on, which must survive the failed save byte for byte.
    const QByteArray old = bytes({1, 0, 0, 0, 1});
    QVERIFY(writeBytes(path, old));
    TExtraOptions changed;
    changed.FNotifyWhenDone = false;
    QString error;
    if (fullTmpfs) {
        // fillUp leaves no room, so the save's writes fail; the caught text is checked below.
        fillUp(folder);
        try {
            changed.SaveToFile(path);
        } catch (const NesvaraError &failure) {
            error = failure.text();
        }
    } else {
        // runWithFileSizeLimit(3, …) runs the save under that limit and returns its error text,
        // checked like the caught one.
        error = runWithFileSizeLimit(3, [&] { changed.SaveToFile(path); });
    }
    // The message must name the file the save was meant to replace.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(fileBytes(path), old);
    QStringList expected{QStringLiteral("extraoptions.bin")};
    if (fullTmpfs)
        expected << QStringLiteral("filler");
    // QDir::Hidden also lists dot-files, so any temporary file the save left beside the target
    // would show here; only the file, plus the filler on tmpfs, may remain.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), expected);
}

QTEST_GUILESS_MAIN(TestExtraOptions)
#include "tst_extraoptions.moc"
