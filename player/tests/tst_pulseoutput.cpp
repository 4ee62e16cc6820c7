#include "player/Mp3Decoder.h"
#include "player/SdlMpg123Audio.h"
#include "player/tests/ScopedEnvironment.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// The audio layer on a real sound server: a private PulseAudio with a null sink (float
// samples, nothing is heard), started for this test and reached through its own socket.
namespace {

constexpr int kRate = Mp3Decoder::kOutputRate;

QString Fixture(const char *name)
{
    return QStringLiteral(NESVARA_AUDIO_FIXTURES) + QLatin1Char('/') + QLatin1String(name);
}

int Ms(std::size_t frames)
{
    return int(frames * 1000 / kRate);
}

void WaitForStreamEnd(SdlMpg123Audio &audio, StreamHandle stream, int capMs)
{
    QEventLoop loop;
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
    audio.SetStreamEndedCallback([&](StreamHandle ended) {
        if (ended == stream)
            loop.quit();
    });
    cap.start(capMs);
    if (audio.ChannelIsActive(stream))
        loop.exec();
    audio.SetStreamEndedCallback({});
}

// How much of the stream has been heard by the server's clock: what was mixed of it, less
// what the server holds beyond what it played; negative before it is heard.
qint64 HeardMs(SdlMpg123Audio &audio, StreamHandle stream)
{
    return audio.StreamHeardByOutputMs(stream).value_or(std::numeric_limits<qint64>::min());
}

} // namespace

class TestPulseOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void choosesTheServerUnlessToldOtherwise_data();
    void choosesTheServerUnlessToldOtherwise();
    void holdsADeepBufferWhileNothingChanges();
    void stopSilencesWithin100MsOverADeepBuffer();
    void pauseHoldsTheFrameHeard();
    void positionIsWhatIsHeard();
    void soundStartsOnTimeOverADeepBuffer();
    void aQueuedStreamHoldsLittleUntilItStarts();
    void corksInSilenceAndWakesForTheNextSound();

private:
    QString Pactl(const QStringList &arguments);
    // Plays the long tone until the server holds the deep buffer; 0 when it never did.
    StreamHandle PlayUntilDeep(SdlMpg123Audio &audio);

    QTemporaryDir m_dir;
    QProcess m_server;
    ScopedEnvironment m_environment;
    QString m_pactl;
};

void TestPulseOutput::initTestCase()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    m_pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (server.isEmpty() || m_pactl.isEmpty())
        QSKIP("pulseaudio and pactl are not installed (Debian: pulseaudio, pulseaudio-utils)");
    QVERIFY(m_dir.isValid());
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // No configuration of the machine's, no other client, no server started behind our back.
    m_environment.Set("HOME", QFile::encodeName(m_dir.path()));
    m_environment.Set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    m_environment.Set("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    m_environment.Set("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(
        server,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
         QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=test format=float32le "
                        "rate=44100 channels=2"),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)});
    QVERIFY2(m_server.waitForStarted(), "the sound server did not start");
    QTRY_VERIFY_WITH_TIMEOUT(!Pactl({QStringLiteral("info")}).isEmpty(), 10000);
}

void TestPulseOutput::cleanupTestCase()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

// Every test but the one that chooses asks for the server's stream.
void TestPulseOutput::init()
{
    qputenv("NESVARA_AUDIO_OUTPUT", "pulse");
}

QString TestPulseOutput::Pactl(const QStringList &arguments)
{
    QProcess pactl;
    // Its words untranslated, whatever the test's language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(environment);
    pactl.start(m_pactl, arguments);
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return {};
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

void TestPulseOutput::choosesTheServerUnlessToldOtherwise_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray ours = qgetenv("PULSE_SERVER");
    const QByteArray none;
    QTest::newRow("a server answers") << none << none << ours << QByteArray("pulse");
    QTest::newRow("SDL's pulse driver named")
        << none << QByteArray("pulseaudio") << ours << QByteArray("pulse");
    QTest::newRow("another SDL driver named")
        << none << QByteArray("dummy") << ours << QByteArray("dummy");
    QTest::newRow("SDL chosen") << QByteArray("sdl") << QByteArray("dummy") << ours
                                << QByteArray("dummy");
    QTest::newRow("server chosen over an SDL driver")
        << QByteArray("pulse") << QByteArray("dummy") << ours << QByteArray("pulse");
    QTest::newRow("no server answers")
        << QByteArray("pulse") << QByteArray("dummy")
        << QByteArray("unix:/nonexistent/nesvara-no-server") << QByteArray("dummy");
}

