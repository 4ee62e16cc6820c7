/*
 * Tests TMeditationPlan on its own, with no audio: which phrase file is chosen, the introduction
 * and closing for each technique, when each technique's next phrase falls due, the 20 ms pass grid
 * and when the time counts as over, progress reports, concentration announcements, and the length
 * taken from bell parts. ScriptedDice stands in for chance with queues of given values and counts
 * every draw, so a test can assert exactly how many draws the plan made. Most tests call
 * BeginIntroduction, IntroductionEnded, BeginTimedPart and BeginPasses in that order before asking
 * for steps. The pass loops then alternate NextPassWithWork, PassRun and ProgressToShow.
 */
#include "player/MeditationPlan.h"
#include "player/ProgressFormat.h"

#include <QTest>
#include <cmath>
#include <deque>
#include <optional>

namespace {

// Dice that give the values a case needs, and count what was drawn; a draw nobody gave a
// value for is a fault of the plan.
class ScriptedDice final : public TPlanDice
{
public:
    // The queues are consumed from the front. drawn counts every draw, so a test can assert that
    // the plan drew none, one or two.
    std::deque<qint32> ints;
    std::deque<double> reals;
    int drawn = 0;

    // The range is not checked. Each test supplies values that fit the draw it expects.
    qint32 RandomInt(qint32 range) override
    {
        ++drawn;
        // qFatal ends the test process, so an unexpected draw fails at once instead of yielding an
        // arbitrary value.
        if (ints.empty())
            qFatal("The plan drew an integer in [0, %d) nobody gave", range);
        const qint32 value = ints.front();
        ints.pop_front();
        return value;
    }
    double RandomReal() override
    {
        ++drawn;
        if (reals.empty())
            qFatal("The plan drew a real nobody gave");
        const double value = reals.front();
        reals.pop_front();
        return value;
    }
};

// Fixed intervals for every test: technique 1 every 30 s, technique 3 every 4000 ms, technique 6
// every 10 s, concentration periods of 60 s. The length defaults to 10 minutes.
TOptionsData Options(TMedTech technique, qint32 minutes = 10)
{
    TOptionsData options;
    options.FMedTechnique = technique;
    options.FMedLenMin = minutes;
    options.FRemIntTech1Sec = 30;
    options.FRemIntTech3MSec = 4000;
    options.FRemIntTech6MSec = 10'000;
    options.FConcIntSec = 60;
    return options;
}

// Turns the phase ids into ints, so QCOMPARE can compare them as a QList<int>.
QList<int> Phases(const std::vector<TPhaseId> &phases)
{
    QList<int> ids;
    for (TPhaseId phase : phases)
        ids << int(phase);
    return ids;
}

} // namespace

// Lets QTest data rows carry these enums.
Q_DECLARE_METATYPE(TMedTech)
Q_DECLARE_METATYPE(TPhaseId)

class TestMeditationPlan : public QObject
{
    Q_OBJECT

private slots:
    void choosesAPhraseFile_data();
    void choosesAPhraseFile();
    void introductionAndClosingByTechnique_data();
    void introductionAndClosingByTechnique();
    void silentTimerWithoutVoiceHasNoPhrases();
    void timedTechniquesCountFromASecondAfterTheIntroduction_data();
    void timedTechniquesCountFromASecondAfterTheIntroduction();
    void breathPhrasesAlternateAtTheirInterval();
    void bodyPartsGoRoundTheList();
    void randomBodyPartsRunSeventeenFromADrawnPlaceThenARemind();
    void randomReminderFallsOnTheDrawnPass_data();
    void randomReminderFallsOnTheDrawnPass();
    void timeIsOverOnTheFirstPassAfterIt_data();
    void timeIsOverOnTheFirstPassAfterIt();
    void unendedPartPlansAnHourAheadAndShowsNoProgress();
    void concentrationAnnouncementDrawsOnlyAfterTheFirstPeriod();
    void progressIsToldOnlyWhenItShowsDifferently();
    void lengthFollowsTheBellParts();
};

