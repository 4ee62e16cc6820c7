#include "player/MeditationPlan.h"

#include "player/ProgressFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Without a set end a main part where nothing is due still plans a pass an hour ahead: a
// far pass would overflow the clock, and the bells wake the wait on their own.
constexpr quint64 kUnendedIdlePasses = 3'600'000 / TMeditationPlan::kPassMs;
constexpr quint64 kNever = std::numeric_limits<quint64>::max();

quint64 AtLeast(qint32 value, qint32 minimum)
{
    return static_cast<quint64>(std::max(value, minimum));
}

// Far beyond any meditation, and still far from overflowing when turned into a time.
constexpr double kMaxDrawnPasses = 1e15;

// How many 20 ms passes up to and including the first on which a trial of probability p
// succeeds: the geometric distribution, drawn at once instead of a trial on every pass.
quint64 PassesUntilSuccess(double p, double uniform)
{
    if (!(p > 0.0))
        return static_cast<quint64>(kMaxDrawnPasses);
    if (p >= 1.0)
        return 1;
    const double passes = std::floor(std::log1p(-uniform) / std::log1p(-p)) + 1.0;
    return passes < kMaxDrawnPasses ? static_cast<quint64>(passes)
                                    : static_cast<quint64>(kMaxDrawnPasses);
}

} // namespace

TMeditationPlan::TMeditationPlan(const TOptionsData &options, const TBellPlan *bells)
{
    m_breathIntervalMs = AtLeast(options.FRemIntTech3MSec, 0);
    m_bodyPartIntervalMs = AtLeast(options.FRemIntTech6MSec, 0);
    m_concentrationMs = AtLeast(options.FConcIntSec, 0) * 1000;
    // A chain of parts between bells lasts as long as its parts together.
    const qint32 lengthMin =
        bells != nullptr ? bells->LengthMin(options.FMedLenMin) : options.FMedLenMin;
    m_lengthMs = AtLeast(lengthMin, 1) * 60 * 1000;
    m_averageReminderSec = std::max(options.FRemIntTech1Sec, 1);
    m_reminderChancePerPass = 20.0 / m_averageReminderSec / 1000.0;
    m_unended = bells != nullptr && bells->unended;
    m_voiceless =
        bells != nullptr && bells->voiceless && TechniqueOf(options) == TMedTech::mtSilence;
}

TMedTech TMeditationPlan::TechniqueOf(const TOptionsData &options)
{
    return IsKnownTech(options.FMedTechnique) ? options.FMedTechnique : TMedTech::mtSilence;
}

std::optional<QString> TMeditationPlan::ChoosePhrase(const QStringList *files, qint32 index,
                                                     TPlanDice &dice)
{
    const qint32 count = files != nullptr ? static_cast<qint32>(files->size()) : 0;
    const bool validIndex = index == -1 || (index >= 0 && index < count);
    if (count == 0 || !validIndex)
        return std::nullopt;
    return files->at(index == -1 ? dice.RandomInt(count) : index);
}

std::vector<TPhaseId> TMeditationPlan::IntroductionPhrases(TMedTech technique, bool quick) const
{
    if (m_voiceless)
        return {};
    if (quick)
        return {TPhaseId::pimedbegtechquick};
    switch (technique) {
    case TMedTech::mtSilence:
        return {TPhaseId::pimedbegtechsil};
    case TMedTech::mtThoughtsReminds:
        return {TPhaseId::pimedbegtechthrem};
    case TMedTech::mtBreathReminds:
        return {TPhaseId::pimedbegtechbrrem};
    case TMedTech::mtConcIntervals:
        return {TPhaseId::pimedbegtechsil, TPhaseId::piMedPrepTechConcAddText};
    case TMedTech::mtEachBreathReminds:
        return {TPhaseId::pimedbegtecheachbr};
    case TMedTech::mtIncreasingBreathCount:
        return {TPhaseId::pimedbegtechincbrco};
    case TMedTech::mtLoweringBreathCount:
        return {TPhaseId::pimedbegtechlowbrco};
    case TMedTech::mtBodyPartsEnum:
        return {TPhaseId::pimedbegtechbodpar};
    case TMedTech::mtRandomBodyPartsEnum:
        return {TPhaseId::pimedbegtechranbodpar};
    }
    return {TPhaseId::pimedbegtechsil};
}

TPhaseId TMeditationPlan::ClosingPhrase(TMedTech technique)
{
    return technique == TMedTech::mtBodyPartsEnum || technique == TMedTech::mtRandomBodyPartsEnum
               ? TPhaseId::pimedendofrel
               : TPhaseId::pimedend;
}

