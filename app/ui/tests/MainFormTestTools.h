#pragma once

#include "app/ProgramWindows.h"
#include "player/tests/NoSoundAudio.h"

#include <QStringList>
#include <memory>

// A main window over `programDir` whose message boxes and error reports land in the lists.
// Questions land in `questions` and get `*answer` (QMessageBox::Yes, No or Cancel).
inline std::unique_ptr<TProgramWindows>
MakeQuietMainForm(const QString &programDir, QStringList *messages, QStringList *errors,
                  QStringList *questions = nullptr, const int *answer = nullptr)
{
    TProgramEnvironment env;
    env.programDir = programDir;
    env.audio = std::make_unique<NoSoundAudio>();
    // Never the real logind.
    env.systemBus = QDBusConnection(QStringLiteral("nowhere"));
    env.hooks.showMessage = [messages](const QString &text) { *messages << text; };
    env.hooks.reportError = [errors](const QString &text) { *errors << text; };
    env.hooks.runShutdown = [] {};
    env.hooks.askYesNoCancel = [questions, answer](const QString &question,
                                                   const std::function<void(int)> &answered) {
        if (questions)
            *questions << question;
        answered(answer ? *answer : 0x00400000); // QMessageBox::Cancel
    };
    return std::make_unique<TProgramWindows>(std::move(env));
}
