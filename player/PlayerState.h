#pragma once

#include <QtGlobal>

// Whether a meditation runs: Stopping is a stop requested while the meditation winds up.
enum class TPlayerState : quint8
{
    Idle,
    Playing,
    Paused,
    Stopping
};

// The part of a meditation that plays now.
enum class TMedPhase : quint8
{
    None,
    MusicBefore,
    Preparation,
    Introduction,
    Meditation,
    Closing,
    MusicAfter,
    // "Фон после медитации": the meditation is over, its background dies away slowly.
    FallingAsleep
};
