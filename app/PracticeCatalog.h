#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The saved practices as the command line and the media controls see them. Any part left
// empty means there are none: the list is empty and nothing can be chosen.
struct PracticeCatalog
{
    // The names, in the order the user keeps them.
    std::function<QStringList()> listPractices;
    // Starts the practice of that name; false when it could not start.
    std::function<bool(const QString &)> startPractice;
    // Selects the next (+1) or the previous (-1) practice while no meditation runs.
    std::function<void(int step)> choosePractice;

    QStringList Names() const { return listPractices ? listPractices() : QStringList(); }
};

class AppServices;
class MeditationSession;

// The practices the user saved: listed, started and chosen through the session. Choosing
// steps from the practice chosen last (none at first: the first step goes to the first or
// the last practice).
PracticeCatalog SavedPractices(AppServices &services, MeditationSession &session);
