#pragma once

#include "player/AudioLibrary.h"
#include "player/SoundOutput.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class DecodedFile;
struct FileIdentity;

// The audio library of the program: MP3 files decoded with libmpg123, mixed at 44 100 Hz
// stereo and pulled by one SoundOutput (SDL 2's audio device today). A file opened again while a
// stream of it is still open (a background that loops) is decoded once, whole, and its rounds play
// from memory.
//
// Three threads meet here. The user-interface thread makes every call. A decoder thread
// keeps up to a second of each stream decoded ahead in a lock-free ring, woken by the
// callback when a ring runs half empty. The output's callback only mixes from those rings:
// it reads no file and never waits for the other threads (the output is locked while it
// runs, and the calls from the user-interface thread take that lock to change what it
// sees). It marks an ended stream with an atomic flag and tells the user-interface thread of
// it, and of a long silence, through eventfds that Init makes before the device opens.
class SdlMpg123Audio final : public AudioLibrary, private FrameSource
{
public:
    // A background file that loops is kept decoded in memory when its frames at 44 100 Hz
    // take at most this much; a longer one streams as any other file. Kept frames take
    // 86 KiB a second in mono and 172 KiB in stereo: 47 s of a mono loop or 23 s of a
    // stereo one, room for the demo backgrounds (mono, 30 to 40 s: 2.6 to 3.4 MiB), while
    // an hour-long recording used as a background still costs only its ring.
    static constexpr std::size_t kLoopMemoryLimitBytes = 4 * 1024 * 1024;

    explicit SdlMpg123Audio(std::size_t loopMemoryLimitBytes = kLoopMemoryLimitBytes);
    ~SdlMpg123Audio() override;

    SdlMpg123Audio(const SdlMpg123Audio &) = delete;
    SdlMpg123Audio &operator=(const SdlMpg123Audio &) = delete;

    // False when the system's output cannot be opened; sound then goes to a silent output,
    // so streams still take their real time and end.
    bool Init() override;
    void Free() override;
    using AudioLibrary::StreamCreateFile;
    StreamHandle StreamCreateFile(const QString &fileName, StreamOpenFailure &why) override;
    void ChannelSetVolume(StreamHandle stream, float volume) override;
    void ChannelFadeOut(StreamHandle stream, int ms) override;
    void ChannelPlay(StreamHandle stream) override;
    // The callback starts `next` inside the same buffer in which `current` ran dry.
    void ChannelPlayAfter(StreamHandle next, StreamHandle current) override;
    bool ChannelIsActive(StreamHandle stream) override;
    void ChannelStop(StreamHandle stream) override;
    void ChannelPause(StreamHandle stream) override;
    void ChannelResume(StreamHandle stream) override;
    void StreamFree(StreamHandle stream) override;
    // The length comes from a scan of the file's frame headers, made when first asked.
    std::optional<std::uint64_t> StreamLengthMs(StreamHandle stream) override;
    std::optional<std::uint64_t> StreamPositionMs(StreamHandle stream) override;

    // The decoded frames kept for files that loop.
    std::size_t MemoryHeldBytes() const;

    // With nothing to play for this long the output device is closed, so that neither the
    // sound server nor the output's thread wakes for silence; the next sound wakes it. An
    // output that records the timeline (SDL's disk output) never sleeps unless told here.
    // Negative: never.
    void SetSleepAfterSilenceMs(int ms);
    // Whether the output is awake now (it sleeps while nothing plays).
    bool OutputAwake() const { return m_output && m_output->Awake(); }
    // "pulse" for the sound server's own stream, else SDL's driver ("pulseaudio", "alsa",
    // "dummy", "disk"...); empty before Init.
    const char *OutputName() const;
    // For tests and benchmarks: what the output holds beyond what is heard, as far as it can
    // tell (see SoundOutput::Held).
    std::optional<SoundOutput::Holding> OutputHeld();
    // For tests and benchmarks: how far the stream is mixed, heard or not; and how far it is
    // heard by the output's own answer (negative: heard only that much later).
    std::optional<std::uint64_t> StreamMixedMs(StreamHandle stream);
    std::optional<std::int64_t> StreamHeardByOutputMs(StreamHandle stream);
    // For tests and benchmarks: how much of the stream is decoded and not yet mixed.
    std::optional<std::uint64_t> StreamDecodedAheadMs(StreamHandle stream);

private:
    struct Stream;
    class DeviceLock;
    class ChangeLock;

    class EventSignal;

