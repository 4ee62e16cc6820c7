// "Фон после медитации" on the virtual clock: the background plays on after the end from file
// to file, dying away evenly over the minutes chosen; then the power-off countdown, if ticked.
// A stop silences it at once. The meditation itself is summed up as before.
#include "PlayerRig.h"
#include "shell/Helpers.h"

#include <QTest>

using Played = FakeAudio::Played;

namespace {

constexpr quint64 kFallMs = 2 * 60'000;
// The quick introduction (2 s), three minutes and the pass after them, the closing phrase.
constexpr quint64 kMeditationEnd = 2000 + 180'020 + 2000;
// Whole volume 0.5, voice coefficient 0.5, the list's own 1.0.
constexpr float kBackVolume = 0.25f;

struct Rig : PlayerRig
{
    bool switchOff = false;

    Rig()
    {
        voices[0].VoiceCoef = 0.5;
        voices[0].FMedBegsQuickList = NumberedFiles(QStringLiteral("i/quick"), 1);
        voices[0].FMedEndsList = NumberedFiles(QStringLiteral("i/end"), 1);
        backs->flistscount = 1;
        backs->at(0).mp3files = NumberedFiles(QStringLiteral("back"), 2);
        backs->at(0).Vol = 1.0;
        audio.SetDefaultDuration(2000);
        // Files shorter than the fall: it goes on across them.
        audio.SetDuration(QStringLiteral("/back/0.mp3"), 7000);
        audio.SetDuration(QStringLiteral("/back/1.mp3"), 5000);
        host.onUpdateOptions = [this] {
            options.FMedTechnique = TMedTech::mtSilence;
            options.FMedLenMin = 3;
            options.FDoNotPlayIntro = true;
            options.FPlaySound = true;
            options.FBackSoundFileNum = 1;
            options.FVolume = 0.5;
            options.FSwitchOffComputerAfterMeditation = switchOff;
        };
        player.KeepBackgroundAfterEnd(kFallMs);
        SeedRandom(3);
    }

    std::vector<Played> Background() const { return audio.PlaysUnder(QStringLiteral("/back/")); }
};

} // namespace

class TestFallingAsleep : public QObject
{
    Q_OBJECT

private slots:
    void theBackgroundDiesAwayOverTheMinutes();
    void aStopSilencesItAndSwitchesNothingOff();
    void withoutABackgroundTheEndComesAtOnce();
};

void TestFallingAsleep::theBackgroundDiesAwayOverTheMinutes()
{
    Rig rig;
    rig.switchOff = true;
    std::vector<float> volumes;
    for (quint64 quarter = 0; quarter < 4; ++quarter)
        rig.host.At(kMeditationEnd + quarter * kFallMs / 4 + 1000, [&] {
            volumes.push_back(rig.audio.VolumeNow(rig.audio.SoundingUnder(QStringLiteral("/back/")))
                                  .value_or(-1.0f));
            QCOMPARE(rig.player.Phase(), TMedPhase::FallingAsleep);
            QVERIFY(rig.player.IsPlaying());
            QCOMPARE(rig.host.shutdownRuns, 0);
        });
    rig.host.PressStart(rig.player);
    QVERIFY(!rig.player.IsPlaying());

    QCOMPARE(rig.audio.PlaysUnder(QStringLiteral("/i/end/")).back().end, kMeditationEnd);
    QCOMPARE(volumes.size(), std::size_t(4));
    for (std::size_t quarter = 0; quarter < volumes.size(); ++quarter) {
        const float expected =
            kBackVolume * float(kFallMs - quarter * kFallMs / 4 - 1000) / float(kFallMs);
        QVERIFY2(
            std::abs(volumes[quarter] - expected) < 1e-4f,
            qPrintable(
                QStringLiteral("%1: %2, not %3").arg(quarter).arg(volumes[quarter]).arg(expected)));
    }
    // One background without a gap from its start to the end of the fall.
    const std::vector<Played> background = rig.Background();
    QVERIFY(background.size() > 20);
    for (std::size_t i = 1; i < background.size(); ++i)
        QCOMPARE(background[i].start, background[i - 1].end);
    QCOMPARE(background.back().end, kMeditationEnd + kFallMs);
    QVERIFY(background.back().volume < 1e-6f);
    // The countdown after it; the meditation is summed up as it was.
    QCOMPARE(rig.host.shutdownRuns, 1);
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
    QCOMPARE(rig.player.LastSummary().meditatedMs, quint64(180'020));
    QVERIFY(rig.audio.UnfreedUnder(QStringLiteral("/back/")).isEmpty());
}

void TestFallingAsleep::aStopSilencesItAndSwitchesNothingOff()
{
    Rig rig;
    rig.switchOff = true;
    const quint64 stopAt = kMeditationEnd + 30'000;
    rig.host.At(stopAt, [&] { rig.player.StopButtonClick(); });
    rig.host.PressStart(rig.player);
    QVERIFY(!rig.player.IsPlaying());
    const Played last = rig.Background().back();
    QVERIFY(last.halted);
    QCOMPARE(last.end, stopAt);
    QCOMPARE(rig.host.shutdownRuns, 0);
    // The meditation itself ran its course.
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
    QCOMPARE(rig.player.LastSummary().meditatedMs, quint64(180'020));
}

void TestFallingAsleep::withoutABackgroundTheEndComesAtOnce()
{
    Rig rig;
    rig.switchOff = true;
    rig.host.onUpdateOptions = [&rig, base = rig.host.onUpdateOptions] {
        base();
        rig.options.FPlaySound = false;
    };
    rig.host.PressStart(rig.player);
    QVERIFY(!rig.player.IsPlaying());
    QVERIFY(rig.Background().empty());
    QCOMPARE(rig.clock, kMeditationEnd);
    QCOMPARE(rig.host.shutdownRuns, 1);
}

QTEST_GUILESS_MAIN(TestFallingAsleep)
#include "tst_fallingasleep.moc"
