#include "player/PulseOutput.h"

#include "player/Mp3Decoder.h"
#include "player/SixteenBitSamples.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kChannels = Mp3Decoder::kOutputChannels;
constexpr std::uint64_t kRate = Mp3Decoder::kOutputRate;
// The server is given 16-bit samples: half the bytes of the mix's floats to pass and to
// convert, and what most sinks play as they are.
constexpr std::size_t kFrameBytes = sizeof(Sample16) * kChannels;
// Without a server: the pace and the size of SDL's device buffers.
constexpr std::size_t kSilentTickFrames = 4096;
// Older than this, the server's answer is taken as if new: a clock set meanwhile.
constexpr pa_usec_t kLongestAnswerAge = PA_USEC_PER_SEC / 2;
// At most this much is mixed ahead of giving it (a request, while deep): the mix buffer stays
// small.
constexpr std::size_t kMixSliceFrames = Mp3Decoder::kOutputRate / 2;
constexpr pa_usec_t kSilentTickUsec =
    pa_usec_t(kSilentTickFrames) * PA_USEC_PER_SEC / Mp3Decoder::kOutputRate;
constexpr pa_usec_t kShallowRequestUsec =
    pa_usec_t(PulseOutput::kShallowRequestFrames) * PA_USEC_PER_SEC / Mp3Decoder::kOutputRate;

std::uint32_t Bytes(std::size_t frames)
{
    return std::uint32_t(frames * kFrameBytes);
}

pa_buffer_attr Attributes(bool deep)
{
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = Bytes(deep ? PulseOutput::kDeepFrames : PulseOutput::kShallowFrames);
    attributes.minreq =
        Bytes(deep ? PulseOutput::kDeepRequestFrames : PulseOutput::kShallowRequestFrames);
    // Playback starts once this much is there (and again so after a flush or an underrun):
    // the first syllable is not clipped by a buffer still filling.
    attributes.prebuf = Bytes(PulseOutput::kShallowRequestFrames);
    attributes.fragsize = std::uint32_t(-1);
    return attributes;
}

} // namespace

PulseOutput::~PulseOutput()
{
    Close();
}

bool PulseOutput::Open()
{
    if (m_stream != nullptr)
        return true;
    m_loop = pa_threaded_mainloop_new();
    if (m_loop == nullptr)
        return false;
    if (!Connect() || !CreateStream()) {
        Close();
        return false;
    }
    return true;
}

// Fails at once when no server runs: no server is started for us.
bool PulseOutput::Connect()
{
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Nesvara");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    m_context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Nesvara", properties);
    pa_proplist_free(properties);
    if (m_context == nullptr)
        return false;
    pa_context_set_state_callback(m_context, &PulseOutput::ContextChanged, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    bool ready = pa_threaded_mainloop_start(m_loop) == 0;
    while (ready) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        ready = PA_CONTEXT_IS_GOOD(state);
        if (ready)
            pa_threaded_mainloop_wait(m_loop);
    }
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

bool PulseOutput::CreateStream()
{
    const pa_sample_spec spec{PA_SAMPLE_S16NE, std::uint32_t(Mp3Decoder::kOutputRate),
                              std::uint8_t(kChannels)};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_proplist *properties = pa_proplist_new();
    // What the server's mixer shows next to the volume slider.
    const QByteArray name = ShownStreamName();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name.constData());
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    pa_threaded_mainloop_lock(m_loop);
    m_stream = pa_stream_new_with_proplist(m_context, name.constData(), &spec, &map, properties);
    pa_proplist_free(properties);
    bool ready = m_stream != nullptr;
    if (ready) {
        pa_stream_set_state_callback(m_stream, &PulseOutput::StreamChanged, this);
        pa_stream_set_write_callback(m_stream, &PulseOutput::Requested, this);
        pa_stream_set_underflow_callback(m_stream, &PulseOutput::RanDry, this);
        const pa_buffer_attr attributes = Attributes(false);
        // No interpolation: the timing is asked for whenever it is needed, and exact then.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
        ready = pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr,
                                           nullptr) == 0 &&
                WaitUntilReady();
    }
    if (ready)
        NoteHeard(0, true);
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

// Locked.
bool PulseOutput::WaitUntilReady()
{
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
}

