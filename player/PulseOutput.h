#pragma once

#include "player/SoundOutput.h"

#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;

// The output as a playback stream of the sound server (PulseAudio, or PipeWire's pulse
// server) through libpulse: 16-bit stereo at 44 100 Hz, fed from the client library's own
// thread. While the source allows it (nothing ends, fades or starts soon that could not be
// mixed again) the server holds a deep buffer and asks rarely for more; a change then
// replaces what the server holds from just after what is heard. Asleep, the stream is
// corked; woken, what it held is dropped, so the next sound is heard at once. Should the
// server go away, the source goes on being asked at the pace of a sound card and its sound
// goes nowhere: streams still take their real time and end.
class PulseOutput final : public SoundOutput
{
public:
    // What the server holds while the source allows it, and what it asks for at a time.
    static constexpr std::size_t kDeepFrames = 44100 * 3 / 2;
    static constexpr std::size_t kDeepRequestFrames = 44100 / 2;
    // Otherwise: about as short as SDL's device buffer.
    static constexpr std::size_t kShallowFrames = 44100 * 3 / 20;
    static constexpr std::size_t kShallowRequestFrames = 44100 / 20;
    // What may be heard between asking the server what it holds and its replacement arriving.
    static constexpr std::size_t kReplaceMarginFrames = 44100 / 25;

    explicit PulseOutput(FrameSource &source) : m_source(source) {}
    ~PulseOutput() override;

    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // False when no sound server answers (none runs, or it refuses the stream).
    bool Open() override;
    void Close() override;
    bool Awake() const override { return (m_stream != nullptr || m_lost) && !m_corked; }
    void Sleep() override;
    void Wake() override;
    void Lock() override;
    void Unlock() override;
    std::size_t DeepFrames() const override { return kDeepFrames; }
    std::size_t ReplaceableFrames() override;
    void Replace(std::size_t frames) override;
    std::optional<Holding> Held() override;
    std::size_t UnheardFrames() override;
    const char *Name() const override { return "pulse"; }

private:
    bool Connect();
    bool CreateStream();
    bool WaitUntilReady();
    void Await(pa_operation *operation);
    void Write(std::size_t bytes, long long offsetBytes);
    bool Give(const float *mixed, std::size_t frames, std::int64_t offset);
    std::optional<std::size_t> AskUnheardFrames();
    void NoteHeard(std::uint64_t heard, bool runs);
    void NoteGiven(const float *samples, std::size_t frames);
    void ForgetGiven(std::size_t frames);
    std::size_t FramesToMix(std::size_t frames);
    void FillAsked();
    void ChooseDepth();
    void SetDepth(bool deep);
    static void ContextChanged(pa_context *context, void *self);
    static void StreamChanged(pa_stream *stream, void *self);
    static void Requested(pa_stream *stream, std::size_t bytes, void *self);
    static void Done(pa_stream *stream, int success, void *self);
    static void RanDry(pa_stream *stream, void *self);
    void StartSilentClock();
    void TickSilently();

    FrameSource &m_source;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    // With the loop locked.
    bool m_corked = false;
    bool m_deep = false;
    // Where sound lies in what was given lately, for Held: frames from `start` on (counted
    // from the first given), sounding from `firstSound` up to `soundEnd` within them.
    struct Given
    {
        std::uint64_t start;
        std::size_t frames;
        std::size_t firstSound;
        std::size_t soundEnd;
    };
    std::deque<Given> m_given;
    std::uint64_t m_givenEnd = 0;
    // The frame heard (counted as m_givenEnd is) by the server's last answer, when it came, and
    // whether the stream went on playing from there.
    std::uint64_t m_heard = 0;
    QElapsedTimer m_heardSince;
    bool m_heardRuns = false;
    // Underflows the server told of.
    unsigned m_ranDry = 0;
    // The server went away: a timer on the loop asks for frames instead.
    bool m_lost = false;
    struct pa_time_event *m_tick = nullptr;
    // Gives later what the server asked for and was not given at once.
    struct pa_time_event *m_refill = nullptr;
    // What is mixed for one write, before it is given as 16-bit samples (or, without a
    // server, for nobody).
    std::vector<float> m_mix;
};
