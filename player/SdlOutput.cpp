#include "player/SdlOutput.h"

#include "player/Mp3Decoder.h"

#include <SDL.h>

#include <cstring>

namespace {

// A player of long sounds needs no short buffer: 4096 frames (93 ms) wake SDL's thread about
// 11 times a second instead of 43, and a stop still reaches the output at the next buffer,
// within 93 ms plus the fade.
constexpr int kDeviceFrames = 4096;
constexpr std::size_t kDeviceChannels = Mp3Decoder::kOutputChannels;

} // namespace

SdlOutput::~SdlOutput()
{
    Close();
}

bool SdlOutput::Open()
{
    if (m_device != 0)
        return true;
    // Otherwise SDL takes over SIGINT and SIGTERM and the program no longer ends on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    NameTheStream();
    const bool opened = OpenOn(nullptr);
    // Without a sound card streams must still take their time and end, or every wait
    // for a phrase would hang: play silently instead.
    if (!opened)
        OpenOn("dummy");
    return opened;
}

// What the sound server's mixer (PulseAudio, PipeWire) shows next to the volume slider. Set
// at the default priority, so the user's environment variables still win.
void SdlOutput::NameTheStream()
{
    SDL_SetHint(SDL_HINT_APP_NAME, "Nesvara");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Nesvara");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, ShownStreamName().constData());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Music");
}

bool SdlOutput::OpenOn(const char *driver)
{
    if (driver != nullptr)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_subsystemStarted = true;
        m_device = OpenDevice();
        if (m_device == 0)
            QuitSubsystem();
    }
    if (driver != nullptr)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return m_device != 0;
}

// On the audio subsystem's driver; started, or 0.
std::uint32_t SdlOutput::OpenDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = Mp3Decoder::kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mp3Decoder::kOutputChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    const std::uint32_t device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
    return device;
}

void SdlOutput::Close()
{
    CloseDevice();
    QuitSubsystem();
}

void SdlOutput::CloseDevice()
{
    if (m_device == 0)
        return;
    // Returns once the callback has run for the last time.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void SdlOutput::QuitSubsystem()
{
    if (!m_subsystemStarted)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystemStarted = false;
}

void SdlOutput::Sleep()
{
    CloseDevice();
}

// A sleeping output opens again, on the driver it had. Should the device have gone
// meanwhile, sound goes to the silent output, as when Open finds none.
void SdlOutput::Wake()
{
    if (m_device != 0 || !m_subsystemStarted)
        return;
    m_device = OpenDevice();
    if (m_device != 0)
        return;
    QuitSubsystem();
    OpenOn("dummy");
}

// SDL's disk output never sleeps: its file is a recording of the whole timeline, and opening
// it again starts the file afresh.
bool SdlOutput::MaySleep() const
{
    const char *driver = SDL_GetCurrentAudioDriver();
    return driver == nullptr || std::strcmp(driver, "disk") != 0;
}

void SdlOutput::Lock()
{
    m_lockedDevice = m_device;
    if (m_lockedDevice != 0)
        SDL_LockAudioDevice(m_lockedDevice);
}

void SdlOutput::Unlock()
{
    if (m_lockedDevice != 0)
        SDL_UnlockAudioDevice(m_lockedDevice);
    m_lockedDevice = 0;
}

const char *SdlOutput::Name() const
{
    const char *driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr ? driver : "sdl";
}

void SdlOutput::Callback(void *self, std::uint8_t *bytes, int length)
{
    const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * kDeviceChannels);
    static_cast<SdlOutput *>(self)->m_source.MixInto(reinterpret_cast<float *>(bytes), frames);
}