// An index of -1 asks for a draw, and drawn is the die value to supply. -1 in drawn means no die
// is supplied.
void TestMeditationPlan::choosesAPhraseFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("noList");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<QString>("chosen");
    const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("named") << three << false << 1 << -1 << QStringLiteral("b");
    QTest::newRow("drawn") << three << false << -1 << 2 << QStringLiteral("c");
    // Index 3 is past three files, so nothing is chosen.
    QTest::newRow("index past the end") << three << false << 3 << -1 << QString();
    QTest::newRow("negative index") << three << false << -2 << -1 << QString();
    // An empty list with a draw asked gives nothing, and the test expects no die to be taken.
    QTest::newRow("empty list") << QStringList() << false << -1 << -1 << QString();
    // A null list pointer gives nothing.
    QTest::newRow("no list") << QStringList() << true << 0 << -1 << QString();
}

// Only a draw from a list with something in it takes a die.
void TestMeditationPlan::choosesAPhraseFile()
{
    QFETCH(QStringList, files);
    QFETCH(bool, noList);
    QFETCH(int, index);
    QFETCH(int, drawn);
    QFETCH(QString, chosen);
    ScriptedDice dice;
    // A value is queued only when a draw is expected. Any other draw aborts through qFatal.
    if (drawn >= 0)
        dice.ints = {drawn};
    const std::optional<QString> result =
        TMeditationPlan::ChoosePhrase(noList ? nullptr : &files, index, dice);
    QCOMPARE(result.value_or(QString()), chosen);
    // An empty expected string means the result must hold no value at all.
    QCOMPARE(result.has_value(), !chosen.isEmpty());
    // Exactly one draw when a die was given, none otherwise.
    QCOMPARE(dice.drawn, drawn >= 0 ? 1 : 0);
}

void TestMeditationPlan::introductionAndClosingByTechnique_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<QList<int>>("introduction");
    QTest::addColumn<TPhaseId>("closing");
    using P = TPhaseId;
    QTest::newRow("silence") << TMedTech::mtSilence << QList<int>{int(P::pimedbegtechsil)}
                             << P::pimedend;
    QTest::newRow("thoughts") << TMedTech::mtThoughtsReminds
                              << QList<int>{int(P::pimedbegtechthrem)} << P::pimedend;
    QTest::newRow("breath") << TMedTech::mtBreathReminds << QList<int>{int(P::pimedbegtechbrrem)}
                            << P::pimedend;
    // Concentration opens with the silence introduction plus its own extra text.
    QTest::newRow("concentration")
        << TMedTech::mtConcIntervals
        << QList<int>{int(P::pimedbegtechsil), int(P::piMedPrepTechConcAddText)} << P::pimedend;
    QTest::newRow("each breath") << TMedTech::mtEachBreathReminds
                                 << QList<int>{int(P::pimedbegtecheachbr)} << P::pimedend;
    QTest::newRow("counting up") << TMedTech::mtIncreasingBreathCount
                                 << QList<int>{int(P::pimedbegtechincbrco)} << P::pimedend;
    QTest::newRow("counting down") << TMedTech::mtLoweringBreathCount
                                   << QList<int>{int(P::pimedbegtechlowbrco)} << P::pimedend;
    // Both body-part techniques close with a different phrase from the rest.
    QTest::newRow("body parts") << TMedTech::mtBodyPartsEnum
                                << QList<int>{int(P::pimedbegtechbodpar)} << P::pimedendofrel;
    QTest::newRow("random body parts")
        << TMedTech::mtRandomBodyPartsEnum << QList<int>{int(P::pimedbegtechranbodpar)}
        << P::pimedendofrel;
}

