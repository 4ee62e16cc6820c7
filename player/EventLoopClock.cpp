/*
 * Forwards both random draws to the program's shared generator.
 */
#include "player/EventLoopClock.h"

#include "shell/Helpers.h"

qint32 EventLoopClock::RandomInt(qint32 range)
{
    return GetIntRandom(range);
}

double EventLoopClock::RandomReal()
{
    return ::RandomReal();
}
