/*
 * Gives the translated names of the techniques and instructors, and holds the shared table of
 * which instructor offers which technique. Init fills the table; IsAvailable reads it with range
 * checks. The two list-index methods convert between a technique and its place in an instructor's
 * list, which holds only that instructor's available techniques in enum order.
 */
#include "voices/Techniques.h"

#include <QCoreApplication>

// Every entry is false until Init runs, so nothing is available before that call.
TInstructorsInfo InstructorsInfo;

QString MedTechName(TMedTech tech)
{
    switch (tech) {
    case TMedTech::mtSilence:
        return QCoreApplication::translate("Techniques", "Просто тишина");
    case TMedTech::mtThoughtsReminds:
        return QCoreApplication::translate("Techniques",
                                           "Медитация с напоминаниями о наблюдении за мыслями");
    case TMedTech::mtBreathReminds:
        return QCoreApplication::translate("Techniques",
                                           "Медитация с напоминаниями о наблюдении за дыханием");
    case TMedTech::mtConcIntervals:
        return QCoreApplication::translate("Techniques", "Медитация с периодами концентрации");
    case TMedTech::mtEachBreathReminds:
        return QCoreApplication::translate("Techniques",
                                           "Медитация с напоминаниями о каждом вдохе и выдохе");
    case TMedTech::mtIncreasingBreathCount:
        return QCoreApplication::translate("Techniques", "Медитация с нарастающим счётом дыхания");
    case TMedTech::mtLoweringBreathCount:
        return QCoreApplication::translate("Techniques", "Медитация со счётом дыхания сверху вниз");
    case TMedTech::mtBodyPartsEnum:
        return QCoreApplication::translate("Techniques", "Перечисление частей тела");
    case TMedTech::mtRandomBodyPartsEnum:
        return QCoreApplication::translate("Techniques",
                                           "\"Перемешанное\" перечисление частей тела");
    }
    // Reached only for a value outside the nine techniques, which gets an empty name.
    return QString();
}

QString MedInstructorName(TMedInstructor instructor)
{
    switch (instructor) {
    case 0:
        return QCoreApplication::translate("Techniques", "Мужской (Острель)");
    case 1:
        return QCoreApplication::translate("Techniques", "Женский (Марвейн)");
    }
    // Any instructor number other than 0 or 1 gets an empty name.
    return QString();
}

// Instructor 0 offers all nine techniques. Instructor 1 offers only enum values 0 and 1, silence
// and the thought reminders.
void TInstructorsInfo::Init()
{
    instructors[0].techsavailable.fill(true);
    instructors[1].techsavailable.fill(false);
    instructors[1].techsavailable[0] = true;
    instructors[1].techsavailable[1] = true;
}

bool TInstructorsInfo::IsAvailable(TMedInstructor instructor, TMedTech tech) const
{
    // The two checks run first and short-circuit, so an out-of-range instructor or an unknown
    // technique gives false without indexing past either array.
    return instructor < kInstructorCount && IsKnownTech(tech) &&
           instructors[instructor].techsavailable[static_cast<int>(tech)];
}

int TInstructorsInfo::GetListIndexForTech(TMedInstructor instructor, TMedTech tech) const
{
    // An unknown technique has the list index of silence.
    const int last = IsKnownTech(tech) ? static_cast<int>(tech) : 0;
    // Counts the available techniques from silence up to `tech` inclusive, so the result is their
    // count minus one. For instructor 1 and mtThoughtsReminds, j=0 and j=1 both count, giving 1.
    // An unavailable technique gets the index of the last available one before it. An instructor
    // with none gets -1.
    int index = -1;
    for (int j = 0; j <= last; ++j)
        if (IsAvailable(instructor, static_cast<TMedTech>(j)))
            ++index;
    return index;
}

TMedTech TInstructorsInfo::GetTechForListIndex(TMedInstructor instructor, int listIndex) const
{
    if (listIndex < 0)
        return TMedTech::mtSilence;
    int count = -1;
    for (int j = 0; j < kTechCount; ++j) {
        const auto tech = static_cast<TMedTech>(j);
        // `++count` runs only for available techniques because of the short-circuit. For
        // instructor 1 and listIndex 1, silence brings count to 0 and the thought reminders bring
        // it to 1, which is returned. An index past the list falls through to silence.
        if (IsAvailable(instructor, tech) && ++count >= listIndex)
            return tech;
    }
    return TMedTech::mtSilence;
}
