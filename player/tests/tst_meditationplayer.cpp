/*
 * Drives the meditation player from a `PlayerRig` on a virtual clock. It then checks what a fake
 * audio layer recorded: each play's file, start, end, volume and whether it was halted, plus the
 * host's progress reports, messages, pauses and shutdown runs. Every recording is given a path
 * that encodes what it is, so `Name` and `FileIndex` can read back which phase, playlist and file
 * sounded. `Rig` fills two instructors' voice lists, three music and two background playlists and
 * a set of controls. Pressing Start copies those controls into the player's options. Tests change
 * controls or schedule actions with `host.At`, call `Start`, and inspect the record once the run
 * has wound up.
 */
#include "PlayerRig.h"
#include "player/MeditationPlan.h"
#include "player/ProgressFormat.h"
#include "player/VoiceChannel.h"
#include "shell/Helpers.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>

using Played = FakeAudio::Played;
using HandledIn = VirtualHost::HandledIn;

namespace {

// The two message texts the host is expected to show. `kSoundFileNotFound` is expected when a list
// the meditation needs has no files and the run ends. `kAudioFileNotFound` is expected when a file
// cannot be opened for a missing file, and the run goes on.
const QString kSoundFileNotFound = QStringLiteral("Звуковой файл не найден.");
const QString kAudioFileNotFound = QStringLiteral("Аудио файл не найден!");

// Voice files are named "/i<instructor>/<phase>/<n>.mp3", music "/music/<list>/<n>.mp3",
// background sounds "/bg/<list>/<n>.mp3", so a recorded play tells what it was.
QStringList VoiceFiles(int instructor, const char *phase, int count)
{
    // For example, VoiceFiles(0, "pireminder", 2) gives "/i0/pireminder/0.mp3" and
    // "/i0/pireminder/1.mp3". A count of 0 gives an empty list, which is how a list is left
    // without files.
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QStringLiteral("/i%1/%2/%3.mp3").arg(instructor).arg(QLatin1String(phase)).arg(i);
    return files;
}

QStringList Files(const char *folder, int list, int count)
{
    // Files("bg", 0, 2) gives "/bg/0/0.mp3" and "/bg/0/1.mp3". The list number is the playlist's
    // index in its collection, so a recorded play names the playlist it came from.
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QStringLiteral("/%1/%2/%3.mp3").arg(QLatin1String(folder)).arg(list).arg(i);
    return files;
}

void FillFirstInstructor(TInstructorVoices &v)
{
    // The instructor's voice coefficient scales music and background but not the voice: with the
    // default volume 0.8, a music list of volume 0.5 plays at 0.5 × 0.4 × 0.8 and a background
    // list of 0.75 at 0.75 × 0.4 × 0.8.
    v.VoiceCoef = 0.4;
    v.FRemindersTech1List = VoiceFiles(0, "pireminder", 2);
    v.FRemindersTech2List = VoiceFiles(0, "pirembr", 2);
    v.FRemindersTech3InhalList = VoiceFiles(0, "pireminhal", 2);
    v.FRemindersTech3ExhalList = VoiceFiles(0, "piremexhal", 2);
    v.FRemindersTech6List = VoiceFiles(0, "piremtech6", 3);
    v.FRemindersConcIntSecList = VoiceFiles(0, "piConcIntSec", 2);
    v.FRemindersConcIntSecNotBegList = VoiceFiles(0, "piConcIntSecNotBeg", 2);
    v.FRemindersConcIntTimeList = VoiceFiles(0, "piConcIntTime", 2);
    v.FRemindersConcIntTimeNotBegList = VoiceFiles(0, "piConcIntTimeNotBeg", 2);
    v.FRemindersConcIntEndList = VoiceFiles(0, "piConcIntEnd", 2);
    v.FMedBegsTech1List = VoiceFiles(0, "pimedbegtechthrem", 1);
    v.FMedBegsTech2List = VoiceFiles(0, "pimedbegtechbrrem", 1);
    v.FMedBegsTech3List = VoiceFiles(0, "pimedbegtecheachbr", 1);
    v.FMedBegsTech4List = VoiceFiles(0, "pimedbegtechincbrco", 1);
    v.FMedBegsTech5List = VoiceFiles(0, "pimedbegtechlowbrco", 1);
    v.FMedBegsTech6List = VoiceFiles(0, "pimedbegtechbodpar", 1);
    v.FMedBegsTech7List = VoiceFiles(0, "pimedbegtechranbodpar", 1);
    v.FMedBegsTech8List = VoiceFiles(0, "pimedbegtechsil", 1);
    v.FMedBegsQuickList = VoiceFiles(0, "pimedbegtechquick", 1);
    v.FMedBegsTechConcAddList = VoiceFiles(0, "piMedPrepTechConcAddText", 1);
    v.FMedBegsTechPrepContIntSecList = VoiceFiles(0, "unused", 1);
    v.FMedBegsTechPrepContIntTimeList = VoiceFiles(0, "unused", 1);
    v.FMedEndsList = VoiceFiles(0, "pimedend", 2);
    v.FMedEndsTech6List = VoiceFiles(0, "pimedendofrel", 1);
    // Twelve preparations, indexes 0 to 11, whose files are named "pinidra1" to "pinidra12", so
    // preparation index i plays "pinidra(i+1)": `FNidraFileNum` 2 plays "pinidra3". `AddList` must
    // come first, since it creates the entry that `flists[i]` then fills.
    for (int i = 0; i < 12; ++i) {
        v.FNidrasLists->AddList(QStringLiteral("Подготовка %1").arg(i));
        v.FNidrasLists->flists[std::size_t(i)].mp3files =
            VoiceFiles(0, QStringLiteral("pinidra%1").arg(i + 1).toLatin1().constData(), 1);
    }
}

// The second instructor has only five lists, as in the real voice library.
void FillSecondInstructor(TInstructorVoices &v)
{
    // The tests rely on the gaps here: breath reminders, body parts, random body parts and
    // each-breath lists are empty, so choosing this instructor for those techniques ends the
    // meditation with `kSoundFileNotFound`. It also has thirteen preparations, one more than the
    // first instructor.
    v.VoiceCoef = 0.4;
    v.FMedBegsTech1List = VoiceFiles(1, "pimedbegtechthrem", 1);
    v.FMedBegsTech8List = VoiceFiles(1, "pimedbegtechsil", 1);
    v.FMedBegsQuickList = VoiceFiles(1, "pimedbegtechquick", 1);
    v.FRemindersTech1List = VoiceFiles(1, "pireminder", 1);
    v.FMedEndsList = VoiceFiles(1, "pimedend", 1);
    for (int i = 0; i < 13; ++i) {
        v.FNidrasLists->AddList(QStringLiteral("Подготовка %1").arg(i));
        v.FNidrasLists->flists[std::size_t(i)].mp3files =
            VoiceFiles(1, QStringLiteral("pinidra%1").arg(i + 1).toLatin1().constData(), 1);
    }
}

QStringList Parts(const Played &play)
{
    // Empty parts are skipped, so the leading slash gives no empty first entry:
    // "/i0/pimedend/1.mp3" splits into "i0", "pimedend" and "1.mp3".
    return play.file.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool IsVoice(const Played &play)
{
    // Only voice paths start with "/i"; music and background start with "/music/" and "/bg/".
    return play.file.startsWith(QLatin1String("/i"));
}

// A voice play by its phase, music and background by folder, list and file.
QString Name(const Played &play)
{
    // A voice play is named by its phase, for example "pimedend". Music or background is named by
    // folder, list and file with ".mp3" chopped off, for example "/music/0/2.mp3" becomes
    // "music/0/2".
    const QStringList parts = Parts(play);
    if (IsVoice(play))
        return parts.at(1);
    return parts.at(0) + QLatin1Char('/') + parts.at(1) + QLatin1Char('/') + parts.at(2).chopped(4);
}

int FileIndex(const Played &play)
{
    // The file's number within its list: "/bg/1/0.mp3" gives 0, "/i0/piremtech6/2.mp3" gives 2.
    return Parts(play).last().chopped(4).toInt();
}

QStringList Names(const std::vector<Played> &plays)
{
    QStringList names;
    for (const Played &play : plays)
        names << Name(play);
    return names;
}

bool Overlap(const Played &a, const Played &b)
{
    // Half-open intervals: a play ending at 4000 and one starting at 4000 do not overlap, so files
    // chained end to start count as apart.
    return a.start < b.end && b.start < a.end;
}

// The player with everything it reads, on a virtual clock starting at 0. The "controls"
// are what the Start button copies into the options.
struct Rig : PlayerRig
{
    // Edits to these reach the player only when `onUpdateOptions` runs, that is when Start is
    // pressed. Tests that change a setting mid-run press Start again, or write `options` directly
    // to mimic a control that writes at once.
    TOptionsData controls;

    Rig()
    {
        // Music lists: 0 with three files at volume 0.5, 1 with two files at 1.0, 2 empty.
        // Background lists: 0 with two files at 0.75, 1 empty. Music is chosen by a zero-based
        // list number, but background by a one-based one where 0 means none: `FBackSoundFileNum` 1
        // selects background list 0.
        FillFirstInstructor(voices[0]);
        FillSecondInstructor(voices[1]);
        AddPlaylist(*music, "music", 3, 0.5);
        AddPlaylist(*music, "music", 2, 1.0);
        AddPlaylist(*music, "music", 0, 1.0);
        AddPlaylist(*backs, "bg", 2, 0.75);
        AddPlaylist(*backs, "bg", 0, 1.0);

        // One minute of silence by default. `FMusicSubFileNum` -1 plays the whole chosen music
        // playlist rather than one file of it.
        controls.FMedInstructor = 0;
        controls.FMedTechnique = TMedTech::mtSilence;
        controls.FMedLenMin = 1;
        controls.FRemIntTech1Sec = 10;
        controls.FRemIntTech3MSec = 3000;
        controls.FRemIntTech6MSec = 5000;
        controls.FConcIntSec = 30;
        controls.FMusicSubFileNum = -1;
        controls.FVolume = 0.8;
        // Copies the whole controls struct, so every option a test set on `controls` reaches the
        // player at once when Start is pressed.
        host.onUpdateOptions = [this] { options = controls; };
        // A fixed seed makes the random draws of the reminder and body-part techniques the same in
        // every run, so the statistical checks below see one reproducible sequence.
        SeedRandom(20240611);
    }

    static void AddPlaylist(TMp3FilesList &lists, const char *folder, int count, double vol)
    {
        // The new list's index is the count before `AddList`, so the files are named after the
        // slot they land in and `Name` shows which playlist sounded.
        const qint32 index = lists.flistscount;
        lists.AddList(QStringLiteral("Список %1").arg(index));
        lists.at(index).mp3files = Files(folder, index, count);
        lists.at(index).Vol = vol;
    }

    // The tests inspect results straight after this call, so it returns only once the meditation,
    // with any music after it, has run to its end on the virtual clock.
    void Start() { host.PressStart(player); }
    // The start of the meditation time (the progress display is enabled then).
    quint64 MainStart() const { return host.progressEnabledAt.value_or(0); }

    // Each filter takes plays by path prefix. The trailing slash in "/music/" and "/bg/" keeps one
    // folder from matching another that begins the same way.
    std::vector<Played> Voice() const { return audio.PlaysUnder(QStringLiteral("/i")); }
    std::vector<Played> Music() const { return audio.PlaysUnder(QStringLiteral("/music/")); }
    std::vector<Played> Background() const { return audio.PlaysUnder(QStringLiteral("/bg/")); }

    // Voice plays that started within the meditation time, before the closing phrase.
    std::vector<Played> MainPart() const
    {
        // The last voice play is left out: in a finished run it is the closing phrase. Plays
        // before the meditation time (music, preparation, introduction) are dropped. If the
        // progress display was never enabled, the result is empty.
        std::vector<Played> main;
        const std::vector<Played> voice = Voice();
        for (std::size_t i = 0; i + 1 < voice.size(); ++i)
            if (host.progressEnabledAt && voice[i].start >= MainStart())
                main.push_back(voice[i]);
        return main;
    }

    void ExpectWoundUp() const
    {
        // A run has wound up when the player reports no activity, the timed part is off, and the
        // last progress report set the display back to 0. Nothing may sound or be queued to start
        // after another stream.
        QVERIFY(!player.IsPlaying());
        QVERIFY(!host.timedPart);
        QVERIFY(!host.progress.empty());
        QCOMPARE(host.progress.back().value, 0.0);
        QVERIFY(!audio.AnythingSounds());
        QVERIFY(!audio.AnythingWaitsToStart());
    }
};

} // namespace

// Registers the enums with Qt's meta-type system so QTest data columns can hold them.
Q_DECLARE_METATYPE(TMedTech)
Q_DECLARE_METATYPE(HandledIn)
Q_DECLARE_METATYPE(StreamOpenFailure)

class TestMeditationPlayer : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a `_data` twin runs once per row that twin adds, with the row's values
    // fetched by `QFETCH`.
    void introductionAndClosing_data();
    void introductionAndClosing();
    void silentTechniquesOnlyMoveTheProgress_data();
    void silentTechniquesOnlyMoveTheProgress();
    void bodyPartsInListOrder_data();
    void bodyPartsInListOrder();
    void randomBodyPartsRunsOfSeventeenAndAReminder();
    void eachBreathAlternatesAtTheInterval_data();
    void eachBreathAlternatesAtTheInterval();
    void randomRemindersKeepTheirMeanInterval_data();
    void randomRemindersKeepTheirMeanInterval();
    void theWaitsWakeOnlyWhenSomethingIsDue_data();
    void theWaitsWakeOnlyWhenSomethingIsDue();
    void anUnseenProgressWakesNobody();
    void concentrationCycle();
    void laterConcentrationAnnouncementsUseBothForms();
    void aRandomReminderFallsOnItsDrawnPass_data();
    void aRandomReminderFallsOnItsDrawnPass();
    void theLaterAnnouncementFormIsAnEvenDraw_data();
    void theLaterAnnouncementFormIsAnEvenDraw();
    void aPhraseDueOnThePassAfterTheEndStillPlays_data();
    void aPhraseDueOnThePassAfterTheEndStillPlays();