// "Не проигрывать вступление" always gives the quick one.
void TestMeditationPlan::introductionAndClosingByTechnique()
{
    QFETCH(TMedTech, technique);
    QFETCH(QList<int>, introduction);
    QFETCH(TPhaseId, closing);
    const TMeditationPlan plan(Options(technique), nullptr);
    // false asks for the technique's full introduction, true for the quick one, whatever the
    // technique.
    QCOMPARE(Phases(plan.IntroductionPhrases(technique, false)), introduction);
    QCOMPARE(Phases(plan.IntroductionPhrases(technique, true)),
             QList<int>{int(TPhaseId::pimedbegtechquick)});
    QCOMPARE(TMeditationPlan::ClosingPhrase(technique), closing);
}

// Only silence can be voiceless: a technique that speaks keeps its voice.
void TestMeditationPlan::silentTimerWithoutVoiceHasNoPhrases()
{
    TBellPlan bells;
    bells.voiceless = true;
    const TMeditationPlan silent(Options(TMedTech::mtSilence), &bells);
    QVERIFY(silent.Voiceless());
    // A voiceless silent plan has no introduction, quick or full.
    QVERIFY(silent.IntroductionPhrases(TMedTech::mtSilence, false).empty());
    QVERIFY(silent.IntroductionPhrases(TMedTech::mtSilence, true).empty());
    // The same bell plan on a speaking technique does not make it voiceless.
    const TMeditationPlan speaking(Options(TMedTech::mtThoughtsReminds), &bells);
    QVERIFY(!speaking.Voiceless());
}

