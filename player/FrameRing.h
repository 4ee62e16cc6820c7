#pragma once

#include "player/SixteenBitSamples.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

// Interleaved frames (one sample each for mono, two for stereo) passed from one writer
// thread to one reader thread without a lock, so that the audio callback never waits for
// the decoder. The last `keepFrames` frames read stay in the ring, so that the reader may
// take them back (an output that holds mixed sound ahead and mixes it again).
class FrameRing
{
public:
    // The samples are not zeroed: a ring takes memory only as far as frames have reached it,
    // so one that waits to play holds little.
    FrameRing(std::size_t capacityFrames, std::size_t channels, std::size_t keepFrames = 0)
        : m_samples(new Sample16[(capacityFrames + keepFrames) * channels]),
          m_capacity(capacityFrames + keepFrames), kChannels(channels), m_keep(keepFrames)
    {
    }

    std::size_t Channels() const { return kChannels; }

    std::size_t FreeFrames() const { return Room(m_written.load(), m_read.load()); }
    std::size_t StoredFrames() const
    {
        return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
    }

    // Writer side: stores as many of the frames as fit, as 16-bit samples, and returns their
    // count.
    std::size_t Write(const float *frames, std::size_t count)
    {
        const std::size_t written = m_written.load(std::memory_order_relaxed);
        const std::size_t read = m_read.load(std::memory_order_acquire);
        count = std::min(count, Room(written, read));
        const std::size_t start = written % m_capacity;
        const std::size_t first = std::min(count, m_capacity - start);
        ToSamples16(frames, first * kChannels, m_samples.get() + start * kChannels);
        ToSamples16(frames + first * kChannels, (count - first) * kChannels, m_samples.get());
        m_written.store(written + count, std::memory_order_release);
        return count;
    }

    // Reader side: hands up to `count` stored frames to sink(const Sample16 *samples,
    // std::size_t frames) in at most two pieces, then releases them; returns the count.
    template <typename Sink> std::size_t Read(std::size_t count, Sink &&sink)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        const std::size_t written = m_written.load(std::memory_order_acquire);
        count = std::min(count, written - read);
        const std::size_t start = read % m_capacity;
        const std::size_t first = std::min(count, m_capacity - start);
        if (first > 0)
            sink(m_samples.get() + start * kChannels, first);
        if (count > first)
            sink(m_samples.get(), count - first);
        m_read.store(read + count, std::memory_order_release);
        m_furthestRead = std::max(m_furthestRead, read + count);
        return count;
    }

    // Reader side: how many frames TakeBack may return now.
    std::size_t Returnable() const
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        const std::size_t oldest = m_furthestRead > m_keep ? m_furthestRead - m_keep : 0;
        return read - oldest;
    }
    // Reader side: the last `count` frames read (at most Returnable()) are read again next.
    void TakeBack(std::size_t count)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        m_read.store(read - std::min(count, Returnable()), std::memory_order_release);
    }

private:
    // The writer never reaches the frames kept behind the furthest read: taken back, the
    // reader finds them as they were.
    std::size_t Room(std::size_t written, std::size_t read) const
    {
        const std::size_t kept = std::min(read, m_keep);
        const std::size_t used = written - (read - kept);
        return used >= m_capacity ? 0 : m_capacity - used;
    }

    std::unique_ptr<Sample16[]> m_samples;
    const std::size_t m_capacity;
    const std::size_t kChannels;
    const std::size_t m_keep;
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_read{0};
    // The reader's own.
    std::size_t m_furthestRead = 0;
};