    void musicAtEachPosition_data();
    void musicAtEachPosition();
    void stopDuringMusicPlaysNoFurtherFile();
    void musicChoice_data();
    void musicChoice();
    void musicFileThatCannotBeOpened();
    void backgroundCyclesThroughItsPlaylist_data();
    void backgroundCyclesThroughItsPlaylist();
    void nothingWaitingOutlivesTheBackground_data();
    void nothingWaitingOutlivesTheBackground();
    void noBackgroundSound_data();
    void noBackgroundSound();
    void backgroundFileThatCannotBeOpenedIsSkippedSilently_data();
    void backgroundFileThatCannotBeOpenedIsSkippedSilently();
    void backgroundSwitchedOffMidwayStillEndsWithTheMeditation();

    void volumeRuleAndAChangeDuringTheMeditation();
    void optionsTakeEffectAtTheirNextUse_data();
    void optionsTakeEffectAtTheirNextUse();
    void controlsFollowTheSteps_data();
    void controlsFollowTheSteps();
    void backgroundStartsAgainFromItsFirstFile_data();
    void backgroundStartsAgainFromItsFirstFile();
    void stopAtEachStage_data();
    void stopAtEachStage();
    void shutdownOnlyAfterAnUnstoppedMeditation_data();
    void shutdownOnlyAfterAnUnstoppedMeditation();
    void missingListEndsTheMeditation_data();
    void missingListEndsTheMeditation();
    void voiceFileThatCannotBeOpenedIsSkipped();
    void phrasesEndOnTheirOwnTimeWithoutEndNotices();
    void voiceFileThatIsThereButNoMp3IsCalledSo();
    void loadFailureSaysWhatTheAudioLayerFound_data();
    void loadFailureSaysWhatTheAudioLayerFound();
    void instructorChangedToOneWithoutBodyParts();
    void startDuringAMeditationOnlyRefreshesTheOptions();
    void closingTheWindowReleasesTheAudioSafely();
    void exitAndClosingSilenceAtOnce_data();
    void exitAndClosingSilenceAtOnce();
    void durationsOutsideTheControlsRanges_data();
    void durationsOutsideTheControlsRanges();
    void aMeditationAfterAStoppedOne();

    void playPhaseWithoutWaitingAndWithOneFile();
    void timedWaitOfZeroHandlesNoMessages();
    void theStopRequestSilencesOnlyTheFirstChannelsTest();
    void progressFormat_data();
    void progressFormat();
    void nextProgressChangeIsTheFirstMomentShowingSomethingElse_data();
    void nextProgressChangeIsTheFirstMomentShowingSomethingElse();
};

// ---------------------------------------------------------------------------------------
// Techniques

void TestMeditationPlayer::introductionAndClosing_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<bool>("doNotPlayIntro");
    QTest::addColumn<QStringList>("introduction");
    QTest::addColumn<QString>("closing");

    // The two body-part techniques close with the end-of-relaxation phrase; every other technique
    // closes with the plain ending.
    const QString end = QStringLiteral("pimedend");
    const QString endOfRelaxation = QStringLiteral("pimedendofrel");
    // Concentration is the only technique whose introduction has two phrases: the silence
    // introduction followed by the concentration addendum.
    const struct
    {
        const char *name;
        TMedTech tech;
        QStringList intro;
        QString closing;
    } rows[] = {
        {"silence", TMedTech::mtSilence, {QStringLiteral("pimedbegtechsil")}, end},
        {"thoughts", TMedTech::mtThoughtsReminds, {QStringLiteral("pimedbegtechthrem")}, end},
        {"breath", TMedTech::mtBreathReminds, {QStringLiteral("pimedbegtechbrrem")}, end},
        {"concentration",
         TMedTech::mtConcIntervals,
         {QStringLiteral("pimedbegtechsil"), QStringLiteral("piMedPrepTechConcAddText")},
         end},
        {"each breath", TMedTech::mtEachBreathReminds, {QStringLiteral("pimedbegtecheachbr")}, end},
        {"increasing",
         TMedTech::mtIncreasingBreathCount,
         {QStringLiteral("pimedbegtechincbrco")},
         end},
        {"lowering", TMedTech::mtLoweringBreathCount, {QStringLiteral("pimedbegtechlowbrco")}, end},
        {"body parts",
         TMedTech::mtBodyPartsEnum,
         {QStringLiteral("pimedbegtechbodpar")},
         endOfRelaxation},
        {"random body parts",
         TMedTech::mtRandomBodyPartsEnum,
         {QStringLiteral("pimedbegtechranbodpar")},
         endOfRelaxation},
    };
    // Each technique appears twice. With `FDoNotPlayIntro` set, its own introduction is replaced
    // by the single quick introduction, while the closing stays the technique's own.
    for (const auto &row : rows) {
        QTest::addRow("%s", row.name) << row.tech << false << row.intro << row.closing;
        QTest::addRow("%s, quick intro", row.name)
            << row.tech << true << QStringList{QStringLiteral("pimedbegtechquick")} << row.closing;
    }
    // 42 is no `TMedTech` value, so the row checks that an out-of-range technique falls back to
    // the silence introduction and the plain ending.
    QTest::addRow("unknown technique counts as silence")
        << static_cast<TMedTech>(42) << false << QStringList{QStringLiteral("pimedbegtechsil")}
        << end;
}

void TestMeditationPlayer::introductionAndClosing()
{
    QFETCH(TMedTech, technique);
    QFETCH(bool, doNotPlayIntro);
    QFETCH(QStringList, introduction);
    QFETCH(QString, closing);

    Rig rig;
    rig.controls.FMedTechnique = technique;
    rig.controls.FDoNotPlayIntro = doNotPlayIntro;
    rig.Start();

    // Everything spoken before the progress display was enabled is the introduction, in order. The
    // last voice play is the closing phrase.
    QStringList played;
    for (const Played &play : rig.Voice())
        if (play.start < rig.MainStart())
            played << Name(play);
    QCOMPARE(played, introduction);
    QCOMPARE(Name(rig.Voice().back()), closing);
    QVERIFY(rig.host.messages.isEmpty());
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::silentTechniquesOnlyMoveTheProgress_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::newRow("silence") << TMedTech::mtSilence;
    QTest::newRow("increasing breath count") << TMedTech::mtIncreasingBreathCount;
    QTest::newRow("lowering breath count") << TMedTech::mtLoweringBreathCount;
}

