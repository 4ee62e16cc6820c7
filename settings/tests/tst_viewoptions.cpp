// The view's own settings file: written and read back, damage refused without a change, a
// later version's extra fields passed over.
#include "settings/ViewOptions.h"

#include "shell/Errors.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Two test slots: one writes options to a file and reads them back, and one table-driven slot
// feeds raw bytes to LoadFromBytes and checks whether they are refused.
class TestViewOptions : public QObject
{
    Q_OBJECT

private slots:
    void savedIsReadBack();
    void contentIsReadOrRefused_data();
    void contentIsReadOrRefused();
};

void TestViewOptions::savedIsReadBack()
{
    // The temporary directory and everything in it are removed when `dir` goes out of scope, so
    // each run starts without a file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("view.bin"));
    TViewOptions off;
    off.FShowPhraseText = false;
    off.SaveToFile(path);
    // The saved file must be exactly TViewOptions::kFileSize bytes long.
    QCOMPARE(QFileInfo(path).size(), TViewOptions::kFileSize);
    TViewOptions read;
    // An empty message means the load reported no problem.
    QVERIFY(LoadViewOptionsAtStartUp(read, path).message.isEmpty());
    QCOMPARE(read, off);
    // Missing: the words are shown, and nothing is said.
    TViewOptions fresh;
    // The file is asked for in the fresh directory, where it was never written.
    const TSettingsFileLoad missing =
        LoadViewOptionsAtStartUp(fresh, dir.filePath(QStringLiteral("none.bin")));
    // A missing file is neither read nor reported, and the defaults stay.
    QVERIFY(!missing.fromFile && missing.message.isEmpty());
    QVERIFY(fresh.FShowPhraseText);
}

void TestViewOptions::contentIsReadOrRefused_data()
{
    // The columns are the raw bytes, whether the load must accept them, and the FShowPhraseText
    // value expected afterwards.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("shown");
    QTest::newRow("version 1, off") << QByteArray("\x01\x00\x00\x00\x00", 5) << true << false;
    QTest::newRow("version 1, on") << QByteArray("\x01\x00\x00\x00\x01", 5) << true << true;
    QTest::newRow("later version with more fields")
        << QByteArray("\x02\x00\x00\x00\x00\x07\x07", 7) << true << false;
    // Each refused row expects true, which is the value preset before loading, so a refusal must
    // leave the options unchanged.
    QTest::newRow("short") << QByteArray("\x01\x00\x00\x00", 4) << false << true;
    QTest::newRow("version 1 too long")
        << QByteArray("\x01\x00\x00\x00\x00\x00", 6) << false << true;
    QTest::newRow("version 0") << QByteArray("\x00\x00\x00\x00\x00", 5) << false << true;
    QTest::newRow("negative version") << QByteArray("\xFF\xFF\xFF\xFF\x00", 5) << false << true;
}

void TestViewOptions::contentIsReadOrRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, valid);
    QFETCH(bool, shown);
    TViewOptions options;
    // Presetting true lets the "off" rows prove the load wrote the field, and lets the refused
    // rows prove it was left alone.
    options.FShowPhraseText = true;
    bool refused = false;
    // Only NesvaraError counts as a refusal. Any other exception type is not caught here.
    try {
        options.LoadFromBytes(content);
    } catch (const NesvaraError &) {
        refused = true;
    }
    QCOMPARE(refused, !valid);
    QCOMPARE(options.FShowPhraseText, shown);
}

// The test runs under a QCoreApplication without widgets. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestViewOptions)
#include "tst_viewoptions.moc"
