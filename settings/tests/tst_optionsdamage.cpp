// The options file damaged in every way a disk or an editor can: cut short, grown, bytes
// changed. A file loads whole, exactly as its bytes say, or is refused with the options
// left as they were.
#include "settings/OptionsData.h"
#include "settings/OptionsLoader.h"
#include "settings/tests/OptionsTestTools.h"
#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/tests/FullDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace {

// A valid image with instructor 1, one of the two values the loader accepts, so every damaged copy
// below starts from bytes that load.
TOptionsData validOptions()
{
    TOptionsData o;
    o.FMedInstructor = 1;
    o.FMedTechnique = TMedTech::mtIncreasingBreathCount;
    o.FMedLenMin = 45;
    o.FRemIntTech1Sec = 20;
    o.FRemIntTech3MSec = 1500;
    o.FRemIntTech6MSec = 700;
    o.FConcIntSec = 60;
    o.FPlayNidra = true;
    o.FNidraFileNum = 2;
    o.FPlayMusic = true;
    o.FMusicPosition = 1;
    o.FMusicFileNum = 3;
    o.FMusicSubFileNum = -1;
    o.FPlaySound = true;
    o.FBackSoundFileNum = 4;
    o.FVolume = 0.8;
    o.FDoNotPlayIntro = false;
    o.FSwitchOffComputerAfterMeditation = true;
    return o;
}

// The options the loader must not touch when it refuses a file.
TOptionsData previousOptions()
{
    // Differs from validOptions in length (12 against 45) and volume (0.25 against 0.8), so a
    // refused file that still changed either would fail same().
    TOptionsData o;
    o.FMedLenMin = 12;
    o.FVolume = 0.25;
    o.FPlayMusic = true;
    return o;
}

// Compared as bytes, so that a NaN volume equals itself.
bool same(const TOptionsData &a, const TOptionsData &b)
{
    return bytesOf(a) == bytesOf(b);
}

// The 61 bytes read by hand, field by field at their offsets, independent of the loader.
TOptionsData decodeByHand(const QByteArray &bytes)
{
    // Integers take four little-endian bytes and flags one byte, with non-zero meaning true. That
    // is why offsets run 28, 29, 33, 34 rather than in steps of four. The technique uses only byte
    // 4 of its four, the volume takes eight bytes from 51, and the last flag at 60 makes up the
    // 61.
    const char *p = bytes.constData();
    const auto i32 = [p](int offset) { return qFromLittleEndian<qint32>(p + offset); };
    const auto flag = [p](int offset) { return p[offset] != 0; };
    TOptionsData o;
    o.FMedInstructor = TMedInstructor(i32(0));
    o.FMedTechnique = TMedTech(quint8(p[4]));
    o.FMedLenMin = i32(8);
    o.FRemIntTech1Sec = i32(12);
    o.FRemIntTech3MSec = i32(16);
    o.FRemIntTech6MSec = i32(20);
    o.FConcIntSec = i32(24);
    o.FPlayNidra = flag(28);
    o.FNidraFileNum = i32(29);
    o.FPlayMusic = flag(33);
    o.FMusicPosition = i32(34);
    o.FMusicFileNum = i32(38);
    o.FMusicSubFileNum = i32(42);
    o.FPlaySound = flag(46);
    o.FBackSoundFileNum = i32(47);
    // bit_cast keeps the exact bit pattern, NaN included, so same() can compare it.
    o.FVolume = std::bit_cast<double>(qFromLittleEndian<quint64>(p + 51));
    o.FDoNotPlayIntro = flag(59);
    o.FSwitchOffComputerAfterMeditation = flag(60);
    return o;
}

} // namespace

class TestOptionsDamage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Tests that use this path write it first, so nothing left by an earlier test is read.
    QString path() const { return m_tmp.filePath(QStringLiteral("options.bin")); }

