/*
 * Decodes an MP3 to mono float samples with mpg123, K-weights them and measures loudness in 400 ms
 * blocks stepped every 100 ms. Phrases groups loud blocks into spans of speech, and GatedLoudness
 * averages each span with an absolute and a relative gate. Samples flow from DecodeMono to
 * BlockLoudness, and its blocks are what the other two functions read.
 */
#include "Loudness.h"

#include <QFile>
#include <cmath>
#include <mpg123.h>
#include <numbers>

namespace {

// Blocks at or below the absolute gate count as silence; the relative gate sits this many units
// below the mean of the blocks that pass it.
constexpr double kAbsoluteGate = -70;
constexpr double kRelativeGate = 10;

double EnergyOf(double lufs)
{
    return std::pow(10.0, (lufs + 0.691) / 10.0);
}

// Zero energy maps to -200, well under the absolute gate, so silent blocks never count as loud.
double LufsOf(double energy)
{
    return energy > 0 ? -0.691 + 10 * std::log10(energy) : -200;
}

struct Biquad
{
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    // Transposed direct form II; z1 and z2 carry over between calls, so each filter instance
    // serves a single stream in order.
    double Run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting at any sample rate, from their analogue prototypes.
Biquad HighShelf(double rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // Prewarped bilinear transform, so the digital filter matches its prototype at f0 whatever the
    // sample rate.
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad HighPass(double rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

struct HandleDeleter
{
    // Ensures the handle is deleted on every early return.
    void operator()(mpg123_handle *handle) const { mpg123_delete(handle); }
};

} // namespace

MonoAudio DecodeMono(const QString &path)
{
    MonoAudio audio;
    mpg123_init();
    int error = 0;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    if (!handle)
        return audio;
    // Stereo is mixed down to one channel, encoder padding is trimmed, and library messages are
    // silenced.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_MONO_MIX,
                 0.0);
    // All output formats are cleared, then every rate is allowed back but only as mono 32-bit
    // float, so the byte buffer below can be read as floats.
    mpg123_format_none(handle.get());
    const long *rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle.get(), QFile::encodeName(path).constData()) != MPG123_OK)
        return audio;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return audio;
    std::vector<float> buffer(16384);
    for (;;) {
        std::size_t done = 0;
        const int result =
            mpg123_read(handle.get(), reinterpret_cast<unsigned char *>(buffer.data()),
                        buffer.size() * sizeof(float), &done);
        // `done` counts bytes, so it is divided by the float size to get samples.
        audio.samples.insert(audio.samples.end(), buffer.begin(),
                             buffer.begin() + done / sizeof(float));
        if (result == MPG123_DONE)
            break;
        // A format change is read through; any other error discards everything, returning no
        // samples and a rate of 0.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return {};
    }
    audio.rate = rate;
    return audio;
}

std::vector<double> BlockLoudness(const MonoAudio &audio)
{
    Biquad shelf = HighShelf(double(audio.rate)), pass = HighPass(double(audio.rate));
    // Samples per 100 ms, e.g. 4410 at 44100 Hz; a trailing part shorter than that is dropped.
    const std::size_t step = std::size_t(audio.rate / 10);
    std::vector<double> quarters; // mean square of each 100 ms
    double sum = 0;
    std::size_t inQuarter = 0;
    for (const float sample : audio.samples) {
        const double y = pass.Run(shelf.Run(sample));
        sum += y * y;
        if (++inQuarter == step) {
            quarters.push_back(sum / double(step));
            sum = 0;
            inQuarter = 0;
        }
    }
    std::vector<double> blocks;
    // Each block averages four consecutive 100 ms means, so block i covers i/10 s to (i+4)/10 s
    // and neighbours overlap by 300 ms.
    for (std::size_t i = 3; i < quarters.size(); ++i)
        blocks.push_back(
            LufsOf((quarters[i - 3] + quarters[i - 2] + quarters[i - 1] + quarters[i]) / 4));
    return blocks;
}

// Two passes over [first, last): the mean of blocks above -70 sets a gate 10 below it, and the
// result averages the blocks above both. Blocks at -20 and -40 average to about -23, the gate is
// -33, so only -20 is kept and the result is -20.
double GatedLoudness(const std::vector<double> &blocks, std::size_t first, std::size_t last)
{
    double sum = 0;
    int count = 0;
    for (std::size_t i = first; i < last; ++i)
        if (blocks[i] > kAbsoluteGate) {
            sum += EnergyOf(blocks[i]);
            ++count;
        }
    if (count == 0)
        return kAbsoluteGate;
    const double gate = LufsOf(sum / count) - kRelativeGate;
    sum = 0;
    count = 0;
    for (std::size_t i = first; i < last; ++i)
        if (blocks[i] > kAbsoluteGate && blocks[i] > gate) {
            sum += EnergyOf(blocks[i]);
            ++count;
        }
    return LufsOf(sum / count);
}

// A phrase is a run of loud blocks in which gaps of up to three quiet blocks are bridged; a fourth
// quiet block, or the end of the blocks, closes it. Loud blocks 5 to 12 give a phrase from 0.8 s
// to 1.3 s.
std::vector<Phrase> Phrases(const std::vector<double> &blocks)
{
    // The slow voice pauses at commas for up to this many silent blocks within a phrase.
    constexpr std::size_t kPauseInPhrase = 3;
    std::vector<Phrase> phrases;
    std::size_t start = 0, lastLoud = 0;
    bool inPhrase = false;
    // Runs one index past the end so that a phrase reaching the last block is still closed.
    for (std::size_t i = 0; i <= blocks.size(); ++i) {
        const bool loud = i < blocks.size() && blocks[i] > kAbsoluteGate;
        if (loud) {
            if (!inPhrase)
                start = i;
            inPhrase = true;
            lastLoud = i;
        } else if (inPhrase && (i - lastLoud > kPauseInPhrase || i == blocks.size())) {
            // A block is loud as soon as its last 100 ms hold sound, and stays loud until its
            // first 100 ms are past the sound.
            phrases.push_back({double(start + 3) / 10, double(lastLoud + 1) / 10,
                               GatedLoudness(blocks, start, lastLoud + 1)});
            inPhrase = false;
        }
    }
    return phrases;
}
