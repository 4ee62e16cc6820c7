#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>

// What an output asks for: interleaved stereo float frames at 44 100 Hz, every sample of
// `out` written. Called on the output's own thread, with the output locked.
class FrameSource
{
public:
    virtual void MixInto(float *out, std::size_t frames) = 0;
    // How far ahead of what is heard the source may be mixed now so that a change can still
    // be mixed again in time (see SoundOutput::Replace): far while nothing ends or fades soon.
    virtual std::size_t FramesSafeAhead() = 0;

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
    // How far ahead of what is heard the output holds mixed frames at most; 0 for an output
    // that holds only a short buffer and replaces nothing.
    virtual std::size_t DeepFrames() const { return 0; }
    // Locked: about how many frames given are not heard yet, by the output's own clock and
    // without asking the device.
    virtual std::size_t UnheardFrames() { return 0; }
    // Locked: frames given but not yet heard that Replace may still reach, less what may be
    // heard before a replacement arrives. May let the source be asked for frames meanwhile.
    virtual std::size_t ReplaceableFrames() { return 0; }
    // Locked: the last `frames` frames given (at most ReplaceableFrames()) are mixed again and
    // heard in place of the ones given before.
    virtual void Replace(std::size_t frames) { (void)frames; }
    // Locked, for tests and benchmarks: what the output holds beyond what is heard (all of
    // it, and up to its last sounding frame), and whether it asks for the deep buffer now;
    // empty when it cannot tell.
    struct Holding
    {
        std::size_t frames = 0;
        std::size_t soundFrames = 0;
        bool deep = false;
        // Times the device ran out of frames to play since it was opened.
        unsigned ranDry = 0;
    };
    virtual std::optional<Holding> Held() { return std::nullopt; }
    // A name for logs and benchmarks.
    virtual const char *Name() const = 0;
};

// What the sound server's mixer shows beside the program's volume slider, in the program's
// language.
QByteArray ShownStreamName();
