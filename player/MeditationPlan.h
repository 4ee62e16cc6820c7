#pragma once

#include "player/PhaseTable.h"
#include "player/PlanDice.h"
#include "settings/BellPlan.h"
#include "settings/OptionsData.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A phrase the rules ask for: the phase's list, and which file of it (-1: one at random).
struct TPhraseChoice
{
    TPhaseId phase = TPhaseId::pimedend;
    qint32 index = -1;
    bool operator==(const TPhraseChoice &) const = default;
};

// What is due when in a meditation, without sound or clock: the values fixed at its start,
// the introduction and closing phrases, the 20 ms pass grid of the timed part, the dice of
// the random reminders, the breath, body-part and concentration stepping, the progress shown
// and the choice of a file from a phrase list. Times are the meditation clock's (pauses
// left out), given by the caller.
class TMeditationPlan
{
public:
    static constexpr quint64 kPassMs = 20;
    static constexpr quint64 kPauseAfterIntroMs = 1000;
    static constexpr qint32 kBodyPartsPerRun = 17;

    TMeditationPlan() = default;
    // The values a meditation keeps from its start; `bells` may be null (no bells).
    TMeditationPlan(const TOptionsData &options, const TBellPlan *bells);

    // The technique as the options name it; an unknown one is silence.
    static TMedTech TechniqueOf(const TOptionsData &options);
    // A file of the list: `index` names one, -1 draws one. Empty for a missing or empty list
    // or an index outside it.
    static std::optional<QString> ChoosePhrase(const QStringList *files, qint32 index,
                                               TPlanDice &dice);
    // The introduction's phrases in order (none for a silent timer without voice).
    std::vector<TPhaseId> IntroductionPhrases(TMedTech technique, bool quick) const;
    static TPhaseId ClosingPhrase(TMedTech technique);

    quint64 LengthMs() const { return m_lengthMs; }
    // "без ограничения": no end by time; a Stop in the main part is how it ends.
    bool Unended() const { return m_unended; }
    // A silent timer with no voice: neither introduction nor closing phrase.
    bool Voiceless() const { return m_voiceless; }

    // The introduction begins; as it ends, the techniques that time their phrases count the
    // first from a second after it.
    void BeginIntroduction();
    void IntroductionEnded(TMedTech technique, bool quick, quint64 now);

    // The timed part begins at `now`: its time, and the pass grid, count from here.
    void BeginTimedPart(quint64 now);
    quint64 TimedPartStart() const { return m_start; }
    // After a step that took time, the passes count from its end.
    void BeginPasses(quint64 now);
    quint64 PassTime(quint64 pass) const;
    // The next pass on which something is due (the technique's step, a visible change of
    // the progress, the end of the time); a pass planned before and reached late still runs.
    quint64 NextPassWithWork(quint64 now, TMedTech technique, TPlanDice &dice);
    void PassRun(quint64 pass) { m_passesRun = pass; }
    // The time is over: the meditation time has passed (never without a set end).
    bool TimeOver(quint64 now) const;
    // Where a wait of `timems` from `begin` that may end with the time notices its end: the
    // first 20 ms round after it, counted from the wait's start.
    quint64 TimeOverNoticedAt(quint64 begin) const;

    // The technique's step on `pass`: the phrase due, if any. The concentration cycle is
    // the caller's: see below.
    std::optional<TPhraseChoice> TechniqueStep(TMedTech technique, quint64 pass, quint64 now,
                                               qint32 bodyParts, TPlanDice &dice);

    // The concentration cycle: its announcement, a period of exactly the interval, its end
    // phrase, and a rest that the end of the time cuts short.
    TPhaseId ConcentrationAnnouncement(TPlanDice &dice) const;
    quint64 ConcentrationPeriodMs() const { return m_concentrationMs; }
    void ConcentrationPeriodEnded() { m_firstConcentrationPlayed = true; }
    quint64 ConcentrationRestMs() const;

    // The share of the time to show now, when it would show differently than last told.
    std::optional<double> ProgressToShow(quint64 now);
    // Unwatched (the window minimised), a change of the progress is no pass of its own; watched
    // again, it is shown at the next pass.
    void SetProgressWatched(bool watched);

private:
    quint64 FirstPassFrom(quint64 moment) const;
    quint64 FirstPassAfter(quint64 moment) const;
    quint64 FirstPassNotRun(quint64 now) const;
    quint64 PlanNextPass(quint64 now, TMedTech technique, TPlanDice &dice);
    quint64 TechniquePass(quint64 first, TMedTech technique, TPlanDice &dice);
    quint64 TimedPhrasePass(quint64 interval, quint64 first) const;
    quint64 ProgressPass(quint64 first) const;
    bool TimedPhraseDue(quint64 interval, quint64 now);
    std::optional<TPhraseChoice> RandomReminder(TPhaseId phase, quint64 pass);
    TPhraseChoice BreathPhrase();
    TPhraseChoice BodyPart(qint32 count);
    TPhraseChoice RandomBodyPart(qint32 count, TPlanDice &dice);

    quint64 m_breathIntervalMs = 0;
    quint64 m_bodyPartIntervalMs = 0;
    quint64 m_concentrationMs = 0;
    quint64 m_lengthMs = 0;
    qint32 m_averageReminderSec = 1;
    double m_reminderChancePerPass = 0.0;
    bool m_unended = false;
    bool m_voiceless = false;
    bool m_progressWatched = true;

    quint64 m_start = 0;
    // Empty until the first timed phrase is due: then it is due at the first pass,
    // whatever the clock's origin.
    std::optional<quint64> m_lastTimedPhrase;
    bool m_lastWasExhale = true;
    qint32 m_bodyPart = -1;
    qint32 m_bodyPartsInRun = -1;
    bool m_firstConcentrationPlayed = false;

    // The passes: one every 20 ms from m_passOrigin (the start of the meditation time, or
    // the end of the last step that took time); the passes up to m_passesRun are behind.
    quint64 m_passOrigin = 0;
    quint64 m_passesRun = 0;
    // The pass the loop sleeps towards.
    std::optional<quint64> m_plannedPass;
    // The pass on which the next random reminder falls, drawn ahead.
    std::optional<quint64> m_reminderPass;
    // The meditation time the progress shows, and the time at which its display changes.
    std::optional<quint64> m_shownElapsed;
    quint64 m_nextProgressChange = 0;
};
