#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
enum class TCommandKind
{
    ShowWindow, // no command: the window (of the running program, or a new one)
    Start,      // --start [NAME]
    Pause,
    Resume,
    Stop,
    List,
    Journal,
    Background, // --background: the reminders without a window
    Quit,       // --quit: the whole program ends, reminders too
    Help,
    Version,
    Invalid,
};

struct TCommandLine
{
    TCommandKind kind = TCommandKind::ShowWindow;
    // The practice of --start; empty: the settings as they are.
    QString practice;
    bool portable = false;
    // Why the line was refused, in Russian; only for Invalid.
    QString error;
};

// Reads the arguments, the program's name first. Two commands at once, an unknown option or a
// name without --start make an Invalid line.
TCommandLine ParseCommandLine(const QStringList &arguments);

// The text of --help.
QString CommandLineHelp();

// Commands that only steer a running program and never open a window of their own.
bool OnlySteersARunningProgram(TCommandKind kind);
