#pragma once

#include "playlists/Mp3FilesList.h"
#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"
#include "settings/Practices.h"
#include "settings/ViewOptions.h"
#include "shell/ProgramFolders.h"
#include "voices/InstructorVoices.h"
#include "voices/PhraseCaptions.h"

#include <QStringList>
#include <memory>

class AudioLibrary;
class JournalRecorder;
class KeptMergeAtStartUp;
class PracticeJournal;

// The program's parts that are not windows, made once at start-up: its folders, the options
// and the newer choices, the saved practices, the instructors' voices, both playlist
// collections, the practice journal and the audio layer.
class AppServices
{
public:
    AppServices(const ProgramFolders &folders, std::unique_ptr<AudioLibrary> audio);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    // Reads every file in its order and opens the sound device; returns what the user must
    // be told, in that order. A file that is missing gives its defaults silently.
    QStringList LoadAtStartUp();
    // Whether options.bin was read (a first start shows the newcomer's choices instead).
    bool OptionsFromFile() const { return m_optionsFromFile; }
    // Whether there was no practices file, so the ready practices are offered instead.
    bool ReadyPracticesOffered() const { return m_readyPracticesOffered; }
    // A newcomer: the ready practices are offered and no meditation was ever recorded.
    bool FirstMeditationAhead() const;

    const ProgramFolders &Folders() const { return m_folders; }
    QString OptionsFile() const { return m_folders.OptionsFile(); }
    QString ExtraOptionsFile() const
    {
        return m_folders.optionsDir + QStringLiteral("extraoptions.bin");
    }
    QString ViewOptionsFile() const { return m_folders.optionsDir + QStringLiteral("view.bin"); }
    QString PracticesFile() const { return m_folders.optionsDir + QStringLiteral("practices.bin"); }
    QString BellPlanFile() const { return m_folders.optionsDir + QStringLiteral("bells.bin"); }
    QString OptionsDir() const { return m_folders.optionsDir; }
    QString MusicListsFile() const { return m_folders.MusicListsFile(); }
    QString BackSoundsListFile() const { return m_folders.BackSoundsListFile(); }

    TOptionsData options;
    TExtraOptions extraOptions;
    // How a playing meditation is shown.
    TViewOptions viewOptions;
    // Saved only when the user changes them; without a file, the ready practices.
    TPracticeList practices;
    TBellPlan bellPlan;
    // Every bell sound of the libraries, full paths sorted by file name.
    QStringList bellSounds;
    TInstructorVoiceSets voices;
    // The words of the phrases, from the voice folders' captions.tsv.
    TPhraseCaptions captions;
    TMp3FilesList musicLists;
    TMp3FilesList backSoundsLists;
    PracticeJournal &Journal() { return *m_journal; }
    // Records the meditations off the window's thread.
    JournalRecorder &Recorder() { return *m_recorder; }
    AudioLibrary &Audio() { return *m_audio; }

private:
    void LoadCollections(QStringList &messages);

    ProgramFolders m_folders;
    std::unique_ptr<AudioLibrary> m_audio;
    std::unique_ptr<PracticeJournal> m_journal;
    // After the journal, so that it is waited for before the journal goes.
    std::unique_ptr<KeptMergeAtStartUp> m_keptMerge;
    std::unique_ptr<JournalRecorder> m_recorder;
    bool m_optionsFromFile = false;
    bool m_readyPracticesOffered = false;
};
