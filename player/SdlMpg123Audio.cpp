#include "player/SdlMpg123Audio.h"

#include "player/AudioMixing.h"
#include "player/DecodedFile.h"
#include "player/FrameRing.h"
#include "player/Mp3Decoder.h"
#include "player/PulseOutput.h"
#include "player/SdlOutput.h"

#include <QSocketNotifier>

#include <SDL.h>

#if defined(__linux__)
#include <pthread.h>
#endif
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Nothing to play for this long (a pause, the silence between phrases without a background,
// an idle window) and the output sleeps until the next sound.
constexpr int kSleepAfterSilenceMs = 1500;
constexpr std::size_t kDeviceChannels = Mp3Decoder::kOutputChannels;
// A halted stream fades to silence over 5 ms instead of stepping to 0 (a click).
constexpr std::size_t kFadeFrames = Mp3Decoder::kOutputRate / 200;
// How far each stream is decoded ahead at least; the decoder tops a ring up once half a
// second of it has been taken. An output that holds more gets that much more.
constexpr std::size_t kRingFrames = Mp3Decoder::kOutputRate;
constexpr std::size_t kRefillAfterFrames = kRingFrames / 2;
// A ring that holds more than a second (for a deep output) is topped up once a second of it
// has been taken: the decoder wakes half as often, and half a second is still left.
constexpr std::size_t RefillAfterFrames(std::size_t aheadFrames)
{
    return aheadFrames > kRingFrames + kRefillAfterFrames ? kRingFrames : kRefillAfterFrames;
}
// Decoded as a new stream is opened; asked to play, it is decoded as far as the output may
// mix of it at once (m_startFrames), so that it starts without a gap.
constexpr std::size_t kStartFrames = 8192;
// Decoded of a stream that waits for another to end, until it starts: the decoder then has a
// second to catch up, and a background's next file does not hold seconds of sound for
// minutes.
constexpr std::size_t kQueuedFrames = Mp3Decoder::kOutputRate;
// Kept in a ring behind what was mixed, beyond what a deep output holds, so that it can be
// mixed again.
constexpr std::size_t kTakeBackMarginFrames = Mp3Decoder::kOutputRate / 4;
constexpr std::size_t kChunkFrames = 2048;
// Above 1 amplifies (a playlist's volume factor has no upper limit); the mix clips.
constexpr float kMaxVolume = 100.0f;

} // namespace

struct SdlMpg123Audio::Stream
{
    // Streamed: decoded ahead into a ring as it plays.
    Stream(std::unique_ptr<Mp3Decoder> mp3, const QString &fileName,
           std::optional<FileIdentity> fileIdentity, std::size_t aheadFrames,
           std::size_t keepFrames)
        : decoder(std::move(mp3)), scratch(kChunkFrames * std::size_t(decoder->Channels())),
          ring(std::make_unique<FrameRing>(aheadFrames, std::size_t(decoder->Channels()),
                                           keepFrames)),
          refillBelow(aheadFrames - RefillAfterFrames(aheadFrames)), path(fileName),
          identity(fileIdentity)
    {
    }
    // Played from a file decoded whole, shared with the other streams of the same file.
    Stream(std::shared_ptr<DecodedFile> decodedFile, const QString &fileName)
        : memory(std::move(decodedFile)), path(fileName), identity(memory->Identity())
    {
    }

    // Decodes until the ring holds about `targetFrames` frames or the audio has ended, or
    // stops decoding for good once the same file is decoded whole elsewhere.
    void TopUp(std::size_t targetFrames)
    {
        if (handOverRequested.load(std::memory_order_acquire) &&
            !decoded.load(std::memory_order_relaxed)) {
            continuationStart = framesDecoded;
            handedOver.store(true, std::memory_order_relaxed);
            decoded.store(true, std::memory_order_release);
            decoder.reset();
            scratch = {};
            return;
        }
        while (!released.load(std::memory_order_relaxed) &&
               !decoded.load(std::memory_order_relaxed) &&
               ring->StoredFrames() + kChunkFrames <= targetFrames) {
            const std::size_t frames = decoder->Read(scratch.data(), kChunkFrames);
            if (frames == 0)
                decoded.store(true, std::memory_order_release);
            else
                framesDecoded += ring->Write(scratch.data(), frames);
        }
    }

    // User-interface thread, for a streamed stream of a file now decoded whole: the rest of
    // it comes from there, from the frame after the last one decoded here.
    void ContinueFrom(std::shared_ptr<DecodedFile> decodedFile)
    {
        if (!ring || handOverRequested.load(std::memory_order_relaxed))
            return;
        continuation = std::move(decodedFile);
        handOverRequested.store(true, std::memory_order_release);
    }

