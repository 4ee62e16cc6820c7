// The journal row of a meditation: the names chosen when Start was pressed, then how it
// ended and for how long.
#include "app/MeditationRecord.h"
#include "voices/Techniques.h"

#include <QTest>

class TestMeditationRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstructorsInfo.Init(); }

    void namesOfWhatWasChosen_data()
    {
        QTest::addColumn<bool>("playNidra");
        QTest::addColumn<int>("nidra");
        QTest::addColumn<bool>("playSound");
        QTest::addColumn<int>("sound");
        QTest::addColumn<QString>("preparation");
        QTest::addColumn<QString>("background");
        // Background numbers count from 1, with 0 as none, while Nidra numbers index the lists
        // from 0: sound 2 picks "Море", the second list, but nidra 1 picks "Йога-нидра 2".
        QTest::newRow("both") << true << 1 << true << 2 << QStringLiteral("Йога-нидра 2")
                              << QStringLiteral("Море");
        QTest::newRow("unticked") << false << 1 << false << 2 << QString() << QString();
        // Nidra 0 still names the first list, while background 0 names nothing.
        QTest::newRow("\"(Без звука)\"")
            << true << 0 << true << 0 << QStringLiteral("Йога-нидра 1") << QString();
        // Numbers past both two-entry lists give empty names instead of failing.
        QTest::newRow("outside the lists") << true << 5 << true << 3 << QString() << QString();
    }
    // Each row runs this once, building two Nidra lists for instructor 1 and two background lists,
    // so the numbers in the row resolve against them.
    void namesOfWhatWasChosen()
    {
        QFETCH(bool, playNidra);
        QFETCH(int, nidra);
        QFETCH(bool, playSound);
        QFETCH(int, sound);
        QFETCH(QString, preparation);
        QFETCH(QString, background);
        TInstructorVoiceSets voices;
        voices[1].FNidrasLists->AddList(QStringLiteral("Йога-нидра 1"));
        voices[1].FNidrasLists->AddList(QStringLiteral("Йога-нидра 2"));
        TMp3FilesList backSounds;
        backSounds.AddList(QStringLiteral("Дождь"));
        backSounds.AddList(QStringLiteral("Море"));
        TOptionsData options;
        options.FMedInstructor = 1;
        options.FMedTechnique = TMedTech::mtThoughtsReminds;
        options.FMedLenMin = 25;
        options.FPlayNidra = playNidra;
        options.FNidraFileNum = nidra;
        options.FPlaySound = playSound;
        options.FBackSoundFileNum = sound;
        // The fixed +05:00 offset shows that the entry keeps the given zone; the 999 ms do not
        // show, because Qt::ISODate prints whole seconds.
        const QDateTime now(QDate(2026, 12, 11), QTime(7, 15, 30, 999), Qt::OffsetFromUTC,
                            5 * 3600);
        const JournalEntry entry = StartedMeditation(options, voices, backSounds, now);
        QCOMPARE(entry.start.toString(Qt::ISODate), QStringLiteral("2026-12-11T07:15:30+05:00"));
        QCOMPARE(entry.plannedMinutes, 25);
        QCOMPARE(entry.technique, MedTechName(TMedTech::mtThoughtsReminds));
        QCOMPARE(entry.instructor, QStringLiteral("Женский (Марвейн)"));
        QCOMPARE(entry.preparation, preparation);
        QCOMPARE(entry.background, background);
    }

    // Default options, empty voices and lists show what a bare start records and how the summary
    // fills in the end.
    void endingAndWholeSeconds()
    {
        const JournalEntry started = StartedMeditation(
            TOptionsData(), TInstructorVoiceSets(), TMp3FilesList(), QDateTime::currentDateTime());
        TMedSummary summary;
        summary.end = TMedEnd::WindowClosed;
        // Seconds are kept whole by dropping the part: 61 999 ms is recorded as 61 s, not rounded
        // up to 62 s.
        summary.meditatedMs = 61'999;
        const JournalEntry finished = FinishedMeditation(started, summary);
        QCOMPARE(finished.meditatedSeconds, 61);
        QCOMPARE(finished.ending, JournalEnding::WindowClosed);
        QCOMPARE(finished.plannedMinutes, 1); // an options length below 1 plays one minute
        // The default options' technique is recorded as silence.
        QCOMPARE(finished.technique, MedTechName(TMedTech::mtSilence));
    }
};

QTEST_GUILESS_MAIN(TestMeditationRecord)
#include "tst_meditationrecord.moc"