void PulseOutput::Close()
{
    if (m_loop == nullptr)
        return;
    pa_threaded_mainloop_lock(m_loop);
    for (pa_time_event **event : {&m_tick, &m_refill})
        if (*event != nullptr) {
            pa_threaded_mainloop_get_api(m_loop)->time_free(*event);
            *event = nullptr;
        }
    if (m_stream != nullptr) {
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    m_corked = false;
    m_deep = false;
    m_lost = false;
}

void PulseOutput::Lock()
{
    if (m_loop != nullptr)
        pa_threaded_mainloop_lock(m_loop);
}

void PulseOutput::Unlock()
{
    if (m_loop != nullptr)
        pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Sleep()
{
    Lock();
    if (!m_corked) {
        m_corked = true;
        if (m_lost) {
            pa_threaded_mainloop_get_api(m_loop)->time_restart(m_tick, nullptr);
        } else if (m_stream != nullptr) {
            NoteHeard(m_givenEnd - UnheardFrames(), false);
            pa_operation_unref(pa_stream_cork(m_stream, 1, nullptr, nullptr));
            SetDepth(false);
        }
    }
    Unlock();
}

// What the server held (silence, or the tail of a sound long heard in full before the
// output slept) is dropped: the next sound starts at once.
void PulseOutput::Wake()
{
    Lock();
    if (m_corked) {
        m_corked = false;
        if (m_lost) {
            timeval next{};
            pa_timeval_add(pa_gettimeofday(&next), kSilentTickUsec);
            pa_threaded_mainloop_get_api(m_loop)->time_restart(m_tick, &next);
        } else if (m_stream != nullptr) {
            pa_operation_unref(pa_stream_flush(m_stream, nullptr, nullptr));
            m_given.clear();
            NoteHeard(m_givenEnd, true);
            pa_operation_unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        }
    }
    Unlock();
}

// Locked. The server tells what it holds beyond what is heard; the source may be asked for
// frames while the answer comes.
std::size_t PulseOutput::ReplaceableFrames()
{
    if (m_stream == nullptr || m_corked || m_lost)
        return 0;
    const std::size_t unheard = AskUnheardFrames().value_or(0);
    return unheard > kReplaceMarginFrames ? unheard - kReplaceMarginFrames : 0;
}

// Locked: asks the server, and notes its answer for UnheardFrames.
std::optional<std::size_t> PulseOutput::AskUnheardFrames()
{
    pa_operation *update = pa_stream_update_timing_info(m_stream, &PulseOutput::Done, this);
    if (update == nullptr)
        return std::nullopt;
    Await(update);
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(m_stream, &latency, &negative) != 0)
        return std::nullopt;
    // The answer held when the server gave it; what was played since, while the answer came
    // and waited for this thread (long on a busy machine), is heard too.
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
    const pa_usec_t age = timing != nullptr && !m_corked
                              ? std::min(pa_timeval_age(&timing->timestamp), kLongestAnswerAge)
                              : 0;
    const pa_usec_t unheardUsec = negative != 0 || latency < age ? 0 : latency - age;
    const auto unheard = std::size_t(unheardUsec * Mp3Decoder::kOutputRate / PA_USEC_PER_SEC);
    NoteHeard(m_givenEnd - std::min<std::uint64_t>(unheard, m_givenEnd), !m_corked);
    return unheard;
}

// Locked: what was heard by the last answer of the server, carried on by the clock while the
// stream plays; never past what was given (the server ran dry).
std::size_t PulseOutput::UnheardFrames()
{
    if (m_stream == nullptr || m_lost)
        return 0;
    std::uint64_t heard = m_heard;
    if (m_heardRuns)
        heard += std::uint64_t(m_heardSince.nsecsElapsed()) * kRate / 1'000'000'000;
    return std::size_t(m_givenEnd - std::min(heard, m_givenEnd));
}

void PulseOutput::NoteHeard(std::uint64_t heard, bool runs)
{
    m_heard = heard;
    m_heardRuns = runs;
    m_heardSince.start();
}

std::optional<SoundOutput::Holding> PulseOutput::Held()
{
    if (m_stream == nullptr || m_lost)
        return std::nullopt;
    const std::optional<std::size_t> unheard = AskUnheardFrames();
    if (!unheard)
        return std::nullopt;
    const std::uint64_t heard = m_givenEnd - std::min<std::uint64_t>(*unheard, m_givenEnd);
    std::uint64_t soundEnd = 0;
    for (const Given &given : m_given)
        if (given.soundEnd > given.firstSound)
            soundEnd = std::max(soundEnd, given.start + given.soundEnd);
    Holding holding;
    holding.frames = *unheard;
    holding.soundFrames = soundEnd > heard ? std::size_t(soundEnd - heard) : 0;
    holding.deep = m_deep;
    holding.ranDry = m_ranDry;
    return holding;
}

// Locked: the new frames are written over the last ones given, from where they began; the
// server mixes them again from there if it had taken them already. Unless the source allows
// the deep buffer now, fewer are written and the server drops what lies beyond the last
// frame written, so that the end of a short sound is not mixed long before it is heard.
void PulseOutput::Replace(std::size_t frames)
{
    if (m_stream == nullptr || m_lost || frames == 0)
        return;
    ChooseDepth();
    const std::size_t again = std::min(frames, FramesToMix(frames));
    Write(again * kFrameBytes, -static_cast<long long>(frames * kFrameBytes));
    // The server counts what was dropped as asked for and not yet given, and asks no more
    // until it is given: FillAsked gives it as it may be mixed, the rest from a timer.
    FillAsked();
}

// Of `frames` wanted, how many may be mixed now: all while deep, else only as far as the
// shallow buffer from anything that ends or fades.
std::size_t PulseOutput::FramesToMix(std::size_t frames)
{
    if (m_deep)
        return frames;
    const std::size_t safe = m_source.FramesSafeAhead();
    const std::size_t unhurried = safe > kShallowFrames ? safe - kShallowFrames : 0;
    return std::min(frames, std::max(unhurried, kShallowRequestFrames));
}

// Locked: gives what the server asked for, as far as may be mixed now; the rest a little
// later, at the pace of the shallow buffer's requests.
void PulseOutput::FillAsked()
{
    const std::size_t asked = pa_stream_writable_size(m_stream);
    if (asked == std::size_t(-1))
        return;
    const std::size_t frames = FramesToMix(asked / kFrameBytes);
    Write(frames * kFrameBytes, 0);
    ChooseDepth();
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    const bool owed = frames < asked / kFrameBytes;
    timeval next{};
    if (owed)
        pa_timeval_add(pa_gettimeofday(&next), kShallowRequestUsec);
    if (m_refill == nullptr && owed)
        m_refill = api->time_new(
            api, &next,
            [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) {
                static_cast<PulseOutput *>(self)->FillAsked();
            },
            this);
    else if (m_refill != nullptr)
        api->time_restart(m_refill, owed ? &next : nullptr);
}

// Locked: mixes `bytes` worth of frames and gives them to the server, the first of them
// written `offsetBytes` from where the last write ended. A slice is mixed whole before its
// first piece goes: the pieces then reach the server together and wake it once.
void PulseOutput::Write(std::size_t bytes, long long offsetBytes)
{
    if (offsetBytes < 0)
        ForgetGiven(std::size_t(-offsetBytes) / kFrameBytes);
    std::size_t frames = bytes / kFrameBytes;
    std::int64_t offset = offsetBytes;
    while (frames > 0) {
        const std::size_t slice = std::min(frames, kMixSliceFrames);
        m_mix.resize(slice * kChannels);
        m_source.MixInto(m_mix.data(), slice);
        NoteGiven(m_mix.data(), slice);
        if (!Give(m_mix.data(), slice, offset))
            return;
        offset = 0;
        frames -= slice;
    }
}

// Locked: `frames` mixed frames into the client library's buffers as 16-bit samples.
bool PulseOutput::Give(const float *mixed, std::size_t frames, std::int64_t offset)
{
    std::size_t left = frames * kFrameBytes;
    while (left > 0) {
        void *data = nullptr;
        std::size_t size = left;
        if (pa_stream_begin_write(m_stream, &data, &size) != 0 || data == nullptr)
            return false;
        size = std::min(size, left);
        size -= size % kFrameBytes;
        if (size == 0) {
            pa_stream_cancel_write(m_stream);
            return false;
        }
        const std::size_t samples = size / sizeof(Sample16);
        ToSamples16(mixed, samples, static_cast<Sample16 *>(data));
        if (pa_stream_write(m_stream, data, size, nullptr, offset, PA_SEEK_RELATIVE) != 0)
            return false;
        mixed += samples;
        offset = 0;
        left -= size;
    }
    return true;
}

// Notes where sound lies in `frames` frames just given.
void PulseOutput::NoteGiven(const float *samples, std::size_t frames)
{
    Given given{m_givenEnd, frames, 0, 0};
    const auto sounds = [samples](std::size_t frame) {
        return samples[frame * kChannels] != 0.0f || samples[frame * kChannels + 1] != 0.0f;
    };
    while (given.firstSound < frames && !sounds(given.firstSound))
        ++given.firstSound;
    for (std::size_t frame = frames; frame > given.firstSound; --frame)
        if (sounds(frame - 1)) {
            given.soundEnd = frame;
            break;
        }
    m_given.push_back(given);
    m_givenEnd += frames;
    // What was given ten seconds ago has long been heard.
    while (!m_given.empty() &&
           m_given.front().start + m_given.front().frames + 10 * kRate < m_givenEnd)
        m_given.pop_front();
}

// The last `frames` given are about to be given again.
void PulseOutput::ForgetGiven(std::size_t frames)
{
    const std::uint64_t from = m_givenEnd - std::min<std::uint64_t>(frames, m_givenEnd);
    while (!m_given.empty() && m_given.back().start >= from)
        m_given.pop_back();
    if (!m_given.empty() && m_given.back().start + m_given.back().frames > from) {
        Given &cut = m_given.back();
        cut.frames = std::size_t(from - cut.start);
        cut.soundEnd = std::min(cut.soundEnd, cut.frames);
        cut.firstSound = std::min(cut.firstSound, cut.frames);
    }
    m_givenEnd = from;
}

// Deep only while whatever sounds may be mixed again over all the server holds and a request
// more: nothing ends or fades within it.
void PulseOutput::ChooseDepth()
{
    SetDepth(m_source.FramesSafeAhead() >= kDeepFrames + kDeepRequestFrames);
}

void PulseOutput::SetDepth(bool deep)
{
    if (deep == m_deep || m_stream == nullptr)
        return;
    m_deep = deep;
    const pa_buffer_attr attributes = Attributes(deep);
    if (pa_operation *operation =
            pa_stream_set_buffer_attr(m_stream, &attributes, nullptr, nullptr))
        pa_operation_unref(operation);
}

// Locked, on the user-interface thread: the loop's thread runs meanwhile.
void PulseOutput::Await(pa_operation *operation)
{
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(m_loop);
    pa_operation_unref(operation);
}

void PulseOutput::ContextChanged(pa_context *context, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && output->m_stream != nullptr)
        output->StartSilentClock();
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseOutput::StreamChanged(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        output->StartSilentClock();
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseOutput::Requested(pa_stream *, std::size_t, void *self)
{
    static_cast<PulseOutput *>(self)->FillAsked();
}

void PulseOutput::RanDry(pa_stream *, void *self)
{
    ++static_cast<PulseOutput *>(self)->m_ranDry;
}

void PulseOutput::Done(pa_stream *, int, void *self)
{
    pa_threaded_mainloop_signal(static_cast<PulseOutput *>(self)->m_loop, 0);
}

// On the loop's thread, locked: the stream failed after it was ready.
void PulseOutput::StartSilentClock()
{
    if (m_lost)
        return;
    m_lost = true;
    m_deep = false;
    timeval next{};
    pa_timeval_add(pa_gettimeofday(&next), kSilentTickUsec);
    m_tick = pa_threaded_mainloop_get_api(m_loop)->time_new(
        pa_threaded_mainloop_get_api(m_loop), m_corked ? nullptr : &next,
        [](pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self) {
            auto *output = static_cast<PulseOutput *>(self);
            output->TickSilently();
            timeval again{};
            pa_timeval_add(pa_gettimeofday(&again), kSilentTickUsec);
            api->time_restart(event, &again);
        },
        this);
}

void PulseOutput::TickSilently()
{
    m_mix.resize(kSilentTickFrames * kChannels);
    m_source.MixInto(m_mix.data(), kSilentTickFrames);
}
