// Benchmark program, not a test: on the sound server's own stream (PULSE_SERVER), how much of
// a sound the server still holds to play after a stop, and how long after its start a sound
// started over a deep buffer is heard, by the server's timing.
//
//   NESVARA_AUDIO_OUTPUT=pulse bench_server_stop LONG.mp3 SHORT.mp3 [STOPS]
//
// Plays LONG, stops it at a random moment 2 to 4 s in (the server holds the deep buffer by
// then), STOPS times (default 20); then, STOPS times, starts SHORT over LONG. Last, SHORT
// follows itself STOPS times, as a background's files do, and the server's stream must not
// run dry at any of the joins.

#include "bench/BenchClock.h"
#include "player/SdlMpg123Audio.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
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

constexpr unsigned kSettleMs = 300;

// How often the server's stream ran dry while `sound` followed itself `joins` times.
std::optional<unsigned> DryAtJoins(SdlMpg123Audio &audio, const QString &sound, int joins)
{
    std::vector<StreamHandle> chain;
    for (int i = 0; i <= joins; ++i)
        chain.push_back(audio.StreamCreateFile(sound));
    const std::uint64_t lengthMs = audio.StreamLengthMs(chain.front()).value_or(0);
    std::optional<SoundOutput::Holding> before;
    std::optional<SoundOutput::Holding> after;
    if (lengthMs > kSettleMs && std::count(chain.begin(), chain.end(), 0) == 0) {
        audio.ChannelPlay(chain.front());
        for (std::size_t i = 1; i < chain.size(); ++i)
            audio.ChannelPlayAfter(chain[i], chain[i - 1]);
        // Counted from when the first sound plays to before the last one ends: a start after
        // silence and the end of all sound are no joins.
        QThread::msleep(kSettleMs);
        before = audio.OutputHeld();
        QThread::msleep(unsigned(lengthMs * (chain.size() - 1)));
        after = audio.OutputHeld();
    }
    for (const StreamHandle stream : chain)
        if (stream != 0)
            audio.StreamFree(stream);
    if (!before || !after)
        return std::nullopt;
    return after->ranDry - before->ranDry;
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
    const std::optional<unsigned> dryAtJoins = DryAtJoins(audio, shortSound, rounds);
    if (afterStop.empty() || untilHeard.empty() || !dryAtJoins)
        return 1;
    Report("sound_after_stop", afterStop);
    Report("start_heard_after", untilHeard);
    bench::PrintFigure("deep_at_the_change", double(deep));
    bench::PrintFigure("changes", double(2 * rounds));
    bench::PrintFigure("joins", double(rounds));
    bench::PrintFigure("dry_at_joins", double(*dryAtJoins));
    return 0;
}