    // The callback's side, from the ring or from memory.
    std::size_t Channels() const { return memory ? memory->Channels() : ring->Channels(); }
    // Once the source is finished, frames not taken are all there are: read before them.
    bool SourceFinished() const
    {
        if (memory)
            return memory->Complete();
        return decoded.load(std::memory_order_acquire) &&
               !handedOver.load(std::memory_order_relaxed);
    }
    // Given its last frame; nothing left alone may only mean the decoder is late.
    bool Exhausted() const { return SourceFinished() && Available() == 0; }
    std::size_t Available() const
    {
        if (!memory)
            return ring->StoredFrames();
        const std::size_t stored = memory->StoredFrames();
        return stored > memoryPosition ? stored - memoryPosition : 0;
    }
    bool RunsLow() const { return !memory && ring->StoredFrames() < refillBelow; }
    // The callback's side: how many of the frames taken last may be given back, and giving
    // them back, so that they are taken again next.
    std::size_t Returnable() const { return memory ? memoryPosition : ring->Returnable(); }
    void GiveBack(std::size_t frames)
    {
        if (memory)
            memoryPosition -= frames;
        else
            ring->TakeBack(frames);
        framesPlayed -= frames;
    }
    // The callback's side: at least this many frames are still to come.
    std::size_t FramesLeftAtLeast() const
    {
        const std::size_t scanned = scannedFrames.load(std::memory_order_relaxed);
        if (SourceFinished() || scanned <= framesPlayed)
            return Available();
        return std::max(Available(), scanned - framesPlayed);
    }
    // On the decoder thread, once: the length from the file's frame headers (0: unknown).
    void ScanOnce()
    {
        if (std::exchange(scanTried, true))
            return;
        const std::unique_ptr<Mp3Decoder> probe = Mp3Decoder::Open(path);
        scannedFrames.store(probe ? probe->ScanTotalFrames() : 0, std::memory_order_relaxed);
    }
    // Hands up to `frames` frames to sink(const Sample16 *samples, std::size_t frames), from
    // the ring or from memory; a stream handed over goes on from memory
    // within the same call, so the seam is seamless.
    template <typename Sink> std::size_t Take(std::size_t frames, Sink &&sink)
    {
        std::size_t taken = 0;
        if (!memory) {
            taken = ring->Read(frames, sink);
            if (taken == frames || !SwitchToMemory())
                return taken;
        }
        const std::size_t count = std::min(frames - taken, Available());
        if (count > 0)
            sink(memory->Frames() + memoryPosition * memory->Channels(), count);
        memoryPosition += count;
        return taken + count;
    }
    // The callback, once the ring of a stream handed over is empty.
    bool SwitchToMemory()
    {
        if (!decoded.load(std::memory_order_acquire) ||
            !handedOver.load(std::memory_order_relaxed) || ring->StoredFrames() != 0)
            return false;
        memory = continuation;
        memoryPosition = continuationStart;
        return true;
    }

    // Used by whoever decodes: the creating call first, then the decoder thread.
    std::unique_ptr<Mp3Decoder> decoder;
    std::vector<float> scratch;
    std::size_t framesDecoded = 0;
    // Written by the decoder, read by the callback; null for a stream played from memory.
    std::unique_ptr<FrameRing> ring;
    const std::size_t refillBelow = 0;
    bool scanTried = false;
    std::atomic<std::size_t> scannedFrames{0};
    std::atomic<bool> decoded{false}; // everything decodable, or handed over, is in the ring
    std::atomic<bool> released{false};
    // Asked to play, or started after another: the decoder keeps it far ahead from then on.
    // Set by the user-interface thread or the callback.
    std::atomic<bool> sounding{false};
    // User-interface thread: the decoder thread has it (from its first play or queueing).
    bool withDecoder = false;
    // The whole file, filled by the decoder thread; the callback's, once it plays from it.
    std::shared_ptr<DecodedFile> memory;
    std::size_t memoryPosition = 0;
    // A streamed stream handed over to the whole file: set by the user-interface thread,
    // seen by the decoder, which stops and notes where; then taken over by the callback.
    std::shared_ptr<DecodedFile> continuation;
    std::atomic<bool> handOverRequested{false};
    std::atomic<bool> handedOver{false};
    std::size_t continuationStart = 0;
    // Fixed at creation: a second stream of the same file is a file that loops.
    const QString path;
    const std::optional<FileIdentity> identity;

    // Under the device lock.
    float volume = 1.0f;
    // Added to the volume at every frame mixed while a fade-out runs (negative), else 0.
    float volumeStep = 0.0f;
    bool playing = false;
    bool paused = false;
    bool ended = false;
    // Set by the callback as the stream plays to its end; taken back by the user-interface
    // thread, which tells the end. An atomic flag: the callback neither locks nor allocates.
    std::atomic<bool> endUntold{false};
    // Frames of the fade-out still to mix after a stop; 0 when not fading.
    std::size_t fadeLeft = 0;
    // Started by the callback at the frame after this stream's last one.
    Stream *startsNext = nullptr;
    std::uint64_t mixedPass = 0;
    // Frames mixed of it, at 44 100 Hz.
    std::uint64_t framesPlayed = 0;
    // Where in all the output was given its last mixed frame ends.
    std::uint64_t mixedUntil = 0;

    // User-interface thread: the frames of the whole file, scanned when first asked; 0 when
    // the file does not tell.
    std::optional<std::size_t> totalFrames;
};

class SdlMpg123Audio::DeviceLock
{
public:
    explicit DeviceLock(const std::unique_ptr<SoundOutput> &output) : m_output(output.get())
    {
        if (m_output != nullptr)
            m_output->Lock();
    }
    ~DeviceLock()
    {
        if (m_output != nullptr)
            m_output->Unlock();
    }
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

private:
    SoundOutput *const m_output;
};

