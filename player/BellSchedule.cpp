/*
 * Plans a meditation's bells one at a time. The constructor sets the first bell, and each Rung
 * replaces it with After's choice: the next interval bell if it falls before the end, else the end
 * bell.
 */
#include "player/BellSchedule.h"

#include <cmath>

namespace {

constexpr quint64 kMinuteMs = 60'000;

} // namespace

TBellSchedule::TBellSchedule(const TBellPlan &plan, std::optional<quint64> lengthMs, Dice dice)
    : m_plan(plan), m_lengthMs(lengthMs), m_dice(std::move(dice))
{
    // Without a start bell, planning after a virtual start at 0 yields the first interval or end
    // bell instead.
    if (m_plan.startBell)
        m_upcoming = TBellEvent{0, TBellKind::Start};
    else
        m_upcoming = After(TBellEvent{0, TBellKind::Start});
}

void TBellSchedule::Rung()
{
    if (m_upcoming)
        m_upcoming = After(*m_upcoming);
}

std::optional<TBellEvent> TBellSchedule::After(const TBellEvent &rung)
{
    if (rung.kind == TBellKind::End)
        return std::nullopt;
    const std::optional<quint64> interval = NextIntervalAfter(rung.atMs);
    // The interval must fall strictly before the end. With a bell every 10 min over 30 min, the
    // interval due at 30 min after the 20 min bell gives way to the end bell.
    if (interval && (!m_lengthMs || *interval < *m_lengthMs))
        return TBellEvent{*interval, TBellKind::Interval};
    return EndBell();
}

std::optional<TBellEvent> TBellSchedule::EndBell() const
{
    if (!m_plan.endBell || !m_lengthMs)
        return std::nullopt;
    return TBellEvent{*m_lengthMs, TBellKind::End};
}

std::optional<quint64> TBellSchedule::NextIntervalAfter(quint64 atMs)
{
    switch (m_plan.interval) {
    case TBellInterval::None:
        return std::nullopt;
    case TBellInterval::Every:
        return atMs + quint64(m_plan.everyMin) * kMinuteMs;
    case TBellInterval::Random: {
        const double spanMs = double(m_plan.randomMaxMin - m_plan.randomMinMin) * double(kMinuteMs);
        return atMs + quint64(m_plan.randomMinMin) * kMinuteMs +
               quint64(std::floor(m_dice() * spanMs));
    }
    case TBellInterval::Segments: {
        // The boundaries are the chain's running sums, each rung once.
        quint64 boundary = 0;
        for (qsizetype i = 0; i < m_plan.segmentsMin.size(); ++i) {
            boundary += quint64(m_plan.segmentsMin.at(i)) * kMinuteMs;
            // m_segment skips boundaries already rung, so segments of 5 and 10 min give bells at 5
            // min, then 15 min.
            if (i >= m_segment && boundary > atMs) {
                m_segment = i + 1;
                return boundary;
            }
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}
