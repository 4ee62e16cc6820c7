#pragma once

#include "player/SoundOutput.h"

#include <cstdint>

// The output through SDL 2's audio device, on whichever driver SDL picks (SDL_AUDIODRIVER
// chooses one). Without a sound card it plays into SDL's silent "dummy" driver, so that
// streams still take their real time and end. Asleep, the device is closed.
class SdlOutput final : public SoundOutput
{
public:
    explicit SdlOutput(FrameSource &source) : m_source(source) {}
    ~SdlOutput() override;

    SdlOutput(const SdlOutput &) = delete;
    SdlOutput &operator=(const SdlOutput &) = delete;

    // False when only the silent driver could be opened (Awake() tells whether even that
    // failed).
    bool Open() override;
    void Close() override;
    bool Awake() const override { return m_device != 0; }
    void Sleep() override;
    void Wake() override;
    bool MaySleep() const override;
    void Lock() override;
    void Unlock() override;
    const char *Name() const override;

private:
    static void NameTheStream();
    bool OpenOn(const char *driver);
    std::uint32_t OpenDevice();
    void CloseDevice();
    void QuitSubsystem();
    static void Callback(void *self, std::uint8_t *bytes, int length);

    FrameSource &m_source;
    std::uint32_t m_device = 0;
    std::uint32_t m_lockedDevice = 0;
    bool m_subsystemStarted = false;
};
