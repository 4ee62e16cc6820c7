#pragma once

#include <QtGlobal>

// Why the audio layer could not open a file as a stream.
enum class StreamOpenFailure : quint8
{
    None,
    // Nothing is there by that name.
    Missing,
    // It is there but cannot be read: no permission, a folder, a FIFO or a device.
    Unreadable,
    // It reads, but holds no MPEG layer 3 audio (text, a WAV, zeros).
    NotMp3,
    // The decoder could not be set up for it, or gave up on its first frames.
    DecoderError,
    // No output device is open: nothing can play.
    NoOutput
};
