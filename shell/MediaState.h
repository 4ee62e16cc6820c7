#pragma once

#include <QString>
#include <QtGlobal>

// What the desktop's media controls show of the program: whether a meditation plays, is
// paused or none runs, and which one it is.
enum class TPlaybackStatus
{
    Stopped,
    Playing,
    Paused
};

struct TMediaState
{
    TPlaybackStatus status = TPlaybackStatus::Stopped;
    // Counts the meditations started; 0 before the first one. A new number is a new track
    // for the media controls.
    quint64 meditationNumber = 0;
    QString technique;
    QString instructor;
    // The practice chosen, as it is named ("Утро", "Утро (изменена)"); empty when none was.
    QString practice;
    qint64 lengthUs = 0; // 0: no set end
    double volume = 0.0;
    // Next and Previous would choose another practice (none runs and there are some).
    bool canChoose = false;
    // The words of the phrase that sounds now; empty between phrases or without words.
    QString caption;

    bool operator==(const TMediaState &) const = default;
};

// What the desktop's media controls ask of the program. PlayPause arrives as Play or Pause,
// decided by the status the controls were shown.
enum class TMediaCommand
{
    Play,
    Pause,
    Stop,
    Raise,
    Quit,
    Next,
    Previous
};
