#pragma once

#include <cstddef>

// What an output asks for: interleaved stereo float frames at 44 100 Hz, every sample of
// `out` written. Called on the output's own thread, with the output locked.
class FrameSource
{
public:
    virtual void MixInto(float *out, std::size_t frames) = 0;

protected:
    ~FrameSource() = default;
};

// A sound device that pulls frames from a FrameSource while it is awake. All calls come from
// one thread (the user-interface thread); Lock keeps the source from being asked meanwhile.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // Awake after it; false when nothing could be opened.
    virtual bool Open() = 0;
    // Returns once the source is asked for nothing more.
    virtual void Close() = 0;
    virtual bool Awake() const = 0;
    // Nothing to play: stop asking for frames until Wake, without a wake-up meanwhile.
    virtual void Sleep() = 0;
    // Before anything may sound again; the first frames asked for are the next ones heard.
    virtual void Wake() = 0;
    // False where sleeping would change what the output records (a file of the timeline).
    virtual bool MaySleep() const { return true; }
    // While locked, the source is not asked for frames.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // A name for logs and benchmarks.
    virtual const char *Name() const = 0;
};