    void TellEndedStreams();
    bool OpenOutput();
    void WakeOutput();
    void SleepIfSilent();
    bool SomethingSounds() const;
    void MixInto(float *out, std::size_t frames) override;
    std::size_t FramesSafeAhead() override;
    std::size_t GiveBackHeldFrames(const Stream *starting);
    void MixPlayingStreams(float *out, std::size_t frames);
    bool MixChain(Stream *stream, float *out, std::size_t frames);
    std::size_t MixStream(Stream &stream, float *out, std::size_t frames, bool &ended);
    void MixFadeOut(Stream &stream, float *out, std::size_t frames);
    void Halt(Stream &stream);
    void TakeFadedOut(std::vector<std::shared_ptr<Stream>> &faded);
    bool WaitsToStart(const Stream *stream) const;
    void CancelStartOf(const Stream *stream);
    Stream *Find(StreamHandle handle) const;
    std::shared_ptr<Stream> OpenStreamed(const QString &fileName, StreamOpenFailure &why);
    std::shared_ptr<Stream> OpenFromMemory(const QString &fileName);
    bool IsOpen(const QString &fileName, const FileIdentity &identity) const;
    std::shared_ptr<DecodedFile> DecodeWhole(const QString &fileName,
                                             const FileIdentity &identity) const;
    StreamHandle NextFreeHandle();

    void StartDecoder();
    void StopDecoder();
    void WakeDecoder();
    void HandToDecoder(StreamHandle handle, bool sounding);
    void DecodeAhead(std::shared_ptr<Stream> stream);
    void FillInBackground(const std::shared_ptr<DecodedFile> &decoded);
    static bool FillSome(const std::vector<std::weak_ptr<DecodedFile>> &filling);
    void DecoderLoop();

    const std::size_t m_loopMemoryLimitBytes;
    // From Init to Free.
    std::unique_ptr<SoundOutput> m_output;
    bool m_initialised = false;
    // Frames mixed in a row with nothing in them, and how many put the output to sleep
    // (0: never). Set with the output locked.
    std::size_t m_silentFrames = 0;
    std::size_t m_sleepAfterFrames = 0;
    // How far each stream is decoded ahead, how much of what it gave stays in its ring to be
    // given back, and how much is decoded before it is handed out: more for a deep output.
    std::size_t m_aheadFrames = 0;
    std::size_t m_keepFrames = 0;
    std::size_t m_startFrames = 0;
    // With the output locked: the last frames mixed that may be mixed again exactly, every
    // stream given back as many frames (no stream started, ended, faded or ran dry in them).
    std::size_t m_heldSafely = 0;
    // Frames given to the output so far, less those it gave back.
    std::uint64_t m_framesGiven = 0;
    // In the mix under way: the frames up to which something happened that cannot be given
    // back (an end, a fade, a ring run dry); 0 when nothing did.
    std::size_t m_unplainUntil = 0;

    // Changed only with the output locked; read by the callback.
    std::unordered_map<StreamHandle, std::shared_ptr<Stream>> m_streams;
    // Freed while they sounded: mixed until their fade ends, then released by the next call.
    std::vector<std::shared_ptr<Stream>> m_fading;
    StreamHandle m_lastHandle = 0;
    // Counts the callback's runs; a stream mixed in this run carries its number.
    std::uint64_t m_mixPass = 0;

    std::thread m_decoder;
    // An SDL semaphore: posting it never blocks, so the callback may wake the decoder.
    struct SemaphoreDeleter
    {
        void operator()(struct SDL_semaphore *semaphore) const;
    };
    std::unique_ptr<struct SDL_semaphore, SemaphoreDeleter> m_decoderWake;
    std::atomic<bool> m_refillRequested{false};
    std::mutex m_decodeMutex;
    // Guarded by m_decodeMutex.
    std::vector<std::shared_ptr<Stream>> m_decoding;
    bool m_quitDecoder = false;
    // Files being decoded whole, while some stream plays them. Guarded by m_decodeMutex.
    std::vector<std::weak_ptr<DecodedFile>> m_filling;
    // Files decoded whole, by name, while some stream plays them. User-interface thread.
    QHash<QString, std::weak_ptr<DecodedFile>> m_decodedFiles;

    // From Init to Free: carries the ends of streams from the callback to the user-interface
    // thread. Made before the output opens and released after it closes, so the callback
    // always sees it.
    std::unique_ptr<EventSignal> m_endSignal;
    // Likewise: the callback found nothing to play for a while.
    std::unique_ptr<EventSignal> m_silenceSignal;
};
