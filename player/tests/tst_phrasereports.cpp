// The player tells its host which phrase sounds: each voice phrase and preparation recording
// from the moment it starts to the moment it ends (played out, stopped, or closed), with its
// folder, file and phase; music and the background are no phrases.
#include "PlayerRig.h"
#include "shell/Helpers.h"

#include <QTest>

using Report = VirtualHost::PhraseReport;

namespace {

// Three minutes of body parts after a preparation, with music before it and the background;
// phrases last 2 s and follow one another, the preparation lasts 30 s.
struct Rig : PlayerRig
{
    Rig()
    {
        voices[0].VoiceCoef = 0.5;
        voices[0].FMedBegsQuickList = NumberedFiles(QStringLiteral("quick"), 1);
        voices[0].FMedEndsTech6List = NumberedFiles(QStringLiteral("endrel"), 1);
        voices[0].FRemindersTech1List = NumberedFiles(QStringLiteral("remind"), 2);
        voices[0].FRemindersTech6List = NumberedFiles(QStringLiteral("body"), 5);
        voices[0].FNidrasLists->AddList(QStringLiteral("Подготовка"));
        voices[0].FNidrasLists->at(0).mp3files = NumberedFiles(QStringLiteral("prep"), 1);
        music->AddList(QStringLiteral("music"));
        music->at(0).mp3files = NumberedFiles(QStringLiteral("music"), 2);
        music->at(0).Vol = 1.0;
        backs->AddList(QStringLiteral("rain"));
        backs->at(0).mp3files = NumberedFiles(QStringLiteral("back"), 1);
        backs->at(0).Vol = 1.0;
        audio.SetDefaultDuration(2000);
        audio.SetDuration(QStringLiteral("/prep/0.mp3"), 30'000);
        audio.SetDuration(QStringLiteral("/back/0.mp3"), 600'000);
        host.onUpdateOptions = [this] {
            options.FMedTechnique = TMedTech::mtRandomBodyPartsEnum;
            options.FMedLenMin = 3;
            options.FRemIntTech6MSec = 0;
            options.FDoNotPlayIntro = true;
            options.FPlayNidra = true;
            options.FNidraFileNum = 0;
            options.FPlayMusic = true;
            options.FMusicPosition = 0;
            options.FMusicFileNum = 0;
            options.FMusicSubFileNum = -1;
            options.FPlaySound = true;
            options.FBackSoundFileNum = 1;
            options.FVolume = 1.0;
            options.FSwitchOffComputerAfterMeditation = false;
        };
        SeedRandom(5);
    }

    void Run()
    {
        host.PressStart(player);
        QVERIFY(!player.IsPlaying());
    }

    // The voice's plays: what is neither music nor background.
    std::vector<FakeAudio::Played> VoicePlays() const
    {
        std::vector<FakeAudio::Played> voice;
        for (const FakeAudio::Played &played : audio.Plays())
            if (!played.file.startsWith(QStringLiteral("/music/")) &&
                !played.file.startsWith(QStringLiteral("/back/")))
                voice.push_back(played);
        return voice;
    }
};

QString FileOf(const TPlayingPhrase &phrase)
{
    return phrase.folder + QLatin1Char('/') + phrase.fileName;
}

// Each voice play is told as a start at its start and an end at its end, in order, one
// phrase at a time.
void CheckReportsFollowThePlays(const std::vector<Report> &reports,
                                const std::vector<FakeAudio::Played> &plays)
{
    QCOMPARE(reports.size(), 2 * plays.size());
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Report &start = reports.at(2 * i);
        const Report &end = reports.at(2 * i + 1);
        QVERIFY2(start.started && !end.started, qPrintable(plays.at(i).file));
        QCOMPARE(start.phrase, end.phrase);
        QCOMPARE(FileOf(start.phrase), plays.at(i).file);
        QCOMPARE(start.at, plays.at(i).start);
        QCOMPARE(end.at, plays.at(i).end);
    }
}

} // namespace

class TestPhraseReports : public QObject
{
    Q_OBJECT

private slots:
    void everyPhraseIsToldFromItsStartToItsEnd();
    void aPhraseCutShortEndsWhenItFallsSilent_data();
    void aPhraseCutShortEndsWhenItFallsSilent();
    void aPhraseThatCannotPlayIsNotTold();
};

void TestPhraseReports::everyPhraseIsToldFromItsStartToItsEnd()
{
    Rig rig;
    rig.Run();
    const std::vector<Report> &reports = rig.host.phraseReports;
    const std::vector<FakeAudio::Played> plays = rig.VoicePlays();
    // The preparation, the quick start, body parts and a reminder, the closing phrase.
    QVERIFY(plays.size() > 20);
    CheckReportsFollowThePlays(reports, plays);
    // The music played first and was never told.
    QVERIFY(rig.audio.PlaysUnder(QStringLiteral("/music/")).size() == 2);
    QCOMPARE(reports.front().phrase, (TPlayingPhrase{TPhaseId::pinidra1, QStringLiteral("/prep"),
                                                     QStringLiteral("0.mp3")}));
    QCOMPARE(reports.at(2).phrase.phase, TPhaseId::pimedbegtechquick);
    QCOMPARE(reports.back().phrase,
             (TPlayingPhrase{TPhaseId::pimedendofrel, QStringLiteral("/endrel"),
                             QStringLiteral("0.mp3")}));
    bool bodyPart = false;
    bool reminder = false;
    for (const Report &report : reports) {
        bodyPart = bodyPart || report.phrase.phase == TPhaseId::piremtech6;
        reminder = reminder || report.phrase.phase == TPhaseId::pireminder;
    }
    QVERIFY(bodyPart && reminder);
}

void TestPhraseReports::aPhraseCutShortEndsWhenItFallsSilent_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<quint64>("at");
    QTest::addColumn<bool>("pausedFirst");
    // The preparation plays from 4 s (two 2-s music files) to 34 s.
    QTest::newRow("stop in the preparation") << 0 << quint64(10'000) << false;
    QTest::newRow("stop in a body part") << 0 << quint64(80'500) << false;
    QTest::newRow("stop while a phrase is paused") << 0 << quint64(80'500) << true;
    QTest::newRow("exit in a body part") << 1 << quint64(80'500) << false;
    QTest::newRow("window closed in the preparation") << 2 << quint64(10'000) << false;
    QTest::newRow("window closed while paused") << 2 << quint64(80'500) << true;
}

void TestPhraseReports::aPhraseCutShortEndsWhenItFallsSilent()
{
    QFETCH(int, how);
    QFETCH(quint64, at);
    QFETCH(bool, pausedFirst);
    Rig rig;
    const quint64 stopAt = pausedFirst ? at + 20'000 : at;
    if (pausedFirst)
        rig.host.At(at, [&] { rig.player.PauseButtonClick(); });
    rig.host.At(stopAt, [&] {
        QCOMPARE(rig.host.phraseReports.back().started, true);
        if (how == 0)
            rig.player.StopButtonClick();
        else if (how == 1)
            rig.player.ExitButtonClick();
        else
            rig.player.ReleaseAudio();
    });
    rig.Run();
    const std::vector<Report> &reports = rig.host.phraseReports;
    QVERIFY(!reports.empty());
    // A phrase was sounding: it ended at the stop, and nothing was told after it.
    QVERIFY(!reports.back().started);
    QCOMPARE(reports.back().at, stopAt);
    QVERIFY(reports.size() % 2 == 0);
    // A held phrase falls silent at the pause but ends only at the stop; a closed window
    // releases the streams without halting them.
    if (how != 2 && !pausedFirst)
        CheckReportsFollowThePlays(reports, rig.VoicePlays());
    else
        QCOMPARE(reports.size(), 2 * rig.VoicePlays().size());
}

void TestPhraseReports::aPhraseThatCannotPlayIsNotTold()
{
    Rig rig;
    rig.audio.SetUnopenable(QStringLiteral("/prep/0.mp3"));
    rig.audio.SetUnopenable(QStringLiteral("/quick/0.mp3"));
    rig.Run();
    const std::vector<Report> &reports = rig.host.phraseReports;
    CheckReportsFollowThePlays(reports, rig.VoicePlays());
    for (const Report &report : reports)
        QVERIFY(report.phrase.phase != TPhaseId::pinidra1 &&
                report.phrase.phase != TPhaseId::pimedbegtechquick);
    QVERIFY(!reports.empty());
}

QTEST_GUILESS_MAIN(TestPhraseReports)
#include "tst_phrasereports.moc"
