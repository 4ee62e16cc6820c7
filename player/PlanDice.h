#pragma once

#include <QtGlobal>

// The dice of a meditation's rules. The program draws from its random generator; tests give
// the values they need.
class TPlanDice
{
public:
    virtual ~TPlanDice() = default;
    // A random integer in [0, range).
    virtual qint32 RandomInt(qint32 range) = 0;
    // A random real in [0, 1).
    virtual double RandomReal() = 0;
};
