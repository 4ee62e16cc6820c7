// The meditation session without any window: started, steered and watched through its calls
// and signals, on a virtual clock with a scripted audio fake, the journal in a folder of its
// own and logind and the notification daemon faked on a private bus.
#include "app/tests/SessionRig.h"
#include "dbus/FakeLogind.h"
#include "dbus/FakeNotifications.h"
#include "dbus/FakeQuietDesktop.h"
#include "dbus/PrivateBus.h"
#include "settings/Practices.h"
#include "shell/Errors.h"
#include "shell/SleepInhibitor.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

QString StatusText(const MeditationStatus &status)
{
    return QStringLiteral("%1/%2").arg(int(status.state)).arg(int(status.phase));
}

} // namespace

Q_DECLARE_METATYPE(TMedSummary)

class TestMeditationSession : public QObject
{
    Q_OBJECT

private slots:
    // Every view learns the same story from the signals alone: the state and phase as they
    // change, the progress, the end with its summary, and the journal holds it once.
    void aWholeMeditationIsToldThroughItsSignals()
    {
        SessionRig rig;
        QStringList states;
        connect(rig.session.get(), &MeditationSession::stateChanged, this,
                [&] { states << StatusText(rig.session->Status()); });
        QSignalSpy progress(rig.session.get(), &MeditationSession::progressChanged);
        QSignalSpy finished(rig.session.get(), &MeditationSession::finished);
        QVERIFY(rig.session->Start());
        QVERIFY(!rig.session->IsRunning());
        const auto text = [](TPlayerState state, TMedPhase phase) {
            return QStringLiteral("%1/%2").arg(int(state)).arg(int(phase));
        };
        QCOMPARE(states, (QStringList{text(TPlayerState::Playing, TMedPhase::None),
                                      text(TPlayerState::Playing, TMedPhase::Introduction),
                                      text(TPlayerState::Playing, TMedPhase::Meditation),
                                      text(TPlayerState::Playing, TMedPhase::Closing),
                                      text(TPlayerState::Playing, TMedPhase::None),
                                      text(TPlayerState::Idle, TMedPhase::None)}));
        QVERIFY(progress.size() > 10);
        QCOMPARE(progress.last().at(0).toDouble(), 0.0);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<TMedSummary>().end, TMedEnd::Completed);
        // The time is over at the first 20 ms pass after its end.
        QCOMPARE(rig.session->LastSummary().meditatedMs, quint64(120'020));
        QCOMPARE(rig.Recorded(), 1);
    }

    // A practice starts with its own choices; the background it names is found by name
    // although the playlists moved, and a music playlist that is gone is said once while
    // the rest plays.
    void aPracticeStartsWithWhatIsLeftOfIt()
    {
        SessionRig rig;
        rig.backs.AddList(QStringLiteral("Море"));
        rig.backs.AddList(QStringLiteral("Дождь"));
        rig.backs.at(1).mp3files << QStringLiteral("/back/rain.mp3");
        rig.backs.SwapLists(0, 1);
        TPractice practice;
        practice.name = QStringLiteral("Вечер");
        practice.options = rig.options;
        practice.options.FMedLenMin = 3;
        practice.options.FPlaySound = true;
        practice.options.FBackSoundFileNum = 2;
        practice.options.FPlayMusic = true;
        practice.backSoundName = QStringLiteral("Дождь");
        practice.musicName = QStringLiteral("Флейта");
        QSignalSpy replaced(rig.session.get(), &MeditationSession::optionsReplaced);
        QSignalSpy messages(rig.session.get(), &MeditationSession::message);
        QVERIFY(rig.session->StartPractice(practice));
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(),
                 QStringLiteral("Музыка «Флейта» не найдена; медитация идёт без неё."));
        QCOMPARE(rig.options.FMedLenMin, 3);
        QCOMPARE(rig.options.FBackSoundFileNum, 1);
        QVERIFY(!rig.options.FPlayMusic);
        QVERIFY(!rig.audio.PlaysUnder(QStringLiteral("/back/rain")).empty());
        QCOMPARE(rig.session->LastSummary().end, TMedEnd::Completed);
        QCOMPARE(rig.session->LastSummary().meditatedMs, quint64(180'020));
        QCOMPARE(rig.Recorded(), 1);
    }

    // A practice chosen while another meditation plays changes nothing of it.
    void aPracticeWaitsForTheRunningMeditation()
    {
        SessionRig rig;
        TPractice practice;
        practice.name = QStringLiteral("Долгая");
        practice.options = rig.options;
        practice.options.FMedLenMin = 50;
        bool started = true;
        QSignalSpy messages(rig.session.get(), &MeditationSession::message);
        rig.host->At(30'000, [&] { started = rig.session->StartPractice(practice); });
        QVERIFY(rig.session->Start());
        QVERIFY(!started);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.at(0).at(0).toString().contains(
            QStringLiteral("«Долгая» можно выбрать, когда медитация остановлена")));
        QCOMPARE(rig.options.FMedLenMin, 2);
        QCOMPARE(rig.session->LastSummary().meditatedMs, quint64(120'020));
        QCOMPARE(rig.Recorded(), 1);
    }

    // The practice chosen is named until another is, and says when the choices left it: the
    // overall volume is no change, any other choice is, and the same choices again are none.
    void theChosenPracticeIsNamedAndItsChangesMarked()
    {
        SessionRig rig;
        QVERIFY(!rig.session->Practice());
        QVERIFY(rig.session->MediaState().practice.isEmpty());
        TPractice practice;
        practice.name = QStringLiteral("Утро");
        practice.options = rig.options;
        practice.options.FMedLenMin = 7;
        QSignalSpy named(rig.session.get(), &MeditationSession::practiceChanged);
        QSignalSpy media(rig.session.get(), &MeditationSession::mediaStateChanged);
        QVERIFY(rig.session->ApplyPractice(practice));
        QCOMPARE(named.size(), 1);
        QVERIFY(media.size() >= 1);
        QCOMPARE(rig.session->Practice()->Label(), QStringLiteral("Утро"));
        QCOMPARE(rig.session->MediaState().practice, QStringLiteral("Утро"));

        MeditationRequest shown = rig.session->Held();
        QCOMPARE(shown.options.FMedLenMin, 7);
        shown.options.FVolume = shown.options.FVolume / 2 + 0.1;
        rig.session->ChoicesEdited(shown);
        QCOMPARE(named.size(), 1);
        QCOMPARE(rig.session->Practice()->changed, false);

        shown.options.FMedLenMin = 9;
        rig.session->ChoicesEdited(shown);
        rig.session->ChoicesEdited(shown);
        QCOMPARE(named.size(), 2);
        QCOMPARE(rig.session->Practice()->Label(), QStringLiteral("Утро (изменена)"));
        QCOMPARE(rig.session->MediaState().practice, QStringLiteral("Утро (изменена)"));

        shown.options.FMedLenMin = 7;
        rig.session->ChoicesEdited(shown);
        QCOMPARE(named.size(), 3);
        QCOMPARE(rig.session->Practice()->Label(), QStringLiteral("Утро"));

        // A window whose field holds no number: changed.
        rig.session->ChoicesUnreadable(QStringLiteral("не число"));
        QCOMPARE(rig.session->Practice()->changed, true);
    }

    // Commands arrive while the meditation waits, as clicks and media keys do.
    void pauseStopAndTimeLeftFollowTheCommands()
    {
        SessionRig rig;
        std::optional<quint64> leftWhilePaused;
        TPlayerState stateWhilePaused = TPlayerState::Idle;
        rig.host->At(32'000, [&] { rig.session->Pause(); });
        rig.host->At(40'000, [&] {
            stateWhilePaused = rig.session->Status().state;
            leftWhilePaused = rig.session->TimeLeftMs();
        });
        rig.host->At(50'000, [&] { rig.session->Resume(); });
        rig.host->At(60'000, [&] { rig.session->Stop(); });
        rig.session->Start();
        QCOMPARE(stateWhilePaused, TPlayerState::Paused);
        QCOMPARE(leftWhilePaused, std::optional<quint64>(90'000));
        QCOMPARE(rig.session->LastSummary().end, TMedEnd::Stopped);
        QCOMPARE(rig.session->LastSummary().meditatedMs, quint64(40'000));
        QCOMPARE(rig.session->LastSummary().pausedMs, quint64(18'000));
        QCOMPARE(rig.Recorded(), 1);
    }

    // Without a set end the practice goes past its minutes with its bells; the time passed is
    // shown, and the Stop that ends it records the minutes meditated, pauses excluded.
    void anUnendedPracticeStoppedAfterNMinutesRecordsNMinutes()
    {
        SessionRig rig;
        rig.bellPlan.unended = true;
        rig.bellPlan.interval = TBellInterval::Every;
        rig.bellPlan.everyMin = 3;
        constexpr quint64 mainStart = 2000;
        constexpr quint64 minutes = 7;
        MeditationStatus during;
        TMediaState mediaDuring;
        QSignalSpy elapsed(rig.session.get(), &MeditationSession::elapsedChanged);
        QSignalSpy timeLeft(rig.session.get(), &MeditationSession::timeLeftChanged);
        rig.host->At(mainStart + 150'000, [&] {
            during = rig.session->Status();
            mediaDuring = rig.session->MediaState();
        });
        rig.host->At(mainStart + 200'000, [&] { rig.session->Pause(); });
        rig.host->At(mainStart + 260'000, [&] { rig.session->Resume(); });
        rig.host->At(mainStart + minutes * 60'000 + 60'000, [&] { rig.session->Stop(); });
        QVERIFY(rig.session->Start());
        QVERIFY(during.unended);
        QCOMPARE(during.elapsedMs, quint64(150'000));
        QCOMPARE(during.lengthMs, quint64(0));
        QCOMPARE(mediaDuring.lengthUs, qint64(0));
        QVERIFY(!elapsed.isEmpty());
        for (const QList<QVariant> &told : timeLeft)
            QVERIFY(!told.at(0).value<std::optional<quint64>>());
        QCOMPARE(rig.session->LastSummary().end, TMedEnd::Completed);
        QCOMPARE(rig.session->LastSummary().meditatedMs, minutes * 60'000);
        QCOMPARE(rig.audio.PlaysUnder(QStringLiteral("/bells/")).size(), std::size_t(2));
        std::vector<JournalEntry> entries;
        rig.journal.Load(entries);
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries.front().meditatedSeconds, qint32(minutes * 60));
        QCOMPARE(entries.front().ending, JournalEnding::Completed);
        QCOMPARE(entries.front().plannedMinutes, 0);
    }

    void theRecordIsInBeforeTheBackgroundFallsAsleep_data()
    {
        QTest::addColumn<bool>("stoppedWhileFalling");
        QTest::newRow("falls asleep to the end") << false;
        QTest::newRow("stopped while falling asleep") << true;
    }

    // "Фон после медитации": the meditation is in the journal as it ends, while the background
    // still plays for minutes; a power loss then loses nothing, and a Stop during the fall
    // neither changes nor repeats the record.
    void theRecordIsInBeforeTheBackgroundFallsAsleep()
    {
        QFETCH(bool, stoppedWhileFalling);
        SessionRig::Setting setting;
        setting.prepare = [](SessionRig &prepared) {
            prepared.backs.AddList(QStringLiteral("Дождь"));
            prepared.backs.at(0).mp3files << QStringLiteral("/back/rain.mp3");
            prepared.audio.SetDuration(QStringLiteral("/back/rain.mp3"), 30'000);
            prepared.options.FPlaySound = true;
            prepared.options.FBackSoundFileNum = 1;
            prepared.extraOptions.FBackAfterMin = 3;
        };
        SessionRig rig(setting);
        // Introduction 2 s, two minutes, the closing phrase 2 s: the fall runs from about
        // 124 s for three minutes.
        std::vector<JournalEntry> whileFalling;
        TMedPhase phaseThen = TMedPhase::None;
        rig.host->At(200'000, [&] {
            phaseThen = rig.session->Status().phase;
            rig.journal.Load(whileFalling);
            if (stoppedWhileFalling)
                rig.session->Stop();
        });
        QVERIFY(rig.session->Start());
        QCOMPARE(phaseThen, TMedPhase::FallingAsleep);
        QCOMPARE(whileFalling.size(), std::size_t(1));
        QCOMPARE(whileFalling.front().ending, JournalEnding::Completed);
        QCOMPARE(whileFalling.front().meditatedSeconds, 120);
        QVERIFY(rig.clock >= (stoppedWhileFalling ? 200'000U : 124'000U + 180'000U));
        std::vector<JournalEntry> after;
        rig.journal.Load(after);
        QCOMPARE(after.size(), std::size_t(1));
        QCOMPARE(after.front().ending, JournalEnding::Completed);
        QCOMPARE(after.front().meditatedSeconds, 120);
    }

    // A phrase that cannot be opened is told while the meditation goes on.
    void aMessageDoesNotHoldUpTheMeditation()
    {
        SessionRig rig;
        rig.audio.SetUnopenable(QStringLiteral("/i0/quick/0.mp3"));
        QStringList messages;
        connect(rig.session.get(), &MeditationSession::message, this,
                [&](const QString &text) { messages << text; });
        rig.session->Start();
        QCOMPARE(messages, QStringList{QStringLiteral("Аудио файл не найден!")});
        QCOMPARE(rig.session->LastSummary().end, TMedEnd::Completed);
        QCOMPARE(rig.Recorded(), 1);
    }

    // A start from elsewhere (the media keys, the command line) takes the choices the window
    // last showed, not the options the last meditation ran with; while one plays, the
    // window's edits wait for a second start.
    void aStartFromElsewhereTakesTheWindowsChoices()
    {
        SessionRig rig;
        MeditationRequest shown = rig.session->Held();
        shown.options.FMedLenMin = 5;
        rig.session->ChoicesEdited(shown);
        QCOMPARE(rig.options.FMedLenMin, 2);
        quint64 length = 0;
        rig.host->At(30'000, [&] {
            length = rig.session->Status().lengthMs;
            MeditationRequest edited = shown;
            edited.options.FMedLenMin = 9;
            rig.session->ChoicesEdited(edited);
            QCOMPARE(rig.options.FMedLenMin, 5);
            rig.session->Stop();
        });
        QVERIFY(rig.session->Start());
        QCOMPARE(length, quint64(5 * 60'000));
        QCOMPARE(rig.session->Held().options.FMedLenMin, 9);
    }

    // Started from elsewhere (the media keys, the command line) while the window's field
    // holds no number: the window's words, and nothing plays.
    void aFieldWithoutANumberStartsNothing()
    {
        SessionRig rig;
        rig.session->ChoicesUnreadable(QStringLiteral("Поле «Продолжительность»"));
        QSignalSpy errors(rig.session.get(), &MeditationSession::errorReported);
        QVERIFY(!rig.session->Start());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Поле «Продолжительность»"));
        QCOMPARE(rig.audio.Plays().size(), std::size_t(0));
        QCOMPARE(rig.Recorded(), 0);
    }

    // Only a meditation that ended by itself asks for the power-off, and a new one cancels
    // the countdown so that it can never switch the new one off.
    void onlyACompletedMeditationAsksForThePowerOff_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("requested");
        QTest::newRow("ends by itself") << QString() << true;
        QTest::newRow("stopped") << QStringLiteral("stop") << false;
        QTest::newRow("closed") << QStringLiteral("close") << false;
        QTest::newRow("paused, then stopped") << QStringLiteral("pause") << false;
    }
    void onlyACompletedMeditationAsksForThePowerOff()
    {
        QFETCH(QString, action);
        QFETCH(bool, requested);
        SessionRig rig;
        rig.options.FSwitchOffComputerAfterMeditation = true;
        if (action == QLatin1String("stop"))
            rig.host->At(30'000, [&] { rig.session->Stop(); });
        if (action == QLatin1String("close"))
            rig.host->At(30'000, [&] { rig.session->Close(); });
        if (action == QLatin1String("pause")) {
            rig.host->At(30'000, [&] { rig.session->Pause(); });
            rig.host->At(40'000, [&] { rig.session->Stop(); });
        }
        QSignalSpy asked(rig.session.get(), &MeditationSession::powerOffRequested);
        rig.session->Start();
        QCOMPARE(asked.size(), requested ? 1 : 0);
        QCOMPARE(rig.session->PowerOffPending(), requested);
    }

    void aNewMeditationCancelsTheCountdown()
    {
        SessionRig rig;
        rig.options.FSwitchOffComputerAfterMeditation = true;
        rig.session->Start();
        QVERIFY(rig.session->PowerOffPending());
        QSignalSpy cancelled(rig.session.get(), &MeditationSession::powerOffCancelled);
        // The media key's Play during the countdown: a new meditation, stopped at once.
        rig.host->At(rig.clock + 1000, [&] { rig.session->Stop(); });
        rig.session->Start();
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(!rig.session->PowerOffPending());
        // The countdown's end, should its window still answer, switches nothing off.
        rig.session->ConfirmPowerOff();
        QVERIFY(!rig.session->PowerOffPending());
    }

    // Whoever hears of an end may start the next meditation from inside a loop of its own (a
    // message box once did): three starts, each inside the last one's end, all play whole
    // and the frames still on the stack are never destroyed.
    void aMeditationStartedInsideTheLastOnesEndKeepsItsFrame()
    {
        SessionRig rig;
        int starts = 0;
        connect(rig.session.get(), &MeditationSession::finished, this, [&] {
            if (starts == 3)
                return;
            QTimer::singleShot(0, this, [&] {
                ++starts;
                rig.session->Start();
            });
            QEventLoop box;
            QTimer::singleShot(20, &box, &QEventLoop::quit);
            box.exec();
        });
        QSignalSpy ended(rig.session.get(), &MeditationSession::finished);
        ++starts;
        QVERIFY(rig.session->Start());
        QCOMPARE(starts, 3);
        QCOMPARE(ended.size(), 3);
        for (const QList<QVariant> &end : std::as_const(ended))
            QCOMPARE(end.at(0).value<TMedSummary>().end, TMedEnd::Completed);
        QVERIFY(!rig.session->IsRunning());
        // Another start after the loops have unwound frees the ended frames and plays on.
        QVERIFY(rig.session->Start());
        QCOMPARE(ended.size(), 4);
        QCOMPARE(rig.session->LastSummary().end, TMedEnd::Completed);
    }

    // The computer may sleep during a pause: the lock goes on pause and comes back on resume.
    void theSleepLockIsHeldOnlyWhileSoundPlays()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        FakeLogind logind;
        QVERIFY(logind.Register(bus.Connect(QStringLiteral("logind"))));
        SessionRig::Setting setting;
        setting.systemBus = bus.Connect(QStringLiteral("nesvara"));
        SessionRig rig(setting);
        const auto locksSettleAt = [&](int wanted) {
            return QTest::qWaitFor([&] { return logind.OpenLocks() == wanted; }, 5000);
        };
        bool heldPlaying = false, releasedPaused = false, heldResumed = false;
        rig.host->At(10'000, [&] { heldPlaying = locksSettleAt(1); });
        rig.host->At(20'000, [&] {
            rig.session->Pause();
            releasedPaused = locksSettleAt(0);
        });
        rig.host->At(30'000, [&] {
            rig.session->Resume();
            heldResumed = locksSettleAt(1);
        });
        rig.session->Start();
        QVERIFY(heldPlaying);
        QVERIFY(releasedPaused);
        QVERIFY(heldResumed);
        QVERIFY(locksSettleAt(0));
    }

    // A meditation that ended unseen is told with a button for its note; pressed, it asks
    // for the note of that meditation, and the note lands on its row.
    void theEndNotificationOffersANoteOnItsMeditation()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        FakeNotifications desktop;
        QVERIFY(desktop.Register(bus.Connect(QStringLiteral("desktop"))));
        SessionRig::Setting setting;
        setting.sessionBus = bus.Connect(QStringLiteral("nesvara"));
        SessionRig rig(setting);
        MeditationRequest request = rig.session->Held();
        request.extra.FNotifyWhenDone = true;
        QSignalSpy wanted(rig.session.get(), &MeditationSession::noteWanted);
        QVERIFY(rig.session->Start(request));
        QVERIFY(QTest::qWaitFor([&] { return desktop.requests.size() == 1; }, 5000));
        const FakeNotifications::Request &shown = desktop.requests.at(0);
        QCOMPARE(shown.summary, QStringLiteral("Медитация завершена"));
        QCOMPARE(shown.body, QStringLiteral("Вы медитировали 2 минуты."));
        QCOMPARE(shown.actions,
                 (QStringList{QStringLiteral("note"), QStringLiteral("Добавить заметку")}));

        QVERIFY(desktop.Press(FakeNotifications::IdOf(0), QStringLiteral("note")));
        QVERIFY(wanted.wait(5000));
        std::vector<JournalEntry> entries;
        QVERIFY(rig.journal.Load(entries).ok());
        QCOMPARE(int(entries.size()), 1);
        const QDateTime start = wanted.at(0).at(0).toDateTime();
        QCOMPARE(start.toSecsSinceEpoch(), entries.front().start.toSecsSinceEpoch());
        QCOMPARE(rig.session->WriteNote(start, QStringLiteral("спокойно")), QString());
        QVERIFY(rig.journal.Load(entries).ok());
        QCOMPARE(entries.front().note, QStringLiteral("спокойно"));
    }

    // With the box ticked the desktop is made quiet as the meditation starts and speaks again
    // before the end is told; unticked, it is never asked. The desktop answers while the
    // meditation goes on, so on the virtual clock the whole meditation may pass meanwhile.
    void theDesktopIsQuietWhileTheMeditationPlays_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }
    void theDesktopIsQuietWhileTheMeditationPlays()
    {
        QFETCH(bool, ticked);
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        // The desktop answers the session's waiting calls from a thread of its own, as
        // another program would.
        QThread desktopThread;
        desktopThread.start();
        FakeNotifications desktop;
        desktop.moveToThread(&desktopThread);
        QVERIFY(desktop.Register(bus.Connect(QStringLiteral("desktop"))));
        FakeXfconf xfconf;
        xfconf.moveToThread(&desktopThread);
        QVERIFY(xfconf.Register(bus.Connect(QStringLiteral("xfconf"))));
        QTemporaryDir dir;
        SessionRig::Setting setting;
        setting.sessionBus = bus.Connect(QStringLiteral("nesvara"));
        setting.quietMarkerFile = dir.filePath(QStringLiteral("quiet.claim"));
        SessionRig rig(setting);
        rig.extraOptions.FDoNotDisturb = ticked;
        std::optional<bool> quietAtTheEnd;
        desktop.onRequest = [&] { quietAtTheEnd = xfconf.doNotDisturb.value_or(false); };
        QVERIFY(rig.session->Start());
        QVERIFY(QTest::qWaitFor([&] { return desktop.requests.size() == 1; }, 5000));
        const QList<bool> quietThenNot{true, false};
        QCOMPARE(xfconf.valuesSet, ticked ? quietThenNot : QList<bool>());
        QCOMPARE(quietAtTheEnd, std::optional(false));
        QVERIFY(!xfconf.doNotDisturb.value_or(false));
        QCOMPARE(xfconf.doNotDisturb.has_value(), ticked);
        QVERIFY(!QFile::exists(setting.quietMarkerFile));
        QVERIFY(!rig.session->DesktopHeldQuiet());
        desktopThread.quit();
        desktopThread.wait();
    }

    // Only a meditation that ended unseen is told, and one the journal could not take has no
    // note to offer.
    void noNoteIsOfferedForAMeditationNotRecorded()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        FakeNotifications desktop;
        QVERIFY(desktop.Register(bus.Connect(QStringLiteral("desktop"))));
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        SessionRig::Setting setting;
        setting.sessionBus = bus.Connect(QStringLiteral("nesvara"));
        setting.journalFolder = blocker.fileName() + QStringLiteral("/journal/");
        SessionRig rig(setting);
        MeditationRequest request = rig.session->Held();
        request.extra.FNotifyWhenDone = true;
        QSignalSpy messages(rig.session.get(), &MeditationSession::message);
        // Seen: not told.
        rig.session->SetWindowInFront(true);
        QVERIFY(rig.session->Start(request));
        rig.session->SetWindowInFront(false);
        QVERIFY(rig.session->Start(request));
        QVERIFY(QTest::qWaitFor([&] { return desktop.requests.size() == 1; }, 5000));
        QTest::qWait(200);
        QCOMPARE(desktop.requests.size(), 1);
        QCOMPARE(desktop.requests.at(0).summary, QStringLiteral("Медитация завершена"));
        QVERIFY(desktop.requests.at(0).actions.isEmpty());
        QVERIFY(!messages.isEmpty());
    }

    // The voice, the background and the bells each have a volume of their own under the whole one.
    void theVoiceTheBackgroundAndTheBellsHaveVolumesOfTheirOwn()
    {
        SessionRig rig;
        rig.voices[0].VoiceCoef = 0.4;
        rig.backs.AddList(QStringLiteral("Дождь"));
        rig.backs.at(0).mp3files = {QStringLiteral("/bg/rain.mp3")};
        rig.backs.at(0).Vol = 1.0;
        rig.options.FPlaySound = true;
        rig.options.FBackSoundFileNum = 1;
        rig.options.FVolume = 0.8;
        rig.extraOptions.FVoiceVolume = 0.5;
        rig.extraOptions.FBackSoundVolume = 0.25;
        rig.extraOptions.FBellVolume = 0.3;
        rig.bellPlan.startBell = true;
        rig.bellPlan.startSound = QStringLiteral("Чаша.mp3");
        rig.session->Start();
        const std::vector<FakeAudio::Played> voice = rig.audio.PlaysUnder(QStringLiteral("/i0/"));
        const std::vector<FakeAudio::Played> background =
            rig.audio.PlaysUnder(QStringLiteral("/bg/"));
        const std::vector<FakeAudio::Played> bells =
            rig.audio.PlaysUnder(QStringLiteral("/bells/"));
        QVERIFY(!voice.empty());
        QVERIFY(!background.empty());
        QCOMPARE(bells.size(), std::size_t(1));
        QCOMPARE(voice.front().volume, float(0.8 * 0.5));
        QCOMPARE(background.front().volume, float(1.0 * 0.4 * 0.8 * 0.25));
        QCOMPARE(bells.front().volume, float(0.3 * 0.8));
    }
};

QTEST_GUILESS_MAIN(TestMeditationSession)
#include "tst_meditationsession.moc"
