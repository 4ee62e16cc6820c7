// The status line's words for a meditation that plays music (5:27) and a preparation (7:00)
// first: what plays now and for how long, on the session's own virtual clock.
#include "app/tests/SessionRig.h"
#include "app/ui/StatusText.h"

#include <QTest>

namespace {

// Lengths in milliseconds given to the fake audio for the two files: 327 s and 420 s.
constexpr quint64 kMusicMs = 327'000;
constexpr quint64 kPreparationMs = 420'000;

// Music and a preparation before a 20-minute silent meditation.
void PrepareMusicAndPreparation(SessionRig &rig)
{
    rig.voices[0].FNidrasLists->AddList(QStringLiteral("Подготовка"));
    rig.voices[0].FNidrasLists->flists[0].mp3files = NumberedFiles(QStringLiteral("nidra"), 1);
    rig.music.AddList(QStringLiteral("Музыка"));
    rig.music.at(0).mp3files = NumberedFiles(QStringLiteral("music"), 1);
    // The "из 5:27" and "из 7:00" expected below come from these durations.
    rig.audio.SetDuration(QStringLiteral("/music/0.mp3"), kMusicMs);
    rig.audio.SetDuration(QStringLiteral("/nidra/0.mp3"), kPreparationMs);
    TOptionsData &options = rig.options;
    options.FMedLenMin = 20;
    options.FPlayMusic = true;
    options.FMusicPosition = 0;
    options.FMusicFileNum = 0;
    options.FMusicSubFileNum = -1;
    options.FPlayNidra = true;
    options.FNidraFileNum = 0;
    options.FVolume = 1.0;
}

// A session rig set up by PrepareMusicAndPreparation alone; Shown turns the session's current
// status into the line's text through StatusText.
struct StatusRig : SessionRig
{
    StatusRig() : SessionRig(Setting{PrepareMusicAndPreparation, {}, {}, {}, {}}) {}

    QString Shown() const { return StatusText(session->Status()); }
};

} // namespace

class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test in the class.
    void initTestCase() { InstructorsInfo.Init(); }

    void saysWhatPlaysAndForHowLong()
    {
        StatusRig rig;
        QStringList seen;
        const auto note = [&] { seen << rig.Shown(); };
        // Before Start there is nothing to say.
        QCOMPARE(rig.Shown(), QString());
        // The bar follows the music before the meditation by its own length, and nothing else.
        std::optional<double> musicShare;
        // Starting with a value rather than empty makes the final check prove that
        // MusicBeforeProgress gave no share during the preparation, not just that the callback
        // never ran.
        std::optional<double> preparationShare = 0.0;
        // At 133 000 ms the music is 2:13 into its 5:27, a share of 133/327, about 0.41.
        rig.host->At(133'000, [&] { musicShare = MusicBeforeProgress(rig.session->Status()); });
        // 190 000 ms after the music ends is 3:10 into the 7:00 preparation.
        rig.host->At(kMusicMs + 190'000,
                     [&] { preparationShare = MusicBeforeProgress(rig.session->Status()); });
        rig.host->At(133'000, note);
        rig.host->At(kMusicMs + 190'000, note);
        // Paused 3:20 into the preparation and noted a minute later, so the line reads "Пауза";
        // resuming after the note lets the session run on.
        rig.host->At(kMusicMs + 200'000, [&] { rig.session->Pause(); });
        rig.host->At(kMusicMs + 260'000, [&] {
            note();
            rig.session->Resume();
        });
        // The meditation time starts after the preparation and the introduction: 7:26 into
        // it, 12:34 of 20:00 are left.
        QObject::connect(rig.session.get(), &MeditationSession::progressShown, rig.session.get(),
                         [&](bool shown) {
                             // The note is timed from the moment the meditation's progress shows,
                             // since that start depends on the preparation, the pause and the
                             // introduction; 446 000 ms is 7:26, and 20:00 minus 7:26 leaves
                             // 12:34.
                             if (shown)
                                 rig.host->At(rig.clock + 446'000, note);
                         });
        // Start runs the whole session on the virtual clock before returning, so the session has
        // already ended by this check.
        QVERIFY(rig.session->Start());
        QVERIFY(!rig.session->IsRunning());
        const QStringList expected = {
            QStringLiteral("Музыка перед медитацией · 2:13 из 5:27"),
            QStringLiteral("Подготовка · 3:10 из 7:00"),
            QStringLiteral("Пауза"),
            QStringLiteral("Медитация · осталось 12:34"),
        };
        QCOMPARE(seen, expected);
        QCOMPARE(rig.Shown(), QStringLiteral("Медитация завершена"));
        QVERIFY(musicShare);
        QVERIFY2(qAbs(*musicShare - 133.0 / 327.0) < 0.01,
                 qPrintable(QString::number(*musicShare)));
        QVERIFY(!preparationShare);
    }

    void stoppedMeditationSaysSo()
    {
        StatusRig rig;
        // Stopped 10 s in, while the music still plays, the line afterwards says the meditation
        // was stopped.
        rig.host->At(10'000, [&] { rig.session->Stop(); });
        rig.session->Start();
        QCOMPARE(rig.Shown(), QStringLiteral("Медитация остановлена"));
    }

    void phasesWithoutKnownTimesShowTheirName_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::newRow("introduction")
            << int(TMedPhase::Introduction) << QStringLiteral("Вступление");
        QTest::newRow("closing") << int(TMedPhase::Closing) << QStringLiteral("Завершение");
        QTest::newRow("music after")
            << int(TMedPhase::MusicAfter) << QStringLiteral("Музыка после медитации");
    }

    void phasesWithoutKnownTimesShowTheirName()
    {
        QFETCH(int, phase);
        QFETCH(QString, text);
        MeditationStatus status;
        status.state = TPlayerState::Playing;
        status.phase = TMedPhase(phase);
        QCOMPARE(StatusText(status), text);
        // Times are cut, not rounded: 61 999 ms shows as 1:01, and 3 600 400 ms shows as 1:00:00,
        // with hours appearing once the length passes an hour.
        status.playingElapsedMs = 61'999;
        status.playingLengthMs = 3'600'400;
        QCOMPARE(StatusText(status), text + QStringLiteral(" · 1:01 из 1:00:00"));
    }

    // A practice with no set end shows the time that has passed, never a time left.
    void anUnendedPracticeShowsTheTimePassed()
    {
        MeditationStatus status;
        status.state = TPlayerState::Playing;
        status.phase = TMedPhase::Meditation;
        status.unended = true;
        // 754 999 ms holds 754 whole seconds, which is 12:34.
        status.elapsedMs = 754'999;
        QCOMPARE(StatusText(status), QStringLiteral("Медитация · прошло 12:34"));
    }
};

QTEST_GUILESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
