#pragma once

#include "app/CommandLine.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// What the running program said to a command handed over by a second start.
struct RemoteAnswer
{
    enum class Outcome
    {
        Done,
        NoProgram,
        Refused
    };
    Outcome outcome = Outcome::Done;
    // Why it was not done, in Russian.
    QString error;
    // What --list prints, one a line.
    QStringList lines;
};

// Hands `command` to the program that holds the instance name on `bus`. Without a command the
// running window comes forward.
RemoteAnswer SendToRunningProgram(const QDBusConnection &bus, const TCommandLine &command);