private slots:
    void wrongSizeIsRefusedAndNamesTheFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray valid = bytesOf(validOptions());
        // One row for each prefix from 0 to 60 bytes. The rows after it add one byte, a whole
        // second copy (122 bytes) and a megabyte of 0xFF.
        for (int size = 0; size < TOptionsData::kFileSize; ++size)
            QTest::addRow("cut to %d bytes", size) << valid.left(size);
        QTest::newRow("62 bytes") << valid + char(1);
        QTest::newRow("two files in one") << valid + valid;
        QTest::newRow("a megabyte") << valid + QByteArray(1 << 20, '\xff');
    }

    void wrongSizeIsRefusedAndNamesTheFile()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path(), bytes);
        TOptionsData options = previousOptions();
        try {
            options.LoadFromFile(path());
            QFAIL("a file of the wrong size was loaded");
        } catch (const StreamError &error) {
            // The message must name both the path and the size found, for example 62 for the row
            // with one extra byte.
            QVERIFY2(error.text().contains(path()), qPrintable(error.text()));
            QVERIFY2(error.text().contains(QString::number(bytes.size())),
                     qPrintable(error.text()));
        }
        QVERIFY(same(options, previousOptions()));
    }

    // Read from a device rather than a file there is no size check first: every field must
    // still be there before anything changes.
    void truncatedDeviceLeavesTheOptionsAsTheyWere()
    {
        const QByteArray valid = bytesOf(validOptions());
        for (int size = 0; size < TOptionsData::kFileSize; ++size) {
            QBuffer buffer;
            buffer.setData(valid.left(size));
            buffer.open(QIODevice::ReadOnly);
            TOptionsData options = previousOptions();
            QVERIFY_THROWS_EXCEPTION(StreamError, options.ReadFrom(buffer));
            // The prefix length is the failure message, so a failure shows which cut got through.
            QVERIFY2(same(options, previousOptions()), qPrintable(QString::number(size)));
        }
    }

    void changedBytesLoadAsWrittenOrAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray valid = bytesOf(validOptions());
        // A fixed seed makes the 300 variants the same on every run, so a failing row can be
        // repeated by name.
        QRandomGenerator random(61);
        for (int variant = 0; variant < 300; ++variant) {
            QByteArray bytes = valid;
            // Each copy gets one to four changes. Each change picks a byte and either flips one of
            // its bits or replaces it with a random byte; two changes may hit the same byte.
            const int changes = 1 + int(random.bounded(4));
            for (int i = 0; i < changes; ++i) {
                const int at = int(random.bounded(TOptionsData::kFileSize));
                if (random.bounded(2))
                    bytes[at] = char(bytes[at] ^ char(1 << random.bounded(8)));
                else
                    bytes[at] = char(random.bounded(256));
            }
            QTest::addRow("variant %d", variant) << bytes;
        }
        // The extremes of every kind of field.
        QByteArray extremes = valid;
        // Every four-byte integer field except the instructor and the technique gets the extreme
        // bytes. Each flag gets 0xFF, which must still read as true.
        for (int offset : {8, 12, 16, 20, 24, 29, 34, 38, 42, 47})
            extremes.replace(offset, 4, QByteArray::fromHex("ffffff7f"));
        for (int offset : {28, 33, 46, 59, 60})
            extremes[offset] = char(0xFF);
        extremes.replace(51, 8, QByteArray::fromHex("000000000000f8ff")); // NaN
        extremes.replace(4, 4, QByteArray::fromHex("ffffffff"));          // technique 255
        QTest::newRow("extremes") << extremes;
        QByteArray minimums = valid;
        for (int offset : {8, 12, 16, 20, 24, 29, 34, 38, 42, 47})
            minimums.replace(offset, 4, QByteArray::fromHex("00000080"));
        minimums.replace(51, 8, QByteArray::fromHex("000000000000f0ff")); // -infinity
        QTest::newRow("minimums") << minimums;
        // Read little-endian, 02000000 is 2 and ffffffff is -1. 00000001 puts 1 in the top byte
        // and 00010000 is 256, and 01000080 has low byte 1 but is negative. So a loader that
        // looked only at the low byte would accept values it must refuse.
        for (const char *instructor :
             {"02000000", "ffffffff", "00000001", "00010000", "01000080"}) {
            QByteArray bytes = valid;
            bytes.replace(0, 4, QByteArray::fromHex(instructor));
            QTest::addRow("instructor %s", instructor) << bytes;
        }
    }

    // The instructor is the one field the loader checks: with 0 or 1 there, every other
    // value loads exactly as its bytes say; anything else refuses the whole file.
    void changedBytesLoadAsWrittenOrAreRefused()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path(), bytes);
        // The expected outcome comes from the same four bytes the loader reads, so random changes
        // in bytes 0 to 3 move a row into the refused branch.
        const qint32 instructor = qFromLittleEndian<qint32>(bytes.constData());
        TOptionsData options = previousOptions();
        if (instructor == 0 || instructor == 1) {
            options.LoadFromFile(path());
            // Compared as hex so a mismatch shows which byte differs, against a decoder that does
            // not use the loader.
            QCOMPARE(bytesOf(options).toHex(), bytesOf(decodeByHand(bytes)).toHex());
        } else {
            QVERIFY_THROWS_EXCEPTION(RangeError, options.LoadFromFile(path()));
            QVERIFY(same(options, previousOptions()));
        }
    }

    void folderInPlaceOfTheFileIsAFileError()
    {
        // A directory at the path must fail like a damaged file and change nothing.
        const QString folder = m_tmp.filePath(QStringLiteral("folder.bin"));
        QVERIFY(QDir().mkpath(folder));
        TOptionsData options = previousOptions();
        QVERIFY_THROWS_EXCEPTION(NesvaraError, options.LoadFromFile(folder));
        QVERIFY(same(options, previousOptions()));
    }

    // Start-up with a damaged file: the message names the copy only when the copy exists
    // whole; a disk that takes no more than 40 bytes of a file cannot hold the copy.
    void startUpNamesTheCopyOnlyWhenItWasMade_data()
    {
        // fileSizeLimit caps how large any file may grow during start-up; copyMade says whether a
        // .bak copy is expected.
        QTest::addColumn<qint64>("fileSizeLimit");
        QTest::addColumn<bool>("copyMade");
        QTest::newRow("room for the copy") << qint64(1 << 20) << true;
        QTest::newRow("no room for the copy") << qint64(40) << false;
    }

    void startUpNamesTheCopyOnlyWhenItWasMade()
    {
        QFETCH(qint64, fileSizeLimit);
        QFETCH(bool, copyMade);
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("options.bin"));
        // 61 valid bytes plus 39 make a 100-byte file, which cannot load, and whose copy cannot
        // fit under the 40-byte limit.
        const QByteArray damaged = bytesOf(validOptions()) + QByteArray(39, '\x7f');
        writeFile(file, damaged);
        // A leftover save temporary; the listing at the end expects it gone in both rows.
        writeFile(SaveTemporaryName(file), "left by a killed save");
        const QString text = runWithFileSizeLimit(fileSizeLimit, [&] {
            TOptionsData options;
            const TOptionsLoadResult result = LoadOptionsAtStartUp(options, file);
            // The outcome is thrown so that its text is what runWithFileSizeLimit returns. A
            // successful load yields only "loaded", which fails the checks below.
            throw NesvaraError(result.fromFile ? QStringLiteral("loaded") : result.message);
        });
        QVERIFY2(text.contains(file), qPrintable(text));
        const QString backup = file + QStringLiteral(".bak");
        QCOMPARE(text.contains(backup), copyMade);
        // The copy-failure phrase must appear exactly when no copy was made.
        QCOMPARE(text.contains(QStringLiteral("Не удалось сохранить копию")), !copyMade);
        QStringList expected{QStringLiteral("options.bin")};
        if (copyMade)
            expected << QStringLiteral("options.bin.bak");
        // Hidden files are listed too, so a leftover temporary would show up here.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), expected);
        if (copyMade) {
            QFile copy(backup);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), damaged);
        }
    }
};

QTEST_GUILESS_MAIN(TestOptionsDamage)
#include "tst_optionsdamage.moc"
