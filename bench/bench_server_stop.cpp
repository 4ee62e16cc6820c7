// Benchmark program, not a test: on the sound server's own stream (PULSE_SERVER), how much of
// a sound the server still holds to play after a stop, and how long after its start a sound
// started over a deep buffer is heard, by the server's timing.
//
//   NESVARA_AUDIO_OUTPUT=pulse bench_server_stop LONG.mp3 SHORT.mp3 [STOPS]
//
// Plays LONG, stops it at a random moment 2 to 4 s in (the server holds the deep buffer by
// then), STOPS times (default 20); then, STOPS times, starts SHORT over LONG.

#include "bench/BenchClock.h"
#include "player/SdlMpg123Audio.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Ms(std::size_t frames)
{
    return double(frames) * 1000.0 / 44100.0;
}

void Report(const char *name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    bench::PrintFigure(QByteArray(name) + "_median_ms", values[values.size() / 2]);
    bench::PrintFigure(QByteArray(name) + "_worst_ms", values.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString longSound = QString::fromLocal8Bit(argv[1]);
    const QString shortSound = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
    SdlMpg123Audio audio;
    if (!audio.Init() || std::string(audio.OutputName()) != "pulse") {
        std::fprintf(stderr, "bench_server_stop: no sound server answers\n");
        return 1;
    }
    QRandomGenerator random(20261214);
    std::vector<double> afterStop;
    std::vector<double> untilHeard;
    int deep = 0;
    for (int i = 0; i < 2 * rounds; ++i) {
        const StreamHandle background = audio.StreamCreateFile(longSound);
        audio.ChannelPlay(background);
        QThread::msleep(2000 + random.bounded(2000));
        const std::optional<SoundOutput::Holding> before = audio.OutputHeld();
        deep += before && before->deep ? 1 : 0;
        if (i < rounds) {
            audio.ChannelStop(background);
            if (const std::optional<SoundOutput::Holding> held = audio.OutputHeld())
                afterStop.push_back(Ms(held->soundFrames));
        } else {
            const StreamHandle phrase = audio.StreamCreateFile(shortSound);
            audio.ChannelPlay(phrase);
            if (const std::optional<std::int64_t> heard = audio.StreamHeardByOutputMs(phrase))
                untilHeard.push_back(std::max(0.0, -double(*heard)));
            audio.ChannelStop(phrase);
            audio.StreamFree(phrase);
            audio.ChannelStop(background);
        }
        QThread::msleep(200);
        audio.StreamFree(background);
    }
    if (afterStop.empty() || untilHeard.empty())
        return 1;
    Report("sound_after_stop", afterStop);
    Report("start_heard_after", untilHeard);
    bench::PrintFigure("deep_at_the_change", double(deep));
    bench::PrintFigure("changes", double(2 * rounds));
    return 0;
}
