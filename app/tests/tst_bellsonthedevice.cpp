// The whole program with its real audio layer on SDL's disk output: a silent meditation with
// a start bell rings it on the device as the meditation time begins, after the opening
// phrase, at the bells' own volume under the whole one.
#include "app/ProgramWindows.h"
#include "app/tests/DiskOutput.h"
#include "player/SdlMpg123Audio.h"
#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"
#include "shell/Assert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kStopAfterMs = 3000;
// The bell is a half-scale tone.
constexpr float kToneAmplitude = 0.5f;

// A program folder with a one-minute "Просто тишина", no introduction, no music and no
// background, a start bell from its own Sounds/Bells, and the audio written to `output`. Its
// only phrases, a second of silence each, open and close the meditation.
struct BellOnTheDiskDevice
{
    QTemporaryDir dir;
    QString programDir = dir.path() + QLatin1Char('/');
    QString output = programDir + QStringLiteral("device.raw");
    QStringList messages;

    bool Prepare(double wholeVolume, double bellVolume)
    {
        UseDiskDevice(output);
        const QString bells = programDir + QStringLiteral("Sounds/Bells/");
        if (!QDir().mkpath(bells) ||
            !QFile::copy(StopFixture("music_6s.mp3"), bells + QStringLiteral("Тон.mp3")))
            return false;
        for (const char *phrases : {"Sounds/Ostrel/MedBegQuick/", "Sounds/Ostrel/MedEnds/"}) {
            const QString folder = programDir + QLatin1String(phrases);
            if (!QDir().mkpath(folder) ||
                !QFile::copy(StopFixture("silence_1s.mp3"), folder + QStringLiteral("1.mp3")))
                return false;
        }
        TOptionsData options;
        options.FMedTechnique = TMedTech::mtSilence;
        options.FMedLenMin = 1;
        options.FDoNotPlayIntro = true;
        options.FPlayMusic = false;
        options.FPlaySound = false;
        options.FVolume = wholeVolume;
        options.SaveToFile(programDir + QStringLiteral("options.bin"));
        TBellPlan plan;
        plan.startBell = true;
        plan.startSound = QStringLiteral("Тон.mp3");
        plan.SaveToFile(programDir + QStringLiteral("bells.bin"));
        TExtraOptions extra;
        extra.FBellVolume = bellVolume;
        extra.SaveToFile(programDir + QStringLiteral("extraoptions.bin"));
        return true;
    }

    TProgramEnvironment Environment()
    {
        TProgramEnvironment environment;
        environment.programDir = programDir;
        environment.audio = std::make_unique<SdlMpg123Audio>();
        // The folder holds two phrases only: the report of the other folders is expected.
        environment.hooks.showMessage = [this](const QString &text) {
            if (!text.startsWith(QStringLiteral("В этих папках нет записей голоса")))
                messages << text;
        };
        environment.hooks.runShutdown = [] {};
        return environment;
    }
};

} // namespace

class TestBellsOnTheDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallAssertPresenter([](const QString &) {}); // a voice library of two phrases only
        PrepareApplication(*qApp);
    }

    void theStartBellRingsAsTheMeditationBegins_data()
    {
        QTest::addColumn<double>("whole");
        QTest::addColumn<double>("bells");
        QTest::newRow("both full") << 1.0 << 1.0;
        QTest::newRow("quiet bells") << 1.0 << 0.4;
        QTest::newRow("quiet on the whole") << 0.5 << 0.8;
    }

    void theStartBellRingsAsTheMeditationBegins()
    {
        QFETCH(double, whole);
        QFETCH(double, bells);
        BellOnTheDiskDevice program;
        QVERIFY(program.dir.isValid());
        QVERIFY(program.Prepare(whole, bells));
        qsizetype framesAtStart = 0;
        qsizetype framesAtStop = 0;
        {
            TProgramWindows windows(program.Environment());
            TMainForm &form = windows.mainForm;
            form.show();
            QTimer::singleShot(kStopAfterMs, &form, [&] {
                framesAtStop = QFileInfo(program.output).size() / kDiskBytesPerFrame;
                QTest::mouseClick(form.StopButton, Qt::LeftButton);
            });
            framesAtStart = QFileInfo(program.output).size() / kDiskBytesPerFrame;
            QTest::mouseClick(form.Button2, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!windows.session->IsRunning(), 30'000);
            QVERIFY2(program.messages.isEmpty(),
                     qPrintable(program.messages.join(QLatin1Char('|'))));
        }
        QVERIFY(framesAtStop > framesAtStart);
        const QByteArray bytes = RecordedOutput(program.output);
        const float expected = float(kToneAmplitude * whole * bells);
        const float peak = PeakOf(bytes, framesAtStart, framesAtStop);
        // The encoder leaves the tone's peak a few hundredths under half scale.
        QVERIFY2(
            std::abs(peak - expected) < 0.08f * expected,
            qPrintable(
                QStringLiteral("peak %1, expected %2").arg(double(peak)).arg(double(expected))));
        // As the opening phrase's second ends, not at the press: late only by what a loaded
        // machine keeps the window's thread from hearing of the phrase's end.
        const qsizetype rang = FirstSoundingFrame(bytes, expected / 2);
        QVERIFY2(
            rang >= framesAtStart + 44100 * 9 / 10 && rang < framesAtStart + 44100 * 5 / 2,
            qPrintable(
                QStringLiteral("rang at frame %1, started at %2").arg(rang).arg(framesAtStart)));
    }
};

QTEST_MAIN(TestBellsOnTheDevice)
#include "tst_bellsonthedevice.moc"