void TestMeditationPlan::timedTechniquesCountFromASecondAfterTheIntroduction_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<bool>("quick");
    QTest::addColumn<quint64>("firstDueAt");
    // The introduction ends at 5 s; body parts every 10 s count from 6 s: due after 16 s.
    QTest::newRow("body parts") << TMedTech::mtBodyPartsEnum << false << quint64(16'001);
    // Same figures as body parts: a 10 s interval counted from 6 s.
    QTest::newRow("random body parts")
        << TMedTech::mtRandomBodyPartsEnum << false << quint64(16'001);
    // Without the full introduction nothing marks it: due at once.
    QTest::newRow("body parts, quick") << TMedTech::mtBodyPartsEnum << true << quint64(5000);
    // Each breath is not one of them: due at once.
    QTest::newRow("each breath") << TMedTech::mtEachBreathReminds << false << quint64(5000);
}

void TestMeditationPlan::timedTechniquesCountFromASecondAfterTheIntroduction()
{
    QFETCH(TMedTech, technique);
    QFETCH(bool, quick);
    QFETCH(quint64, firstDueAt);
    // One integer for the random body-part technique's first place. Other techniques leave it
    // unused.
    TMeditationPlan plan(Options(technique), nullptr);
    ScriptedDice dice;
    dice.ints = {0};
    plan.BeginIntroduction();
    plan.IntroductionEnded(technique, quick, 5000);
    plan.BeginTimedPart(5000);
    // One millisecond before the due moment, the step gives nothing.
    if (firstDueAt > 5000)
        QCOMPARE(plan.TechniqueStep(technique, 0, firstDueAt - 1, 4, dice), std::nullopt);
    QVERIFY(plan.TechniqueStep(technique, 0, firstDueAt, 4, dice).has_value());
}

// Inhale first, then exhale, in turn; the next is due only once the interval from the start
// of the last one has passed.
void TestMeditationPlan::breathPhrasesAlternateAtTheirInterval()
{
    TMeditationPlan plan(Options(TMedTech::mtEachBreathReminds), nullptr);
    ScriptedDice dice;
    plan.BeginIntroduction();
    plan.BeginTimedPart(0);
    const auto step = [&](quint64 now) {
        return plan.TechniqueStep(TMedTech::mtEachBreathReminds, 0, now, 0, dice);
    };
    // The first step gives inhale. At 4100 the 4000 ms since 100 has not been exceeded. At 4101
    // exhale follows. At 8102 (4001 ms later) inhale follows again.
    QCOMPARE(step(100), std::optional(TPhraseChoice{TPhaseId::pireminhal}));
    QCOMPARE(step(4100), std::nullopt);
    QCOMPARE(step(4101), std::optional(TPhraseChoice{TPhaseId::piremexhal}));
    QCOMPARE(step(8102), std::optional(TPhraseChoice{TPhaseId::pireminhal}));
    // Breath phrases never draw.
    QCOMPARE(dice.drawn, 0);
}

void TestMeditationPlan::bodyPartsGoRoundTheList()
{
    TMeditationPlan plan(Options(TMedTech::mtBodyPartsEnum), nullptr);
    ScriptedDice dice;
    plan.BeginIntroduction();
    QList<int> parts;
    // Steps 10 001 ms apart each pass the 10 s interval. With 3 parts the index wraps 0, 1, 2, 0,
    // and so on.
    for (quint64 i = 0; i < 7; ++i) {
        const auto phrase =
            plan.TechniqueStep(TMedTech::mtBodyPartsEnum, 0, 1 + i * 10'001, 3, dice);
        QVERIFY(phrase && phrase->phase == TPhaseId::piremtech6);
        parts << phrase->index;
    }
    QCOMPARE(parts, (QList<int>{0, 1, 2, 0, 1, 2, 0}));
    QCOMPARE(dice.drawn, 0);
}

void TestMeditationPlan::randomBodyPartsRunSeventeenFromADrawnPlaceThenARemind()
{
    TMeditationPlan plan(Options(TMedTech::mtRandomBodyPartsEnum), nullptr);
    ScriptedDice dice;
    // The first run starts at place 5, the second at place 1.
    dice.ints = {5, 1};
    plan.BeginIntroduction();
    // Indices wrap at 20: the run goes 5 to 19, then 0 and 1, which makes 17 phrases.
    const qint32 count = 20;
    std::vector<TPhraseChoice> phrases;
    for (quint64 i = 0; i < 19; ++i) {
        const auto phrase =
            plan.TechniqueStep(TMedTech::mtRandomBodyPartsEnum, 0, 1 + i * 10'001, count, dice);
        QVERIFY(phrase);
        phrases.push_back(*phrase);
    }
    for (int i = 0; i < 17; ++i)
        QCOMPARE(phrases[std::size_t(i)], (TPhraseChoice{TPhaseId::piremtech6, (5 + i) % count}));
    // The 18th phrase is a reminder instead of a body part.
    QCOMPARE(phrases[17].phase, TPhaseId::pireminder);
    // The next run starts from a place drawn again.
    QCOMPARE(phrases[18], (TPhraseChoice{TPhaseId::piremtech6, 1}));
    // One draw per run and none for the reminder.
    QCOMPARE(dice.drawn, 2);
}

void TestMeditationPlan::randomReminderFallsOnTheDrawnPass_data()
{
    QTest::addColumn<double>("uniform");
    QTest::addColumn<quint64>("pass");
    // 30 s on average: a chance of 1/1500 on each 20 ms pass.
    QTest::newRow("at once") << 0.0 << quint64(1);
    // The chance per pass is 20 ms divided by the 30 s average.
    const double p = 20.0 / 30'000.0;
    // The geometric draw: the first pass on which a trial with chance p succeeds.
    QTest::newRow("half way") << 0.5 << quint64(std::floor(std::log1p(-0.5) / std::log1p(-p)) + 1);
    QTest::newRow("late") << 0.99 << quint64(std::floor(std::log1p(-0.99) / std::log1p(-p)) + 1);
}

void TestMeditationPlan::randomReminderFallsOnTheDrawnPass()
{
    QFETCH(double, uniform);
    QFETCH(quint64, pass);
    // 600 minutes keeps the time from ending while the loop walks up to the drawn pass.
    TMeditationPlan plan(Options(TMedTech::mtThoughtsReminds, 600), nullptr);
    ScriptedDice dice;
    // Only one real is queued. The test asserts a single draw for the whole walk.
    dice.reals = {uniform};
    plan.BeginIntroduction();
    plan.BeginTimedPart(0);
    plan.BeginPasses(0);
    (void)plan.ProgressToShow(0);
    // The progress wakes the loop too; the reminder keeps its drawn pass meanwhile.
    quint64 next = 0;
    // Each pass with work before the drawn one must not give a reminder. PassRun and
    // ProgressToShow mark that pass's work as done, so the next call moves on.
    while ((next = plan.NextPassWithWork(plan.PassTime(next), TMedTech::mtThoughtsReminds, dice)) <
           pass) {
        QCOMPARE(
            plan.TechniqueStep(TMedTech::mtThoughtsReminds, next, plan.PassTime(next), 0, dice),
            std::nullopt);
        plan.PassRun(next);
        (void)plan.ProgressToShow(plan.PassTime(next));
    }
    // The loop stops exactly on the drawn pass, and only then does the reminder come.
    QCOMPARE(next, pass);
    QCOMPARE(plan.TechniqueStep(TMedTech::mtThoughtsReminds, next, plan.PassTime(next), 0, dice),
             std::optional(TPhraseChoice{TPhaseId::pireminder}));
    QCOMPARE(dice.drawn, 1);
}

void TestMeditationPlan::timeIsOverOnTheFirstPassAfterIt_data()
{
    QTest::addColumn<quint64>("waitBegins");
    QTest::addColumn<quint64>("noticedAt");
    // One minute from 1000: the time ends at 61 000.
    QTest::newRow("on the grid") << quint64(1000) << quint64(61'020);
    // Off the grid, 1007 + 60 000 passes = 61 007, already past 61 000.
    QTest::newRow("off the grid") << quint64(1007) << quint64(61'007);
    // From 60 990, the next pass is 61 010.
    QTest::newRow("a round before the end") << quint64(60'990) << quint64(61'010);
    // A wait that begins after the end notices it at once.
    QTest::newRow("after the end") << quint64(70'000) << quint64(70'000);
}

void TestMeditationPlan::timeIsOverOnTheFirstPassAfterIt()
{
    QFETCH(quint64, waitBegins);
    QFETCH(quint64, noticedAt);
    TMeditationPlan plan(Options(TMedTech::mtSilence, 1), nullptr);
    plan.BeginTimedPart(1000);
    QCOMPARE(plan.TimeOverNoticedAt(waitBegins), noticedAt);
    // The time is over only strictly after 61 000.
    QVERIFY(!plan.TimeOver(61'000));
    QVERIFY(plan.TimeOver(61'001));

    // The pass grid: the main part's last pass is the first one after the time.
    ScriptedDice dice;
    plan.BeginPasses(1000);
    plan.PassRun(plan.NextPassWithWork(1000, TMedTech::mtSilence, dice));
    (void)plan.ProgressToShow(1020);
    quint64 pass = 0;
    // Walks the grid from 1020, consuming each pass's work, until TimeOver holds.
    for (quint64 now = 1020; !plan.TimeOver(now); now = plan.PassTime(pass)) {
        pass = plan.NextPassWithWork(now, TMedTech::mtSilence, dice);
        plan.PassRun(pass);
        (void)plan.ProgressToShow(plan.PassTime(pass));
    }
    // The main part's last pass lands at 61 020.
    QCOMPARE(plan.PassTime(pass), quint64(61'020));
}

void TestMeditationPlan::unendedPartPlansAnHourAheadAndShowsNoProgress()
{
    TBellPlan bells;
    bells.unended = true;
    TMeditationPlan plan(Options(TMedTech::mtSilence, 1), &bells);
    ScriptedDice dice;
    plan.BeginTimedPart(0);
    plan.BeginPasses(0);
    QVERIFY(plan.Unended());
    // A plan with no end reports no progress.
    QCOMPARE(plan.ProgressToShow(5000), std::nullopt);
    // With no end, the next pass with work is one hour plus one pass ahead.
    QCOMPARE(plan.PassTime(plan.NextPassWithWork(0, TMedTech::mtSilence, dice)),
             quint64(3'600'000 + TMeditationPlan::kPassMs));
    // Even 100 hours is not over.
    QVERIFY(!plan.TimeOver(100ULL * 3'600'000));
}

void TestMeditationPlan::concentrationAnnouncementDrawsOnlyAfterTheFirstPeriod()
{
    TMeditationPlan plan(Options(TMedTech::mtConcIntervals), nullptr);
    ScriptedDice dice;
    plan.BeginTimedPart(0);
    // Before any period has ended, the announcement is the plain one and takes no die.
    QCOMPARE(plan.ConcentrationAnnouncement(dice), TPhaseId::piConcIntTime);
    QCOMPARE(dice.drawn, 0);
    plan.ConcentrationPeriodEnded();
    // 0.49 gives piConcIntTime and 0.5 gives piConcIntTimeNotBeg, so only values below 0.5 pick
    // the first.
    dice.reals = {0.49, 0.5};
    QCOMPARE(plan.ConcentrationAnnouncement(dice), TPhaseId::piConcIntTime);
    QCOMPARE(plan.ConcentrationAnnouncement(dice), TPhaseId::piConcIntTimeNotBeg);
    QCOMPARE(plan.ConcentrationPeriodMs(), quint64(60'000));
    QCOMPARE(plan.ConcentrationRestMs(), quint64(30'000));
    // A new timed part starts with a period that begins.
    plan.BeginTimedPart(0);
    QCOMPARE(plan.ConcentrationAnnouncement(dice), TPhaseId::piConcIntTime);
    // Only the two reals queued after the first period were drawn.
    QCOMPARE(dice.drawn, 2);
}

void TestMeditationPlan::progressIsToldOnlyWhenItShowsDifferently()
{
    TMeditationPlan plan(Options(TMedTech::mtSilence, 10), nullptr);
    plan.BeginTimedPart(1000);
    // The first report is 0.0.
    QCOMPARE(plan.ProgressToShow(1000), std::optional(0.0));
    // At 1500 the shown value would not change, so nothing is reported.
    QCOMPARE(plan.ProgressToShow(1500), std::nullopt);
    // NextProgressChangeMs gives the offset at which the shown value next changes. One ms earlier
    // nothing is reported.
    const quint64 change = 1000 + NextProgressChangeMs(0, 600'000);
    QCOMPARE(plan.ProgressToShow(change - 1), std::nullopt);
    QVERIFY(plan.ProgressToShow(change).has_value());
    // The end of the ten minutes reports 1.0.
    QCOMPARE(plan.ProgressToShow(1000 + 600'000), std::optional(1.0));
}

void TestMeditationPlan::lengthFollowsTheBellParts()
{
    TBellPlan bells;
    bells.interval = TBellInterval::Segments;
    // Parts of 3 and 4 minutes give 7 minutes and override the 20 in the options.
    bells.segmentsMin = {3, 4};
    QCOMPARE(TMeditationPlan(Options(TMedTech::mtSilence, 20), &bells).LengthMs(),
             quint64(7 * 60'000));
    QCOMPARE(TMeditationPlan(Options(TMedTech::mtSilence, 20), nullptr).LengthMs(),
             quint64(20 * 60'000));
    // A length of 0 minutes gives one minute.
    QCOMPARE(TMeditationPlan(Options(TMedTech::mtSilence, 0), nullptr).LengthMs(), quint64(60'000));
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestMeditationPlan)
#include "tst_meditationplan.moc"
