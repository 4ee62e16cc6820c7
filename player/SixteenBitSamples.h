#pragma once

#include <cstddef>
#include <cstdint>

// Decoded sound as it is kept (rings, files decoded whole) and given to a sound server: 16-bit
// samples, half the memory of floats and as much as any 16-bit decode holds.
using Sample16 = std::int16_t;
constexpr float kSample16FullScale = 32768.0f;

// Rounded to the nearest step, clipped at full scale; a NaN becomes silence.
Sample16 ToSample16(float decoded);
void ToSamples16(const float *decoded, std::size_t count, Sample16 *samples);