// For a call that changes what sounds: the frames an output holds ahead are given back by
// the streams before the change and mixed again after it, so that the change is heard at
// once. `starting`: a stream that starts sounding with the change, mixed from its first
// frames over what is replaced.
class SdlMpg123Audio::ChangeLock
{
public:
    explicit ChangeLock(SdlMpg123Audio &audio, const Stream *starting = nullptr)
        : m_audio(audio), m_lock(audio.m_output), m_frames(audio.GiveBackHeldFrames(starting))
    {
    }
    ~ChangeLock()
    {
        if (m_frames > 0)
            m_audio.m_output->Replace(m_frames);
    }
    ChangeLock(const ChangeLock &) = delete;
    ChangeLock &operator=(const ChangeLock &) = delete;

private:
    SdlMpg123Audio &m_audio;
    DeviceLock m_lock;
    const std::size_t m_frames;
};

// The callback adds to an eventfd's counter: one write() of 8 bytes, no allocation and no
// lock. A notifier on the user-interface thread reads the counter back to 0 and calls back
// once for all the posts since its last wake; which streams ended, their own flags say.
class SdlMpg123Audio::EventSignal
{
public:
    explicit EventSignal(std::function<void()> posted)
        : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        // Without a descriptor to spare, ends are not told; waits still see them at their
        // next pass.
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this, posted = std::move(posted)] {
                             if (TakeAll())
                                 posted();
                         });
    }
    ~EventSignal()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    EventSignal(const EventSignal &) = delete;
    EventSignal &operator=(const EventSignal &) = delete;

    // From the callback. A counter already at its maximum has a wake pending anyway.
    void Post() const
    {
        const std::uint64_t one = 1;
        if (m_fd >= 0)
            (void)!::write(m_fd, &one, sizeof one);
    }

private:
    // True when some end was posted since the last call.
    bool TakeAll() const
    {
        std::uint64_t count = 0;
        return ::read(m_fd, &count, sizeof count) == ssize_t(sizeof count) && count > 0;
    }

    const int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

SdlMpg123Audio::SdlMpg123Audio(std::size_t loopMemoryLimitBytes)
    : m_loopMemoryLimitBytes(loopMemoryLimitBytes)
{
}

SdlMpg123Audio::~SdlMpg123Audio()
{
    Free();
}

bool SdlMpg123Audio::Init()
{
    if (m_initialised)
        return true;
    m_endSignal = std::make_unique<EventSignal>([this] { TellEndedStreams(); });
    m_silenceSignal = std::make_unique<EventSignal>([this] { SleepIfSilent(); });
    m_silentFrames = 0;
    m_heldSafely = 0;
    const bool opened = OpenOutput();
    m_initialised = m_output->Awake();
    if (m_initialised) {
        const std::size_t deep = m_output->DeepFrames();
        // A deep output's first request takes nearly all it holds at once: a second more is
        // decoded, so that the ring is not found short (and the output shallow) right after.
        m_aheadFrames = std::max(kRingFrames, deep > 0 ? deep + kRingFrames : 0);
        m_keepFrames = deep > 0 ? deep + kTakeBackMarginFrames : 0;
        m_startFrames = std::max(kStartFrames, deep);
        SetSleepAfterSilenceMs(m_output->MaySleep() ? kSleepAfterSilenceMs : -1);
        StartDecoder();
    } else {
        m_output.reset();
        m_endSignal.reset();
        m_silenceSignal.reset();
    }
    return opened;
}

// The streams the callback marked as ended, each told once, in the order they were made.
// Collected first: whoever hears of an end may free streams.
void SdlMpg123Audio::TellEndedStreams()
{
    std::vector<StreamHandle> ended;
    for (const auto &[handle, stream] : m_streams)
        if (stream->endUntold.exchange(false, std::memory_order_acq_rel))
            ended.push_back(handle);
    std::sort(ended.begin(), ended.end());
    for (StreamHandle handle : ended)
        NotifyStreamEnded(handle);
}

void SdlMpg123Audio::SetSleepAfterSilenceMs(int ms)
{
    // Counted in frames mixed: an output that holds more than a short buffer has played the
    // silence only that much later, and must not fall asleep before the last sound is heard.
    const std::size_t held = m_output ? m_output->DeepFrames() : 0;
    const std::size_t frames =
        ms < 0 ? 0
               : std::max<std::size_t>(1, std::size_t(ms) * Mp3Decoder::kOutputRate / 1000) + held;
    DeviceLock lock(m_output);
    m_sleepAfterFrames = frames;
    m_silentFrames = 0;
}

// The sound server's own stream when one answers, unless the user chose an SDL driver or
// NESVARA_AUDIO_OUTPUT says otherwise ("sdl" or "pulse"); else SDL's device, which falls
// back to silence.
bool SdlMpg123Audio::OpenOutput()
{
    const QByteArray chosen = qgetenv("NESVARA_AUDIO_OUTPUT");
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    const bool tryServer =
        chosen == "pulse" ||
        (chosen != "sdl" && (driver.isEmpty() || driver == "pulseaudio" || driver == "pulse"));
    if (tryServer) {
        m_output = std::make_unique<PulseOutput>(static_cast<FrameSource &>(*this));
        if (m_output->Open())
            return true;
    }
    m_output = std::make_unique<SdlOutput>(static_cast<FrameSource &>(*this));
    return m_output->Open();
}

