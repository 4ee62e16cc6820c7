#pragma once

#include "settings/BellPlan.h"

#include <QtGlobal>
#include <functional>
#include <optional>

enum class TBellKind : quint8
{
    Start,
    Interval,
    End
};

// A bell due at `atMs` of the meditation time (from its start, pauses excluded).
struct TBellEvent
{
    quint64 atMs = 0;
    TBellKind kind = TBellKind::Start;

    bool operator==(const TBellEvent &) const = default;
};

// The bells of one meditation in the order they ring, planned one ahead: the start bell at 0,
// the interval bells strictly inside the time (an interval bell that would fall on the end or
// after it is left to the end bell), the end bell when the time is over. Without a set end
// the interval bells go on for ever and no end bell rings. A random gap is drawn only when
// the bell before it has rung, so the dice are thrown in the order the bells come.
class TBellSchedule
{
public:
    // Uniform in [0, 1).
    using Dice = std::function<double()>;

    // No bells.
    TBellSchedule() = default;
    // `lengthMs` empty: the meditation has no set end.
    TBellSchedule(const TBellPlan &plan, std::optional<quint64> lengthMs, Dice dice);

    // The next bell; empty when none is left.
    const std::optional<TBellEvent> &Upcoming() const { return m_upcoming; }
    // The upcoming bell has rung: plans the one after it.
    void Rung();

private:
    std::optional<quint64> NextIntervalAfter(quint64 atMs);
    std::optional<TBellEvent> After(const TBellEvent &rung);
    std::optional<TBellEvent> EndBell() const;

    TBellPlan m_plan;
    std::optional<quint64> m_lengthMs;
    Dice m_dice;
    // The chain's next boundary to ring.
    qsizetype m_segment = 0;
    std::optional<TBellEvent> m_upcoming;
};
