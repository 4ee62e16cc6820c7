// The line under a practice's name: its technique, the length it really runs, its background
// and where its bells ring.
#include "settings/PracticeSummary.h"

#include <QTest>

namespace {

// Builds the base practice every row starts from: breath reminders, 12 minutes, background on with
// file 1 named "Ливень". Each row then changes only what it tests, so a difference in the expected
// text points to that one change.
TPractice Breath()
{
    TPractice practice;
    practice.name = QStringLiteral("Утро");
    practice.options.FMedTechnique = TMedTech::mtBreathReminds;
    practice.options.FMedLenMin = 12;
    practice.options.FPlaySound = true;
    practice.options.FBackSoundFileNum = 1;
    practice.backSoundName = QStringLiteral("Ливень");
    return practice;
}

} // namespace

// These declarations let QTest data columns carry a TPractice and an optional bell plan, as the
// columns in summary_data() require.
Q_DECLARE_METATYPE(TPractice)
Q_DECLARE_METATYPE(std::optional<TBellPlan>)

class TestPracticeSummary : public QObject
{
    Q_OBJECT

private slots:
    void summary_data()
    {
        QTest::addColumn<TPractice>("practice");
        // An empty optional means the bells are not known and adds nothing after the background. A
        // present but default plan adds "без колокольчиков" instead.
        QTest::addColumn<std::optional<TBellPlan>>("bells");
        QTest::addColumn<QString>("expected");

        const QString breath = QStringLiteral("Медитация с напоминаниями о наблюдении за дыханием");
        QTest::newRow("bells not known") << Breath() << std::optional<TBellPlan>()
                                         << breath + QStringLiteral(" · 12 мин · Ливень");
        QTest::newRow("no bells") << Breath() << std::optional(TBellPlan())
                                  << breath +
                                         QStringLiteral(" · 12 мин · Ливень · без колокольчиков");

        TBellPlan every;
        every.startBell = true;
        every.interval = TBellInterval::Every;
        every.everyMin = 5;
        every.endBell = true;
        QTest::newRow("start, every 5, end")
            << Breath() << std::optional(every)
            << breath + QStringLiteral(
                            " · 12 мин · Ливень · колокольчики: в начале, каждые 5 мин, в конце");

        // With Segments the parts set the length: 25+5+25 = 55 minutes replaces FMedLenMin of 12.
        // With FPlaySound false the background reads "без фона" even though backSoundName is still
        // set.
        TBellPlan parts;
        parts.interval = TBellInterval::Segments;
        parts.segmentsMin = {25, 5, 25};
        TPractice silent = Breath();
        silent.options.FMedTechnique = TMedTech::mtSilence;
        silent.options.FPlaySound = false;
        QTest::newRow("the parts set the length, the background is off")
            << silent << std::optional(parts)
            << QStringLiteral(
                   "Просто тишина · 55 мин · без фона · колокольчики: между частями 25,5,25");

        // Copied from every, so startBell and endBell stay true. unended still drops the end bell
        // and replaces the minutes with "без ограничения по времени". File number 0 gives "без
        // фона" although FPlaySound stays true.
        TBellPlan open = every;
        open.interval = TBellInterval::Random;
        open.randomMinMin = 3;
        open.randomMaxMin = 8;
        open.unended = true;
        TPractice noBackground = Breath();
        noBackground.options.FBackSoundFileNum = 0;
        QTest::newRow("no set end rings no end bell; \"(Без звука)\" is no background")
            << noBackground << std::optional(open)
            << breath + QStringLiteral(" · без ограничения по времени · без фона · колокольчики: в "
                                       "начале, случайно, 3–8 мин");

        TPractice unknown = Breath();
        // 200 names no enumerator, and the expected text is the one mtSilence gives.
        unknown.options.FMedTechnique = TMedTech(200);
        QTest::newRow("an unknown technique plays as silence")
            << unknown << std::optional<TBellPlan>()
            << QStringLiteral("Просто тишина · 12 мин · Ливень");
    }

    void summary()
    {
        QFETCH(TPractice, practice);
        QFETCH(std::optional<TBellPlan>, bells);
        QFETCH(QString, expected);
        // &*bells points into the fetched optional, which lives until the end of this function and
        // so outlives the call.
        QCOMPARE(PracticeSummary(practice, bells ? &*bells : nullptr), expected);
    }
};

QTEST_APPLESS_MAIN(TestPracticeSummary)
#include "tst_practicesummary.moc"