const char *SdlMpg123Audio::OutputName() const
{
    return m_output ? m_output->Name() : "";
}

std::optional<SoundOutput::Holding> SdlMpg123Audio::OutputHeld()
{
    if (!m_output)
        return std::nullopt;
    DeviceLock lock(m_output);
    return m_output->Held();
}

// Before anything may sound.
void SdlMpg123Audio::WakeOutput()
{
    if (!m_initialised || m_output->Awake())
        return;
    {
        DeviceLock lock(m_output);
        m_silentFrames = 0;
        m_heldSafely = 0;
    }
    m_output->Wake();
}

// User-interface thread, told by the callback that it mixed nothing for a while.
void SdlMpg123Audio::SleepIfSilent()
{
    if (!OutputAwake())
        return;
    std::vector<std::shared_ptr<Stream>> faded;
    {
        DeviceLock lock(m_output);
        TakeFadedOut(faded);
        if (SomethingSounds())
            return;
    }
    m_output->Sleep();
}

// Under the device lock: a stream that plays (not paused) or fades out.
bool SdlMpg123Audio::SomethingSounds() const
{
    return !m_fading.empty() || std::any_of(m_streams.begin(), m_streams.end(), [](const auto &e) {
        const Stream &stream = *e.second;
        return (stream.playing && !stream.paused) || stream.fadeLeft > 0;
    });
}

void SdlMpg123Audio::Free()
{
    m_initialised = false;
    if (m_output)
        m_output->Close();
    StopDecoder();
    m_streams.clear();
    m_fading.clear();
    m_decodedFiles.clear();
    m_output.reset();
    // Ends posted before the output closed belong to streams that no longer exist.
    m_endSignal.reset();
    m_silenceSignal.reset();
}

StreamHandle SdlMpg123Audio::StreamCreateFile(const QString &fileName, StreamOpenFailure &why)
{
    why = StreamOpenFailure::NoOutput;
    if (!m_initialised)
        return 0;
    why = StreamOpenFailure::None;
    std::shared_ptr<Stream> stream = OpenFromMemory(fileName);
    if (!stream)
        stream = OpenStreamed(fileName, why);
    if (!stream)
        return 0;
    DeviceLock lock(m_output);
    const StreamHandle handle = NextFreeHandle();
    m_streams.emplace(handle, std::move(stream));
    return handle;
}

std::shared_ptr<SdlMpg123Audio::Stream> SdlMpg123Audio::OpenStreamed(const QString &fileName,
                                                                     StreamOpenFailure &why)
{
    const std::optional<FileIdentity> identity = IdentifyFile(fileName);
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(fileName, &why);
    if (!decoder)
        return nullptr;
    auto stream = std::make_shared<Stream>(std::move(decoder), fileName, identity, m_aheadFrames,
                                           m_keepFrames);
    stream->TopUp(kStartFrames);
    return stream;
}

// A file opened again while a stream of it is still open loops (the background queues its
// next round while the last one plays): from the second round on it is decoded once and
// played from memory, unless it is too long to keep there.
std::shared_ptr<SdlMpg123Audio::Stream> SdlMpg123Audio::OpenFromMemory(const QString &fileName)
{
    const std::optional<FileIdentity> identity = IdentifyFile(fileName);
    if (!identity)
        return nullptr;
    m_decodedFiles.removeIf([](const auto &entry) { return entry.value().expired(); });
    if (const std::shared_ptr<DecodedFile> decoded = m_decodedFiles.value(fileName).lock();
        decoded && decoded->Identity() == *identity)
        return std::make_shared<Stream>(decoded, fileName);
    if (!IsOpen(fileName, *identity))
        return nullptr;
    std::shared_ptr<DecodedFile> decoded = DecodeWhole(fileName, *identity);
    if (!decoded)
        return nullptr;
    m_decodedFiles.insert(fileName, decoded);
    // The round that plays now stops decoding too and finishes from memory.
    for (auto &entry : m_streams)
        if (entry.second->path == fileName && entry.second->identity == *identity)
            entry.second->ContinueFrom(decoded);
    FillInBackground(decoded);
    WakeDecoder(); // hands the playing round over, even if the file is whole already
    return std::make_shared<Stream>(std::move(decoded), fileName);
}

bool SdlMpg123Audio::IsOpen(const QString &fileName, const FileIdentity &identity) const
{
    return std::any_of(m_streams.begin(), m_streams.end(), [&](const auto &entry) {
        return entry.second->path == fileName && entry.second->identity == identity;
    });
}

