/*
 * Checks the technique and instructor tables kept in InstructorsInfo: display names, which
 * instructor offers which technique, and the two mappings between a technique and its index in an
 * instructor's list. The mappings must invert each other for every offered technique, while
 * unknown values fall back to silence. initTestCase fills InstructorsInfo once before any test
 * reads it.
 */
#include "voices/Techniques.h"

#include <QTest>

using enum TMedTech;

class TestTechniques : public QObject
{
    Q_OBJECT

private slots:
    // Every test below reads the shared InstructorsInfo, so it must be filled first.
    void initTestCase() { InstructorsInfo.Init(); }

    void displayNames()
    {
        QCOMPARE(MedTechName(mtSilence), QStringLiteral("Просто тишина"));
        QCOMPARE(MedTechName(mtRandomBodyPartsEnum),
                 QStringLiteral("\"Перемешанное\" перечисление частей тела"));
        QCOMPARE(MedInstructorName(0), QStringLiteral("Мужской (Острель)"));
        QCOMPARE(MedInstructorName(1), QStringLiteral("Женский (Марвейн)"));
        for (int t = 0; t < kTechCount; ++t)
            QVERIFY(!MedTechName(static_cast<TMedTech>(t)).isEmpty());
    }

    void availability()
    {
        for (int t = 0; t < kTechCount; ++t) {
            QVERIFY(InstructorsInfo.IsAvailable(0, static_cast<TMedTech>(t)));
            // Instructor 1 offers only techniques 0 and 1.
            QCOMPARE(InstructorsInfo.IsAvailable(1, static_cast<TMedTech>(t)), t <= 1);
        }
        // 9 is one past the nine techniques, so no instructor offers it.
        QVERIFY(!InstructorsInfo.IsAvailable(0, static_cast<TMedTech>(9)));
    }

    void listIndexForTech_data()
    {
        QTest::addColumn<int>("instructor");
        QTest::addColumn<int>("tech");
        QTest::addColumn<int>("index");
        for (int tech = 0; tech < kTechCount; ++tech) {
            QTest::addRow("0, tech %d", tech) << 0 << tech << tech;
            // For instructor 1, every technique but silence maps to list index 1, including the
            // ones she does not offer.
            QTest::addRow("1, tech %d", tech) << 1 << tech << (tech == 0 ? 0 : 1);
        }
        // A value outside the enum is treated as silence and maps to index 0.
        QTest::newRow("unknown technique counts as silence") << 0 << 200 << 0;
    }

    void listIndexForTech()
    {
        QFETCH(int, instructor);
        QFETCH(int, tech);
        QFETCH(int, index);
        QCOMPARE(InstructorsInfo.GetListIndexForTech(instructor, static_cast<TMedTech>(tech)),
                 index);
    }

    void techForListIndex_data()
    {
        QTest::addColumn<int>("instructor");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("tech");
        // Instructor 0 offers all nine: index i is technique i; anything else is silence.
        for (int index = -1; index <= 9; ++index)
            QTest::addRow("0, %d", index)
                << 0 << index << (index >= 0 && index < kTechCount ? index : 0);
        // Instructor 1 offers silence and the thoughts reminders only.
        for (int index = -1; index <= 9; ++index)
            QTest::addRow("1, %d", index)
                << 1 << index << (index == 1 ? int(mtThoughtsReminds) : int(mtSilence));
    }

    void techForListIndex()
    {
        QFETCH(int, instructor);
        QFETCH(int, index);
        QFETCH(int, tech);
        QCOMPARE(int(InstructorsInfo.GetTechForListIndex(instructor, index)), tech);
    }

    // Only offered techniques are checked. For instructor 1, the unoffered ones all map to index 1
    // and so cannot come back.
    void mappingsAreInverseForAvailableTechniques()
    {
        for (TMedInstructor i = 0; i < kInstructorCount; ++i)
            for (int t = 0; t < kTechCount; ++t) {
                const auto tech = static_cast<TMedTech>(t);
                if (InstructorsInfo.IsAvailable(i, tech))
                    QCOMPARE(InstructorsInfo.GetTechForListIndex(
                                 i, InstructorsInfo.GetListIndexForTech(i, tech)),
                             tech);
            }
    }
};

QTEST_GUILESS_MAIN(TestTechniques)
#include "tst_techniques.moc"