void TestPulseOutput::choosesTheServerUnlessToldOtherwise()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, driver);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, expected);
    ScopedEnvironment environment;
    environment.Set("NESVARA_AUDIO_OUTPUT", chosen);
    environment.Set("SDL_AUDIODRIVER", driver);
    environment.Set("PULSE_SERVER", server);
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    QCOMPARE(QByteArray(audio.OutputName()), expected);
    // Whichever output, a sound takes its time and ends.
    const StreamHandle stream = audio.StreamCreateFile(Fixture("short_44100_stereo.mp3"));
    QVERIFY(stream != 0);
    audio.ChannelPlay(stream);
    WaitForStreamEnd(audio, stream, 5000);
    QVERIFY(!audio.ChannelIsActive(stream));
}

StreamHandle TestPulseOutput::PlayUntilDeep(SdlMpg123Audio &audio)
{
    const StreamHandle stream = audio.StreamCreateFile(Fixture("long_44100_mono.mp3"));
    if (stream == 0)
        return 0;
    audio.ChannelPlay(stream);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 8000) {
        QTest::qWait(100);
        // Heard for a while too: an idle sink starts a new stream only at its next wake.
        const std::optional<SoundOutput::Holding> held = audio.OutputHeld();
        if (held && held->deep && held->frames >= std::size_t(kRate) &&
            HeardMs(audio, stream) >= 300)
            return stream;
    }
    return 0;
}

// While one long sound plays and nothing ends soon, the server holds more than a second of it.
void TestPulseOutput::holdsADeepBufferWhileNothingChanges()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    const StreamHandle stream = PlayUntilDeep(audio);
    QVERIFY2(stream != 0, "the server never held a second");
    // Near the end of the sound the buffer is shallow again, so that the end is told on time.
    QTRY_VERIFY_WITH_TIMEOUT(!audio.OutputHeld()->deep, 20000);
    WaitForStreamEnd(audio, stream, 20000);
    QVERIFY(!audio.ChannelIsActive(stream));
}

void TestPulseOutput::stopSilencesWithin100MsOverADeepBuffer()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    int worstMs = 0;
    for (int round = 0; round < 3; ++round) {
        const StreamHandle stream = PlayUntilDeep(audio);
        QVERIFY2(stream != 0, "the server never held a second");
        audio.ChannelStop(stream);
        const std::optional<SoundOutput::Holding> held = audio.OutputHeld();
        QVERIFY(held);
        worstMs = std::max(worstMs, Ms(held->soundFrames));
        audio.StreamFree(stream);
    }
    QVERIFY2(worstMs <= 100,
             qPrintable(QStringLiteral("sound held %1 ms after the stop").arg(worstMs)));
}

// The paused stream stands at the frame heard when it was paused, not at the frames mixed
// ahead, and goes on from there.
void TestPulseOutput::pauseHoldsTheFrameHeard()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    const StreamHandle stream = PlayUntilDeep(audio);
    QVERIFY2(stream != 0, "the server never held a second");
    const std::uint64_t mixedAhead = audio.StreamMixedMs(stream).value_or(0);
    const qint64 heard = HeardMs(audio, stream);
    audio.ChannelPause(stream);
    const std::uint64_t paused = audio.StreamMixedMs(stream).value_or(0);
    QVERIFY2(mixedAhead > paused + 500, "nothing was given back");
    QVERIFY2(heard >= 0 && std::llabs(qint64(paused) - heard) <= 100,
             qPrintable(QStringLiteral("paused at %1 ms, heard %2 ms").arg(paused).arg(heard)));
    QVERIFY(Ms(audio.OutputHeld()->soundFrames) <= 100);
    QTest::qWait(300);
    QCOMPARE(audio.StreamMixedMs(stream).value_or(0), paused);
    QCOMPARE(audio.StreamPositionMs(stream).value_or(0), paused);
    audio.ChannelResume(stream);
    WaitForStreamEnd(audio, stream, 25000);
    QVERIFY(!audio.ChannelIsActive(stream));
}

// A stream's position is what of it is heard, not what is mixed ahead, also after a sound
// started over the deep buffer rewrote what the server holds.
void TestPulseOutput::positionIsWhatIsHeard()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    const StreamHandle stream = PlayUntilDeep(audio);
    QVERIFY2(stream != 0, "the server never held a second");
    // What is mixed runs more than a second ahead here. A null sink late on a busy machine
    // catches up in a jump that a clock does not follow: a quarter of a second is allowed.
    const auto check = [&] {
        const qint64 position = qint64(audio.StreamPositionMs(stream).value_or(0));
        const qint64 heard = HeardMs(audio, stream);
        QVERIFY2(heard >= 0 && std::llabs(position - heard) <= 250,
                 qPrintable(QStringLiteral("at %1 ms, heard %2 ms").arg(position).arg(heard)));
    };
    for (int i = 0; i < 3; ++i) {
        check();
        QTest::qWait(300);
    }
    const StreamHandle phrase = audio.StreamCreateFile(Fixture("short_44100_stereo.mp3"));
    QVERIFY(phrase != 0);
    audio.ChannelPlay(phrase);
    QTest::qWait(200);
    check();
    QVERIFY(audio.StreamPositionMs(phrase).value_or(0) <= 300);
    audio.StreamFree(phrase);
    audio.StreamFree(stream);
}

