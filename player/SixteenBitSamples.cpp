#include "player/SixteenBitSamples.h"

#include <algorithm>

namespace {

constexpr float kFullScale = kSample16FullScale;
constexpr float kLargestSample = kFullScale - 1.0f;
// Adding 1.5 * 2^23 to a value this small leaves no bits for a fraction: the sum is rounded
// to a whole number, to the nearest and ties to even as lrint does, and taking the constant
// away again gives that whole number exactly. Plain arithmetic, unlike lrint, so that the
// compiler can do eight samples at a time.
constexpr float kRounder = 12582912.0f;

constexpr std::size_t kLanes = 8;
typedef float TFloats __attribute__((vector_size(kLanes * sizeof(float))));
typedef std::int32_t TInts __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
typedef Sample16 TSamples __attribute__((vector_size(kLanes * sizeof(Sample16))));

} // namespace

void ToSamples16(const float *decoded, std::size_t count, Sample16 *samples)
{
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        TFloats x;
        __builtin_memcpy(&x, decoded + i, sizeof x);
        x = x == x ? x * kFullScale : 0.0f; // a NaN becomes silence
        x = x < -kFullScale ? -kFullScale : x;
        x = x > kLargestSample ? kLargestSample : x;
        x = (x + kRounder) - kRounder;
        const TSamples rounded =
            __builtin_convertvector(__builtin_convertvector(x, TInts), TSamples);
        __builtin_memcpy(samples + i, &rounded, sizeof rounded);
    }
    for (; i < count; ++i)
        samples[i] = ToSample16(decoded[i]);
}

Sample16 ToSample16(float decoded)
{
    if (decoded != decoded)
        return 0;
    const float clipped = std::clamp(decoded * kFullScale, -kFullScale, kLargestSample);
    return Sample16((clipped + kRounder) - kRounder);
}
