// Bells on the virtual clock: their moments on the meditation time with every kind of
// interval, their own channel beside the phrases, pauses, a practice with no set end, and
// bell sounds that are gone.
#include "PlayerRig.h"
#include "shell/Helpers.h"

#include <QTest>

using Played = FakeAudio::Played;

namespace {

// Full paths of the two bell files the rig offers the player. Plans name a sound by its last path
// part only, as AllBells does, and BellTimes prints that part back.
const QString kBowl = QStringLiteral("/bells/Чаша.mp3");
const QString kGong = QStringLiteral("/bells/Гонг.mp3");
// Every bell sound is given this duration below, so a bell that rang out uncut ends exactly 6000
// ms after its start, plus any pause inside it.
constexpr quint64 kBellMs = 6000;

// A meditation of `minutes` with the short introduction; phrases last 2 s, the background
// file ten minutes, bells 6 s.
struct Rig : PlayerRig
{
    // Empty by default: no bell rings. Tests fill it after the rig is built and before Run.
    TBellPlan plan;
    // The bell sounds that exist for the player. aBellSoundThatIsGone replaces this with one file
    // or none.
    QStringList bellFiles{kBowl, kGong};
    // Read by the onUpdateOptions lambda only when the host asks for options. A test may therefore
    // change it after construction, before Run.
    TMedTech technique = TMedTech::mtSilence;
    qint32 minutes = 3;

