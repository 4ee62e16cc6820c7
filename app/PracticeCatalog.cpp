/*
 * Builds the command line's and media controls' view of the saved practices, using lambdas that
 * hold references to the practice list and the session, so both must outlive the catalog. A shared
 * index remembers the practice chosen last, across the start and choose calls.
 */
#include "app/PracticeCatalog.h"

#include "app/AppServices.h"
#include "app/MeditationSession.h"

#include <memory>

PracticeCatalog SavedPractices(AppServices &services, MeditationSession &session)
{
    const TPracticeList &practices = services.practices;
    auto chosen = std::make_shared<qsizetype>(-1);
    PracticeCatalog catalog;
    catalog.listPractices = [&practices] {
        QStringList names;
        for (const TPractice &practice : practices.Items())
            names << practice.name;
        return names;
    };
    catalog.startPractice = [&practices, &session, chosen](const QString &name) {
        const qsizetype index = practices.IndexOf(name);
        if (index < 0)
            return false;
        *chosen = index;
        return session.StartPractice(practices.at(index));
    };
    catalog.choosePractice = [&practices, &session, chosen](int step) {
        const qsizetype count = practices.Count();
        if (count == 0 || session.IsRunning())
            return;
        // With no practice chosen yet (-1), a forward step starts from -1 and a backward step from
        // 0; the double modulo keeps the result in range. With 5 practices, +1 gives 0, -1 gives
        // ((0-1)%5+5)%5 = 4, and from index 2, -1 gives 1.
        const qsizetype from = *chosen < 0 ? (step > 0 ? -1 : 0) : *chosen;
        *chosen = ((from + step) % count + count) % count;
        session.ApplyPractice(practices.at(*chosen));
    };
    return catalog;
}