void TestMeditationPlayer::silentTechniquesOnlyMoveTheProgress()
{
    QFETCH(TMedTech, technique);
    Rig rig;
    rig.controls.FMedTechnique = technique;
    rig.Start();

    // A silent technique speaks only its introduction and its closing, so exactly two voice plays.
    const std::vector<Played> voice = rig.Voice();
    QCOMPARE(voice.size(), std::size_t(2));
    // The main loop ends at the first pass after the 60 000 ms of meditation time.
    QCOMPARE(voice.back().start, rig.MainStart() + 60'020);

    // The display hears of the bar's every step at the pass where it happens, and of its
    // label's other changes at the first pass from the next whole second on: what a call on
    // every 20 ms pass would show, without the repeats and at most once a second for the
    // digits.
    const auto describe = [](double progr, quint64 at) {
        // Builds the same text for expected and shown reports: bar position, label and the time
        // measured from the main start. A mismatch then prints which report differs.
        const TProgressDisplay display = FormatProgress(progr, kProgressMaximum, QLocale::c());
        return QStringLiteral("%1 %2 at %3").arg(display.position).arg(display.text).arg(at);
    };
    // Replays a call on every 20 ms pass and keeps only the reports the player should send. A
    // report is kept when the bar moves, or when the label changed and the current pass is at or
    // after the next whole second after the last report. If the last report was at 1 480, a
    // label-only change waits for the first pass at or after 2 000.
    QStringList expected;
    std::optional<TProgressDisplay> before;
    quint64 toldAt = 0;
    for (quint64 at = 20; at <= 60'020; at += 20) {
        const TProgressDisplay display =
            FormatProgress(double(at) / 60'000.0, kProgressMaximum, QLocale::c());
        const bool barMoved = !before || display.position != before->position;
        const bool labelDue = display != before && at >= (toldAt / 1000 + 1) * 1000;
        if (barMoved || labelDue) {
            expected << describe(double(at) / 60'000.0, at);
            before = display;
            toldAt = at;
        }
    }
    // Shown reports are taken up to the start of the closing phrase, rebased to the main start so
    // they line up with the expected list built from 20.
    QStringList shown;
    double last = -1.0;
    for (const auto &progress : rig.host.progress) {
        if (progress.at > voice.back().start)
            break;
        shown << describe(progress.value, progress.at - rig.MainStart());
        last = progress.value;
    }
    // Comparing sizes first gives a short failure message when reports are extra or absent, before
    // the full list comparison.
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown, expected);
    // The full bar and "100.0%" come by the end of the time, and stay.
    QVERIFY2(shown.last().startsWith(QLatin1String("100 100.0% ")), qPrintable(shown.last()));
    // The progress value may not overshoot 1.0, even at the pass after the end of the time.
    QVERIFY(last <= 1.0);
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::bodyPartsInListOrder_data()
{
    QTest::addColumn<bool>("doNotPlayIntro");
    QTest::addColumn<quint64>("firstAfterStart");
    // After the introduction: 1000 ms, then more than the interval; without it: the first pass.
    QTest::newRow("after the introduction") << false << quint64(1000 + 5000 + 20);
    QTest::newRow("quick introduction") << true << quint64(20);
}

void TestMeditationPlayer::bodyPartsInListOrder()
{
    QFETCH(bool, doNotPlayIntro);
    QFETCH(quint64, firstAfterStart);
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtBodyPartsEnum;
    rig.controls.FDoNotPlayIntro = doNotPlayIntro;
    rig.Start();

    // With the default 5 s interval and one minute, at least nine body parts fit.
    const std::vector<Played> parts = rig.MainPart();
    QVERIFY(parts.size() >= 9);
    QCOMPARE(parts.front().start, rig.MainStart() + firstAfterStart);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        QCOMPARE(Name(parts[i]), QStringLiteral("piremtech6"));
        // The first instructor's body-part list has three files, so they play 0, 1, 2, 0, 1, 2 in
        // list order.
        QCOMPARE(FileIndex(parts[i]), int(i % 3));
        if (i > 0) {
            const quint64 gap = parts[i].start - parts[i - 1].start;
            // Each gap is the 5 000 ms interval plus at most one 20 ms pass, counted start to
            // start. The 2 s phrases are shorter than the interval, so they do not push it.
            QVERIFY2(gap > 5000 && gap <= 5020, qPrintable(QString::number(gap)));
        }
    }
    QCOMPARE(Name(rig.Voice().back()), QStringLiteral("pimedendofrel"));
}

void TestMeditationPlayer::randomBodyPartsRunsOfSeventeenAndAReminder()
{
    Rig rig;
    // Phrases of 50 ms, an interval of 100 ms, twenty body parts and ten minutes give roughly 600
    // 000 / 110, so several thousand phrases: enough for hundreds of runs for the statistics
    // below.
    rig.audio.SetDefaultDuration(50);
    rig.voices[0].FRemindersTech6List = VoiceFiles(0, "piremtech6", 20);
    rig.controls.FMedTechnique = TMedTech::mtRandomBodyPartsEnum;
    rig.controls.FRemIntTech6MSec = 100;
    rig.controls.FMedLenMin = 10;
    rig.Start();

    const std::vector<Played> main = rig.MainPart();
    // More than 200 full runs of 17 body parts and a reminder, so 3 600 phrases.
    QVERIFY(main.size() > 200 * 18);
    // 1000 ms after the introduction, then more than the interval.
    QCOMPARE(main.front().start, rig.MainStart() + 1000 + 100 + 20);
    QList<int> runStarts;
    int continued = 0;
    // Positions count from 1. Every 18th phrase is a reminder from the thoughts list; position 1
    // mod 18 starts a run of body parts at a random file; the others follow on.
    for (std::size_t i = 0; i < main.size(); ++i) {
        const std::size_t position = i + 1;
        if (position % 18 == 0) {
            QCOMPARE(Name(main[i]), QStringLiteral("pireminder"));
        } else {
            QCOMPARE(Name(main[i]), QStringLiteral("piremtech6"));
            if (position % 18 == 1) {
                runStarts << FileIndex(main[i]);
                // The phrase before a run start is the reminder, so the last body part of the
                // previous run is two back. A run that starts on the next file counts as
                // continued.
                if (i > 0 && FileIndex(main[i]) == (FileIndex(main[i - 2]) + 1) % 20)
                    ++continued;
            } else {
                // Within a run the files go up by one and wrap: file 19 is followed by file 0.
                QCOMPARE(FileIndex(main[i]), (FileIndex(main[i - 1]) + 1) % 20);
            }
        }
        // Every phrase, the reminder too, keeps the interval from the previous start, and
        // nothing more.
        if (i > 0) {
            const quint64 gap = main[i].start - main[i - 1].start;
            QVERIFY2(gap > 100 && gap <= 120, qPrintable(QString::number(gap)));
        }
    }
    // Every run starts at a new random place: each body part about equally often, and a
    // run goes on where the last one ended no more often than chance says (1 in 20).
    std::vector<int> starts(20);
    // Chi-square over the twenty starting files, each expected `runStarts.size()` / 20 times.
    for (int start : runStarts)
        ++starts[std::size_t(start)];
    const double expected = double(runStarts.size()) / 20.0;
    double chiSquare = 0.0;
    for (int count : starts)
        chiSquare += (count - expected) * (count - expected) / expected;
    // 19 degrees of freedom: 43.8 is the 0.1 % point.
    QVERIFY2(chiSquare < 43.8, qPrintable(QString::number(chiSquare)));
    // Continuing where the last run ended should happen about 1 in 20 times. The check allows up
    // to 1 in 5, so a run that always or often continues fails it.
    QVERIFY2(continued < runStarts.size() / 5, qPrintable(QString::number(continued)));
}

void TestMeditationPlayer::eachBreathAlternatesAtTheInterval_data()
{
    // The phrase length against the default 3 000 ms breath interval: 1 000 ms fits inside it, 4
    // 000 ms overruns it.
    QTest::addColumn<quint64>("phraseMs");
    QTest::newRow("phrases shorter than the interval") << quint64(1000);
    QTest::newRow("phrases longer than the interval") << quint64(4000);
}

void TestMeditationPlayer::eachBreathAlternatesAtTheInterval()
{
    QFETCH(quint64, phraseMs);
    Rig rig;
    rig.audio.SetDefaultDuration(phraseMs);
    rig.controls.FMedTechnique = TMedTech::mtEachBreathReminds;
    rig.Start();

    const std::vector<Played> main = rig.MainPart();
    QVERIFY(main.size() > 10);
    // No introduction phrase precedes the main part, so the first breath phrase plays on the first
    // pass, 20 ms after the main start.
    QCOMPARE(main.front().start, rig.MainStart() + 20);
    for (std::size_t i = 0; i < main.size(); ++i) {
        // Inhalation and exhalation phrases alternate, starting with inhalation.
        QCOMPARE(Name(main[i]),
                 i % 2 == 0 ? QStringLiteral("pireminhal") : QStringLiteral("piremexhal"));
        if (i == 0)
            continue;
        const quint64 gap = main[i].start - main[i - 1].start;
        // Short phrases are spaced by the interval, start to start, plus at most one pass. A long
        // phrase has already used up the interval, so the next one starts within a pass of its
        // end.
        if (phraseMs < 3000)
            QVERIFY2(gap > 3000 && gap <= 3020, qPrintable(QString::number(gap)));
        else // the next phrase is due at once, at the first pass after the long one
            QVERIFY2(main[i].start - main[i - 1].end <= 20, qPrintable(QString::number(gap)));
    }
}

void TestMeditationPlayer::randomRemindersKeepTheirMeanInterval_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<QString>("phase");
    QTest::newRow("thoughts") << TMedTech::mtThoughtsReminds << QStringLiteral("pireminder");
    QTest::newRow("breath") << TMedTech::mtBreathReminds << QStringLiteral("pirembr");
}

void TestMeditationPlayer::randomRemindersKeepTheirMeanInterval()
{
    QFETCH(TMedTech, technique);
    QFETCH(QString, phase);
    Rig rig;
    // Phrases of 1 s, four files per reminder list, a 10 s mean interval and four hours, giving
    // well over a thousand reminders.
    rig.audio.SetDefaultDuration(1000);
    rig.voices[0].FRemindersTech1List = VoiceFiles(0, "pireminder", 4);
    rig.voices[0].FRemindersTech2List = VoiceFiles(0, "pirembr", 4);
    rig.controls.FMedTechnique = technique;
    rig.controls.FRemIntTech1Sec = 10;
    rig.controls.FMedLenMin = 240;
    rig.Start();

    const std::vector<Played> main = rig.MainPart();
    QVERIFY(main.size() > 1000);
    // Summed from each end to the next start: the mean interval being checked is the silence
    // between reminders, not start to start.
    double silence = 0.0;
    std::vector<int> files(4);
    for (std::size_t i = 0; i < main.size(); ++i) {
        QCOMPARE(Name(main[i]), phase);
        ++files[std::size_t(FileIndex(main[i]))];
        if (i > 0)
            silence += double(main[i].start - main[i - 1].end);
    }
    // There is one gap fewer than there are phrases.
    const double mean = silence / double(main.size() - 1);
    // About 1300 intervals: the standard error of the mean is under 3 %; a tenth more or
    // less probability per pass moves the mean by 10 %.
    QVERIFY2(mean > 9400.0 && mean < 10600.0, qPrintable(QString::number(mean)));
    // Each file of the list about equally often.
    for (int count : files)
        QVERIFY2(std::abs(count - int(main.size()) / 4) < int(main.size()) / 10,
                 qPrintable(QString::number(count)));
}

// The window minimised for five minutes of a silent half hour: the player does not wake for a
// progress nobody sees, and shows it as soon as the window is seen again.
void TestMeditationPlayer::anUnseenProgressWakesNobody()
{
    Rig rig;
    // Half an hour of silence; the window is hidden from 5 minutes to 10 minutes on the absolute
    // clock.
    rig.controls.FMedLenMin = 30;
    constexpr quint64 hiddenFrom = 5 * 60'000;
    constexpr quint64 seenFrom = 10 * 60'000;
    int pausesBefore = 0;
    int pausesHidden = 0;
    // The pause count is taken when hiding, so the wakes while hidden can be counted on their own.
    rig.host.At(hiddenFrom, [&] {
        rig.player.SetProgressWatched(false);
        pausesBefore = rig.host.pauses;
    });
    rig.host.At(seenFrom, [&] {
        pausesHidden = rig.host.pauses - pausesBefore;
        rig.player.SetProgressWatched(true);
    });
    rig.Start();

    // Counts progress reports strictly between the two moments.
    const auto toldWithin = [&](quint64 from, quint64 to) {
        return std::count_if(
            rig.host.progress.begin(), rig.host.progress.end(),
            [&](const VirtualHost::Progress &told) { return told.at > from && told.at < to; });
    };
    constexpr quint64 pass = TMeditationPlan::kPassMs;
    QVERIFY(toldWithin(rig.MainStart(), hiddenFrom) > 100);
    // From one pass after hiding until the window is seen again, no report at all.
    QCOMPARE(toldWithin(hiddenFrom + pass, seenFrom), 0);
    // The wake that hid it, and at most the one that shows it again.
    QVERIFY2(pausesHidden <= 2, qPrintable(QString::number(pausesHidden)));
    // Exactly one report when the window is shown again, within a pass of that moment.
    QCOMPARE(toldWithin(seenFrom - 1, seenFrom + pass + 1), 1);
    QVERIFY(toldWithin(seenFrom + pass, rig.MainStart() + 30 * 60'000) > 100);
}

void TestMeditationPlayer::theWaitsWakeOnlyWhenSomethingIsDue_data()
{
    QTest::addColumn<TMedTech>("technique");
    // `sleepOvershootMs` makes every timed wait of the host end that many milliseconds late.
    QTest::addColumn<quint64>("overshootMs");
    QTest::newRow("random reminders") << TMedTech::mtThoughtsReminds << quint64(0);
    QTest::newRow("body parts") << TMedTech::mtBodyPartsEnum << quint64(0);
    QTest::newRow("concentration") << TMedTech::mtConcIntervals << quint64(0);
    QTest::newRow("silence") << TMedTech::mtSilence << quint64(0);
    // A wake a little late still does what it woke for, instead of waking once more.
    QTest::newRow("silence, timers 1 ms late") << TMedTech::mtSilence << quint64(1);
    QTest::newRow("random reminders, timers 3 ms late")
        << TMedTech::mtThoughtsReminds << quint64(3);
}

// Thirty minutes with the background changing files every 7 s: the player wakes for a phrase
// and its end, a change of the progress display, the end of a background file, and for
// nothing else (a 20 ms pace would be 90 000 wakes).
void TestMeditationPlayer::theWaitsWakeOnlyWhenSomethingIsDue()
{
    QFETCH(TMedTech, technique);
    QFETCH(quint64, overshootMs);
    Rig rig;
    // Every wait ends late by the row's overshoot. The checks below still hold only if a late wake
    // does its work, instead of sleeping once more for the few milliseconds it missed.
    rig.host.sleepOvershootMs = overshootMs;
    rig.audio.SetDefaultDuration(1500);
    // Background files of 7 s: thirty minutes give about 1 800 000 / 7 000, so some 257 file ends
    // to wake for.
    for (const QString &file : rig.backs->at(0).mp3files)
        rig.audio.SetDuration(file, 7000);
    rig.controls.FMedTechnique = technique;
    rig.controls.FMedLenMin = 30;
    rig.controls.FRemIntTech1Sec = 20;
    rig.controls.FRemIntTech6MSec = 15'000;
    rig.controls.FConcIntSec = 40;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.Start();

    // Each count below is something that may legitimately wake the player once; the bound on wakes
    // is built from them.
    const qsizetype phrases = qsizetype(rig.Voice().size());
    const qsizetype backgroundFiles = qsizetype(rig.Background().size());
    const qsizetype progressChanges = qsizetype(rig.host.progress.size());
    QVERIFY(backgroundFiles > 250);
    // Nearly every tenth of a percent of the 30 minutes is shown (not those passed over while
    // a phrase plays); concentration shows the progress between its cycles only.
    QVERIFY2(progressChanges > (technique == TMedTech::mtConcIntervals ? 20 : 900),
             qPrintable(QString::number(progressChanges)));
    // The fade at the end is the mixer's: the player waits for it once. A concentration
    // cycle also wakes at the end of its period and of the pause after it.
    const qsizetype fade = 2;
    const qsizetype cycles = technique == TMedTech::mtConcIntervals ? phrases : 0;
    // Each phrase may wake the player twice, for its start and its end. Each background file and
    // each progress change may wake it once. The fade and concentration cycles add their wakes,
    // and 10 more are allowed as slack.
    const qsizetype bound = 2 * phrases + backgroundFiles + progressChanges + fade + cycles + 10;
    QVERIFY2(rig.host.pauses <= bound,
             qPrintable(QStringLiteral("%1 wakes, at most %2 expected (%3 phrases, %4 background "
                                       "files, %5 progress changes)")
                            .arg(rig.host.pauses)
                            .arg(bound)
                            .arg(phrases)
                            .arg(backgroundFiles)
                            .arg(progressChanges)));
}

void TestMeditationPlayer::concentrationCycle()
{
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtConcIntervals;
    rig.controls.FConcIntSec = 30;
    rig.controls.FRemIntTech1Sec = 10;
    rig.Start();

    // Only plays from the main start on, with their start times made relative to it.
    const std::vector<Played> voice = rig.Voice();
    QStringList names;
    QList<quint64> offsets;
    for (const Played &play : voice) {
        if (play.start < rig.MainStart())
            continue;
        names << Name(play);
        offsets << play.start - rig.MainStart();
    }
    // Announcement (2 s), a period of exactly 30 s, the end phrase (2 s), a rest of 10 s;
    // the second period begins before the end of the time and still runs its full length,
    // and its end phrase is followed at once by the closing phrase.
    QCOMPARE(names.size(), 5);
    // Two full cycles of announcement and end phrase, then the closing. The second announcement
    // may take either form.
    QCOMPARE(names.at(0), QStringLiteral("piConcIntTime"));
    QCOMPARE(names.at(1), QStringLiteral("piConcIntEnd"));
    QVERIFY(names.at(2) == QStringLiteral("piConcIntTime") ||
            names.at(2) == QStringLiteral("piConcIntTimeNotBeg"));
    QCOMPARE(names.at(3), QStringLiteral("piConcIntEnd"));
    QCOMPARE(names.at(4), QStringLiteral("pimedend"));
    // Trace with 2 s phrases. The first announcement plays at 20 and ends at 2 020; after the 30 s
    // period the end phrase starts at 32 020 and ends at 34 020. A 10 s rest, taken from the
    // reminder interval, and one pass bring the next announcement to 44 040, ending at 46 040. Its
    // period ends at 76 040, and the closing follows that end phrase at 78 040.
    QCOMPARE(offsets,
             (QList<quint64>{20, 2020 + 30'000, 34'020 + 10'000 + 20, 46'040 + 30'000, 78'040}));
}

void TestMeditationPlayer::laterConcentrationAnnouncementsUseBothForms()
{
    Rig rig;
    // Half-second phrases, one-second periods and rests, over an hour, give many cycles and so
    // many draws of the announcement form.
    rig.audio.SetDefaultDuration(500);
    rig.controls.FMedTechnique = TMedTech::mtConcIntervals;
    rig.controls.FConcIntSec = 1;
    rig.controls.FRemIntTech1Sec = 1;
    rig.controls.FMedLenMin = 60;
    rig.Start();

    int timeForm = 0;
    int laterForm = 0;
    // The first announcement always takes the plain timed form and draws nothing, so it is left
    // out of the count.
    bool first = true;
    for (const Played &play : rig.MainPart()) {
        const QString name = Name(play);
        if (name == QStringLiteral("piConcIntEnd"))
            continue;
        if (first) {
            QCOMPARE(name, QStringLiteral("piConcIntTime"));
            first = false;
            continue;
        }
        (name == QStringLiteral("piConcIntTime") ? timeForm : laterForm) += 1;
        QVERIFY(name == QStringLiteral("piConcIntTime") ||
                name == QStringLiteral("piConcIntTimeNotBeg"));
    }
    // The share of the later form over more than 500 announcements must lie between 0.4 and 0.6.
    const double share = double(laterForm) / double(timeForm + laterForm);
    QVERIFY2(timeForm + laterForm > 500 && share > 0.4 && share < 0.6,
             qPrintable(QString::number(share)));
}

// The uniform draw that makes the geometric draw of a reminder fall on pass `passes`
// (counted from 1) at probability `p` per pass.
double UniformForPasses(int passes, double p)
{
    // With probability p per pass, pass k's band of uniform values runs from 1 − (1 − p)^(k−1) to
    // 1 − (1 − p)^k. Using k − 0.5 as the exponent picks a value in the middle of that band, so
    // rounding cannot tip it into a neighbouring pass. For p = 0.002 and k = 1 it gives about
    // 0.001.
    return -std::expm1((passes - 0.5) * std::log1p(-p));
}

// A reminder falls on the very pass drawn for it, counted from the start of the meditation
// time: one pass late is a different millisecond.
void TestMeditationPlayer::aRandomReminderFallsOnItsDrawnPass_data()
{
    QTest::addColumn<int>("passes");
    QTest::newRow("the first pass") << 1;
    QTest::newRow("the second pass") << 2;
    QTest::newRow("pass 100") << 100;
}

void TestMeditationPlayer::aRandomReminderFallsOnItsDrawnPass()
{
    QFETCH(int, passes);
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtThoughtsReminds;
    rig.controls.FRemIntTech1Sec = 10;
    rig.controls.FPlaySound = false;
    rig.controls.FPlayMusic = false;
    // 20 ms passes at a 10 s mean interval make p = 20 / 10 / 1000 = 0.002 per pass. The scripted
    // value is the first random draw the host hands out.
    rig.host.scriptedReals = {UniformForPasses(passes, 20.0 / 10 / 1000)};
    rig.Start();
    const std::vector<Played> main = rig.MainPart();
    QVERIFY(!main.empty());
    QCOMPARE(Name(main.front()), QStringLiteral("pireminder"));
    // The reminder must start on exactly the drawn pass: pass 100 starts at 2 000 ms after the
    // main start.
    QCOMPARE(main.front().start, rig.MainStart() + quint64(passes) * 20);
}

// Later announcements take either form with equal chance: the draw's threshold is 0.5.
void TestMeditationPlayer::theLaterAnnouncementFormIsAnEvenDraw_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<QString>("form");
    QTest::newRow("0") << 0.0 << QStringLiteral("piConcIntTime");
    QTest::newRow("0.47") << 0.47 << QStringLiteral("piConcIntTime");
    QTest::newRow("just under a half") << 0.4999 << QStringLiteral("piConcIntTime");
    QTest::newRow("a half") << 0.5 << QStringLiteral("piConcIntTimeNotBeg");
    QTest::newRow("0.53") << 0.53 << QStringLiteral("piConcIntTimeNotBeg");
    QTest::newRow("just under 1") << 0.9999 << QStringLiteral("piConcIntTimeNotBeg");
}

void TestMeditationPlayer::theLaterAnnouncementFormIsAnEvenDraw()
{
    QFETCH(double, draw);
    QFETCH(QString, form);
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtConcIntervals;
    // One-second periods and rests bring the second announcement, and with it the single scripted
    // draw, soon after the start.
    rig.controls.FConcIntSec = 1;
    rig.controls.FRemIntTech1Sec = 1;
    rig.controls.FPlaySound = false;
    rig.controls.FPlayMusic = false;
    // The first announcement draws nothing; the second one's draw is the first.
    rig.host.scriptedReals = {draw};
    rig.Start();
    QStringList announcements;
    for (const Played &play : rig.MainPart())
        if (Name(play) != QStringLiteral("piConcIntEnd"))
            announcements << Name(play);
    QVERIFY(announcements.size() >= 2);
    QCOMPARE(announcements.at(0), QStringLiteral("piConcIntTime"));
    // The second announcement's form follows the draw: below 0.5 the timed form, from 0.5 up the
    // later form.
    QCOMPARE(announcements.at(1), form);
}

// The main part ends at the first pass after its time, and that pass runs in full: a
// reminder due on it plays, even when something wakes the player between the end of the
// time and that pass (here the background's file ends 5 ms after the end).
void TestMeditationPlayer::aPhraseDueOnThePassAfterTheEndStillPlays_data()
{
    QTest::addColumn<bool>("wakeAfterTheEnd");
    QTest::newRow("nothing wakes in between") << false;
    QTest::newRow("a stream ends 5 ms after the end") << true;
}

void TestMeditationPlayer::aPhraseDueOnThePassAfterTheEndStillPlays()
{
    QFETCH(bool, wakeAfterTheEnd);
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtThoughtsReminds;
    rig.controls.FRemIntTech1Sec = 10;
    rig.controls.FMedLenMin = 1;
    rig.controls.FPlayMusic = false;
    // Background sound only in the row that needs a wake; music stays off in both rows so nothing
    // else wakes the player.
    rig.controls.FPlaySound = wakeAfterTheEnd;
    rig.controls.FBackSoundFileNum = 1;
    // The background starts with the 2 s introduction; its first file ends 5 ms after the
    // meditation time.
    rig.audio.SetDuration(QStringLiteral("/bg/0/0.mp3"), 2000 + 60'005);
    // 60 000 / 20 + 1 = 3 001, the pass at 60 020 ms after the main start.
    constexpr int kFirstPassAfterTheEnd = 60'000 / 20 + 1;
    rig.host.scriptedReals = {UniformForPasses(kFirstPassAfterTheEnd, 20.0 / 10 / 1000)};
    rig.Start();
    const std::vector<Played> main = rig.MainPart();
    // The single reminder falls on the pass after the end of the time, and the run still counts as
    // completed, not cut short.
    QCOMPARE(main.size(), std::size_t(1));
    QCOMPARE(Name(main.front()), QStringLiteral("pireminder"));
    QCOMPARE(main.front().start, rig.MainStart() + 60'020);
    QCOMPARE(rig.player.LastSummary().end, TMedEnd::Completed);
}

// ---------------------------------------------------------------------------------------
// Music and background

void TestMeditationPlayer::musicAtEachPosition_data()
{
    // Music position 0 plays before everything, 1 after the preparation, 2 after the meditation.
    // `expected` is matched against the start of the whole record, or its end when `fromTheEnd` is
    // set.
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fromTheEnd");

    // Music list 0's three files first, then the background's first file starting with the
    // preparation. The preparation is "pinidra3" for `FNidraFileNum` 2, followed by the silence
    // introduction.
    QTest::newRow("at the very beginning")
        << 0 << QStringList{QStringLiteral("music/0/0"), QStringLiteral("music/0/1"),
                            QStringLiteral("music/0/2"), QStringLiteral("bg/0/0"),
                            QStringLiteral("pinidra3"),  QStringLiteral("pimedbegtechsil")}
        << false;
    // The background starts with the preparation, is cut for the music, and comes back from its
    // first file after it.
    QTest::newRow("after the preparation, background from its first file again")
        << 1 << QStringList{QStringLiteral("bg/0/0"),         QStringLiteral("pinidra3"),
                            QStringLiteral("music/0/0"),      QStringLiteral("music/0/1"),
                            QStringLiteral("music/0/2"),      QStringLiteral("bg/0/0"),
                            QStringLiteral("pimedbegtechsil")}
        << false;
    // The playlist is switched to list 1 at 30 s, during the meditation, so the two files after
    // the closing come from list 1.
    QTest::newRow("after the meditation, the playlist selected at that moment")
        << 2
        << QStringList{QStringLiteral("pimedend"), QStringLiteral("music/1/0"),
                       QStringLiteral("music/1/1")}
        << true;
}

void TestMeditationPlayer::musicAtEachPosition()
{
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    QFETCH(bool, fromTheEnd);

    Rig rig;
    // 10 s background files are long enough that each stretch under the voice uses only the first
    // file, keeping the expected sequences short.
    for (const QString &file : rig.backs->at(0).mp3files)
        rig.audio.SetDuration(file, 10'000);
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = position;
    rig.controls.FMusicFileNum = 0;
    rig.controls.FPlayNidra = true;
    rig.controls.FNidraFileNum = 2;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.player.SetMusicPlaylist(0);
    rig.host.At(30'000, [&rig] { rig.player.SetMusicPlaylist(1); });
    rig.Start();

    const std::vector<Played> plays = rig.audio.Plays();
    const QStringList names = Names(plays);
    // Compares only the head or tail of the record, since the rest depends on how many background
    // files the meditation uses.
    if (fromTheEnd)
        QCOMPARE(names.mid(names.size() - expected.size()), expected);
    else
        QCOMPARE(names.mid(0, expected.size()), expected);

    // Music plays each file to its end, alone on channel 1 and with the background silent.
    const std::vector<Played> music = rig.Music();
    // Music files are chained end to start without gap or overlap.
    for (std::size_t i = 1; i < music.size(); ++i)
        QCOMPARE(music[i].start, music[i - 1].end);
    // No other play, background included, may overlap a music file, and no music file may be
    // halted.
    for (const Played &piece : music) {
        QVERIFY(!piece.halted);
        for (const Played &other : plays)
            if (other.handle != piece.handle)
                QVERIFY2(!Overlap(piece, other), qPrintable(other.file));
    }
    QVERIFY(rig.host.messages.isEmpty());
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::stopDuringMusicPlaysNoFurtherFile()
{
    Rig rig;
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = 0;
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    // Music files are 2 s by default, so a stop at 3 s falls in the second file.
    rig.host.At(3000, [&rig] { rig.player.StopButtonClick(); });
    rig.Start();

    const std::vector<Played> plays = rig.audio.Plays();
    // Only the two music files ever started: no background, preparation or voice follows a stop
    // during the opening music.
    QCOMPARE(Names(plays), (QStringList{QStringLiteral("music/0/0"), QStringLiteral("music/0/1")}));
    QVERIFY(!plays[0].halted);
    QVERIFY(plays[1].halted);
    QCOMPARE(plays[1].end, quint64(3000));
    // The run was stopped, so the shutdown that was asked for does not run.
    QCOMPARE(rig.host.shutdownRuns, 0);
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::musicChoice_data()
{
    QTest::addColumn<int>("musicFileNum");
    QTest::addColumn<int>("subFileNum");
    QTest::addColumn<QStringList>("expected");

    // `FMusicFileNum` picks a zero-based music list, and `FMusicSubFileNum` one file of it, with
    // -1 for the whole list. The rows that play nothing use the empty list 2, list 3 beyond the
    // three lists, no list, index 2 of the two-file list 1, and -2.
    QTest::newRow("whole playlist")
        << 0 << -1
        << QStringList{QStringLiteral("music/0/0"), QStringLiteral("music/0/1"),
                       QStringLiteral("music/0/2")};
    QTest::newRow("only the second file") << 0 << 1 << QStringList{QStringLiteral("music/0/1")};
    QTest::newRow("empty playlist") << 2 << -1 << QStringList{};
    QTest::newRow("playlist beyond the collection") << 3 << -1 << QStringList{};
    QTest::newRow("no playlist selected") << -1 << -1 << QStringList{};
    QTest::newRow("file beyond the playlist") << 1 << 2 << QStringList{};
    QTest::newRow("negative file index other than -1") << 0 << -2 << QStringList{};
}

void TestMeditationPlayer::musicChoice()
{
    QFETCH(int, musicFileNum);
    QFETCH(int, subFileNum);
    QFETCH(QStringList, expected);

    Rig rig;
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = 0;
    rig.controls.FMusicFileNum = musicFileNum;
    rig.controls.FMusicSubFileNum = subFileNum;
    rig.Start();

    QCOMPARE(Names(rig.Music()), expected);
    // Whatever the choice, the meditation itself goes on.
    QCOMPARE(Name(rig.Voice().back()), QStringLiteral("pimedend"));
    QVERIFY(rig.host.messages.isEmpty());
}

void TestMeditationPlayer::musicFileThatCannotBeOpened()
{
    Rig rig;
    // The second music file fails to open, so the playlist stops after the first file.
    rig.audio.SetUnopenable(QStringLiteral("/music/0/1.mp3"));
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = 0;
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    rig.Start();

    QCOMPARE(Names(rig.Music()), QStringList{QStringLiteral("music/0/0")});
    // One message for the failed file. The meditation still runs, and since it was not stopped,
    // the shutdown runs once.
    QCOMPARE(rig.host.messages, QStringList{kAudioFileNotFound});
    QCOMPARE(Names(rig.Voice()),
             (QStringList{QStringLiteral("pimedbegtechsil"), QStringLiteral("pimedend")}));
    QCOMPARE(rig.host.shutdownRuns, 1);
}

void TestMeditationPlayer::backgroundCyclesThroughItsPlaylist_data()
{
    QTest::addColumn<int>("files");
    QTest::newRow("two files") << 2;
    QTest::newRow("one file repeated") << 1;
}

void TestMeditationPlayer::backgroundCyclesThroughItsPlaylist()
{
    QFETCH(int, files);
    Rig rig;
    // Adds a third background list at index 2 with the row's file count. Background numbers are
    // one-based, so it is selected as 3.
    Rig::AddPlaylist(*rig.backs, "bg", files, 0.75);
    const qint32 list = rig.backs->flistscount - 1;
    for (const QString &file : rig.backs->at(list).mp3files)
        rig.audio.SetDuration(file, 3000);
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = list + 1;
    rig.Start();

    const std::vector<Played> background = rig.Background();
    QVERIFY(background.size() > 20);
    for (std::size_t i = 0; i < background.size(); ++i) {
        // Files repeat in list order; with one file the same file plays over and over.
        QCOMPARE(FileIndex(background[i]), int(i) % files);
        // The last one dies away after the closing phrase.
        if (i + 1 < background.size())
            QCOMPARE(background[i].volume, float(0.75 * 0.4 * 0.8));
        if (i > 0) // the next file starts at the very end of the previous one
            QCOMPARE(background[i].start, background[i - 1].end);
    }
    QCOMPARE(FileIndex(background.back()), int(background.size() - 1) % files);
    // Gone with the meditation's end: faded out, and nothing followed it.
    QVERIFY(background.back().volume < float(0.75 * 0.4 * 0.8));
    QVERIFY(background.back().end > rig.Voice().back().end);
    QVERIFY(background.back().end <= rig.Voice().back().end + 4'020);
    rig.ExpectWoundUp();
}

// The file waiting to follow never starts after the background was stopped, switched off,
// cut for music or released with the library.
void TestMeditationPlayer::nothingWaitingOutlivesTheBackground_data()
{
    // `at` is when the event happens. The two rows with 0 fill in the moment after the run, from
    // the recorded music start or closing end.
    QTest::addColumn<QString>("event");
    QTest::addColumn<quint64>("at");
    QTest::addColumn<bool>("haltsAtOnce"); // or the playing file ends by itself
    // Files of 3 s: 10.5 s is mid-file; at 12 s the next file has taken over but no check
    // has seen it yet.
    QTest::newRow("stop mid-file") << QStringLiteral("stop") << quint64(10'500) << true;
    QTest::newRow("stop as a file ends") << QStringLiteral("stop") << quint64(12'000) << true;
    QTest::newRow("window closed") << QStringLiteral("window closed") << quint64(10'500) << true;
    QTest::newRow("music after the meditation")
        << QStringLiteral("music after the meditation") << quint64(0) << true;
    QTest::newRow("end of the meditation")
        << QStringLiteral("end of the meditation") << quint64(0) << true;
    // Switching the background off lets the playing file sound to its own end rather than halting
    // it.
    QTest::newRow("switched off") << QStringLiteral("switched off") << quint64(10'500) << false;
}

void TestMeditationPlayer::nothingWaitingOutlivesTheBackground()
{
    QFETCH(QString, event);
    QFETCH(quint64, at);
    QFETCH(bool, haltsAtOnce);
    Rig rig;
    for (const QString &file : rig.backs->at(0).mp3files)
        rig.audio.SetDuration(file, 3000);
    rig.controls.FMedTechnique = TMedTech::mtEachBreathReminds;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    // Music, after the meditation, only in the row that tests it. The music position and playlist
    // are set in every row, so music stays off in the others.
    rig.controls.FPlayMusic = event == QStringLiteral("music after the meditation");
    rig.controls.FMusicPosition = 2;
    rig.player.SetMusicPlaylist(0);
    // The moment after which no background file may start, and at which halted ones must end.
    std::optional<quint64> cut;
    if (event == QStringLiteral("stop"))
        rig.host.At(at, [&] {
            rig.player.StopButtonClick();
            cut = rig.clock;
        });
    if (event == QStringLiteral("window closed"))
        rig.host.At(at, [&] {
            rig.player.ReleaseAudio();
            cut = rig.clock;
        });
    if (event == QStringLiteral("switched off"))
        rig.host.At(at, [&] {
            rig.controls.FPlaySound = false;
            rig.host.PressStart(rig.player);
            cut = rig.clock;
        });
    rig.Start();
    if (event == QStringLiteral("music after the meditation"))
        cut = rig.Music().front().start;
    if (event == QStringLiteral("end of the meditation"))
        cut = rig.Voice().back().end;
    QVERIFY(cut.has_value());
    // Long after: nothing was left to start on its own.
    rig.clock += 600'000;

    const std::vector<Played> background = rig.Background();
    QVERIFY(background.size() >= 3);
    const Played &last = background.back();
    // No background file may start after the cut.
    for (const Played &play : background)
        QVERIFY2(play.start <= *cut, qPrintable(QString::number(play.start)));
    if (event == QStringLiteral("end of the meditation")) // it dies away, or ends within the fade
        QVERIFY2(last.end > *cut && last.end <= *cut + 4'020,
                 qPrintable(QString::number(last.end)));
    else
        QCOMPARE(last.end, haltsAtOnce ? *cut : last.start + 3000);
    QVERIFY(!rig.audio.AnythingSounds());
    QVERIFY(!rig.audio.AnythingWaitsToStart());
    // Let go at the end, not at the next start: a loop kept in memory is given back.
    QCOMPARE(rig.audio.UnfreedUnder(QStringLiteral("/bg/")), QStringList());
}

void TestMeditationPlayer::noBackgroundSound_data()
{
    QTest::addColumn<bool>("playSound");
    QTest::addColumn<int>("backSoundFileNum");
    // Every way the background can be off: the switch cleared, number 0, the empty list (number
    // 2), a number beyond the two lists, and a negative number.
    QTest::newRow("switched off") << false << 1;
    QTest::newRow("(Без звука)") << true << 0;
    QTest::newRow("playlist without files") << true << 2;
    QTest::newRow("playlist beyond the collection") << true << 3;
    QTest::newRow("negative number") << true << -4;
}

void TestMeditationPlayer::noBackgroundSound()
{
    QFETCH(bool, playSound);
    QFETCH(int, backSoundFileNum);
    Rig rig;
    rig.controls.FPlaySound = playSound;
    rig.controls.FBackSoundFileNum = backSoundFileNum;
    // Music after the preparation and the preparation itself are on, so every place the background
    // would start is passed through.
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = 1;
    rig.controls.FPlayNidra = true;
    rig.Start();

    QVERIFY(rig.Background().empty());
    // Not even an open or a query may touch a background file, and no call may go to a handle the
    // fake never gave out.
    for (const FakeAudio::Call &call : rig.audio.Calls())
        QVERIFY(!call.file.startsWith(QLatin1String("/bg/")));
    QVERIFY(rig.audio.UnfreedUnder(QStringLiteral("/bg/")).isEmpty());
    QCOMPARE(Name(rig.Voice().back()), QStringLiteral("pimedend"));
    QCOMPARE(rig.audio.CallsOnUnknownHandles(), 0);
}

void TestMeditationPlayer::backgroundFileThatCannotBeOpenedIsSkippedSilently_data()
{
    QTest::addColumn<int>("unopenable");
    QTest::newRow("first file") << 0;
    QTest::newRow("second file") << 1;
}

void TestMeditationPlayer::backgroundFileThatCannotBeOpenedIsSkippedSilently()
{
    QFETCH(int, unopenable);
    Rig rig;
    // One of the two background files fails to open; the other must carry the whole background.
    const QString bad = rig.backs->at(0).mp3files.at(unopenable);
    rig.audio.SetUnopenable(bad);
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.Start();

    const std::vector<Played> background = rig.Background();
    QVERIFY(background.size() > 10);
    for (std::size_t i = 0; i < background.size(); ++i) {
        // With files 0 and 1, every play is the good one: 1 − 0 = 1, or 1 − 1 = 0.
        QCOMPARE(FileIndex(background[i]), 1 - unopenable);
        // The check that finds the bad file next moves on; the pass after it starts the
        // good one.
        if (i > 0)
            QVERIFY(background[i].start - background[i - 1].end <= 40);
    }
    // Either the first file failed at the start and the first check moved on to the
    // second, or the first one played at once.
    QCOMPARE(background.front().start, quint64(0));
    // Tried once each time its turn comes, not at every check.
    qsizetype tries = 0;
    for (const FakeAudio::Call &call : rig.audio.Calls())
        tries += call.op == FakeAudio::Op::Create && call.file == bad ? 1 : 0;
    // The bad file is tried at most twice for each good play, plus one, not at every check between
    // plays.
    QVERIFY2(tries <= 2 * qsizetype(background.size()) + 1, qPrintable(QString::number(tries)));
    QVERIFY(rig.host.messages.isEmpty());
    QCOMPARE(Name(rig.Voice().back()), QStringLiteral("pimedend"));
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::backgroundSwitchedOffMidwayStillEndsWithTheMeditation()
{
    Rig rig;
    // Ten-minute files, so the first file is still playing when the one-minute meditation ends.
    for (const QString &file : rig.backs->at(0).mp3files)
        rig.audio.SetDuration(file, 600'000);
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    // The box is cleared and Start pressed again: the playing file is not cut, but it must
    // not outlive the meditation.
    rig.host.At(10'000, [&rig] {
        rig.controls.FPlaySound = false;
        rig.host.PressStart(rig.player);
    });
    rig.Start();

    const std::vector<Played> background = rig.Background();
    // Only one file ever played, halted exactly as the closing phrase ended.
    QCOMPARE(background.size(), std::size_t(1));
    QVERIFY(background.front().halted);
    QCOMPARE(background.front().end, rig.Voice().back().end);
    rig.ExpectWoundUp();
}

// ---------------------------------------------------------------------------------------
// Volume, stop, failures and the controls

void TestMeditationPlayer::volumeRuleAndAChangeDuringTheMeditation()
{
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtEachBreathReminds;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = 0;
    // Only the first music file, to keep the music short and well before the change.
    rig.controls.FMusicSubFileNum = 0;
    // Away from the start of a background file (every 2 s from 2 s on): one that starts in
    // the very pass of the change may take either volume.
    const quint64 change = 41'000;
    // The volume bar copies the controls into the options at once.
    rig.host.At(change, [&rig] {
        rig.controls.FVolume = 0.3;
        rig.host.onUpdateOptions();
    });
    rig.Start();

    // Music is 0.5 × 0.4 × 0.8 = 0.16 and stays so, since it plays before the change.
    QCOMPARE(rig.Music().front().volume, float(0.5 * 0.4 * 0.8));
    int before = 0;
    int after = 0;
    const quint64 closingEnd = rig.Voice().back().end;
    for (const Played &play : rig.audio.Plays()) {
        // The background that sounds on after the closing phrase dies away.
        if (play.file.startsWith(QLatin1String("/bg/")) && play.end > closingEnd)
            continue;
        // Voice follows the option alone. Background is 0.75 × 0.4 × option, 0.24 before the
        // change and 0.09 after it. Music keeps its 0.16.
        const double volume = play.start < change ? 0.8 : 0.3;
        const double expected = IsVoice(play)                                 ? volume
                                : play.file.startsWith(QLatin1String("/bg/")) ? 0.75 * 0.4 * volume
                                                                              : 0.5 * 0.4 * 0.8;
        QCOMPARE(play.volume, float(expected));
        (play.start < change ? before : after) += 1;
    }
    QVERIFY(before > 5 && after > 5);
    // The background file waiting to follow got the new volume once, not at every check.
    QSet<StreamHandle> background;
    int volumeSets = 0;
    for (const FakeAudio::Call &call : rig.audio.Calls()) {
        if (!call.file.startsWith(QLatin1String("/bg/")))
            continue;
        if (call.op == FakeAudio::Op::Create)
            background.insert(call.handle);
        // The fade after the closing phrase sets it at every pass.
        if (call.op == FakeAudio::Op::SetVolume && call.at < closingEnd)
            ++volumeSets;
    }
    // One volume set for each background stream, plus exactly one for the change reaching the file
    // that was waiting to follow.
    QCOMPARE(volumeSets, int(background.size()) + 1);
}

// The options are read where they are used: the technique at every pass and at the
// closing, the instructor at every phrase, the volume at every music file.
void TestMeditationPlayer::optionsTakeEffectAtTheirNextUse_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("technique, at the next pass") << QStringLiteral("technique");
    QTest::newRow("random reminders switched on") << QStringLiteral("reminders on");
    QTest::newRow("random reminders switched off") << QStringLiteral("reminders off");
    QTest::newRow("technique, at the closing") << QStringLiteral("closing technique");
    QTest::newRow("instructor, at the next phrase") << QStringLiteral("instructor");
    QTest::newRow("volume, at the next music file") << QStringLiteral("music volume");
}

void TestMeditationPlayer::optionsTakeEffectAtTheirNextUse()
{
    QFETCH(QString, option);
    Rig rig;
    // One-second phrases, so reminders at one- or two-second intervals give many phrases on each
    // side of the change.
    rig.audio.SetDefaultDuration(1000);
    rig.controls.FMedTechnique = TMedTech::mtSilence;
    quint64 change = 30'000;
    std::function<void()> apply;
    if (option == QStringLiteral("technique"))
        apply = [&rig] { rig.controls.FMedTechnique = TMedTech::mtEachBreathReminds; };
    if (option == QStringLiteral("closing technique"))
        apply = [&rig] { rig.controls.FMedTechnique = TMedTech::mtBodyPartsEnum; };
    // The reminders rows start with the opposite state to the one they switch to, at a one-second
    // mean interval.
    if (option.startsWith(QLatin1String("reminders"))) {
        const bool on = option == QLatin1String("reminders on");
        rig.controls.FMedTechnique = on ? TMedTech::mtSilence : TMedTech::mtThoughtsReminds;
        rig.controls.FRemIntTech1Sec = 1;
        apply = [&rig, on] {
            rig.controls.FMedTechnique = on ? TMedTech::mtThoughtsReminds : TMedTech::mtSilence;
        };
    }
    if (option == QStringLiteral("instructor")) {
        rig.controls.FMedTechnique = TMedTech::mtThoughtsReminds;
        rig.controls.FRemIntTech1Sec = 2;
        apply = [&rig] { rig.controls.FMedInstructor = 1; };
    }
    if (option == QStringLiteral("music volume")) {
        rig.controls.FPlayMusic = true;
        rig.controls.FMusicPosition = 0;
        // Music files last 1 s here, so 1 500 ms falls in the second of three files. The third
        // file is the first started after the change.
        change = 1500; // during the second of three one-second files
        apply = [&rig] { rig.controls.FVolume = 0.3; };
    }
    // Start pressed again copies the controls into the options.
    rig.host.At(change, [&] {
        apply();
        rig.host.PressStart(rig.player);
    });
    rig.Start();

    const std::vector<Played> voice = rig.Voice();
    if (option == QStringLiteral("technique")) {
        const std::vector<Played> main = rig.MainPart();
        QVERIFY(main.size() > 5);
        QCOMPARE(Name(main.front()), QStringLiteral("pireminhal"));
        // The new technique's first phrase plays within one pass of the change.
        QVERIFY(main.front().start >= change && main.front().start <= change + 20);
        // The closing still fits the new technique: each-breath closes with the plain ending.
        QCOMPARE(Name(voice.back()), QStringLiteral("pimedend"));
    }
    if (option == QStringLiteral("closing technique"))
        QCOMPARE(Name(voice.back()), QStringLiteral("pimedendofrel"));
    if (option.startsWith(QLatin1String("reminders"))) {
        // A reminder a second on average: many on the side where they are on, none on the other.
        const bool on = option == QLatin1String("reminders on");
        int before = 0;
        int after = 0;
        for (const Played &play : rig.MainPart())
            (play.start < change ? before : after) += 1;
        // Reminders must be on only on their side of the change: more than five there and none on
        // the other.
        QVERIFY2(on ? before == 0 && after > 5 : before > 5 && after == 0,
                 qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
    }
    if (option == QStringLiteral("instructor")) {
        int before = 0;
        int after = 0;
        for (const Played &play : voice) {
            // The instructor folder switches from "i0" to "i1" exactly at the change, closing
            // phrase included.
            QCOMPARE(Parts(play).at(0),
                     play.start < change ? QStringLiteral("i0") : QStringLiteral("i1"));
            (play.start < change ? before : after) += 1;
        }
        QVERIFY(before > 3 && after > 3);
    }
    if (option == QStringLiteral("music volume")) {
        const std::vector<Played> music = rig.Music();
        QCOMPARE(music.size(), std::size_t(3));
        QCOMPARE(music[0].volume, float(0.5 * 0.4 * 0.8));
        QCOMPARE(music[1].volume, float(0.5 * 0.4 * 0.8));
        QCOMPARE(music[2].volume, float(0.5 * 0.4 * 0.3));
        // Each following file was chained to the one before, in playlist order.
        for (std::size_t i = 1; i < music.size(); ++i) {
            QCOMPARE(FileIndex(music[i]), int(i));
            QCOMPARE(music[i].start, music[i - 1].end);
            // The fake records a `PlayAfter` call linking each music file's stream to the previous
            // one's.
            const auto chained = std::find_if(rig.audio.Calls().begin(), rig.audio.Calls().end(),
                                              [&](const FakeAudio::Call &call) {
                                                  return call.op == FakeAudio::Op::PlayAfter &&
                                                         call.handle == music[i].handle &&
                                                         call.after == music[i - 1].handle;
                                              });
            QVERIFY(chained != rig.audio.Calls().end());
        }
    }
}

// What the host hears at each step: the meditation runs from the start, the timed part
// from the main part on until the closing phrase has played, nothing at the end.
void TestMeditationPlayer::controlsFollowTheSteps_data()
{
    // `during` names the play that must be sounding when a sample is taken. `running` and `timed`
    // are what the player and host must report then.
    QTest::addColumn<int>("musicPosition");
    QTest::addColumn<QString>("during");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("timed");

    QTest::newRow("music at the beginning") << 0 << QStringLiteral("music/0/0") << true << false;
    QTest::newRow("preparation") << 0 << QStringLiteral("pinidra1") << true << false;
    QTest::newRow("introduction") << 0 << QStringLiteral("pimedbegtechsil") << true << false;
    QTest::newRow("main part") << 0 << QStringLiteral("piremexhal") << true << true;
    QTest::newRow("closing phrase") << 2 << QStringLiteral("pimedend") << true << true;
    QTest::newRow("music after the meditation")
        << 2 << QStringLiteral("music/0/0") << true << false;
    // The empty `during` row checks the state after the whole run.
    QTest::newRow("after the end") << 0 << QString() << false << false;
}

void TestMeditationPlayer::controlsFollowTheSteps()
{
    QFETCH(int, musicPosition);
    QFETCH(QString, during);
    QFETCH(bool, running);
    QFETCH(bool, timed);

    Rig rig;
    rig.audio.SetDefaultDuration(1000);
    // The each-breath technique is used only for the main-part row, whose sample must fall on an
    // exhalation phrase.
    rig.controls.FMedTechnique = during == QStringLiteral("piremexhal")
                                     ? TMedTech::mtEachBreathReminds
                                     : TMedTech::mtSilence;
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = musicPosition;
    rig.controls.FPlayNidra = true;
    rig.player.SetMusicPlaylist(0);
    QList<std::array<bool, 2>> seen;
    // Records whether the player reports activity and whether the host's timed part is on.
    const auto snapshot = [&rig, &seen] {
        seen << std::array<bool, 2>{rig.player.IsPlaying(), rig.host.timedPart};
    };
    // Every half second, with what was playing then.
    QList<QString> playing;
    // Samples at 500, 1 500, 2 500 ms and so on up to 200 s. With 1 s phrases each sample falls
    // mid-play, away from boundaries. `playing` and `seen` grow together, so the same index refers
    // to the same moment.
    for (quint64 at = 500; at < 200'000; at += 1000)
        rig.host.At(at, [&rig, &playing, snapshot, at] {
            snapshot();
            QString name;
            for (const Played &play : rig.audio.Plays())
                if (play.start <= at && at < play.end &&
                    !play.file.startsWith(QLatin1String("/bg/")))
                    name = Name(play);
            playing << name;
        });
    rig.Start();

    // After the end, a final snapshot is compared instead of the samples.
    if (during.isEmpty()) {
        snapshot();
        QCOMPARE(seen.back(), (std::array<bool, 2>{running, timed}));
        return;
    }
    int checked = 0;
    // Only samples taken while the expected play sounded are checked, and at least one must exist.
    for (qsizetype i = 0; i < playing.size(); ++i) {
        if (playing.at(i) != during)
            continue;
        QCOMPARE(seen.at(i), (std::array<bool, 2>{running, timed}));
        ++checked;
    }
    QVERIFY(checked > 0);
}

void TestMeditationPlayer::backgroundStartsAgainFromItsFirstFile_data()
{
    QTest::addColumn<bool>("nextMeditation");
    QTest::newRow("after music that follows the preparation") << false;
    QTest::newRow("in the next meditation") << true;
}

void TestMeditationPlayer::backgroundStartsAgainFromItsFirstFile()
{
    QFETCH(bool, nextMeditation);
    Rig rig;
    // Background files of 1.5 s under a 2 s preparation: the second one plays when it ends.
    for (const QString &file : rig.backs->at(0).mp3files)
        rig.audio.SetDuration(file, 1500);
    // Background list 0 under a preparation, with music either after the preparation or off.
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.controls.FPlayNidra = true;
    rig.controls.FPlayMusic = !nextMeditation;
    rig.controls.FMusicPosition = 1;
    rig.controls.FMusicSubFileNum = 0;
    // At 1 700 ms the second background file, started at 1 500, is playing when the stop comes.
    if (nextMeditation)
        rig.host.At(1700, [&rig] { rig.player.StopButtonClick(); });
    rig.Start();
    quint64 restart = 0;
    if (nextMeditation) {
        // The stopped run ended on the second file; the next run must still begin with the first.
        QCOMPARE(FileIndex(rig.Background().back()), 1);
        restart = rig.clock;
        rig.Start();
    } else {
        // Without a second run, the restart point is the start of the music after the preparation,
        // where the background is cut and later resumed.
        restart = rig.Music().front().start;
    }

    const std::vector<Played> background = rig.Background();
    // The first background play at or after the restart must be file 0 again.
    const auto first =
        std::find_if(background.begin(), background.end(),
                     [restart](const Played &play) { return play.start >= restart; });
    QVERIFY(first != background.end());
    QCOMPARE(Name(*first), QStringLiteral("bg/0/0"));
}

void TestMeditationPlayer::stopAtEachStage_data()
{
    QTest::addColumn<int>("musicPosition");
    QTest::addColumn<QString>("during");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<bool>("channel1Sounds");
    // `offset` is how far into the named play the stop is clicked. The row "between phrases"
    // clicks 1 500 ms into a 1 s exhalation, after it ended, when channel 1 holds nothing.
    QTest::addColumn<HandledIn>("handledIn");

    const struct
    {
        const char *name;
        int musicPosition;
        const char *during;
        quint64 offset;
        bool channel1Sounds;
    } stages[] = {
        {"music at the beginning", 0, "music/0/1", 500, true},
        {"preparation", 0, "pinidra1", 500, true},
        {"music after the preparation", 1, "music/0/0", 500, true},
        {"introduction", 0, "pimedbegtecheachbr", 500, true},
        {"main part, during a phrase", 0, "piremexhal", 500, true},
        {"main part, between phrases", 0, "piremexhal", 1500, false},
        {"closing phrase", 2, "pimedend", 500, true},
        {"music after the meditation", 2, "music/0/1", 500, true},
    };
    const struct
    {
        const char *name;
        HandledIn where;
    } places[] = {
        {"pending messages", HandledIn::ProcessMessages},
        {"inside the pause", HandledIn::Pause},
    };
    // Eight stages, each with the click handled either with the pending messages or inside the
    // pause: sixteen rows.
    for (const auto &stage : stages)
        for (const auto &place : places)
            QTest::addRow("%s, %s", stage.name, place.name)
                << stage.musicPosition << QString::fromLatin1(stage.during) << stage.offset
                << stage.channel1Sounds << place.where;
}

void TestMeditationPlayer::stopAtEachStage()
{
    QFETCH(int, musicPosition);
    QFETCH(QString, during);
    QFETCH(quint64, offset);
    QFETCH(bool, channel1Sounds);
    QFETCH(HandledIn, handledIn);

    // The dry run and the stopped run need identical settings, so both are set up by the same
    // lambda.
    const auto prepare = [musicPosition](Rig &rig) {
        rig.audio.SetDefaultDuration(1000);
        for (const QString &file : rig.backs->at(0).mp3files)
            rig.audio.SetDuration(file, 10'000);
        rig.controls.FMedTechnique = TMedTech::mtEachBreathReminds;
        rig.controls.FPlayMusic = true;
        rig.controls.FMusicPosition = musicPosition;
        rig.controls.FPlayNidra = true;
        rig.controls.FPlaySound = true;
        rig.controls.FBackSoundFileNum = 1;
        rig.controls.FSwitchOffComputerAfterMeditation = true;
        rig.player.SetMusicPlaylist(0);
    };

    quint64 clickAt = 0;
    {
        // A run without a stop finds when the named play starts, so the click can be placed
        // relative to it. The shutdown runs once there, which shows the stop is what suppresses it
        // later.
        Rig dryRun;
        prepare(dryRun);
        dryRun.Start();
        const std::vector<Played> plays = dryRun.audio.Plays();
        const auto found = std::find_if(plays.begin(), plays.end(),
                                        [&during](const Played &p) { return Name(p) == during; });
        QVERIFY(found != plays.end());
        clickAt = found->start + offset;
        QCOMPARE(dryRun.host.shutdownRuns, 1);
    }

    Rig rig;
    prepare(rig);
    std::optional<quint64> stopAt;
    // The click is delivered through the row's handling path.
    rig.host.At(
        clickAt,
        [&rig, &stopAt] {
            stopAt = rig.clock;
            rig.player.StopButtonClick();
        },
        handledIn);
    rig.Start();

    QVERIFY(stopAt.has_value());
    // The stop must be handled within one 20 ms pass of the click.
    QVERIFY(*stopAt - clickAt <= 20);
    // Whatever sounded at the stop is halted in the same pass, and nothing starts afterwards.
    std::optional<Played> halted1;
    for (const Played &play : rig.audio.Plays()) {
        QVERIFY2(play.start <= *stopAt, qPrintable(play.file));
        // Anything still sounding at the stop, or halted exactly then, must be halted at that very
        // moment. A non-background one belongs to channel 1.
        if (play.end > *stopAt || (play.halted && play.end == *stopAt)) {
            QVERIFY2(play.halted, qPrintable(play.file));
            QCOMPARE(play.end, *stopAt);
            if (!play.file.startsWith(QLatin1String("/bg/")))
                halted1 = play;
        }
    }
    // Channel 1 keeps the halted stream; between phrases it was empty.
    QCOMPARE(halted1.has_value(), channel1Sounds);
    // Channel 1 still holds its halted stream, unfreed, and nothing else; background streams are
    // not counted here.
    const QStringList channel1Kept = rig.audio.UnfreedUnder(QStringLiteral("/i")) +
                                     rig.audio.UnfreedUnder(QStringLiteral("/music/"));
    QCOMPARE(channel1Kept, channel1Sounds ? QStringList{halted1->file} : QStringList{});
    QVERIFY(rig.player.StopRequested());
    // A stopped run never shuts the computer down, even though it was asked to.
    QCOMPARE(rig.host.shutdownRuns, 0);
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::shutdownOnlyAfterAnUnstoppedMeditation_data()
{
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("runs");
    QTest::newRow("asked") << true << 1;
    QTest::newRow("not asked") << false << 0;
}

void TestMeditationPlayer::shutdownOnlyAfterAnUnstoppedMeditation()
{
    QFETCH(bool, asked);
    QFETCH(int, runs);
    Rig rig;
    rig.controls.FSwitchOffComputerAfterMeditation = asked;
    rig.Start();
    QCOMPARE(rig.host.shutdownRuns, runs);
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::missingListEndsTheMeditation_data()
{
    QTest::addColumn<int>("instructor");
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<int>("preparation");
    QTest::addColumn<QStringList>("played");

    // The second instructor has the quick introduction, so that much plays before the missing list
    // ends the run.
    const QStringList quick{QStringLiteral("pimedbegtechquick")};
    QTest::newRow("breath reminder of the second instructor")
        << 1 << TMedTech::mtBreathReminds << -1 << quick;
    QTest::newRow("body part of the second instructor")
        << 1 << TMedTech::mtBodyPartsEnum << -1 << quick;
    QTest::newRow("random body part of the second instructor")
        << 1 << TMedTech::mtRandomBodyPartsEnum << -1 << quick;
    QTest::newRow("inhalation of the second instructor")
        << 1 << TMedTech::mtEachBreathReminds << -1 << quick;
    // Preparation 12 is beyond the first instructor's twelve, indexes 0 to 11, so nothing plays at
    // all.
    QTest::newRow("thirteenth preparation of the first instructor")
        << 0 << TMedTech::mtSilence << 12 << QStringList{};
}

void TestMeditationPlayer::missingListEndsTheMeditation()
{
    QFETCH(int, instructor);
    QFETCH(TMedTech, technique);
    QFETCH(int, preparation);
    QFETCH(QStringList, played);

    Rig rig;
    rig.controls.FMedInstructor = TMedInstructor(instructor);
    rig.controls.FMedTechnique = technique;
    // A one-second reminder interval reaches the empty list soon after the start.
    rig.controls.FRemIntTech1Sec = 1;
    rig.controls.FDoNotPlayIntro = true;
    // -1 leaves the preparation off; 12 switches it on with that index.
    rig.controls.FPlayNidra = preparation >= 0;
    rig.controls.FNidraFileNum = preparation;
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    rig.Start();

    QCOMPARE(rig.host.messages, QStringList{kSoundFileNotFound});
    QCOMPARE(Names(rig.Voice()), played);
    // The failure counts as a stop, so the asked-for shutdown does not run.
    QVERIFY(rig.player.StopRequested());
    QCOMPARE(rig.host.shutdownRuns, 0);
    rig.ExpectWoundUp();
}

// The audio layer refuses a file that exists (text, zeros, a renamed WAV): the message says
// so instead of calling it missing.
void TestMeditationPlayer::voiceFileThatIsThereButNoMp3IsCalledSo()
{
    // The file really exists on disk, so any message that calls it missing would be contradicted
    // by the file system.
    QTemporaryDir tmp;
    const QString text = tmp.filePath(QStringLiteral("intro.mp3"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a recording") > 0);
    file.close();
    Rig rig;
    rig.voices[0].FMedBegsTech8List = QStringList{text};
    // Refused with no reason given; the expected message carries the same wording as the NotMp3
    // row below, plus the path.
    rig.audio.SetUnopenable(text);
    rig.Start();

    QCOMPARE(rig.host.messages.size(), 1);
    QVERIFY2(rig.host.messages.first().contains(QStringLiteral("это не MP3-запись")) &&
                 rig.host.messages.first().contains(text),
             qPrintable(rig.host.messages.first()));
    // Only the closing phrase plays: the refused introduction is skipped and the meditation goes
    // on.
    QCOMPARE(Names(rig.Voice()), QStringList{QStringLiteral("pimedend")});
}

void TestMeditationPlayer::loadFailureSaysWhatTheAudioLayerFound_data()
{
    using Why = StreamOpenFailure;
    QTest::addColumn<StreamOpenFailure>("why");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<bool>("namesTheFile");
    // The Missing and NoOutput wordings do not name the file; the other three do.
    QTest::newRow("missing") << Why::Missing << kAudioFileNotFound << false;
    QTest::newRow("unreadable") << Why::Unreadable << QStringLiteral("не удаётся прочитать")
                                << true;
    QTest::newRow("no MP3") << Why::NotMp3 << QStringLiteral("это не MP3-запись") << true;
    QTest::newRow("decoder error") << Why::DecoderError << QStringLiteral("декодер MP3") << true;
    QTest::newRow("no output") << Why::NoOutput << QStringLiteral("устройство вывода") << false;
}

// The reason comes from the audio layer, not from a second look at the file: the same
// missing name reads differently as each reason is given. The meditation goes on.
void TestMeditationPlayer::loadFailureSaysWhatTheAudioLayerFound()
{
    QFETCH(StreamOpenFailure, why);
    QFETCH(QString, saying);
    QFETCH(bool, namesTheFile);
    Rig rig;
    // The silence introduction's file is made to fail with the row's reason.
    const QString intro = rig.voices[0].FMedBegsTech8List.at(0);
    rig.audio.SetUnopenable(intro, why);
    rig.Start();

    QCOMPARE(rig.host.messages.size(), 1);
    const QString &message = rig.host.messages.first();
    QVERIFY2(message.contains(saying), qPrintable(message));
    QCOMPARE(message.contains(intro), namesTheFile);
    QCOMPARE(Names(rig.Voice()), QStringList{QStringLiteral("pimedend")});
}

// An audio layer that never tells of an end: each wait still ends with its own stream, at
// the very moment it has played its length, not at some later poll.
void TestMeditationPlayer::phrasesEndOnTheirOwnTimeWithoutEndNotices()
{
    Rig rig;
    // The host no longer wakes when a stream ends, so each wait must end by the stream's own
    // length.
    rig.host.streamEndsWake = false;
    // Lengths of 2 510 and 1 730 ms match no round polling period, so exact end times show each
    // wait ended with its stream.
    rig.audio.SetDuration(rig.voices[0].FMedBegsTech8List.at(0), 2510);
    for (const QString &file : rig.voices[0].FMedEndsList)
        rig.audio.SetDuration(file, 1730);
    rig.Start();

    const std::vector<Played> voice = rig.Voice();
    QCOMPARE(Names(voice),
             (QStringList{QStringLiteral("pimedbegtechsil"), QStringLiteral("pimedend")}));
    QCOMPARE(rig.MainStart(), quint64(2510));
    // The time ends at 62 510, on a pass; the first pass after it is the last.
    QCOMPARE(voice[1].start, quint64(62'530));
    QVERIFY(!voice[1].halted);
    QCOMPARE(voice[1].end, quint64(62'530 + 1730));
    rig.ExpectWoundUp();
    // The host hears exactly one finish.
    QCOMPARE(rig.host.finishedCalls, 1);
}

void TestMeditationPlayer::voiceFileThatCannotBeOpenedIsSkipped()
{
    Rig rig;
    // The introduction cannot be opened, with no reason given, so the generic "not found" message
    // appears.
    rig.audio.SetUnopenable(rig.voices[0].FMedBegsTech8List.at(0));
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    rig.Start();

    QCOMPARE(rig.host.messages, QStringList{kAudioFileNotFound});
    QCOMPARE(Names(rig.Voice()), QStringList{QStringLiteral("pimedend")});
    // The failed voice leaves no stream unfreed.
    QVERIFY(rig.audio.UnfreedUnder(QStringLiteral("/i")).isEmpty());
    // A failed file is not a stop, so the asked-for shutdown still runs.
    QCOMPARE(rig.host.shutdownRuns, 1);
}

void TestMeditationPlayer::instructorChangedToOneWithoutBodyParts()
{
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtBodyPartsEnum;
    // Without the introduction, body parts start on the first pass, so several play before the
    // change at 20 s.
    rig.controls.FDoNotPlayIntro = true;
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    // The instructor list writes into the options at once.
    rig.host.At(20'000, [&rig] { rig.options.FMedInstructor = 1; });
    rig.Start();

    // The first body part due after the switch finds the second instructor's empty list. The run
    // ends there with the message, no closing phrase and no shutdown.
    QCOMPARE(rig.host.messages, QStringList{kSoundFileNotFound});
    const std::vector<Played> voice = rig.Voice();
    QVERIFY(voice.size() >= 4);
    QCOMPARE(Name(voice.back()), QStringLiteral("piremtech6"));
    QVERIFY(voice.back().start < 20'000);
    QCOMPARE(rig.host.shutdownRuns, 0);
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::startDuringAMeditationOnlyRefreshesTheOptions()
{
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtSilence;
    // At 10 s the length is raised to 30 minutes and the volume lowered, then Start is pressed
    // again.
    rig.host.At(10'000, [&rig] {
        rig.controls.FMedLenMin = 30;
        rig.controls.FVolume = 0.5;
        rig.host.PressStart(rig.player);
    });
    rig.Start();

    // Only one meditation ran: the second press did not start another.
    QCOMPARE(rig.host.finishedCalls, 1);
    const std::vector<Played> voice = rig.Voice();
    QCOMPARE(Names(voice),
             (QStringList{QStringLiteral("pimedbegtechsil"), QStringLiteral("pimedend")}));
    // The length was fixed at the start; the volume is read at each phrase.
    QCOMPARE(voice.back().start, rig.MainStart() + 60'020);
    QCOMPARE(voice.back().volume, 0.5f);
}

void TestMeditationPlayer::closingTheWindowReleasesTheAudioSafely()
{
    Rig rig;
    rig.controls.FMedTechnique = TMedTech::mtEachBreathReminds;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    qint64 queriesAtFree = -1;
    std::size_t callsAtFree = 0;
    // At 10.5 s the audio is released; the counts of calls and activity queries made so far are
    // kept to compare later.
    rig.host.At(10'500, [&] {
        rig.player.ReleaseAudio();
        queriesAtFree = rig.audio.ActivityQueries();
        callsAtFree = rig.audio.Calls().size();
    });
    rig.Start();

    // The last call made during the release frees a stream, and after it the player makes no call
    // and no query.
    QCOMPARE(rig.audio.Calls().at(callsAtFree - 1).op, FakeAudio::Op::Free);
    QCOMPARE(rig.audio.Calls().size(), callsAtFree);
    QCOMPARE(rig.audio.ActivityQueries(), queriesAtFree);
    QVERIFY(!rig.player.IsPlaying());
    QCOMPARE(rig.host.shutdownRuns, 0);
    QVERIFY(!rig.player.IsPlaying());
}

void TestMeditationPlayer::exitAndClosingSilenceAtOnce_data()
{
    QTest::addColumn<bool>("exitButton");
    QTest::addColumn<quint64>("at");
    // Music of 2 s files from 0; the preparation from 6 s.
    QTest::newRow("Exit during music") << true << quint64(3000);
    QTest::newRow("Exit during a phrase") << true << quint64(6500);
    QTest::newRow("window closed during music") << false << quint64(3000);
    QTest::newRow("window closed during a phrase") << false << quint64(6500);
}

void TestMeditationPlayer::exitAndClosingSilenceAtOnce()
{
    QFETCH(bool, exitButton);
    QFETCH(quint64, at);
    Rig rig;
    rig.controls.FPlayMusic = true;
    rig.controls.FMusicPosition = 0;
    rig.controls.FPlayNidra = true;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    rig.controls.FSwitchOffComputerAfterMeditation = true;
    // The Exit row clicks Exit, waits the 50 ms the button waits, then closes the window; the
    // other row only closes the window.
    rig.host.At(at, [&rig, exitButton] {
        if (exitButton) {
            // The Exit button pauses 50 ms before it closes the window.
            rig.player.ExitButtonClick();
            rig.clock += 50;
        }
        rig.player.ReleaseAudio();
    });
    rig.Start();

    QVERIFY(!rig.audio.Plays().empty());
    for (const Played &play : rig.audio.Plays()) {
        // Every play must have started and ended by the moment of the click; with Exit, not even
        // the 50 ms pause lets a sound run on.
        QVERIFY2(play.start <= at, qPrintable(play.file));
        QVERIFY2(play.end <= at, qPrintable(play.file));
    }
    QVERIFY(!rig.audio.AnythingSounds());
    QVERIFY(!rig.player.IsPlaying());
    QCOMPARE(rig.host.shutdownRuns, 0);
    // Nothing in the shutdown path may touch a handle the fake never gave out or has already taken
    // back.
    QCOMPARE(rig.audio.CallsOnUnknownHandles(), 0);
}

void TestMeditationPlayer::durationsOutsideTheControlsRanges_data()
{
    QTest::addColumn<TMedTech>("technique");
    QTest::addColumn<int>("lengthMin");
    QTest::addColumn<int>("reminderSec");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<quint64>("closingAfterStart");

    // A nonzero `closingAfterStart` is the closing's exact offset from the main start. 0 leaves
    // only the one-to-two-second window check below.
    QTest::newRow("zero minutes count as one")
        << TMedTech::mtSilence << 0 << 10 << 100 << quint64(60'020);
    QTest::newRow("negative minutes count as one")
        << TMedTech::mtSilence << -5 << 10 << 100 << quint64(60'020);
    QTest::newRow("zero reminder interval counts as one second")
        << TMedTech::mtThoughtsReminds << 1 << 0 << 100 << quint64(0);
    // -3 reaches the reminder seconds, which are the rest between cycles, and -1 the concentration
    // seconds.
    QTest::newRow("negative concentration and rest")
        << TMedTech::mtConcIntervals << 1 << -3 << -1 << quint64(0);
    QTest::newRow("negative breath interval")
        << TMedTech::mtEachBreathReminds << 1 << 10 << -100 << quint64(0);
}

void TestMeditationPlayer::durationsOutsideTheControlsRanges()
{
    QFETCH(TMedTech, technique);
    QFETCH(int, lengthMin);
    QFETCH(int, reminderSec);
    QFETCH(int, intervalMs);
    QFETCH(quint64, closingAfterStart);

    Rig rig;
    rig.audio.SetDefaultDuration(500);
    rig.controls.FMedTechnique = technique;
    rig.controls.FMedLenMin = lengthMin;
    rig.controls.FRemIntTech1Sec = reminderSec;
    // The same value goes to all three interval fields, so whichever one the row's technique reads
    // gets the out-of-range value.
    rig.controls.FConcIntSec = intervalMs;
    rig.controls.FRemIntTech3MSec = intervalMs;
    rig.controls.FRemIntTech6MSec = intervalMs;
    rig.Start();

    const Played closing = rig.Voice().back();
    QCOMPARE(Name(closing), QStringLiteral("pimedend"));
    if (closingAfterStart > 0)
        QCOMPARE(closing.start, rig.MainStart() + closingAfterStart);
    // One minute at most, plus the overrun of a last phrase or period.
    QVERIFY(closing.start >= rig.MainStart() + 60'000 && closing.start <= rig.MainStart() + 62'000);
    QVERIFY(rig.host.messages.isEmpty());
}

void TestMeditationPlayer::aMeditationAfterAStoppedOne()
{
    Rig rig;
    // The stop at 1 s falls in the 2 s silence introduction.
    rig.host.At(1000, [&rig] { rig.player.StopButtonClick(); });
    rig.Start();
    QVERIFY(rig.player.StopRequested());
    QCOMPARE(rig.Voice().size(), std::size_t(1));

    // Starting again clears the stop request. The record keeps the first run's introduction,
    // followed by the second run's introduction and closing.
    rig.Start();
    QVERIFY(!rig.player.StopRequested());
    QCOMPARE(Names(rig.Voice()),
             (QStringList{QStringLiteral("pimedbegtechsil"), QStringLiteral("pimedbegtechsil"),
                          QStringLiteral("pimedend")}));
}

// ---------------------------------------------------------------------------------------
// Single operations

// The voice channel holds one recording: loading the next frees the one before, and a
// recording that has played out is freed by its owner.
void TestMeditationPlayer::playPhaseWithoutWaitingAndWithOneFile()
{
    Rig rig;
    // The voice channel is used directly on the fake audio, without the player.
    TVoiceChannel voice(rig.audio);
    const QString file = rig.voices[0].FMedBegsQuickList.at(0);
    StreamOpenFailure why = StreamOpenFailure::None;
    // `why` is set only on failure and stays `None` after a good play.
    QVERIFY(voice.Play(file, 0.5f, why));
    QVERIFY(voice.Sounds());
    QCOMPARE(voice.LengthMs(), std::optional<std::uint64_t>(2000));
    // Playing again at 500 ms cuts the first stream there and starts the new one from position 0.
    rig.clock = 500;
    QVERIFY(voice.Play(file, 0.5f, why));
    QCOMPARE(voice.PositionMs(), std::optional<std::uint64_t>(0));
    // At 2 500 ms the second stream, 2 s long from 500, has played out. It is no longer sounding,
    // but it stays held until `Free`.
    rig.clock = 2500;
    QVERIFY(!voice.Sounds());
    voice.Free();
    QVERIFY(rig.audio.UnfreedUnder(QStringLiteral("/i")).isEmpty());

    const std::vector<Played> played = rig.Voice();
    QCOMPARE(played.size(), std::size_t(2));
    QCOMPARE(played[0].file, played[1].file);
    QCOMPARE(played[0].end, quint64(500));
    QCOMPARE(played[1].start, quint64(500));
    QCOMPARE(played[1].end, quint64(2500));
    QCOMPARE(why, StreamOpenFailure::None);

    // A file that cannot be opened says why and leaves nothing sounding.
    rig.audio.SetUnopenable(QStringLiteral("/i0/gone.mp3"), StreamOpenFailure::Missing);
    // A failed play reports the reason, and the channel ends up holding no stream: handle 0.
    QVERIFY(!voice.Play(QStringLiteral("/i0/gone.mp3"), 0.5f, why));
    QCOMPARE(why, StreamOpenFailure::Missing);
    QCOMPARE(voice.Stream(), StreamHandle(0));
}

// A concentration period of no time passes at once, handling nothing; a Stop during a period
// ends the timed wait where it is handled.
void TestMeditationPlayer::timedWaitOfZeroHandlesNoMessages()
{
    // The first plain timed announcement, if any, marks where the first period begins.
    const auto announced = [](const Rig &rig) {
        for (const Played &play : rig.Voice())
            if (Name(play) == QLatin1String("piConcIntTime"))
                return std::optional<Played>(play);
        return std::optional<Played>();
    };
    {
        Rig rig;
        rig.controls.FMedTechnique = TMedTech::mtConcIntervals;
        // A period of 0 s: the end phrase starts the very moment the announcement ends, without
        // waiting for a pass.
        rig.controls.FConcIntSec = 0;
        rig.Start();
        const std::optional<Played> announcement = announced(rig);
        QVERIFY(announcement);
        const std::vector<Played> voice = rig.Voice();
        const auto end = std::find_if(voice.begin(), voice.end(), [](const Played &play) {
            return Name(play) == QLatin1String("piConcIntEnd");
        });
        QVERIFY(end != voice.end());
        QCOMPARE(end->start, announcement->end);
    }
    {
        // The same meditation twice: the first finds where the period begins, the second is
        // stopped 100 ms into it.
        Rig rig;
        rig.controls.FMedTechnique = TMedTech::mtConcIntervals;
        rig.Start();
        const std::optional<Played> announcement = announced(rig);
        QVERIFY(announcement);
        Rig again;
        again.controls.FMedTechnique = TMedTech::mtConcIntervals;
        // Stopped 100 ms into the first period of an identical run.
        const quint64 stopAt = announcement->end + 100;
        again.host.At(stopAt, [&again] { again.player.StopButtonClick(); });
        again.Start();
        // The run ends at the stop: the clock did not move past it, and no end phrase followed.
        QCOMPARE(again.clock, stopAt);
        for (const Played &play : again.Voice())
            QVERIFY(Name(play) != QLatin1String("piConcIntEnd"));
        QCOMPARE(again.player.LastSummary().end, TMedEnd::Stopped);
    }
}

// A stop request silences the voice at once, where the click was handled; the background,
// which no wait of the voice holds, is halted as the meditation winds up, not faded.
void TestMeditationPlayer::theStopRequestSilencesOnlyTheFirstChannelsTest()
{
    Rig rig;
    rig.controls.FPlaySound = true;
    rig.controls.FBackSoundFileNum = 1;
    // A 10 s introduction, so the stop at 1 s cuts it.
    rig.audio.SetDuration(rig.voices[0].FMedBegsTech8List.at(0), 10'000);
    rig.host.At(1000, [&rig] {
        rig.player.StopButtonClick();
        // Right after the click, the background still sounds: the click itself silences only the
        // voice.
        QVERIFY(rig.audio.SoundingUnder(QStringLiteral("/bg/")) != 0);
    });
    rig.Start();

    const std::vector<Played> voice = rig.Voice();
    QCOMPARE(voice.size(), std::size_t(1));
    QCOMPARE(voice[0].end, quint64(1000));
    QVERIFY(voice[0].halted);
    // The background is halted at the same moment, and no fade call is made at any point.
    QCOMPARE(rig.Background().back().end, quint64(1000));
    QVERIFY(rig.Background().back().halted);
    for (const FakeAudio::Call &call : rig.audio.Calls())
        QVERIFY(call.op != FakeAudio::Op::FadeOut);
    rig.ExpectWoundUp();
}

void TestMeditationPlayer::progressFormat_data()
{
    QTest::addColumn<double>("progr");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    // The Russian locale writes a comma as the decimal separator, the C locale a point.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale c = QLocale::c();
    QTest::newRow("start") << 0.0 << russian << 0 << QStringLiteral("0,0%");
    QTest::newRow("half, Russian separator") << 0.5 << russian << 50 << QStringLiteral("50,0%");
    QTest::newRow("half, C separator") << 0.5 << c << 50 << QStringLiteral("50.0%");
    // The bar position rounds halves to even: 12.5 becomes 12 and 37.5 becomes 38. The label keeps
    // one decimal.
    QTest::newRow("a half rounds down to even") << 0.125 << c << 12 << QStringLiteral("12.5%");
    QTest::newRow("a half rounds up to even") << 0.375 << c << 38 << QStringLiteral("37.5%");
    QTest::newRow("end") << 1.0 << russian << 100 << QStringLiteral("100,0%");
    // Past the end, the bar stays at the maximum of 100 while the label shows the true percentage,
    // without group separators even at 1200,0%.
    QTest::newRow("a little over the end") << 1.0125 << russian << 100 << QStringLiteral("101,3%");
    QTest::newRow("far over the end, no grouping")
        << 12.0 << russian << 100 << QStringLiteral("1200,0%");
}

void TestMeditationPlayer::progressFormat()
{
    QFETCH(double, progr);
    QFETCH(QLocale, locale);
    QFETCH(int, position);
    QFETCH(QString, text);

    const TProgressDisplay display = FormatProgress(progr, 100, locale);
    QCOMPARE(display.position, position);
    QCOMPARE(display.text, text);
}

void TestMeditationPlayer::nextProgressChangeIsTheFirstMomentShowingSomethingElse_data()
{
    // Lengths include an odd one and one under a second, where the next whole second already lies
    // past the end.
    QTest::addColumn<quint64>("lengthMs");
    QTest::newRow("one minute") << quint64(60'000);
    QTest::newRow("seven minutes") << quint64(420'000);
    QTest::newRow("an hour") << quint64(3'600'000);
    QTest::newRow("an odd length") << quint64(61'234);
    QTest::newRow("shorter than a second") << quint64(777);
}

// The player sleeps until the moment NextProgressChangeMs names: the very first millisecond
// at which the bar moves, or, if sooner, the first whole second from the next one on at which
// the label shows something else; never one later.
void TestMeditationPlayer::nextProgressChangeIsTheFirstMomentShowingSomethingElse()
{
    QFETCH(quint64, lengthMs);
    // What the display shows after `elapsed` ms of a `lengthMs` meditation.
    const auto shown = [lengthMs](quint64 elapsed) {
        return FormatProgress(double(elapsed) / double(lengthMs), kProgressMaximum, QLocale::c());
    };
    const auto barAt = [&shown](quint64 elapsed) { return shown(elapsed).position; };
    // Rejects a `next` that is not after `from`, comes after the bar has already moved, or shows
    // nothing new. Otherwise it is accepted when the bar moves exactly then. A label-only change
    // must fall on a whole second from the next one on, and no earlier such second may already
    // have shown it. From 1 234 the next second is 2 000; a change at 3 000 is accepted only if 2
    // 000 still shows what 1 234 shows.
    const auto isFirstDue = [&](quint64 from, quint64 next) {
        if (next <= from || barAt(next - 1) != barAt(from) || shown(next) == shown(from))
            return false;
        const quint64 nextSecond = (from / 1000 + 1) * 1000;
        return barAt(next) != barAt(from) ||
               (next >= nextSecond && next % 1000 == 0 &&
                (next == nextSecond || shown(next - 1000) == shown(from)));
    };
    // The change after `from`, or 0 with `fault` telling what is wrong with it.
    QString fault;
    // Returns 0 on a fault, which ends the walk below once `fault` is set.
    const auto check = [&](quint64 from) -> quint64 {
        const quint64 next = NextProgressChangeMs(from, lengthMs);
        if (!isFirstDue(from, next)) {
            fault =
                QStringLiteral("from %1 the next change is said to be at %2").arg(from).arg(next);
            return 0;
        }
        return next;
    };
    // From one change to the next over the whole time and a little beyond.
    int changes = 0;
    // Follows `NextProgressChangeMs` from 0, one change at a time, until 5 % past the end,
    // counting the steps.
    for (quint64 at = 0; at < lengthMs + lengthMs / 20 && fault.isEmpty(); ++changes)
        at = check(at);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Every step of the bar, and the digits at most once a second in between.
    const int seconds = int(lengthMs / 1000);
    // At least one change per bar step, and at most that plus about one label change a second over
    // 105 % of the length, plus 2. For one minute that is at most `kProgressMaximum` + 65.
    QVERIFY2(changes >= kProgressMaximum && changes <= kProgressMaximum + seconds * 21 / 20 + 2,
             qPrintable(QString::number(changes)));
    // And from moments between changes.
    std::mt19937_64 random(lengthMs);
    for (int i = 0; i < 500 && fault.isEmpty(); ++i)
        check(random() % (lengthMs + lengthMs / 10));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Runs the suite with a core application only, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestMeditationPlayer)
#include "tst_meditationplayer.moc"
