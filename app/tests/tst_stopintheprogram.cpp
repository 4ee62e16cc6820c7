#include "app/ProgramWindows.h"
#include "app/tests/DiskOutput.h"
#include "player/MeditationPlayer.h"
#include "player/SdlMpg123Audio.h"
#include "player/tests/MusicFirstProgram.h"
#include "shell/Assert.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <optional>

// The whole program, as a user or an accessibility client drives it: its real windows
// (offscreen) and its real audio layer on SDL's disk output, which records what the sound
// card would have played. Music plays before the meditation; Stop comes two seconds in.
namespace {

constexpr int kStopAfterMs = 2000;
constexpr qsizetype kBufferFrames = 4096;
// The mixer fades a stopped stream out over a few milliseconds instead of cutting it.
constexpr qsizetype kFadeFrames = 441;
constexpr qsizetype kBytesPerFrame = kDiskBytesPerFrame;

enum class Press
{
    MouseClick,
    QueuedCall
};

// A program folder whose meditation starts with a 6 s tone as music and would power off
// at its end, with the real audio layer writing to `output` what the device plays.
struct MusicOnTheDiskDevice
{
    QTemporaryDir dir;
    QString programDir = dir.path() + QLatin1Char('/');
    QString output = programDir + QStringLiteral("device.raw");
    int shutdowns = 0;
    QStringList messages;

    TProgramEnvironment Environment()
    {
        UseDiskDevice(output);

        WriteMusicFirstSettings(programDir, StopFixture("music_6s.mp3"), true);

        TProgramEnvironment environment;
        environment.programDir = programDir;
        environment.audio = std::make_unique<SdlMpg123Audio>();
        // The fixture holds only what this meditation plays: the report of empty voice
        // folders at start-up is expected.
        environment.hooks.showMessage = [this](const QString &text) {
            if (!text.startsWith(QStringLiteral("В этих папках нет записей голоса")))
                messages << text;
        };
        environment.hooks.runShutdown = [this] { ++shutdowns; };
        return environment;
    }
};

} // namespace

Q_DECLARE_METATYPE(Press)

class TestStopInTheProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallAssertPresenter([](const QString &) {}); // no voice library in this folder
        PrepareApplication(*qApp);
    }

    void stopDuringMusicSilencesTheDevice_data()
    {
        QTest::addColumn<Press>("press");
        QTest::newRow("mouse click") << Press::MouseClick;
        QTest::newRow("queued call, as accessibility and D-Bus send it") << Press::QueuedCall;
    }

    void stopDuringMusicSilencesTheDevice()
    {
        QFETCH(Press, press);
        MusicOnTheDiskDevice program;
        QVERIFY(program.dir.isValid());
        const QString output = program.output;
        std::optional<qsizetype> framesAtPress;
        {
            TProgramWindows windows(program.Environment());
            TMainForm &form = windows.mainForm;
            form.show();
            QVERIFY2(program.messages.isEmpty(),
                     qPrintable(program.messages.join(QLatin1Char('|'))));

            // The timer fires while the player waits for the music to end.
            QTimer::singleShot(kStopAfterMs, &form, [&] {
                framesAtPress = QFileInfo(output).size() / kBytesPerFrame;
                if (press == Press::MouseClick)
                    QTest::mouseClick(form.StopButton, Qt::LeftButton);
                else
                    QMetaObject::invokeMethod(form.StopButton, &QPushButton::click,
                                              Qt::QueuedConnection);
            });
            QTest::mouseClick(form.Button2, Qt::LeftButton);
            // The click returns at once; the meditation goes on in the event loop.
            QVERIFY(windows.session->IsRunning());
            QTRY_VERIFY_WITH_TIMEOUT(!windows.session->IsRunning(), 30'000);
            QVERIFY(framesAtPress.has_value());
            QVERIFY(windows.session->Player().StopRequested());
            QVERIFY(!form.StopButton->isEnabled());
            // What the device plays on after the stop.
            QTest::qWait(500);
        }
        QCOMPARE(program.shutdowns, 0);

        const QByteArray bytes = RecordedOutput(output);
        const qsizetype frames = bytes.size() / kBytesPerFrame;
        const qsizetype silentFrom = *framesAtPress + kBufferFrames + kFadeFrames;
        QVERIFY2(frames > silentFrom + 44100 / 4, qPrintable(QString::number(frames)));
        // A half-scale tone at the instructor's coefficient 0.4.
        const float before = PeakOf(bytes, 0, *framesAtPress);
        QVERIFY2(before > 0.15f, qPrintable(QString::number(double(before))));
        const float after = PeakOf(bytes, silentFrom, frames);
        QVERIFY2(after == 0.0f,
                 qPrintable(QStringLiteral("sound after the stop, peak %1").arg(double(after))));
    }

    // Space pauses the meditation in the window and again resumes it: the button says so,
    // the device falls silent within one buffer and its fade, and the music goes on after.
    void spacePausesAndResumesTheDevice()
    {
        MusicOnTheDiskDevice program;
        QVERIFY(program.dir.isValid());
        const QString output = program.output;
        qsizetype pausedAt = 0;
        qsizetype resumedAt = 0;
        qsizetype stoppedAt = 0;
        QString pausedText;
        QString resumedText;
        {
            TProgramWindows windows(program.Environment());
            TMainForm &form = windows.mainForm;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            const auto framesNow = [&] { return QFileInfo(output).size() / kBytesPerFrame; };
            QTimer::singleShot(1000, &form, [&] {
                pausedAt = framesNow();
                QTest::keyClick(&form, Qt::Key_Space);
                pausedText = form.PauseButton->text();
            });
            QTimer::singleShot(2500, &form, [&] {
                resumedAt = framesNow();
                QTest::keyClick(&form, Qt::Key_Space);
                resumedText = form.PauseButton->text();
            });
            QTimer::singleShot(3500, &form, [&] {
                stoppedAt = framesNow();
                QTest::mouseClick(form.StopButton, Qt::LeftButton);
            });
            QTest::mouseClick(form.Button2, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!windows.session->IsRunning(), 30'000);
            QVERIFY2(program.messages.isEmpty(),
                     qPrintable(program.messages.join(QLatin1Char('|'))));
            QVERIFY(windows.session->Player().StopRequested());
            QCOMPARE(form.PauseButton->text(), QStringLiteral("Пауза"));
            QVERIFY(!form.PauseButton->isEnabled());
        }
        QCOMPARE(program.shutdowns, 0);
        QCOMPARE(pausedText, QStringLiteral("Продолжить"));
        QCOMPARE(resumedText, QStringLiteral("Пауза"));
        QVERIFY(pausedAt > 0 && resumedAt > pausedAt + kBufferFrames + kFadeFrames);

        const QByteArray bytes = RecordedOutput(output);
        QVERIFY2(PeakOf(bytes, 0, pausedAt) > 0.15f, "the music sounded before the pause");
        const float whilePaused = PeakOf(bytes, pausedAt + kBufferFrames + kFadeFrames, resumedAt);
        QVERIFY2(whilePaused == 0.0f, qPrintable(QString::number(double(whilePaused))));
        const float afterResume = PeakOf(bytes, resumedAt + kBufferFrames, stoppedAt);
        QVERIFY2(afterResume > 0.15f, qPrintable(QString::number(double(afterResume))));
    }
};

QTEST_MAIN(TestStopInTheProgram)
#include "tst_stopintheprogram.moc"