void TMeditationPlan::BeginIntroduction()
{
    m_lastTimedPhrase.reset();
    m_lastWasExhale = true;
}

void TMeditationPlan::IntroductionEnded(TMedTech technique, bool quick, quint64 now)
{
    if (m_voiceless || quick)
        return;
    if (technique == TMedTech::mtBreathReminds || technique == TMedTech::mtBodyPartsEnum ||
        technique == TMedTech::mtRandomBodyPartsEnum)
        m_lastTimedPhrase = now + kPauseAfterIntroMs;
}

void TMeditationPlan::BeginTimedPart(quint64 now)
{
    m_firstConcentrationPlayed = false;
    m_start = now;
}

void TMeditationPlan::BeginPasses(quint64 now)
{
    m_passOrigin = now;
    m_passesRun = 0;
    m_plannedPass.reset();
    m_reminderPass.reset();
}

quint64 TMeditationPlan::PassTime(quint64 pass) const
{
    return m_passOrigin + pass * kPassMs;
}

quint64 TMeditationPlan::FirstPassFrom(quint64 moment) const
{
    if (moment <= m_passOrigin)
        return 0;
    return (moment - m_passOrigin + kPassMs - 1) / kPassMs;
}

quint64 TMeditationPlan::FirstPassAfter(quint64 moment) const
{
    if (moment < m_passOrigin)
        return 0;
    return (moment - m_passOrigin) / kPassMs + 1;
}

quint64 TMeditationPlan::FirstPassNotRun(quint64 now) const
{
    return std::max(m_passesRun + 1, FirstPassFrom(now));
}

// The main part ends at the first pass after its time, which runs in full.
quint64 TMeditationPlan::NextPassWithWork(quint64 now, TMedTech technique, TPlanDice &dice)
{
    // A wake a little late for its pass still runs that pass.
    if (m_plannedPass && *m_plannedPass > m_passesRun && PassTime(*m_plannedPass) <= now)
        return *m_plannedPass;
    m_plannedPass = PlanNextPass(now, technique, dice);
    return *m_plannedPass;
}

quint64 TMeditationPlan::PlanNextPass(quint64 now, TMedTech technique, TPlanDice &dice)
{
    const quint64 first = FirstPassNotRun(now);
    quint64 next = m_unended ? first + kUnendedIdlePasses : FirstPassAfter(m_start + m_lengthMs);
    next = std::min(next, TechniquePass(first, technique, dice));
    next = std::min(next, ProgressPass(first));
    return std::max(next, first);
}

quint64 TMeditationPlan::TechniquePass(quint64 first, TMedTech technique, TPlanDice &dice)
{
    const bool random =
        technique == TMedTech::mtThoughtsReminds || technique == TMedTech::mtBreathReminds;
    if (!random)
        m_reminderPass.reset();
    switch (technique) {
    case TMedTech::mtThoughtsReminds:
    case TMedTech::mtBreathReminds:
        if (!m_reminderPass)
            m_reminderPass =
                first + PassesUntilSuccess(m_reminderChancePerPass, dice.RandomReal()) - 1;
        return *m_reminderPass;
    case TMedTech::mtConcIntervals:
        return first;
    case TMedTech::mtEachBreathReminds:
        return TimedPhrasePass(m_breathIntervalMs, first);
    case TMedTech::mtBodyPartsEnum:
    case TMedTech::mtRandomBodyPartsEnum:
        return TimedPhrasePass(m_bodyPartIntervalMs, first);
    case TMedTech::mtSilence:
    case TMedTech::mtIncreasingBreathCount:
    case TMedTech::mtLoweringBreathCount:
        break;
    }
    return kNever;
}

// The first pass later than the interval after the last timed phrase.
quint64 TMeditationPlan::TimedPhrasePass(quint64 interval, quint64 first) const
{
    if (!m_lastTimedPhrase)
        return first;
    return FirstPassAfter(*m_lastTimedPhrase + interval);
}

quint64 TMeditationPlan::ProgressPass(quint64 first) const
{
    // Without a set end there is no share of the time to show; unwatched, nobody sees it.
    if (m_unended || !m_progressWatched)
        return kNever;
    if (!m_shownElapsed)
        return first;
    return FirstPassFrom(m_start + m_nextProgressChange);
}

bool TMeditationPlan::TimeOver(quint64 now) const
{
    return !m_unended && now > m_start + m_lengthMs;
}

