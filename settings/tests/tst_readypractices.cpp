// The practices a first start offers: each is a practice the program can play from the demo
// library with the instructor's voice from the start, and they are offered only where the
// user has no practices file at all.

#include "settings/PracticeChoices.h"
#include "settings/ReadyPractices.h"
#include "voices/VoiceLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The phrases a technique's introduction, its main part and its closing read; empty lists
// stand for a phase that plays nothing.
struct TechniquePhrases
{
    const QStringList *introduction;
    const QStringList *mainPart;
    const QStringList *closing;
};

TechniquePhrases phrasesOf(const TInstructorVoices &v, const TOptionsData &options)
{
    static const QStringList none;
    const QStringList *introduction = options.FDoNotPlayIntro ? &v.FMedBegsQuickList : nullptr;
    switch (options.FMedTechnique) {
    case TMedTech::mtSilence:
        return {introduction ? introduction : &v.FMedBegsTech8List, &none, &v.FMedEndsList};
    case TMedTech::mtBreathReminds:
        return {introduction ? introduction : &v.FMedBegsTech2List, &v.FRemindersTech2List,
                &v.FMedEndsList};
    case TMedTech::mtBodyPartsEnum:
        return {introduction ? introduction : &v.FMedBegsTech6List, &v.FRemindersTech6List,
                &v.FMedEndsTech6List};
    default:
        return {nullptr, nullptr, nullptr};
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

class TReadyPracticesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstructorsInfo.Init(); }

    // Each one can be saved as the user's own, plays a technique its instructor offers with
    // numbers its controls can show, guides from the start (no music first) and never
    // switches the computer off.
    void eachIsAPlayablePractice_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<TPractice> ready = ReadyPractices();
        for (int i = 0; i < int(ready.size()); ++i)
            QTest::newRow(ready[size_t(i)].name.toUtf8().constData()) << i;
    }

    void eachIsAPlayablePractice()
    {
        QFETCH(int, index);
        const TPractice practice = ReadyPractices()[size_t(index)];
        const TOptionsData &o = practice.options;
        QVERIFY(InstructorsInfo.IsAvailable(o.FMedInstructor, o.FMedTechnique));
        QVERIFY(o.FMedLenMin >= 1 && o.FMedLenMin <= 60);
        QVERIFY(o.FRemIntTech1Sec >= 1 && o.FRemIntTech1Sec <= 600);
        QVERIFY(o.FRemIntTech6MSec >= 100 && o.FRemIntTech6MSec <= 40'000);
        QVERIFY(!o.FPlayMusic);
        QVERIFY(!o.FSwitchOffComputerAfterMeditation);
        QVERIFY(o.FVolume > 0);
        QVERIFY(o.FPlaySound == !practice.backSoundName.isEmpty());
        QVERIFY(o.FPlayNidra == !practice.preparationName.isEmpty());
        // The file takes it back as it was.
        TPracticeList list;
        list.Add(practice);
        TPracticeList read;
        read.LoadFromBytes(list.ToBytes());
        QVERIFY(read.at(0) == practice);
    }

    // With the demo library, every phrase list each practice reads has recordings, and its
    // preparation and background are found by name among the default playlists.
    void theDemoLibraryPlaysEach()
    {
        const QString programDir = QStringLiteral(NESVARA_PROGRAM_DIR);
        if (!QDir(programDir + QStringLiteral("Sounds")).exists())
            QSKIP("no demo library in this build");
        TInstructorVoiceSets voices;
        LoadVoiceLibrary(QStringList{programDir}, voices);
        TMp3FilesList music;
        music.SetBasicMusic(programDir);
        TMp3FilesList backgrounds;
        backgrounds.SetBasicBackSounds(programDir);
        for (const TPractice &practice : ReadyPractices()) {
            const TPracticeChoices choices =
                ChoicesOfPractice(practice, voices, music, backgrounds);
            QVERIFY2(choices.missing.isEmpty(),
                     qPrintable(practice.name + choices.missing.join(u' ')));
            QCOMPARE(choices.options.FPlaySound, practice.options.FPlaySound);
            QCOMPARE(choices.options.FPlayNidra, practice.options.FPlayNidra);
            const TInstructorVoices &voice = voices[choices.options.FMedInstructor];
            if (choices.options.FPlayNidra)
                QVERIFY(!voice.FNidrasLists->at(choices.options.FNidraFileNum).mp3files.isEmpty());
            const TechniquePhrases phrases = phrasesOf(voice, choices.options);
            QVERIFY2(phrases.introduction, qPrintable(practice.name));
            QVERIFY2(!phrases.introduction->isEmpty(), qPrintable(practice.name));
            QVERIFY2(!phrases.closing->isEmpty(), qPrintable(practice.name));
            if (choices.options.FMedTechnique != TMedTech::mtSilence)
                QVERIFY2(!phrases.mainPart->isEmpty(), qPrintable(practice.name));
        }
    }

    // Only a start without any practices file gets them, and nothing is written for it; a
    // file of the user's, empty, damaged or a dangling link, is kept as it is.
    void offeredOnlyWithoutAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no file") << QStringLiteral("none") << true
                                 << qsizetype(ReadyPractices().size()) << false;
        QTest::newRow("the user's list") << QStringLiteral("one") << false << qsizetype(1) << false;
        QTest::newRow("a list emptied by the user")
            << QStringLiteral("empty list") << false << qsizetype(0) << false;
        QTest::newRow("an empty file")
            << QStringLiteral("zero bytes") << false << qsizetype(0) << true;
        QTest::newRow("a damaged file")
            << QStringLiteral("damaged") << false << qsizetype(0) << true;
        QTest::newRow("a dangling link")
            << QStringLiteral("dangling") << false << qsizetype(0) << false;
    }

    void offeredOnlyWithoutAFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, offered);
        QFETCH(qsizetype, count);
        QFETCH(bool, reported);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("practices.bin"));
        TPracticeList mine;
        if (kind == QStringLiteral("one")) {
            TPractice morning;
            morning.name = QStringLiteral("Утро");
            mine.Add(morning);
        }
        if (kind == QStringLiteral("one") || kind == QStringLiteral("empty list"))
            mine.SaveToFile(file);
        else if (kind == QStringLiteral("zero bytes"))
            QVERIFY(writeFile(file, {}));
        else if (kind == QStringLiteral("damaged"))
            QVERIFY(writeFile(file, QByteArrayLiteral("\x01\x00\x00\x00\x05\x00")));
        else if (kind == QStringLiteral("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.bin")), file));
        QFile stored(file);
        const QByteArray before =
            stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
        stored.close();

        TPracticeList practices;
        bool wasOffered = !offered;
        const TSettingsFileLoad loaded = LoadPracticesOrReadyOnes(practices, file, wasOffered);
        QCOMPARE(wasOffered, offered);
        QCOMPARE(practices.Count(), count);
        QCOMPARE(!loaded.message.isEmpty(), reported);
        if (kind == QStringLiteral("one"))
            QVERIFY(practices == mine);
        if (offered) {
            QCOMPARE(practices.at(0).name, QStringLiteral("Дыхание · 10 мин"));
            QVERIFY(!QFileInfo(file).exists() && !QFileInfo(file).isSymLink());
        } else if (kind == QStringLiteral("dangling")) {
            QVERIFY(QFileInfo(file).isSymLink());
        } else if (!reported) {
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), before);
        }
    }
};

QTEST_GUILESS_MAIN(TReadyPracticesTest)
#include "tst_readypractices.moc"
