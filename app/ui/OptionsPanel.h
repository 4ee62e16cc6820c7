#pragma once

#include "playlists/Mp3FilesList.h"
#include "settings/OptionsData.h"
#include "voices/InstructorVoices.h"

#include <QWidget>

class BellsPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QGroupBox;
class QSlider;
class QSpinBox;
class QToolButton;

// The controls of every option of a meditation, and the way they map to the options, in
// three groups: the practice (technique, voice, length, intervals), the sound around it
// (preparation, music, background, volume), and the beginning and the end (introduction,
// power-off, notification).
class TOptionsPanel : public QWidget
{
    Q_OBJECT

public:
    TOptionsPanel(TOptionsData &options, const TInstructorVoiceSets &voices,
                  const TMp3FilesList &musicLists, const TMp3FilesList &backSoundsLists,
                  QWidget *parent = nullptr);

    // The options as the controls show them. Throws ConversionError when an edit holds no
    // integer.
    TOptionsData Shown() const;
    // Controls -> options. Throws ConversionError when an edit holds no integer, and the
    // options keep what they held.
    void UpdateOptions();
    // Options -> controls.
    void UpdateComponents();
    // Without an options file: what a newcomer should meet.
    void ShowFirstStartChoices();
    // The lists filled from the voices and the playlists, once these are loaded.
    void FillLists();
    void WatchCompsEnabled();
    void ShowAvailTechnicks();
    TMedTech CurTech() const;
    void updateMusicFilesListCombo();
    void updateBackSoundsFilesListCombo();
    void UpdateNidrasFilesCombo();
    // After the music playlists were edited or rebuilt.
    void AfterMusicListsChanged();
    // After the background playlists were edited.
    void AfterBackSoundsListsChanged();
    // The voice's and the background's own volumes, 0 to 1, beside the whole volume.
    void ShowPartVolumes(double voice, double background);
    double VoiceVolume() const;
    double BackVolume() const;
    // The practice's bells under the practice's options. They may set the length: the field
    // then shows it and takes no input.
    void AddBelowPractice(BellsPanel *bells);
    // The practice and the sound one above the other, for a screen too narrow for both side
    // by side.
    void SetOneColumn(bool oneColumn);
    // The controls in the order Tab visits them.
    QList<QWidget *> KeyboardOrder() const;

    // Handlers, callable directly (tests) and wired to the controls.
    void MedInstructorComboClick();
    void MedTechinkComboClick();
    void MusFileComboChange();
    void MusicFileButtonClick();
    void MusicFileItemClick(int tag);

    // Controls, named as the program's code refers to them.
    QComboBox *MedTechinkCombo = nullptr;
    QComboBox *MedInstructorCombo = nullptr;
    QToolButton *HelpButton = nullptr;
    QLineEdit *MedLenEdit = nullptr;
    QSlider *MedLenScroll = nullptr;
    QSlider *VolumeScroll = nullptr;
    // The volume in per cent, beside its slider.
    QLabel *VolumeValueLabel = nullptr;
    QSlider *VoiceVolumeSlider = nullptr;
    QSlider *BackVolumeSlider = nullptr;
    QWidget *AnyRemindersPanel = nullptr;
    QWidget *RemindTech1IntPanel = nullptr;
    QWidget *RemindConcPanel = nullptr;
    QWidget *RemindTech2IntPanel = nullptr;
    QWidget *RemindTech5IntPanel = nullptr;
    QLineEdit *RemindIntervalTech1Edit = nullptr;
    QSlider *RemindIntervalTech1Scroll = nullptr;
    QLineEdit *ConcIntDurEdit = nullptr;
    QSlider *ConcIntDurScroll = nullptr;
    QLineEdit *RemindIntervalTech2Edit = nullptr;
    QSlider *RemindIntervalTech2Scroll = nullptr;
    QLineEdit *RemindIntervalTech5Edit = nullptr;
    QSlider *RemindIntervalTech5Scroll = nullptr;
    QCheckBox *PlayNidraCheck = nullptr;
    QComboBox *NidraTypeCombo = nullptr;
    QCheckBox *PlayMusicCheck = nullptr;
    QComboBox *PlayMusicBeforeCombo = nullptr;
    QLabel *MusFileLabel = nullptr;
    QComboBox *MusFileCombo = nullptr;
    QToolButton *MusicFileButton = nullptr;
    QMenu *MusFilePopup = nullptr;
    QPushButton *AlterMusFilesListButton = nullptr;
    QToolButton *AutoUpdateMusListsButton = nullptr;
    QCheckBox *NoPlayIntroductionToMed = nullptr;
    QCheckBox *PlaySoundCheck = nullptr;
    QCheckBox *SwitchOffCompCheck = nullptr;
    QCheckBox *NotifyCheck = nullptr;
    // "Фон после медитации", minutes (0: none), and "Не беспокоить во время медитации".
    QSpinBox *BackAfterSpin = nullptr;
    QCheckBox *DoNotDisturbCheck = nullptr;
    // The words of each phrase in the view of a playing meditation.
    QCheckBox *ShowPhraseTextCheck = nullptr;
    QLabel *BackSoundsFileLabel = nullptr;
    QComboBox *SoundFileCombo = nullptr;
    QPushButton *AlterBackSoundsFilesListButton = nullptr;

signals:
    // The user moved the volume (not the options being shown).
    void volumeMoved();
    // An option that a running meditation reads was changed by the user.
    void optionsEdited();
    // A handler failed; the text is for the default error report.
    void errorRaised(const QString &text);

private:
    QGroupBox *BuildPracticeGroup();
    QWidget *BuildRemindersPanel(QWidget *parent);
    QGroupBox *BuildSoundGroup();
    QGroupBox *BuildAfterGroup();
    void KeepListsNarrow();
    void NameControls();
    void LimitNumberFields();
    void ConnectHandlers();
    void Guarded(const std::function<void()> &handler);
    void ShowMusicFileButton();
    void UpdateMedLenEdit();
    void ShowLengthOfBells();
    // The length the meditation takes: the bells' when they set it, else the field's.
    qint32 LengthShown() const;
    void UpdateRemIntEdit();
    void UpdateMedLenScroll();
    void UpdateRemIntScroll();

    TOptionsData &FOptions;
    const TInstructorVoiceSets &FInstuctorVoices;
    const TMp3FilesList &FMusicLists;
    const TMp3FilesList &FBackSoundsLists;
    QSlider *AddPartVolumeRow(class QVBoxLayout *column, const QString &caption, QWidget *group);
    bool m_showingOptions = false;
    class QVBoxLayout *m_practiceColumn = nullptr;
    class QBoxLayout *m_columns = nullptr;
    BellsPanel *m_bells = nullptr;
};