quint64 TMeditationPlan::TimeOverNoticedAt(quint64 begin) const
{
    const quint64 timeEnd = m_start + m_lengthMs;
    return timeEnd < begin ? begin : begin + kPassMs * ((timeEnd - begin) / kPassMs + 1);
}

std::optional<TPhraseChoice> TMeditationPlan::TechniqueStep(TMedTech technique, quint64 pass,
                                                            quint64 now, qint32 bodyParts,
                                                            TPlanDice &dice)
{
    switch (technique) {
    case TMedTech::mtThoughtsReminds:
        return RandomReminder(TPhaseId::pireminder, pass);
    case TMedTech::mtBreathReminds:
        return RandomReminder(TPhaseId::pirembr, pass);
    case TMedTech::mtEachBreathReminds:
        if (!TimedPhraseDue(m_breathIntervalMs, now))
            return std::nullopt;
        return BreathPhrase();
    case TMedTech::mtBodyPartsEnum:
        if (!TimedPhraseDue(m_bodyPartIntervalMs, now))
            return std::nullopt;
        return BodyPart(bodyParts);
    case TMedTech::mtRandomBodyPartsEnum:
        if (!TimedPhraseDue(m_bodyPartIntervalMs, now))
            return std::nullopt;
        return RandomBodyPart(bodyParts, dice);
    case TMedTech::mtConcIntervals:
    case TMedTech::mtSilence:
    case TMedTech::mtIncreasingBreathCount:
    case TMedTech::mtLoweringBreathCount:
        break;
    }
    return std::nullopt;
}

// The reminder falls on the pass drawn for it.
std::optional<TPhraseChoice> TMeditationPlan::RandomReminder(TPhaseId phase, quint64 pass)
{
    if (!m_reminderPass || *m_reminderPass > pass)
        return std::nullopt;
    m_reminderPass.reset();
    return TPhraseChoice{phase};
}

bool TMeditationPlan::TimedPhraseDue(quint64 interval, quint64 now)
{
    if (m_lastTimedPhrase.has_value() && now <= *m_lastTimedPhrase + interval)
        return false;
    // Taken before the phrase plays: the interval runs from the start of the previous one.
    m_lastTimedPhrase = now;
    return true;
}

// Inhale and exhale in turn, beginning with the inhale.
TPhraseChoice TMeditationPlan::BreathPhrase()
{
    const TPhaseId phase = m_lastWasExhale ? TPhaseId::pireminhal : TPhaseId::piremexhal;
    m_lastWasExhale = !m_lastWasExhale;
    return {phase};
}

TPhraseChoice TMeditationPlan::BodyPart(qint32 count)
{
    ++m_bodyPart;
    if (m_bodyPart > count - 1)
        m_bodyPart = 0;
    return {TPhaseId::piremtech6, m_bodyPart};
}

// Runs of 17 body parts in list order from a random place, each followed by a reminder.
TPhraseChoice TMeditationPlan::RandomBodyPart(qint32 count, TPlanDice &dice)
{
    ++m_bodyPart;
    if (m_bodyPart > count - 1)
        m_bodyPart = 0;
    if (m_bodyPartsInRun == -1)
        m_bodyPart = dice.RandomInt(count);
    ++m_bodyPartsInRun;
    if (m_bodyPartsInRun >= kBodyPartsPerRun) {
        m_bodyPartsInRun = -1;
        return {TPhaseId::pireminder};
    }
    return {TPhaseId::piremtech6, m_bodyPart};
}

// The first announcement always says that a period begins; later ones say it half the time.
TPhaseId TMeditationPlan::ConcentrationAnnouncement(TPlanDice &dice) const
{
    if (!m_firstConcentrationPlayed || dice.RandomReal() < 0.5)
        return TPhaseId::piConcIntTime;
    return TPhaseId::piConcIntTimeNotBeg;
}

quint64 TMeditationPlan::ConcentrationRestMs() const
{
    return static_cast<quint64>(m_averageReminderSec) * 1000;
}

void TMeditationPlan::SetProgressWatched(bool watched)
{
    if (watched && !m_progressWatched)
        m_shownElapsed.reset();
    m_progressWatched = watched;
}

// The bar and its label are only told what they would show differently.
std::optional<double> TMeditationPlan::ProgressToShow(quint64 now)
{
    if (m_unended)
        return std::nullopt;
    const quint64 elapsed = now - m_start;
    if (m_shownElapsed && elapsed < m_nextProgressChange)
        return std::nullopt;
    m_shownElapsed = elapsed;
    m_nextProgressChange = NextProgressChangeMs(elapsed, m_lengthMs);
    return static_cast<double>(elapsed) / static_cast<double>(m_lengthMs);
}
