#include "app/AppServices.h"

#include "journal/JournalRecorder.h"
#include "journal/KeptMergeAtStartUp.h"
#include "journal/PracticeJournal.h"
#include "player/AudioLibrary.h"
#include "playlists/CollectionLoader.h"
#include "settings/OptionsLoader.h"
#include "settings/ReadyPractices.h"
#include "shell/ProgramLanguage.h"
#include "voices/VoiceLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The instructors' phrases sit this much below the music and the background.
constexpr double kVoiceCoef = 0.4;

void AddMessage(QStringList &messages, const QString &text)
{
    if (!text.isEmpty())
        messages << text;
}

} // namespace

AppServices::AppServices(const ProgramFolders &folders, std::unique_ptr<AudioLibrary> audio)
    : m_folders(folders), m_audio(std::move(audio))
{
}

// The session releases the audio layer as it closes.
AppServices::~AppServices() = default;

QStringList AppServices::LoadAtStartUp()
{
    QStringList messages;
    const TOptionsLoadResult loaded = LoadOptionsAtStartUp(options, OptionsFile());
    m_optionsFromFile = loaded.fromFile;
    AddMessage(messages, loaded.message);
    AddMessage(messages, LoadExtraOptionsAtStartUp(extraOptions, ExtraOptionsFile()).message);
    AddMessage(messages, LoadViewOptionsAtStartUp(viewOptions, ViewOptionsFile()).message);
    // The ready practices are only offered: the file is written when the user changes the list,
    // so a start that changes nothing writes nothing.
    AddMessage(
        messages,
        LoadPracticesOrReadyOnes(practices, PracticesFile(), m_readyPracticesOffered).message);
    AddMessage(messages, LoadBellPlanAtStartUp(bellPlan, BellPlanFile()).message);
    // The instructors speak the program's language where its library has the phrase.
    const TVoiceLibraryReport voiceReport =
        LoadVoiceLibrary(m_folders.libraryDirs, voices, VoiceLanguageRoot(ProgramLocale()));
    AddMessage(messages, VoiceLibraryProblemsText(voiceReport));
    AddMessage(messages, VoiceLanguageFallbackText(voiceReport));
    TCaptionsReport captionsReport;
    captions = LoadPhraseCaptions(voices, captionsReport);
    AddMessage(messages, CaptionsProblemsText(captionsReport));
    bellSounds = FindBellSounds(m_folders.libraryDirs);
    for (TInstructorVoices &instructor : voices)
        instructor.VoiceCoef = kVoiceCoef;
    LoadCollections(messages);
    m_journal = std::make_unique<PracticeJournal>(m_folders.dataDir);
    m_keptMerge = std::make_unique<KeptMergeAtStartUp>(m_folders.dataDir);
    m_recorder = std::make_unique<JournalRecorder>(m_folders.dataDir);
    if (!m_audio->Init())
        messages << QCoreApplication::translate(
            "AppServices", "Не получается инициализировать звуковую библиотеку!");
    return messages;
}

bool AppServices::FirstMeditationAhead() const
{
    return m_readyPracticesOffered && m_journal && !QFileInfo::exists(m_journal->Path());
}

void AppServices::LoadCollections(QStringList &messages)
{
    // The default playlists play the library that came with the program.
    const QString programDir = m_folders.InstalledLibraryDir();
    AddMessage(messages,
               LoadCollectionOrDefaults(musicLists, MusicListsFile(), [&](TMp3FilesList &list) {
                   list.SetBasicMusic(programDir);
               }).message);
    AddMessage(
        messages,
        LoadCollectionOrDefaults(backSoundsLists, BackSoundsListFile(), [&](TMp3FilesList &list) {
            list.SetBasicBackSounds(programDir);
        }).message);
}
