#pragma once

// A meditation session without any window, on a virtual clock with a scripted audio fake and
// the journal in a folder of its own. By default a two-minute silent meditation: introduction
// 2 s, closing 2 s, no music, no background; `prepare` changes the choices before the session
// is made.
#include "app/MeditationSession.h"
#include "journal/PracticeJournal.h"
#include "player/tests/FakeAudio.h"
#include "player/tests/PlayerRig.h"
#include "player/tests/VirtualHost.h"
#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "shell/Helpers.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SessionRig
{
    struct Setting
    {
        std::function<void(SessionRig &)> prepare;
        std::optional<QDBusConnection> systemBus;
        std::optional<QDBusConnection> sessionBus;
        // The journal in a temporary folder unless given one.
        QString journalFolder;
        // Where a held do-not-disturb setting is noted; empty: never held.
        QString quietMarkerFile;
    };

    quint64 clock = 0;
    FakeAudio audio{clock};
    VirtualHost *host = nullptr; // owned by the session, as its clock
    TOptionsData options;
    TInstructorVoiceSets voices;
    TMp3FilesList music;
    TMp3FilesList backs;
    TBellPlan bellPlan;
    QStringList bellSounds{QStringLiteral("/bells/Чаша.mp3")};
    QTemporaryDir journalDir;
    PracticeJournal journal;
    TExtraOptions extraOptions;
    TPhraseCaptions captions;
    std::unique_ptr<MeditationSession> session;

    explicit SessionRig(const Setting &setting = {})
        : journal(setting.journalFolder.isEmpty() ? journalDir.path() + QLatin1Char('/')
                                                  : setting.journalFolder)
    {
        voices[0].FMedBegsQuickList = NumberedFiles(QStringLiteral("i0/quick"), 1);
        voices[0].FMedEndsList = NumberedFiles(QStringLiteral("i0/end"), 1);
        audio.SetDefaultDuration(2000);
        options.FMedTechnique = TMedTech::mtSilence;
        options.FMedLenMin = 2;
        options.FDoNotPlayIntro = true;
        options.FPlayMusic = false;
        options.FPlaySound = false;
        options.FSwitchOffComputerAfterMeditation = false;
        if (setting.prepare)
            setting.prepare(*this);
        auto virtualHost = std::make_unique<VirtualHost>(clock, audio);
        host = virtualHost.get();
        MeditationSessionParts parts{
            .options = options,
            .voices = voices,
            .musicLists = music,
            .backSoundsLists = backs,
            .journal = journal,
            .audio = audio,
            .systemBus =
                setting.systemBus ? *setting.systemBus : QDBusConnection(QStringLiteral("nowhere")),
            .commands = {},
            .sessionBus = setting.sessionBus,
            .clock = std::move(virtualHost),
            .bellPlan = &bellPlan,
            .bellSounds = &bellSounds,
            .extraOptions = &extraOptions,
            .quietMarkerFile = setting.quietMarkerFile,
            .captions = &captions,
        };
        session = std::make_unique<MeditationSession>(std::move(parts));
        SeedRandom(7);
    }

    int Recorded()
    {
        std::vector<JournalEntry> entries;
        journal.Load(entries);
        return int(entries.size());
    }
};