    Rig()
    {
        voices[0].VoiceCoef = 0.5;
        // Only the first voice gets lists, one file each. NumberedFiles puts them under "/i/...",
        // which is how Voice() finds them and how "/i/end/" marks the closing phrase.
        voices[0].FMedBegsQuickList = NumberedFiles(QStringLiteral("i/quick"), 1);
        voices[0].FMedEndsList = NumberedFiles(QStringLiteral("i/end"), 1);
        voices[0].FRemindersTech3InhalList = NumberedFiles(QStringLiteral("i/inhale"), 1);
        voices[0].FRemindersTech3ExhalList = NumberedFiles(QStringLiteral("i/exhale"), 1);
        backs->flistscount = 1;
        backs->at(0).mp3files = NumberedFiles(QStringLiteral("back"), 1);
        backs->at(0).Vol = 1.0;
        // Every file without its own duration lasts 2 s, the quick introduction included. That is
        // why the meditation time starts at 2000 in the tests that hard-code it.
        audio.SetDefaultDuration(2000);
        // A ten-minute background outlasts every run here, so it is one file unless a test
        // shortens it.
        audio.SetDuration(QStringLiteral("/back/0.mp3"), 600'000);
        audio.SetDuration(kBowl, kBellMs);
        audio.SetDuration(kGong, kBellMs);
        // FDoNotPlayIntro gives the quick introduction. FRemIntTech3MSec spaces the each-breath
        // phrases 3 s apart.
        host.onUpdateOptions = [this] {
            options.FMedTechnique = technique;
            options.FMedLenMin = minutes;
            options.FRemIntTech3MSec = 3000;
            options.FDoNotPlayIntro = true;
            options.FPlaySound = true;
            options.FBackSoundFileNum = 1;
            options.FVolume = 0.5;
        };
        // The rig's own members are handed over, and tests assign them only after this call.
        player.UseBells(plan, bellFiles);
        // A fixed seed makes every random choice repeat from run to run.
        // aBellNeverCutsAPhraseNorMovesOne depends on this to compare two runs phrase by phrase.
        SeedRandom(5);
    }

    void Run()
    {
        // Every test expects the run to come to rest: once PressStart returns, the player must
        // have stopped.
        host.PressStart(player);
        QVERIFY(!player.IsPlaying());
    }

    // The moment the host enabled progress counts as the start of the meditation time. It is 0 if
    // progress was never enabled.
    quint64 MainStart() const { return host.progressEnabledAt.value_or(0); }
    // Plays are sorted by path prefix: bells under "/bells/", phrases under "/i/".
    std::vector<Played> Bells() const { return audio.PlaysUnder(QStringLiteral("/bells/")); }
    std::vector<Played> Voice() const { return audio.PlaysUnder(QStringLiteral("/i/")); }

    // "<ms from the start of the meditation time> <file name>" for every bell.
    QStringList BellTimes() const
    {
        // Times are relative to MainStart. For example, an interval bell at absolute 62 000 with
        // the main start at 2000 reads "60000 Чаша.mp3".
        QStringList times;
        for (const Played &bell : Bells())
            times << QStringLiteral("%1 %2")
                         .arg(bell.start - MainStart())
                         .arg(bell.file.section(QLatin1Char('/'), -1));
        return times;
    }
};

// Turns UTF-8 literals into QStrings, so the Cyrillic file names in expected lists compare
// correctly.
QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// A start gong, a bowl on each interval, and an end gong. Callers switch parts off or change the
// interval kind and its figures.
TBellPlan AllBells(TBellInterval interval)
{
    TBellPlan plan;
    plan.everyMin = 1;
    plan.startBell = true;
    plan.startSound = QStringLiteral("Гонг.mp3");
    plan.interval = interval;
    plan.intervalSound = QStringLiteral("Чаша.mp3");
    plan.endBell = true;
    plan.endSound = QStringLiteral("Гонг.mp3");
    return plan;
}

} // namespace

// Registers the custom types so QTest::addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(TBellPlan)
Q_DECLARE_METATYPE(TMedTech)

class TestBells : public QObject
{
    Q_OBJECT

private slots:
    void bellsRingOnTheMeditationTime_data();
    void bellsRingOnTheMeditationTime();
    void aBellNeverCutsAPhraseNorMovesOne();
    void aPauseMovesTheBellsAndHoldsARingingOne();
    void anUnendedPracticeRunsUntilStop_data();
    void anUnendedPracticeRunsUntilStop();
    void theBackgroundGoesOnWithoutStreamEndWakes_data();
    void theBackgroundGoesOnWithoutStreamEndWakes();
    void aBellSoundThatIsGone_data();
    void aBellSoundThatIsGone();
    void aStopSilencesTheBellAndTheEndLetsItRingOut();
    void theClosingPhraseWaitsForTheEndBell_data();
    void theClosingPhraseWaitsForTheEndBell();
    void aSilentTimerWithNoVoice_data();
    void aSilentTimerWithNoVoice();
    void theConcentrationEndBellRingsAsTheLastPeriodEnds();
};

void TestBells::bellsRingOnTheMeditationTime_data()
{
    QTest::addColumn<TBellPlan>("plan");
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<std::vector<double>>("dice");
    QTest::addColumn<QStringList>("expected");

    // A three-minute silent timer: the gong at 0, the bowl at each minute mark, and the gong again
    // at 180 000 as the end.
    QTest::newRow("silent timer: start, every minute, end")
        << AllBells(TBellInterval::Every) << TMedTech::mtSilence << std::vector<double>{}
        << Texts({"0 Гонг.mp3", "60000 Чаша.mp3", "120000 Чаша.mp3", "180000 Гонг.mp3"});

    // No start or end bell. The minute grid would reach 180 000, but that moment is the end, so
    // only two bowls ring.
    TBellPlan onlyInterval;
    onlyInterval.interval = TBellInterval::Every;
    onlyInterval.everyMin = 1;
    QTest::newRow("an interval bell never falls on the end")
        << onlyInterval << TMedTech::mtSilence << std::vector<double>{}
        << Texts({"60000 Чаша.mp3", "120000 Чаша.mp3"});

    // In Segments mode each part's boundary rings the interval sound, and the last boundary is the
    // end, so it rings the end sound instead.
    TBellPlan chain = AllBells(TBellInterval::Segments);
    chain.startBell = false;
    chain.segmentsMin = {1, 1, 1};
    QTest::newRow("sit-walk-sit boundaries, the last one is the end")
        << chain << TMedTech::mtSilence << std::vector<double>{}
        << Texts({"60000 Чаша.mp3", "120000 Чаша.mp3", "180000 Гонг.mp3"});
    // The length field says 3 minutes; the parts say 7, and they win.
    chain.segmentsMin = {1, 1, 5};
    // Parts of 1, 1 and 5 minutes end the time at 420 000, even though the rig's minutes field
    // says 3.
    QTest::newRow("the parts' sum is the length")
        << chain << TMedTech::mtSilence << std::vector<double>{}
        << Texts({"60000 Чаша.mp3", "120000 Чаша.mp3", "420000 Гонг.mp3"});

    // The first real, 0.25, matches 1 min + 0.25 × 1 min = 75 000. A second gap from 0.999 would
    // land near 195 000, past the 180 000 end, so no second bowl rings.
    TBellPlan random = AllBells(TBellInterval::Random);
    random.randomMinMin = 1;
    random.randomMaxMin = 2;
    QTest::newRow("random gaps between the bounds")
        << random << TMedTech::mtSilence << std::vector<double>{0.25, 0.999}
        << Texts({"0 Гонг.mp3", "75000 Чаша.mp3", "180000 Гонг.mp3"});

    // The each-breath technique speaks every 3 s, yet the bells keep the exact minute marks.
    QTest::newRow("between breath phrases, on the millisecond")
        << AllBells(TBellInterval::Every) << TMedTech::mtEachBreathReminds << std::vector<double>{}
        << Texts({"0 Гонг.mp3", "60000 Чаша.mp3", "120000 Чаша.mp3", "180000 Гонг.mp3"});
}

void TestBells::bellsRingOnTheMeditationTime()
{
    QFETCH(TBellPlan, plan);
    QFETCH(TMedTech, technique);
    QFETCH(std::vector<double>, dice);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.plan = plan;
    rig.technique = technique;
    // The dice reach the player through the host, consumed in row order.
    rig.host.scriptedReals = dice;
    rig.Run();
    QCOMPARE(rig.BellTimes(), expected);
    // The closing phrase follows the end bell, at the pass after the end.
    QVERIFY(rig.Voice().back().file.startsWith(QLatin1String("/i/end/")));
    QVERIFY(rig.Voice().back().start > rig.MainStart() + 180'000);
    for (const Played &bell : rig.Bells())
        QCOMPARE(bell.volume, float(0.7 * 0.5));
    // Each bell stream was freed, and nothing is still sounding when the run is over.
    QVERIFY(rig.audio.UnfreedUnder(QStringLiteral("/bells/")).isEmpty());
    QVERIFY(!rig.audio.AnythingSounds());
}

// The same meditation with and without bells: every phrase of the main part sounds at the
// same moment and to its end, and the bells ring over them.
void TestBells::aBellNeverCutsAPhraseNorMovesOne()
{
    // Builds one run with or without bells and returns its voice timeline as text, together with
    // the raw bell and voice plays.
    const auto voiceTimeline = [](bool withBells) {
        Rig rig;
        rig.technique = TMedTech::mtEachBreathReminds;
        // Phrases of 2.9 s every 3 s: the bells fall inside phrases.
        rig.audio.SetDefaultDuration(2900);
        if (withBells)
            rig.plan = AllBells(TBellInterval::Every);
        // Set in both runs. Without bells the plan has no other parts, so it stays silent.
        rig.plan.everyMin = 1;
        rig.Run();
        QStringList timeline;
        for (const Played &play : rig.Voice()) {
            if (play.halted)
                timeline << QStringLiteral("halted");
            // "halted" is written before the entry of any phrase that was cut, so one cut phrase
            // makes the two timelines differ.
            timeline << QStringLiteral("%1 %2-%3").arg(play.file).arg(play.start).arg(play.end);
        }
        return std::tuple(timeline, rig.Bells(), rig.Voice());
    };
    const auto [without, noBells, voiceWithout] = voiceTimeline(false);
    const auto [with, bells, voice] = voiceTimeline(true);
    QVERIFY(noBells.empty());
    // Up to the closing phrase, which waits until the end bell has died away.
    QCOMPARE(with.mid(0, with.size() - 1), without.mid(0, without.size() - 1));
    QCOMPARE(voice.back().start, bells.back().end);
    QVERIFY(voice.back().start > voiceWithout.back().start);
    QVERIFY(!with.contains(QStringLiteral("halted")));
    // The start bell, the bowls at 60 000 and 120 000, and the end bell.
    QCOMPARE(bells.size(), std::size_t(4));
    // The start bell rings with the first pass, before any phrase: the other three inside one.
    for (const Played &bell : std::vector(bells.begin() + 1, bells.end())) {
        QVERIFY(!bell.halted);
        QVERIFY2(std::any_of(voice.begin(), voice.end(),
                             [&](const Played &phrase) {
                                 return phrase.start < bell.start && bell.start < phrase.end;
                             }),
                 qPrintable(QString::number(bell.start)));
    }
}

void TestBells::aPauseMovesTheBellsAndHoldsARingingOne()
{
    Rig rig;
    rig.plan = AllBells(TBellInterval::Every);
    rig.plan.everyMin = 1;
    // A 10 s pause before the first interval bell, and one 2 s into that bell's sound.
    rig.host.At(30'000, [&] { rig.player.PauseButtonClick(); });
    rig.host.At(40'000, [&] { rig.player.PauseButtonClick(); });
    const quint64 firstBell = 2000 + 60'000 + 10'000;
    // A second pause, 2 s into the bowl at 74 000, lasting 30 s.
    rig.host.At(firstBell + 2000, [&] { rig.player.PauseButtonClick(); });
    rig.host.At(firstBell + 2000 + 30'000, [&] { rig.player.PauseButtonClick(); });
    rig.Run();
    QCOMPARE(rig.Bells().at(1).start, firstBell);
    // The bowl is held through the pause: it ends at 72 000 + 6000 + 30 000 = 108 000.
    QCOMPARE(rig.Bells().at(1).end, firstBell + kBellMs + 30'000);
    // The next bowl also moves by the second pause: 72 000 + 60 000 + 30 000 = 162 000.
    QCOMPARE(rig.Bells().at(2).start, firstBell + 60'000 + 30'000);
    // Pauses don't count. 180 000 plus one 20 ms pass after the end gives 180 020.
    QCOMPARE(rig.player.LastSummary().meditatedMs, quint64(180'020));
}

void TestBells::anUnendedPracticeRunsUntilStop_data()
{
    QTest::addColumn<quint64>("stopAfterMs");
    QTest::addColumn<bool>("paused");
    // Stopped while playing, seven minutes into the time.
    QTest::newRow("stopped after 7 minutes") << quint64(7 * 60'000) << false;
    // Paused at four minutes and stopped 50 s later. The paused time must not count.
    QTest::newRow("stopped while paused, after 4 minutes") << quint64(4 * 60'000) << true;
}

// Set for 3 minutes, but with no end: it goes on past them with its bells and background,
// and a Stop is how it ends.
void TestBells::anUnendedPracticeRunsUntilStop()
{
    QFETCH(quint64, stopAfterMs);
    QFETCH(bool, paused);
    Rig rig;
    rig.plan = AllBells(TBellInterval::Every);
    rig.plan.everyMin = 2;
    rig.plan.unended = true;
    // The quick introduction takes 2 s, so the meditation time starts here.
    const quint64 mainStart = 2000;
    bool checked = false;
    // One minute in, the player reports no set end and no time left, and counts elapsed time from
    // the main start.
    rig.host.At(mainStart + 60'000, [&] {
        checked = true;
        QVERIFY(rig.player.IsUnended());
        QVERIFY(!rig.player.MeditationTimeLeftMs());
        QCOMPARE(rig.player.MeditationElapsedMs(), quint64(60'000));
    });
    if (paused) {
        rig.host.At(mainStart + stopAfterMs, [&] { rig.player.PauseButtonClick(); });
        rig.host.At(mainStart + stopAfterMs + 50'000, [&] { rig.player.StopButtonClick(); });
    } else {
        rig.host.At(mainStart + stopAfterMs, [&] { rig.player.StopButtonClick(); });
    }
    rig.Run();
    QVERIFY(checked);
    // A stop in a practice with no end counts as completed, not cut short.
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
    QCOMPARE(rig.player.LastSummary().meditatedMs, stopAfterMs);
    // The start bell and one every two minutes up to the stop; no end bell, no closing phrase.
    QStringList expected{QStringLiteral("0 Гонг.mp3")};
    // Bowls fall every 120 000 strictly before the stop. At 7 minutes they ring at 120 000, 240
    // 000 and 360 000. At 4 minutes only 120 000 rings, because 240 000 is not below the stop.
    for (quint64 at = 120'000; at < stopAfterMs; at += 120'000)
        expected << QStringLiteral("%1 Чаша.mp3").arg(at);
    QCOMPARE(rig.BellTimes(), expected);
    // Only the quick introduction speaks.
    QCOMPARE(rig.Voice().size(), std::size_t(1));
    const std::vector<Played> background = rig.audio.PlaysUnder(QStringLiteral("/back/"));
    QVERIFY(!background.empty());
    // The background lasts at least until the stop.
    QVERIFY(background.back().end >= mainStart + stopAfterMs);
    // A practice with no end shows no progress, or its last value is 0.
    QVERIFY(rig.host.progress.empty() || rig.host.progress.back().value == 0.0);
    QVERIFY(!rig.audio.AnythingSounds());
    // The power-off countdown never ran.
    QCOMPARE(rig.host.shutdownRuns, 0);
}

void TestBells::theBackgroundGoesOnWithoutStreamEndWakes_data()
{
    QTest::addColumn<bool>("unended");
    QTest::addColumn<TMedTech>("technique");
    // A practice with no end on the silent technique.
    QTest::newRow("no set end, silent technique") << true << TMedTech::mtSilence;
    // The concentration technique with a set end, using 100 s periods.
    QTest::newRow("a long concentration period") << false << TMedTech::mtConcIntervals;
}

// 5 s background files, and an audio layer that never tells of a stream's end: the player
// wakes for each file's change itself, so the background never falls silent.
void TestBells::theBackgroundGoesOnWithoutStreamEndWakes()
{
    QFETCH(bool, unended);
    QFETCH(TMedTech, technique);
    Rig rig;
    rig.technique = technique;
    // The time ends at 2000 + 120 000 = 122 000, so the stop at 112 000 falls before it in both
    // rows.
    rig.minutes = 2;
    rig.plan.unended = unended;
    rig.voices[0].FMedBegsTech8List = NumberedFiles(QStringLiteral("i/silence"), 1);
    rig.voices[0].FMedBegsTechConcAddList = NumberedFiles(QStringLiteral("i/conc"), 1);
    rig.voices[0].FRemindersConcIntTimeList = NumberedFiles(QStringLiteral("i/announce"), 1);
    rig.voices[0].FRemindersConcIntTimeNotBegList = rig.voices[0].FRemindersConcIntTimeList;
    rig.voices[0].FRemindersConcIntEndList = NumberedFiles(QStringLiteral("i/periodend"), 1);
    rig.audio.SetDuration(QStringLiteral("/back/0.mp3"), 5000);
    // Wraps the rig's options lambda. base() keeps every rig setting, and only the period length
    // is added on top.
    rig.host.onUpdateOptions = [&rig, base = rig.host.onUpdateOptions] {
        base();
        rig.options.FConcIntSec = 100;
    };
    // The audio layer sends no stream-end wake, so only the player's own timing can start the next
    // 5 s file.
    rig.host.streamEndsWake = false;
    const quint64 stopAt = 112'000;
    rig.host.At(stopAt, [&] { rig.player.StopButtonClick(); });
    rig.Run();
    const std::vector<Played> background = rig.audio.PlaysUnder(QStringLiteral("/back/"));
    QVERIFY(!background.empty());
    // The background starts together with the introduction.
    QCOMPARE(background.front().start, quint64(0));
    for (std::size_t i = 1; i < background.size(); ++i)
        QCOMPARE(background[i].start, background[i - 1].end);
    QCOMPARE(background.back().end, stopAt);
    QVERIFY(background.back().halted);
    // No message was shown to the user.
    QVERIFY(rig.host.messages.isEmpty());
}

void TestBells::aBellSoundThatIsGone_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expectedBells");
    QTest::addColumn<QString>("message");
    // Only the bowl exists. The gong named for the start and the end is replaced by the first file
    // there is, with a single message.
    QTest::newRow("named bell gone: the first one rings")
        << QStringList{kBowl}
        << Texts({"0 Чаша.mp3", "60000 Чаша.mp3", "120000 Чаша.mp3", "180000 Чаша.mp3"})
        << QStringLiteral(
               "Звук колокольчика не найден: «Гонг.mp3». Вместо него звучит «Чаша.mp3».");
    // No bell files at all: one message, no bells, and the meditation still completes.
    QTest::newRow("no bells at all")
        << QStringList{} << QStringList{}
        << QStringLiteral("Звуки колокольчиков не найдены: медитация пройдёт без них.");
}

void TestBells::aBellSoundThatIsGone()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expectedBells);
    QFETCH(QString, message);
    Rig rig;
    rig.plan = AllBells(TBellInterval::Every);
    rig.plan.everyMin = 1;
    rig.bellFiles = files;
    rig.Run();
    // Exactly one message, shown once.
    QCOMPARE(rig.host.messages, QStringList{message});
    QCOMPARE(rig.BellTimes(), expectedBells);
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
}

void TestBells::aStopSilencesTheBellAndTheEndLetsItRingOut()
{
    Rig stopped;
    stopped.plan = AllBells(TBellInterval::None);
    // A stop 1 s into the meditation time cuts the start gong, which began at 2000.
    stopped.host.At(2000 + 1000, [&] { stopped.player.StopButtonClick(); });
    stopped.Run();
    QCOMPARE(stopped.Bells().size(), std::size_t(1));
    QVERIFY(stopped.Bells().front().halted);
    // The cut bell ends at the moment of the stop.
    QCOMPARE(stopped.Bells().front().end, quint64(3000));

    // The closing phrase lasts 2 s, the end bell 6 s: the meditation waits for the bell.
    Rig ended;
    ended.plan = AllBells(TBellInterval::None);
    // With no stop, the end gong plays its full 6 s and the clock reaches its end.
    ended.Run();
    const Played endBell = ended.Bells().back();
    QVERIFY(!endBell.halted);
    QCOMPARE(endBell.end, endBell.start + kBellMs);
    QVERIFY(ended.clock >= endBell.end);
    // The finished bell's stream was freed.
    QVERIFY(ended.audio.UnfreedUnder(QStringLiteral("/bells/")).isEmpty());
}

void TestBells::theClosingPhraseWaitsForTheEndBell_data()
{
    QTest::addColumn<quint64>("pauseInBellMs");
    QTest::addColumn<quint64>("stopInBellMs");
    // The plain case: the end gong rings for 6 s, then the closing phrase.
    QTest::newRow("the bell dies away, then the phrase") << quint64(0) << quint64(0);
    // A 20 s pause that begins 1 s into the end bell.
    QTest::newRow("a pause in the bell holds the phrase too") << quint64(20'000) << quint64(0);
    // A stop 3 s into the end bell.
    QTest::newRow("a stop in the bell: no closing phrase") << quint64(0) << quint64(3000);
}

void TestBells::theClosingPhraseWaitsForTheEndBell()
{
    QFETCH(quint64, pauseInBellMs);
    QFETCH(quint64, stopInBellMs);
    Rig rig;
    rig.plan = AllBells(TBellInterval::None);
    // The quick introduction (2000) plus three minutes gives 182 000.
    const quint64 endBellAt = 2000 + 180'000;
    if (pauseInBellMs > 0) {
        rig.host.At(endBellAt + 1000, [&] { rig.player.PauseButtonClick(); });
        rig.host.At(endBellAt + 1000 + pauseInBellMs, [&] { rig.player.PauseButtonClick(); });
    }
    if (stopInBellMs > 0)
        rig.host.At(endBellAt + stopInBellMs, [&] { rig.player.StopButtonClick(); });
    rig.Run();
    const Played endBell = rig.Bells().back();
    QCOMPARE(endBell.start, endBellAt);
    if (stopInBellMs > 0) {
        QVERIFY(endBell.halted);
        QCOMPARE(endBell.end, endBellAt + stopInBellMs);
        // The only phrase is the quick introduction. The stop cancelled the closing phrase.
        QCOMPARE(rig.Voice().size(), std::size_t(1));
        // The time was whole: the stop only cut the bell.
        QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
        return;
    }
    // The end bell's pause holds it: 182 000 + 6000 + 20 000 in the pause row, 188 000 without.
    QCOMPARE(endBell.end, endBellAt + kBellMs + pauseInBellMs);
    const Played closing = rig.Voice().back();
    QVERIFY(closing.file.startsWith(QLatin1String("/i/end/")));
    QCOMPARE(closing.start, endBell.end);
    // The pause inside the end bell is not counted as meditated.
    QCOMPARE(rig.player.LastSummary().meditatedMs, quint64(180'020));
}

void TestBells::aSilentTimerWithNoVoice_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<bool>("voiceless");
    QTest::addColumn<int>("phrases");
    // A voiceless silent timer speaks nothing, neither the introduction nor the closing phrase.
    QTest::newRow("silence, no voice") << TMedTech::mtSilence << true << 0;
    // With the voice kept, the quick introduction and the closing phrase make 2.
    QTest::newRow("silence, the voice as before") << TMedTech::mtSilence << false << 2;
    // The choice is the silent timer's: a guided technique keeps its voice.
    QTest::newRow("each breath keeps its voice") << TMedTech::mtEachBreathReminds << true << 62;
}

void TestBells::aSilentTimerWithNoVoice()
{
    QFETCH(TMedTech, technique);
    QFETCH(bool, voiceless);
    QFETCH(int, phrases);
    Rig rig;
    rig.technique = technique;
    rig.plan = AllBells(TBellInterval::Every);
    rig.plan.voiceless = voiceless;
    rig.Run();
    QCOMPARE(int(rig.Voice().size()), phrases);
    QCOMPARE(rig.BellTimes(),
             Texts({"0 Гонг.mp3", "60000 Чаша.mp3", "120000 Чаша.mp3", "180000 Гонг.mp3"}));
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
    // At least the whole 180 000. The pass after the end may add to it.
    QVERIFY(rig.player.LastSummary().meditatedMs >= 180'000);
    QVERIFY(rig.host.messages.isEmpty());
    // The end bell rings out and the background dies away after it.
    const Played endBell = rig.Bells().back();
    QVERIFY(!endBell.halted);
    // The background lasts until the end bell has finished or longer.
    QVERIFY(rig.audio.PlaysUnder(QStringLiteral("/back/")).back().end >= endBell.end);
}

// The end of the time falls inside the second 100 s period: the end bell waits for the
// period's end, and the closing phrase for the bell.
void TestBells::theConcentrationEndBellRingsAsTheLastPeriodEnds()
{
    Rig rig;
    rig.technique = TMedTech::mtConcIntervals;
    rig.plan = AllBells(TBellInterval::None);
    // Lists for the period announcements and period ends, so those phrases can be found under
    // "/i/announce/" and "/i/periodend/".
    rig.voices[0].FRemindersConcIntTimeList = NumberedFiles(QStringLiteral("i/announce"), 1);
    rig.voices[0].FRemindersConcIntTimeNotBegList = rig.voices[0].FRemindersConcIntTimeList;
    rig.voices[0].FRemindersConcIntEndList = NumberedFiles(QStringLiteral("i/periodend"), 1);
    // 100 s concentration periods. The 180 s time ends inside the second period, which runs from
    // 100 s to 200 s.
    rig.host.onUpdateOptions = [&rig, base = rig.host.onUpdateOptions] {
        base();
        rig.options.FConcIntSec = 100;
        rig.options.FRemIntTech1Sec = 10;
    };
    rig.Run();
    const std::vector<Played> periodEnds = rig.audio.PlaysUnder(QStringLiteral("/i/periodend/"));
    // Two period ends: the first after 100 s, the second after the time is already over.
    QCOMPARE(periodEnds.size(), std::size_t(2));
    const quint64 lastPeriodEnd = periodEnds.back().start;
    QVERIFY(lastPeriodEnd > rig.MainStart() + 180'000);
    const Played endBell = rig.Bells().back();
    // The end bell waits and rings at the same moment as the last period's end.
    QCOMPARE(endBell.start, lastPeriodEnd);
    QVERIFY(!endBell.halted);
    const Played closing = rig.Voice().back();
    QVERIFY(closing.file.startsWith(QLatin1String("/i/end/")));
    QCOMPARE(closing.start, endBell.end);
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestBells)
#include "tst_bells.moc"