// A sound started while the server holds a deep buffer is mixed over it from just after
// what is heard: it is heard within 100 ms, and the long sound goes on under it.
void TestPulseOutput::soundStartsOnTimeOverADeepBuffer()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    const StreamHandle background = PlayUntilDeep(audio);
    QVERIFY2(background != 0, "the server never held a second");
    audio.ChannelSetVolume(background, 0.3f);
    const qint64 backgroundHeard = HeardMs(audio, background);
    QElapsedTimer sinceHeard;
    sinceHeard.start();
    const StreamHandle phrase = audio.StreamCreateFile(Fixture("tone_44100_stereo.mp3"));
    QVERIFY(phrase != 0);
    audio.ChannelPlay(phrase);
    const std::optional<std::int64_t> phraseHeard = audio.StreamHeardByOutputMs(phrase);
    QVERIFY(phraseHeard);
    const qint64 untilHeard = -*phraseHeard;
    QVERIFY2(
        untilHeard <= 100,
        qPrintable(QStringLiteral("the phrase is heard %1 ms after its start").arg(untilHeard)));
    // The long sound goes on where it was heard: no frame of it skipped or played twice.
    const qint64 backgroundLag =
        HeardMs(audio, background) - backgroundHeard - sinceHeard.elapsed();
    QVERIFY2(std::llabs(backgroundLag) <= 30, qPrintable(QString::number(backgroundLag)));
    WaitForStreamEnd(audio, phrase, 5000);
    QVERIFY(!audio.ChannelIsActive(phrase));
    QVERIFY(audio.ChannelIsActive(background));
}

// A background's next file waits minutes for the one before: until it starts, it holds a
// second decoded, not the seconds a deep output mixes of a sound asked to play at once.
void TestPulseOutput::aQueuedStreamHoldsLittleUntilItStarts()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    const StreamHandle playing = PlayUntilDeep(audio);
    QVERIFY2(playing != 0, "the server never held a second");
    // Other files: a file opened again while it plays is one that loops, decoded whole.
    const auto copy = [this](const QString &name) {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        return QFile::copy(Fixture("long_44100_mono.mp3"), path) ? path : QString();
    };
    const StreamHandle queued = audio.StreamCreateFile(copy(QStringLiteral("next.mp3")));
    QVERIFY(queued != 0);
    audio.ChannelPlayAfter(queued, playing);
    QTest::qWait(500);
    const std::uint64_t waiting = audio.StreamDecodedAheadMs(queued).value_or(0);
    QVERIFY2(waiting >= 500 && waiting <= 1100, qPrintable(QString::number(waiting)));
    // Asked to play at once, a sound is decoded as far as the output may mix of it at once.
    const StreamHandle now = audio.StreamCreateFile(copy(QStringLiteral("now.mp3")));
    QVERIFY(now != 0);
    audio.ChannelPlay(now);
    QTest::qWait(500);
    QVERIFY2(audio.StreamDecodedAheadMs(now).value_or(0) >= 1500,
             qPrintable(QString::number(audio.StreamDecodedAheadMs(now).value_or(0))));
    for (StreamHandle stream : {playing, queued, now})
        audio.StreamFree(stream);
}

// Nothing to play: the server's stream is corked, and uncorked for the next sound.
void TestPulseOutput::corksInSilenceAndWakesForTheNextSound()
{
    SdlMpg123Audio audio;
    QVERIFY(audio.Init());
    audio.SetSleepAfterSilenceMs(300);
    const StreamHandle first = audio.StreamCreateFile(Fixture("short_44100_stereo.mp3"));
    QVERIFY(first != 0);
    audio.ChannelPlay(first);
    WaitForStreamEnd(audio, first, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!audio.OutputAwake(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                                 .contains(QStringLiteral("Corked: yes")),
                             5000);

    const StreamHandle next = audio.StreamCreateFile(Fixture("short_44100_stereo.mp3"));
    QVERIFY(next != 0);
    audio.ChannelPlay(next);
    QVERIFY(audio.OutputAwake());
    QTRY_VERIFY_WITH_TIMEOUT(Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                                 .contains(QStringLiteral("Corked: no")),
                             5000);
    WaitForStreamEnd(audio, next, 5000);
    QVERIFY(!audio.ChannelIsActive(next));
}

QTEST_GUILESS_MAIN(TestPulseOutput)
#include "tst_pulseoutput.moc"
