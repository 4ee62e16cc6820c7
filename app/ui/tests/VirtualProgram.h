#pragma once

#include "app/ProgramWindows.h"
#include "player/tests/FakeAudio.h"
#include "player/tests/VirtualHost.h"
#include "settings/OptionsData.h"
#include "voices/Techniques.h"

#include <QDBusConnection>
#include <QMessageBox>
#include <QStringList>

#include <memory>

// The whole program kept in `programDir`, on the virtual `clock` with the scripted audio, each
// recording `recordingMs` long. It powers nothing off, answers "Нет" to a question and collects
// the errors it reports in `errors`; `host` is set to the host the test drives the clock with.
inline std::unique_ptr<TProgramWindows> StartVirtualProgram(const QString &programDir,
                                                            quint64 &clock, quint64 recordingMs,
                                                            QStringList &errors, VirtualHost *&host)
{
    auto audio = std::make_unique<FakeAudio>(clock);
    audio->SetDefaultDuration(recordingMs);
    auto virtualHost = std::make_unique<VirtualHost>(clock, *audio);
    host = virtualHost.get();
    TProgramEnvironment env;
    env.programDir = programDir;
    env.audio = std::move(audio);
    env.clock = std::move(virtualHost);
    env.systemBus = QDBusConnection(QStringLiteral("nowhere"));
    env.hooks.showMessage = [](const QString &) {};
    env.hooks.reportError = [&errors](const QString &text) { errors << text; };
    env.hooks.runShutdown = [] {};
    env.hooks.askYesNoCancel = [](const QString &, const std::function<void(int)> &answered) {
        answered(int(QMessageBox::No));
    };
    return std::make_unique<TProgramWindows>(std::move(env));
}

// A two-minute "Просто тишина" without the introduction, at full volume, that powers nothing
// off: the options the window tests start from.
inline TOptionsData TwoMinutesOfSilence()
{
    TOptionsData options;
    options.FMedTechnique = TMedTech::mtSilence;
    options.FMedLenMin = 2;
    options.FDoNotPlayIntro = true;
    options.FVolume = 1.0;
    options.FSwitchOffComputerAfterMeditation = false;
    return options;
}