// Null when the file does not tell its length or its frames would take more memory than
// the limit allows.
std::shared_ptr<DecodedFile> SdlMpg123Audio::DecodeWhole(const QString &fileName,
                                                         const FileIdentity &identity) const
{
    // A decoder that has scanned the file decodes its first frames a little differently
    // (libmpg123 1.31), so the length comes from a decoder of its own: the frames kept must
    // be the very frames a streamed round plays.
    const std::unique_ptr<Mp3Decoder> probe = Mp3Decoder::Open(fileName);
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(fileName);
    if (!probe || !decoder)
        return nullptr;
    const std::size_t frames = probe->ScanTotalFrames();
    const std::size_t frameBytes = std::size_t(decoder->Channels()) * sizeof(DecodedFile::Sample);
    if (frames == 0 || frames > m_loopMemoryLimitBytes / frameBytes)
        return nullptr;
    // The scan is exact; the margin only keeps a file that says less than it holds whole.
    const std::size_t room = frames + frames / 16 + kChunkFrames;
    auto decoded = std::make_shared<DecodedFile>(std::move(decoder), room, identity);
    decoded->Fill((m_startFrames + kChunkFrames - 1) / kChunkFrames, kChunkFrames);
    return decoded;
}

std::size_t SdlMpg123Audio::MemoryHeldBytes() const
{
    std::size_t bytes = 0;
    for (const std::weak_ptr<DecodedFile> &entry : m_decodedFiles)
        if (const std::shared_ptr<DecodedFile> decoded = entry.lock())
            bytes += decoded->StoredBytes();
    return bytes;
}

StreamHandle SdlMpg123Audio::NextFreeHandle()
{
    do
        ++m_lastHandle;
    while (m_lastHandle == 0 || m_streams.count(m_lastHandle) != 0);
    return m_lastHandle;
}

SdlMpg123Audio::Stream *SdlMpg123Audio::Find(StreamHandle handle) const
{
    const auto it = m_streams.find(handle);
    return it == m_streams.end() ? nullptr : it->second.get();
}

void SdlMpg123Audio::ChannelSetVolume(StreamHandle stream, float volume)
{
    ChangeLock lock(*this);
    if (Stream *found = Find(stream)) {
        found->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, kMaxVolume);
        found->volumeStep = 0.0f;
    }
}

void SdlMpg123Audio::ChannelFadeOut(StreamHandle stream, int ms)
{
    const std::size_t frames =
        std::max<std::size_t>(1, std::size_t(std::max(ms, 0)) * Mp3Decoder::kOutputRate / 1000);
    ChangeLock lock(*this);
    if (Stream *found = Find(stream))
        found->volumeStep = -found->volume / float(frames);
}

void SdlMpg123Audio::ChannelPlay(StreamHandle stream)
{
    WakeOutput();
    HandToDecoder(stream, true);
    ChangeLock lock(*this, Find(stream));
    if (Stream *found = Find(stream); found != nullptr && !found->ended) {
        found->playing = true;
        found->fadeLeft = 0;
    }
}

void SdlMpg123Audio::ChannelPlayAfter(StreamHandle next, StreamHandle current)
{
    WakeOutput();
    HandToDecoder(next, false);
    bool startsNow = false;
    {
        ChangeLock lock(*this, Find(next));
        Stream *following = Find(next);
        if (following == nullptr || following->playing || following->ended)
            return;
        Stream *leading = Find(current);
        startsNow = leading == nullptr || leading == following ||
                    (!leading->playing && !WaitsToStart(leading));
        if (startsNow)
            following->playing = true;
        else
            leading->startsNext = following;
    }
    if (startsNow)
        HandToDecoder(next, true);
}

// User-interface thread: a streamed stream goes to the decoder thread once it is to play,
// decoded first as far as an output may mix of it at once (or, queued after another, as far
// as its start needs); asked to play later, the decoder keeps it far ahead from then on.
void SdlMpg123Audio::HandToDecoder(StreamHandle handle, bool sounding)
{
    const auto it = m_streams.find(handle);
    if (it == m_streams.end() || !it->second->ring)
        return;
    const std::shared_ptr<Stream> &stream = it->second;
    if (sounding)
        stream->sounding.store(true, std::memory_order_release);
    if (stream->withDecoder) {
        if (sounding)
            WakeDecoder();
        return;
    }
    stream->withDecoder = true;
    stream->TopUp(sounding ? m_startFrames : kQueuedFrames);
    DecodeAhead(stream);
}

bool SdlMpg123Audio::WaitsToStart(const Stream *stream) const
{
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [stream](const auto &entry) { return entry.second->startsNext == stream; });
}

// Under the device lock: nothing starts the stream when another one ends.
void SdlMpg123Audio::CancelStartOf(const Stream *stream)
{
    for (auto &entry : m_streams)
        if (entry.second->startsNext == stream)
            entry.second->startsNext = nullptr;
}

bool SdlMpg123Audio::ChannelIsActive(StreamHandle stream)
{
    std::vector<std::shared_ptr<Stream>> faded;
    DeviceLock lock(m_output);
    // The call the player makes most often releases what has faded out.
    TakeFadedOut(faded);
    const Stream *found = Find(stream);
    return found != nullptr && found->playing;
}

// Under the device lock: silent for the player at once, faded out by the callback.
void SdlMpg123Audio::Halt(Stream &stream)
{
    // A stream at volume 0 is silent already: freed, it is let go at once.
    if (stream.playing && stream.volume > 0.0f)
        stream.fadeLeft = kFadeFrames;
    stream.playing = false;
    stream.startsNext = nullptr;
    CancelStartOf(&stream);
}

