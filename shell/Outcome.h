#pragma once

#include <QString>
#include <utility>

// How something the program was asked to do ended: done, or a problem of some kind with its
// details. The same shape comes from the journal, from reading a settings file and from a
// command handed to the running program, so that whoever tells it (the window, the desktop,
// the command line) tells the same words: `message`.
//
// A default one is a failure with nothing to say: nothing reports success it did not reach.
struct Outcome
{
    enum class Problem : quint8
    {
        None,
        // Another program held what was needed for longer than the wait.
        Busy,
        // A file that was there could not be used (unreadable, too large, damaged).
        FileUnusable,
        // Nothing to act on, or not allowed now (a stop with nothing playing, a practice not
        // found).
        Refused,
        // No running program answered.
        NoProgram,
        Failed,
    };

    Problem problem = Problem::Failed;
    // What to tell, in the program's language; empty when there is nothing to say. A done
    // outcome may carry words too (a kept meditation merged meanwhile).
    QString message;
    // The details the words were made from, where there are any: the file concerned, and what
    // the system or a parser said of it.
    QString file;
    QString systemError;
    // Not done yet, but kept to be done later: a meditation or a note kept beside a busy
    // journal.
    bool kept = false;

    bool ok() const { return problem == Problem::None; }

    static Outcome Done(QString message = QString())
    {
        Outcome outcome;
        outcome.problem = Problem::None;
        outcome.message = std::move(message);
        return outcome;
    }
    static Outcome Failure(Problem problem, QString message, QString file = QString(),
                           QString systemError = QString())
    {
        Outcome outcome;
        outcome.problem = problem;
        outcome.message = std::move(message);
        outcome.file = std::move(file);
        outcome.systemError = std::move(systemError);
        return outcome;
    }
};
