#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

// A wait of the player's host is counted in int milliseconds; a longer one is cut to that.
inline int SleepSpan(quint64 ms)
{
    return static_cast<int>(std::min<quint64>(ms, std::numeric_limits<int>::max()));
}