void SdlMpg123Audio::ChannelStop(StreamHandle stream)
{
    std::vector<std::shared_ptr<Stream>> faded;
    {
        ChangeLock lock(*this);
        if (Stream *found = Find(stream))
            Halt(*found);
        TakeFadedOut(faded);
    }
}

// Under the device lock: freed streams whose fade the callback has finished, to be
// destroyed by the caller after unlocking.
void SdlMpg123Audio::TakeFadedOut(std::vector<std::shared_ptr<Stream>> &faded)
{
    for (auto it = m_fading.begin(); it != m_fading.end();) {
        if ((*it)->fadeLeft == 0) {
            faded.push_back(std::move(*it));
            it = m_fading.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlMpg123Audio::ChannelPause(StreamHandle stream)
{
    ChangeLock lock(*this);
    if (Stream *found = Find(stream))
        found->paused = true;
}

void SdlMpg123Audio::ChannelResume(StreamHandle stream)
{
    WakeOutput();
    ChangeLock lock(*this, Find(stream));
    if (Stream *found = Find(stream))
        found->paused = false;
}

// Scanned by a decoder of its own, once per stream: the frame headers only, no decoding.
std::optional<std::uint64_t> SdlMpg123Audio::StreamLengthMs(StreamHandle stream)
{
    std::shared_ptr<Stream> found;
    {
        DeviceLock lock(m_output);
        const auto it = m_streams.find(stream);
        if (it == m_streams.end())
            return std::nullopt;
        found = it->second;
    }
    if (!found->totalFrames) {
        const std::unique_ptr<Mp3Decoder> probe = Mp3Decoder::Open(found->path);
        found->totalFrames = probe ? probe->ScanTotalFrames() : 0;
    }
    if (*found->totalFrames == 0)
        return std::nullopt;
    return std::uint64_t(*found->totalFrames) * 1000 / Mp3Decoder::kOutputRate;
}

std::optional<std::uint64_t> SdlMpg123Audio::StreamMixedMs(StreamHandle stream)
{
    DeviceLock lock(m_output);
    const Stream *found = Find(stream);
    if (!found)
        return std::nullopt;
    return found->framesPlayed * 1000 / Mp3Decoder::kOutputRate;
}

std::optional<std::uint64_t> SdlMpg123Audio::StreamDecodedAheadMs(StreamHandle stream)
{
    DeviceLock lock(m_output);
    const Stream *found = Find(stream);
    if (!found)
        return std::nullopt;
    return found->Available() * 1000 / Mp3Decoder::kOutputRate;
}

// The output's answer and the frames mixed are read under one hold of the lock: the output
// may be asked for more while its answer is awaited, and then both have changed.
std::optional<std::int64_t> SdlMpg123Audio::StreamHeardByOutputMs(StreamHandle stream)
{
    if (!m_output)
        return std::nullopt;
    DeviceLock lock(m_output);
    const std::optional<SoundOutput::Holding> held = m_output->Held();
    const Stream *found = Find(stream);
    if (!held || !found)
        return std::nullopt;
    return (std::int64_t(found->framesPlayed) - std::int64_t(held->frames)) * 1000 /
           std::int64_t(Mp3Decoder::kOutputRate);
}

std::optional<std::uint64_t> SdlMpg123Audio::StreamPositionMs(StreamHandle stream)
{
    DeviceLock lock(m_output);
    const Stream *found = Find(stream);
    if (!found)
        return std::nullopt;
    // What the output holds of the stream beyond what is heard does not count yet.
    const std::uint64_t unheard = m_output ? m_output->UnheardFrames() : 0;
    const std::uint64_t heardUntil = m_framesGiven - std::min(unheard, m_framesGiven);
    const std::uint64_t ahead = found->mixedUntil > heardUntil ? found->mixedUntil - heardUntil : 0;
    return (found->framesPlayed - std::min(ahead, found->framesPlayed)) * 1000 /
           Mp3Decoder::kOutputRate;
}

void SdlMpg123Audio::StreamFree(StreamHandle stream)
{
    std::shared_ptr<Stream> removed;
    std::vector<std::shared_ptr<Stream>> faded;
    {
        ChangeLock lock(*this);
        TakeFadedOut(faded);
        const auto it = m_streams.find(stream);
        if (it == m_streams.end())
            return;
        removed = std::move(it->second);
        m_streams.erase(it);
        Halt(*removed);
        // A stream that still sounds fades out first; the next call releases it.
        if (removed->fadeLeft > 0)
            m_fading.push_back(removed);
    }
    removed->released.store(true, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(m_decodeMutex);
    std::erase(m_decoding, removed);
    // The decoder and its file close here, outside the device lock (or on the decoder
    // thread, if it is still working on this stream).
}

void SdlMpg123Audio::MixInto(float *out, std::size_t frames)
{
    std::fill_n(out, frames * kDeviceChannels, 0.0f);
    MixPlayingStreams(out, frames);
}

void SdlMpg123Audio::MixPlayingStreams(float *out, std::size_t frames)
{
    ++m_mixPass;
    bool refill = false;
    bool mixed =
        std::any_of(m_fading.begin(), m_fading.end(),
                    [](const std::shared_ptr<Stream> &stream) { return stream->fadeLeft > 0; });
    m_unplainUntil = 0;
    for (auto &entry : m_streams) {
        Stream *stream = entry.second.get();
        // A stream started by a chain in this run is mixed already.
        if (stream->playing && !stream->paused && stream->mixedPass != m_mixPass) {
            refill = MixChain(stream, out, frames) || refill;
            mixed = true;
        } else if (stream->fadeLeft > 0) {
            MixFadeOut(*stream, out, frames);
            mixed = true;
        }
    }
    for (const std::shared_ptr<Stream> &stream : m_fading)
        MixFadeOut(*stream, out, frames);
    m_heldSafely =
        m_unplainUntil == 0 ? m_heldSafely + frames : frames - std::min(frames, m_unplainUntil);
    m_framesGiven += frames;
    // Told once per silence; the user-interface thread decides, under the lock.
    const std::size_t silentBefore = m_silentFrames;
    m_silentFrames = mixed ? 0 : m_silentFrames + frames;
    if (m_sleepAfterFrames != 0 && silentBefore < m_sleepAfterFrames &&
        m_silentFrames >= m_sleepAfterFrames)
        m_silenceSignal->Post();
    ClipToUnit(out, frames * kDeviceChannels);
    if (refill && !m_refillRequested.exchange(true))
        WakeDecoder();
}

// Locked: the streams sounding now give back what the output holds ahead, as far as all of
// them can and `starting` has decoded; the output mixes that much again once the change is
// made. Returns how many frames.
std::size_t SdlMpg123Audio::GiveBackHeldFrames(const Stream *starting)
{
    if (!m_output || m_keepFrames == 0 || !m_output->Awake())
        return 0;
    // The server is asked first: the callback may mix meanwhile.
    std::size_t frames = m_output->ReplaceableFrames();
    // What is mixed from here on follows the change.
    frames = std::min(frames, std::exchange(m_heldSafely, 0));
    if (starting != nullptr && !starting->SourceFinished())
        frames = std::min(frames, starting->Available());
    for (const auto &entry : m_streams) {
        const Stream &stream = *entry.second;
        if (stream.playing && !stream.paused)
            frames = std::min(frames, stream.Returnable());
    }
    if (frames == 0)
        return 0;
    m_framesGiven -= frames;
    for (const auto &entry : m_streams) {
        Stream &stream = *entry.second;
        if (stream.playing && !stream.paused) {
            stream.GiveBack(frames);
            stream.mixedUntil = std::min(stream.mixedUntil, m_framesGiven);
        }
    }
    m_silentFrames = m_silentFrames > frames ? m_silentFrames - frames : 0;
    return frames;
}

// Locked: as far as no sounding stream ends, fades or runs short of decoded frames.
std::size_t SdlMpg123Audio::FramesSafeAhead()
{
    if (!m_fading.empty())
        return 0;
    std::size_t safe = std::numeric_limits<std::size_t>::max();
    for (const auto &entry : m_streams) {
        const Stream &stream = *entry.second;
        if (stream.fadeLeft > 0)
            return 0;
        if (!stream.playing || stream.paused)
            continue;
        if (stream.volumeStep != 0.0f ||
            (stream.ring && !stream.memory && !stream.SourceFinished() &&
             stream.Available() < kRefillAfterFrames))
            return 0;
        safe = std::min(safe, stream.FramesLeftAtLeast());
    }
    return safe;
}

// Mixes the stream and, from the frame where it gives out, the stream chained after it (and
// so on): the join has no gap. True when the last one mixed runs low and wants the decoder.
bool SdlMpg123Audio::MixChain(Stream *stream, float *out, std::size_t frames)
{
    std::size_t offset = 0;
    for (;;) {
        stream->mixedPass = m_mixPass;
        bool ended = false;
        offset += MixStream(*stream, out + offset * kDeviceChannels, frames - offset, ended);
        stream->mixedUntil = m_framesGiven + offset;
        if (!ended)
            return stream->RunsLow();
        // An end cannot be taken back.
        m_unplainUntil = std::max(m_unplainUntil, offset);
        stream->playing = false;
        stream->ended = true;
        stream->endUntold.store(true, std::memory_order_release);
        m_endSignal->Post();
        Stream *next = std::exchange(stream->startsNext, nullptr);
        if (next == nullptr || next->playing || next->ended)
            return false;
        next->playing = true;
        next->sounding.store(true, std::memory_order_release);
        if (next->paused)
            return false;
        stream = next;
    }
}

// Returns the frames mixed; `ended` is set once the stream has given its last frame.
std::size_t SdlMpg123Audio::MixStream(Stream &stream, float *out, std::size_t frames, bool &ended)
{
    const std::size_t channels = stream.Channels();
    const float step = stream.volumeStep;
    float gain = stream.volume;
    const DecodedFile *source = stream.memory.get();
    const std::size_t mixed = stream.Take(frames, [&](const auto *samples, std::size_t count) {
        gain = MixFrames(out, samples, count, channels, gain, step);
        out += count * kDeviceChannels;
    });
    // Frames that cannot simply be given back: a fade moved, the ring ran dry, or the stream
    // went on from a file decoded whole.
    if (step != 0.0f || mixed < frames || stream.memory.get() != source)
        m_unplainUntil = std::numeric_limits<std::size_t>::max();
    stream.framesPlayed += mixed;
    // A fade-out ends at 0, and stays there.
    stream.volume = gain;
    if (gain == 0.0f)
        stream.volumeStep = 0.0f;
    // Asked after taking: a stream handed over to memory in this call may end in it too.
    ended = stream.Exhausted();
    return mixed;
}

// The stream goes on where it was halted, its gain falling from its volume to 0 over the
// fade: the wave is not cut mid-swing. A stream that runs out meanwhile simply ends.
void SdlMpg123Audio::MixFadeOut(Stream &stream, float *out, std::size_t frames)
{
    const std::size_t channels = stream.Channels();
    const float step = -stream.volume / float(kFadeFrames);
    float gain = stream.volume * float(stream.fadeLeft) / float(kFadeFrames);
    const std::size_t mixed =
        stream.Take(std::min(frames, stream.fadeLeft), [&](const auto *samples, std::size_t count) {
            gain = MixFrames(out, samples, count, channels, gain, step);
            out += count * kDeviceChannels;
        });
    // A ring that runs dry ends the fade: a freed stream is no longer decoded.
    const bool dry = mixed < std::min(frames, stream.fadeLeft);
    stream.fadeLeft = dry ? 0 : stream.fadeLeft - mixed;
    m_unplainUntil = std::max(m_unplainUntil, mixed);
    if (stream.Exhausted())
        stream.ended = true;
}

void SdlMpg123Audio::SemaphoreDeleter::operator()(SDL_semaphore *semaphore) const
{
    SDL_DestroySemaphore(semaphore);
}

void SdlMpg123Audio::StartDecoder()
{
    if (m_decoder.joinable())
        return;
    m_decoderWake.reset(SDL_CreateSemaphore(0));
    m_quitDecoder = false;
    m_decoder = std::thread(&SdlMpg123Audio::DecoderLoop, this);
}

void SdlMpg123Audio::StopDecoder()
{
    if (!m_decoder.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_quitDecoder = true;
    }
    WakeDecoder();
    m_decoder.join();
    m_decoderWake.reset();
    m_decoding.clear();
    m_filling.clear();
}

void SdlMpg123Audio::WakeDecoder()
{
    if (m_decoderWake)
        SDL_SemPost(m_decoderWake.get());
}

void SdlMpg123Audio::FillInBackground(const std::shared_ptr<DecodedFile> &decoded)
{
    if (decoded->Complete())
        return;
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_filling.push_back(decoded);
    }
    WakeDecoder();
}

void SdlMpg123Audio::DecodeAhead(std::shared_ptr<Stream> stream)
{
    if (stream->decoded.load(std::memory_order_relaxed))
        return;
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_decoding.push_back(std::move(stream));
    }
    WakeDecoder();
}

void SdlMpg123Audio::DecoderLoop()
{
#if defined(__linux__)
    // So that the thread is told apart from the user-interface thread in top and in /proc.
    pthread_setname_np(pthread_self(), "nesvara-decode");
#endif
    for (;;) {
        // Asleep until a new stream arrives or a playing one runs half empty.
        SDL_SemWait(m_decoderWake.get());
        std::vector<std::shared_ptr<Stream>> batch;
        std::vector<std::weak_ptr<DecodedFile>> filling;
        {
            std::lock_guard<std::mutex> lock(m_decodeMutex);
            if (m_quitDecoder)
                return;
            batch = m_decoding;
            filling = m_filling;
        }
        m_refillRequested.store(false);
        for (const std::shared_ptr<Stream> &stream : batch)
            stream->TopUp(stream->sounding.load(std::memory_order_acquire) ? m_aheadFrames
                                                                           : kQueuedFrames);
        // A deep output needs to know how far the end of each stream is.
        if (m_keepFrames > 0)
            for (const std::shared_ptr<Stream> &stream : batch)
                stream->ScanOnce();
        batch.clear();
        const bool moreToFill = FillSome(filling);
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        std::erase_if(m_decoding, [](const std::shared_ptr<Stream> &stream) {
            return stream->decoded.load(std::memory_order_relaxed) ||
                   stream->released.load(std::memory_order_relaxed);
        });
        std::erase_if(m_filling, [](const std::weak_ptr<DecodedFile> &entry) {
            const std::shared_ptr<DecodedFile> decoded = entry.lock();
            return !decoded || decoded->Complete();
        });
        // A whole file is decoded a second of audio per round, so that the rings of the
        // streams playing meanwhile are topped up between the rounds.
        if (moreToFill)
            WakeDecoder();
    }
}

// On the decoder thread: true while some file that a stream still plays is not whole.
bool SdlMpg123Audio::FillSome(const std::vector<std::weak_ptr<DecodedFile>> &filling)
{
    bool more = false;
    for (const std::weak_ptr<DecodedFile> &entry : filling)
        if (const std::shared_ptr<DecodedFile> decoded = entry.lock())
            more = !decoded->Fill(kRingFrames / kChunkFrames, kChunkFrames) || more;
    return more;
}
