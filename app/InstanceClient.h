#pragma once

#include "app/CommandLine.h"
#include "shell/Outcome.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// What the running program said to a command handed over by a second start: done, Refused
// with the words the window shows, or NoProgram.
struct RemoteAnswer : Outcome
{
    RemoteAnswer() { problem = Problem::None; }
    explicit RemoteAnswer(const Outcome &outcome) : Outcome(outcome) {}

    // What --list prints, one a line.
    QStringList lines;
};

// Hands `command` to the program that holds the instance name on `bus`. Without a command the
// running window comes forward.
RemoteAnswer SendToRunningProgram(const QDBusConnection &bus, const TCommandLine &command);
