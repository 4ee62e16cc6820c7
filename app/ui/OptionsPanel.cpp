/*
 * Builds the options panel from three groups (the practice, the sound, and what comes before and
 * after) and moves values both ways between its controls and the TOptionsData it holds by
 * reference. Shown reads every control into a copy of those options and UpdateOptions stores it;
 * UpdateComponents sets the controls from them, and the lists must already be filled, since
 * selectOrFirst falls back to the first entry. Some handlers write straight into the options
 * (instructor, one-file choice, length from the bells). m_showingOptions is raised while the code
 * itself sets sliders, so volumeMoved reports only the user's moves. Handlers wired through
 * Guarded turn a NesvaraError into errorRaised.
 */
#include "app/ui/OptionsPanel.h"

#include "app/ui/BellsPanel.h"

#include "playlists/PlaylistNames.h"
#include "settings/ExtraOptions.h"
#include "settings/LibraryNames.h"
#include "shell/Errors.h"
#include "voices/Techniques.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// How far rows that belong to a check box stand in from it.
constexpr int kIndentPixels = 20;
// The volume, in percent, that ShowFirstStartChoices sets.
constexpr int kFirstStartVolume = 50;
// Least width of every list, in characters, set by KeepListsNarrow.
constexpr int kListMinimumCharacters = 12;
// Upper limit of the length field, above the slider's 60.
constexpr int kLongestMeditationMin = 999;

// A free function has no tr(), so the panel's translation context is named; the text is entry 0 of
// the background list.
QString noSoundItem()
{
    return QCoreApplication::translate("TOptionsPanel", "(Без звука)");
}

QSlider *settingSlider(int minimum, int maximum, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    // Starts at its minimum; one step per arrow key, ten per page key.
    slider->setValue(minimum);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setMinimumWidth(100);
    // Reached by Tab and moved by the arrow keys and the wheel.
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
}

QLineEdit *numberEdit(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    // Room for five digits in the edit's own font, whatever its size.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// One "label, number, slider" row. The label wraps when the column is narrow, so a long
// caption never widens the window.
QWidget *settingRow(const QString &caption, QLineEdit *edit, QSlider *slider, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, row);
    // The label's & mnemonic moves focus to the number field.
    label->setBuddy(edit);
    label->setWordWrap(true);
    // The label takes two parts of the spare width and the slider one.
    layout->addWidget(label, 2);
    // The accessible name drops the mnemonic marker: "&Средний интервал…" is read as "Средний
    // интервал…".
    const QString name = QString(caption).remove(QLatin1Char('&'));
    edit->setAccessibleName(name);
    slider->setAccessibleName(name);
    layout->addWidget(edit);
    layout->addWidget(slider, 1);
    return row;
}

// A row under a check box, indented as belonging to it: a list takes the width, buttons
// keep their own.
QHBoxLayout *indentedRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->addSpacing(kIndentPixels);
    bool anyList = false;
    for (QWidget *widget : widgets) {
        // A combo box stretches to fill the row; a row with none ends in a stretch, so its widgets
        // keep their size at the left.
        const bool list = qobject_cast<QComboBox *>(widget) != nullptr;
        row->addWidget(widget, list ? 1 : 0);
        anyList = anyList || list;
    }
    if (!anyList)
        row->addStretch(1);
    return row;
}

QString volumeText(int percent)
{
    return QStringLiteral("%1%").arg(percent);
}

// Reads an integer edit the way the options take it: the typed number, within the field's
// range (the edits accept digits only); anything else is a conversion error naming the field.
qint32 editNumber(const QLineEdit *edit)
{
    bool ok = false;
    // Empty or non-numeric text fails toInt, so it throws like a number out of range; the
    // validator lets such text stand while the user is typing.
    const qint32 value = edit->text().trimmed().toInt(&ok);
    const auto *range = qobject_cast<const QIntValidator *>(edit->validator());
    // E.g. a field limited to 1..999 holding "1000" throws the message with the range; a field
    // without a validator gets the plain one.
    if (!ok || (range && (value < range->bottom() || value > range->top()))) {
        if (!range)
            throw ConversionError(QCoreApplication::translate(
                                      "TOptionsPanel", "Поле «%1»: нужно целое число, а не «%2».")
                                      .arg(edit->accessibleName(), edit->text()));
        throw ConversionError(
            QCoreApplication::translate("TOptionsPanel",
                                        "Поле «%1»: нужно целое число от %2 до %3, а не «%4».")
                .arg(edit->accessibleName())
                .arg(range->bottom())
                .arg(range->top())
                .arg(edit->text()));
    }
    return value;
}

// Picks `index` when the list has it, else the first entry.
void selectOrFirst(QComboBox *combo, qint64 index)
{
    // A stored index that is negative or past the end, such as 5 in a list of 3, selects entry 0;
    // an empty list gets index 0, which leaves it with no selection.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : 0);
}

int volumePosition(double volume, int maximum)
{
    // NaN or infinity shows as 0.
    if (!std::isfinite(volume))
        return 0;
    // Clamped before the conversion so the result always fits an int; the slider bounds it to its
    // range on setValue. E.g. 0.734 gives 73, and 3.0 gives 101, which the slider turns into 100.
    const double scaled = std::clamp(volume * maximum, -1.0, maximum + 1.0);
    return static_cast<int>(std::nearbyint(scaled));
}

} // namespace

// FOptions refers to the caller's options, so UpdateOptions and the handlers that write to it
// change them in place.
TOptionsPanel::TOptionsPanel(TOptionsData &options, const TInstructorVoiceSets &voices,
                             const TMp3FilesList &musicLists, const TMp3FilesList &backSoundsLists,
                             QWidget *parent)
    : QWidget(parent), FOptions(options), FInstuctorVoices(voices), FMusicLists(musicLists),
      FBackSoundsLists(backSoundsLists)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The practice and the sound around it side by side, what comes before and after below.
    // The sound column is the taller one, so rows that a technique hides never change the
    // window's height.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_practiceColumn = new QVBoxLayout;
    // Stretch 1 inside its own column, so a bells panel added later by AddBelowPractice sits below
    // the group.
    m_practiceColumn->addWidget(BuildPracticeGroup(), 1);
    m_columns->addLayout(m_practiceColumn, 1);
    m_columns->addWidget(BuildSoundGroup(), 1);
    layout->addLayout(m_columns, 1);
    // The before-and-after group keeps its own height; the columns take the spare.
    layout->addWidget(BuildAfterGroup());
    // These run after every group is built: KeepListsNarrow finds the combo boxes that exist by
    // then, and LimitNumberFields reads the sliders' ranges.
    KeepListsNarrow();
    NameControls();
    LimitNumberFields();
    ConnectHandlers();
}

void TOptionsPanel::FillLists()
{
    // Setting the sliders from the fields fires their valueChanged, which writes the fields back
    // from the sliders; UpdateRemIntEdit rewrites all four reminder fields, so the two millisecond
    // fields, whose sliders still stand at 1, then read 100.
    PlayMusicBeforeCombo->setCurrentIndex(0);
    UpdateMedLenScroll();
    UpdateRemIntScroll();
    MedInstructorCombo->clear();
    // The instructor list always has kInstructorCount entries; Shown and MedInstructorComboClick
    // take index 1 as 1 and anything else as 0.
    for (TMedInstructor i = 0; i < kInstructorCount; ++i)
        MedInstructorCombo->addItem(MedInstructorName(i));
    MedInstructorCombo->setCurrentIndex(0);
    // Techniques depend on FOptions.FMedInstructor, as do the preparation lists filled after it.
    ShowAvailTechnicks();
    WatchCompsEnabled();
    UpdateNidrasFilesCombo();
    updateMusicFilesListCombo();
    updateBackSoundsFilesListCombo();
}

// Tab follows the reading order: the practice, the sound, the beginning and the end. Hidden
// reminder rows are skipped by Qt.
QList<QWidget *> TOptionsPanel::KeyboardOrder() const
{
    return {MedTechinkCombo,
            MedInstructorCombo,
            HelpButton,
            MedLenEdit,
            MedLenScroll,
            RemindIntervalTech1Edit,
            RemindIntervalTech1Scroll,
            RemindIntervalTech2Edit,
            RemindIntervalTech2Scroll,
            RemindIntervalTech5Edit,
            RemindIntervalTech5Scroll,
            ConcIntDurEdit,
            ConcIntDurScroll,
            PlayNidraCheck,
            NidraTypeCombo,
            PlayMusicCheck,
            PlayMusicBeforeCombo,
            MusFileCombo,
            MusicFileButton,
            AlterMusFilesListButton,
            AutoUpdateMusListsButton,
            PlaySoundCheck,
            SoundFileCombo,
            AlterBackSoundsFilesListButton,
            VolumeScroll,
            VoiceVolumeSlider,
            BackVolumeSlider,
            NoPlayIntroductionToMed,
            SwitchOffCompCheck,
            NotifyCheck,
            BackAfterSpin,
            DoNotDisturbCheck,
            ShowPhraseTextCheck};
}

void TOptionsPanel::Guarded(const std::function<void()> &handler)
{
    // Only NesvaraError is caught; any other exception leaves the handler.
    try {
        handler();
    } catch (const NesvaraError &error) {
        emit errorRaised(error.text());
    }
}

void TOptionsPanel::ConnectHandlers()
{
    // Wraps a member handler in Guarded, so an error it throws becomes errorRaised instead of
    // leaving the slot.
    const auto on = [this](auto *sender, auto signal, void (TOptionsPanel::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    // activated and clicked come only from the user, never from setCurrentIndex or setChecked, so
    // UpdateComponents runs none of these handlers.
    on(MedTechinkCombo, &QComboBox::activated, &TOptionsPanel::MedTechinkComboClick);
    on(MedInstructorCombo, &QComboBox::activated, &TOptionsPanel::MedInstructorComboClick);
    on(MusFileCombo, &QComboBox::activated, &TOptionsPanel::MusFileComboChange);
    // Slider to field only; a field reaches its slider only through UpdateMedLenScroll or
    // UpdateRemIntScroll.
    connect(MedLenScroll, &QSlider::valueChanged, this, [this] { UpdateMedLenEdit(); });
    // Moving any of the four reminder sliders rewrites all four fields.
    for (QSlider *slider : {RemindIntervalTech1Scroll, RemindIntervalTech2Scroll, ConcIntDurScroll,
                            RemindIntervalTech5Scroll})
        connect(slider, &QSlider::valueChanged, this, [this] { UpdateRemIntEdit(); });
    // Only the user's moves refresh the options, not the slider being set from them.
    connect(VolumeScroll, &QSlider::valueChanged, this, [this](int value) {
        VolumeValueLabel->setText(volumeText(value));
        if (!m_showingOptions)
            emit volumeMoved();
    });
    for (QCheckBox *check : {PlayMusicCheck, PlaySoundCheck, PlayNidraCheck,
                             NoPlayIntroductionToMed, SwitchOffCompCheck})
        on(check, &QCheckBox::clicked, &TOptionsPanel::WatchCompsEnabled);
    on(MusicFileButton, &QToolButton::clicked, &TOptionsPanel::MusicFileButtonClick);
    // The instructor and the one-file choice are read by a running meditation at once.
    for (QComboBox *combo : {MedInstructorCombo, MusFileCombo})
        connect(combo, &QComboBox::activated, this, &TOptionsPanel::optionsEdited);
    for (QWidget *picture :
         {static_cast<QWidget *>(HelpButton), static_cast<QWidget *>(MusicFileButton),
          static_cast<QWidget *>(AutoUpdateMusListsButton)})
        picture->setFocusPolicy(Qt::StrongFocus);
}

// What a screen reader reads for the controls that have no label of their own; labelled
// fields take their label's text.
void TOptionsPanel::NameControls()
{
    HelpButton->setAccessibleName(tr("Справка"));
    MedLenEdit->setAccessibleName(tr("Продолжительность медитации, мин."));
    MedLenScroll->setAccessibleName(tr("Продолжительность медитации, мин."));
    VolumeScroll->setAccessibleName(tr("Общая громкость"));
    // Lists without a label: on Linux a list's name is its current entry, so the screen
    // reader hears what it is from the description.
    for (const auto &[combo, name] : {std::pair{NidraTypeCombo, tr("Подготовка к медитации")},
                                      std::pair{PlayMusicBeforeCombo, tr("Когда играет музыка")}}) {
        combo->setAccessibleName(name);
        combo->setAccessibleDescription(name);
    }
    MusicFileButton->setAccessibleName(tr("Один файл плейлиста"));
    AutoUpdateMusListsButton->setAccessibleName(tr("Автообновление списка плейлистов музыки"));
}

void TOptionsPanel::AddBelowPractice(BellsPanel *bells)
{
    // The bells panel goes under the practice group, in the column whose height it shares.
    m_practiceColumn->addWidget(bells);
    m_bells = bells;
    connect(bells, &BellsPanel::lengthRuleChanged, this, &TOptionsPanel::ShowLengthOfBells);
    // Applied once now, and again whenever the bells' length rule changes.
    ShowLengthOfBells();
}

// A practice without a set end has no length, and a chain of parts lasts as long as its
// parts together: either way the field is not the user's to edit.
void TOptionsPanel::ShowLengthOfBells()
{
    // With no bells panel both are false and the length field stays the user's.
    const bool unended = m_bells != nullptr && m_bells->Unended();
    const bool byParts = m_bells != nullptr && m_bells->PartsChosen();
    MedLenEdit->setEnabled(!unended && !byParts);
    MedLenScroll->setEnabled(!unended && !byParts);
    // Only a chain of parts with a set end gives a sum; when PartsLengthMin has none, only the
    // enabling above changes.
    const std::optional<qint32> parts =
        unended || !byParts ? std::nullopt : m_bells->PartsLengthMin();
    if (!parts)
        return;
    const QScopedValueRollback showing(m_showingOptions, true);
    // The slider's valueChanged writes its own, capped value into the field, so the field is
    // written after it: parts summing to 75 min leave the slider at 60 and the field and options
    // at 75.
    MedLenScroll->setValue(*parts);
    // The slider stops at its end; the field shows the whole sum.
    MedLenEdit->setText(QString::number(*parts));
    FOptions.FMedLenMin = *parts;
}

qint32 TOptionsPanel::LengthShown() const
{
    // The bells' sum, when there is one, wins over the field; otherwise the field is parsed and
    // may throw, even while disabled.
    if (m_bells != nullptr && !m_bells->Unended())
        if (const std::optional<qint32> parts = m_bells->PartsLengthMin())
            return *parts;
    return editNumber(MedLenEdit);
}

QGroupBox *TOptionsPanel::BuildPracticeGroup()
{
    auto *group = new QGroupBox(tr("Практика"), this);
    auto *column = new QVBoxLayout(group);
    auto *grid = new QGridLayout;
    MedTechinkCombo = new QComboBox(group);
    MedInstructorCombo = new QComboBox(group);
    auto *label1 = new QLabel(tr("&Техника медитации:"), group);
    auto *label2 = new QLabel(tr("&Голос инструктора:"), group);
    label1->setBuddy(MedTechinkCombo);
    label2->setBuddy(MedInstructorCombo);
    HelpButton = new QToolButton(group);
    HelpButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    HelpButton->setAutoRaise(true);
    HelpButton->setToolTip(tr("Справка (F1)"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(MedTechinkCombo, 0, 1);
    grid->addWidget(HelpButton, 0, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(MedInstructorCombo, 1, 1);
    // Column 1, the lists, takes the width; the help button sits only beside the technique.
    grid->setColumnStretch(1, 1);
    MedInstructorCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    MedTechinkCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addLayout(grid);

    // "12" is carried to the slider by FillLists.
    MedLenEdit = numberEdit(QStringLiteral("12"), group);
    MedLenScroll = settingSlider(1, 60, group);
    column->addWidget(
        settingRow(tr("&Продолжительность медитации, мин."), MedLenEdit, MedLenScroll, group));
    column->addWidget(BuildRemindersPanel(group));
    // The rows a technique hides leave room at the foot of the group, never between rows.
    column->addStretch(1);
    return group;
}

QWidget *TOptionsPanel::BuildRemindersPanel(QWidget *parent)
{
    AnyRemindersPanel = new QWidget(parent);
    auto *rows = new QVBoxLayout(AnyRemindersPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    RemindIntervalTech1Edit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    // The two millisecond sliders below count hundreds of milliseconds: 1..600 stands for
    // 100..60000 ms and 1..400 for 100..40000 ms, the factor LimitNumberFields and
    // UpdateRemIntEdit apply.
    RemindIntervalTech1Scroll = settingSlider(1, 600, AnyRemindersPanel);
    ConcIntDurEdit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    ConcIntDurScroll = settingSlider(1, 120, AnyRemindersPanel);
    RemindIntervalTech2Edit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    RemindIntervalTech2Scroll = settingSlider(1, 600, AnyRemindersPanel);
    RemindIntervalTech5Edit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    RemindIntervalTech5Scroll = settingSlider(1, 400, AnyRemindersPanel);
    RemindTech1IntPanel =
        settingRow(tr("&Средний интервал между напоминаниями, сек."), RemindIntervalTech1Edit,
                   RemindIntervalTech1Scroll, AnyRemindersPanel);
    RemindConcPanel = settingRow(tr("Средняя &длина периода концентрации, сек."), ConcIntDurEdit,
                                 ConcIntDurScroll, AnyRemindersPanel);
    RemindTech2IntPanel =
        settingRow(tr("&Интервал между вдохом и выдохом, мсек"), RemindIntervalTech2Edit,
                   RemindIntervalTech2Scroll, AnyRemindersPanel);
    RemindTech5IntPanel = settingRow(tr("&Интервал между фразами, мсек"), RemindIntervalTech5Edit,
                                     RemindIntervalTech5Scroll, AnyRemindersPanel);
    // The visible rows stack from the top in this order.
    for (QWidget *row :
         {RemindTech1IntPanel, RemindTech2IntPanel, RemindTech5IntPanel, RemindConcPanel})
        rows->addWidget(row);
    return AnyRemindersPanel;
}

QGroupBox *TOptionsPanel::BuildSoundGroup()
{
    auto *group = new QGroupBox(tr("Звук"), this);
    auto *column = new QVBoxLayout(group);

    PlayNidraCheck = new QCheckBox(tr("Проигрывать подготов&ку к медитации"), group);
    NidraTypeCombo = new QComboBox(group);
    column->addWidget(PlayNidraCheck);
    column->addLayout(indentedRow({NidraTypeCombo}));

    PlayMusicCheck = new QCheckBox(tr("Проигрывать &музыкальный файл"), group);
    // Start values; UpdateComponents or ShowFirstStartChoices set the real ones.
    PlayMusicCheck->setChecked(true);
    PlayMusicBeforeCombo = new QComboBox(group);
    PlayMusicBeforeCombo->addItems(
        {tr("В самом начале"), tr("После подготовки к медитации"), tr("После медитации")});
    MusFileLabel = new QLabel(tr("Музыкальный &файл:"), group);
    MusFileCombo = new QComboBox(group);
    MusFileLabel->setBuddy(MusFileCombo);
    MusicFileButton = new QToolButton(group);
    // Replaced by ShowMusicFileButton with "-" or a file number.
    MusicFileButton->setText(QStringLiteral("1"));
    MusicFileButton->setCheckable(true);
    MusicFileButton->setAutoRaise(true);
    MusicFileButton->setToolTip(tr("Выбрать один файл плейлиста"));
    // Parented to the panel and refilled on every click of MusicFileButton.
    MusFilePopup = new QMenu(this);
    AlterMusFilesListButton = new QPushButton(tr("&Редактировать список муз. файлов"), group);
    AutoUpdateMusListsButton = new QToolButton(group);
    AutoUpdateMusListsButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    AutoUpdateMusListsButton->setAutoRaise(true);
    AutoUpdateMusListsButton->setToolTip(tr("Автообновление списка плейлистов музыки"));
    column->addWidget(PlayMusicCheck);
    column->addLayout(indentedRow({PlayMusicBeforeCombo}));
    column->addLayout(indentedRow({MusFileLabel, MusFileCombo, MusicFileButton}));
    column->addLayout(indentedRow({AlterMusFilesListButton, AutoUpdateMusListsButton}));

    PlaySoundCheck = new QCheckBox(tr("Проигрывать фоновый &звук во время медитации"), group);
    PlaySoundCheck->setChecked(true);
    BackSoundsFileLabel = new QLabel(tr("Зв&уковой файл:"), group);
    SoundFileCombo = new QComboBox(group);
    BackSoundsFileLabel->setBuddy(SoundFileCombo);
    AlterBackSoundsFilesListButton =
        new QPushButton(tr("Р&едактировать список звуковых файлов"), group);
    column->addWidget(PlaySoundCheck);
    column->addLayout(indentedRow({BackSoundsFileLabel, SoundFileCombo}));
    column->addLayout(indentedRow({AlterBackSoundsFilesListButton}));

    VolumeScroll = settingSlider(0, 100, group);
    auto *volumeLabel = new QLabel(tr("&Общая громкость:"), group);
    volumeLabel->setBuddy(VolumeScroll);
    VolumeValueLabel = new QLabel(group);
    // As wide as its widest value, so the slider never moves as the number changes.
    VolumeValueLabel->setText(volumeText(VolumeScroll->maximum()));
    VolumeValueLabel->setFixedWidth(VolumeValueLabel->sizeHint().width());
    VolumeValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VolumeValueLabel->setText(volumeText(VolumeScroll->value()));
    auto *volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volumeLabel);
    volumeRow->addWidget(VolumeScroll, 1);
    volumeRow->addWidget(VolumeValueLabel);
    column->addLayout(volumeRow);
    // Under the whole: the voice and the background apart, so that a quiet rain or a loud
    // voice is one move away.
    VoiceVolumeSlider = AddPartVolumeRow(column, tr("Громкость голоса:"), group);
    BackVolumeSlider = AddPartVolumeRow(column, tr("Громкость фона:"), group);
    column->addStretch(1);
    return group;
}

QSlider *TOptionsPanel::AddPartVolumeRow(QVBoxLayout *column, const QString &caption,
                                         QWidget *group)
{
    QSlider *slider = settingSlider(0, 100, group);
    auto *label = new QLabel(caption, group);
    label->setBuddy(slider);
    // The accessible name drops the colon: "Громкость голоса:" is read as "Громкость голоса".
    slider->setAccessibleName(QString(caption).remove(QLatin1Char(':')));
    auto *value = new QLabel(volumeText(slider->maximum()), group);
    value->setFixedWidth(value->sizeHint().width());
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(slider, &QSlider::valueChanged, this, [this, value](int percent) {
        value->setText(volumeText(percent));
        if (!m_showingOptions)
            emit volumeMoved();
    });
    // Set after the connect so the value label reads 100% from the start; the volumeMoved sent
    // here reaches nothing, as nothing outside is connected during construction.
    slider->setValue(slider->maximum());
    column->addLayout(indentedRow({label, slider, value}));
    return slider;
}

void TOptionsPanel::ShowPartVolumes(double voice, double background)
{
    const QScopedValueRollback showing(m_showingOptions, true);
    // Fractions are clamped to 0..1 and rounded to percent: 0.333 shows 33, 1.5 shows 100.
    VoiceVolumeSlider->setValue(int(std::lround(std::clamp(voice, 0.0, 1.0) * 100)));
    BackVolumeSlider->setValue(int(std::lround(std::clamp(background, 0.0, 1.0) * 100)));
}

double TOptionsPanel::VoiceVolume() const
{
    // The reverse of ShowPartVolumes: 33 reads as 0.33.
    return VoiceVolumeSlider->value() / 100.0;
}

double TOptionsPanel::BackVolume() const
{
    return BackVolumeSlider->value() / 100.0;
}

QGroupBox *TOptionsPanel::BuildAfterGroup()
{
    auto *group = new QGroupBox(tr("Вступление и окончание"), this);
    auto *grid = new QGridLayout(group);
    NoPlayIntroductionToMed = new QCheckBox(tr("Не проигрывать &вступление к медитации"), group);
    NoPlayIntroductionToMed->setChecked(true);
    SwitchOffCompCheck = new QCheckBox(tr("Вык&лючить компьютер после медитации"), group);
    SwitchOffCompCheck->setChecked(true);
    NotifyCheck = new QCheckBox(tr("Сообщить о конце медитации, если окно в фоне"), group);
    NotifyCheck->setChecked(true);
    ShowPhraseTextCheck = new QCheckBox(tr("Показывать текст фраз"), group);
    ShowPhraseTextCheck->setToolTip(
        tr("Пока идёт медитация, окно показывает слова фразы, которая звучит"));
    ShowPhraseTextCheck->setChecked(true);
    grid->addWidget(NoPlayIntroductionToMed, 0, 0);
    grid->addWidget(SwitchOffCompCheck, 0, 1);
    grid->addWidget(NotifyCheck, 1, 0, 1, 2);
    BackAfterSpin = new QSpinBox(group);
    // At 0 the spin box shows "нет" in place of "0 мин.".
    BackAfterSpin->setRange(0, TExtraOptions::kMaxBackAfterMin);
    BackAfterSpin->setSuffix(tr(" мин."));
    BackAfterSpin->setSpecialValueText(tr("нет"));
    BackAfterSpin->setAccessibleName(tr("Фон после медитации, минут"));
    BackAfterSpin->setToolTip(
        tr("Фоновый звук играет после медитации столько минут, понемногу затихая; потом, если "
           "отмечено, компьютер выключается"));
    auto *backAfterLabel = new QLabel(tr("&Фон после медитации:"), group);
    backAfterLabel->setBuddy(BackAfterSpin);
    auto *backAfterRow = new QHBoxLayout;
    backAfterRow->addWidget(backAfterLabel);
    backAfterRow->addWidget(BackAfterSpin);
    backAfterRow->addStretch(1);
    grid->addLayout(backAfterRow, 2, 0, 1, 2);
    DoNotDisturbCheck = new QCheckBox(tr("Не беспокоить во время медитации"), group);
    DoNotDisturbCheck->setToolTip(
        tr("Уведомления рабочего стола ждут конца медитации; потом всё как было"));
    // Shown copies neither this box, the phrase box nor the spin box into TOptionsData.
    grid->addWidget(DoNotDisturbCheck, 3, 0);
    grid->addWidget(ShowPhraseTextCheck, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

// A long playlist name must not widen the window past a small screen.
void TOptionsPanel::KeepListsNarrow()
{
    // findChildren searches the whole tree, so every list in all three groups is covered.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        // The size hint comes from the least content length, not from the longest entry.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kListMinimumCharacters);
    }
}

// The number fields take digits only, within what the meditation can use: the bar's range,
// and for the length more than the bar's 60 minutes, as before.
void TOptionsPanel::LimitNumberFields()
{
    const auto limit = [](QLineEdit *edit, int bottom, int top) {
        // Parented to the field, so it is deleted with it.
        edit->setValidator(new QIntValidator(bottom, top, edit));
    };
    limit(MedLenEdit, MedLenScroll->minimum(), kLongestMeditationMin);
    limit(RemindIntervalTech1Edit, RemindIntervalTech1Scroll->minimum(),
          RemindIntervalTech1Scroll->maximum());
    limit(ConcIntDurEdit, ConcIntDurScroll->minimum(), ConcIntDurScroll->maximum());
    // The sliders count hundreds of milliseconds, so the fields take 100..60000 and 100..40000.
    limit(RemindIntervalTech2Edit, RemindIntervalTech2Scroll->minimum() * 100,
          RemindIntervalTech2Scroll->maximum() * 100);
    limit(RemindIntervalTech5Edit, RemindIntervalTech5Scroll->minimum() * 100,
          RemindIntervalTech5Scroll->maximum() * 100);
}

TOptionsData TOptionsPanel::Shown() const
{
    // Starts from a copy, so fields without a control, such as the one-file choice, carry over; an
    // editNumber throw leaves FOptions as it was, since UpdateOptions assigns only a finished
    // result.
    TOptionsData shown = FOptions;
    shown.FMedInstructor = MedInstructorCombo->currentIndex() == 1 ? 1 : 0;
    shown.FMedTechnique =
        InstructorsInfo.GetTechForListIndex(shown.FMedInstructor, MedTechinkCombo->currentIndex());
    shown.FMedLenMin = LengthShown();
    shown.FRemIntTech1Sec = editNumber(RemindIntervalTech1Edit);
    shown.FRemIntTech3MSec = editNumber(RemindIntervalTech2Edit);
    shown.FRemIntTech6MSec = editNumber(RemindIntervalTech5Edit);
    shown.FConcIntSec = editNumber(ConcIntDurEdit);
    // Slider position over its maximum: 73 gives 0.73.
    shown.FVolume = double(VolumeScroll->value()) / VolumeScroll->maximum();
    shown.FPlayNidra = PlayNidraCheck->isChecked();
    shown.FNidraFileNum = NidraTypeCombo->currentIndex();
    shown.FPlayMusic = PlayMusicCheck->isChecked();
    shown.FMusicPosition = PlayMusicBeforeCombo->currentIndex();
    shown.FMusicFileNum = MusFileCombo->currentIndex();
    shown.FPlaySound = PlaySoundCheck->isChecked();
    shown.FBackSoundFileNum = SoundFileCombo->currentIndex();
    shown.FDoNotPlayIntro = NoPlayIntroductionToMed->isChecked();
    shown.FSwitchOffComputerAfterMeditation = SwitchOffCompCheck->isChecked();
    return shown;
}

void TOptionsPanel::UpdateOptions()
{
    FOptions = Shown();
}

void TOptionsPanel::UpdateComponents()
{
    const QScopedValueRollback showing(m_showingOptions, true);
    // The instructor first, since the technique's list index is looked up for it.
    MedInstructorCombo->setCurrentIndex(FOptions.FMedInstructor);
    MedTechinkCombo->setCurrentIndex(
        InstructorsInfo.GetListIndexForTech(FOptions.FMedInstructor, FOptions.FMedTechnique));

    MedLenScroll->setValue(FOptions.FMedLenMin);
    RemindIntervalTech1Scroll->setValue(FOptions.FRemIntTech1Sec);
    // Milliseconds to slider steps by integer division: 2550 ms puts the slider at 25.
    RemindIntervalTech2Scroll->setValue(FOptions.FRemIntTech3MSec / 100);
    RemindIntervalTech5Scroll->setValue(FOptions.FRemIntTech6MSec / 100);
    ConcIntDurScroll->setValue(FOptions.FConcIntSec);
    VolumeScroll->setValue(volumePosition(FOptions.FVolume, VolumeScroll->maximum()));

    PlayNidraCheck->setChecked(FOptions.FPlayNidra);
    // The lists must already be filled; an index they lack selects the first entry.
    selectOrFirst(NidraTypeCombo, FOptions.FNidraFileNum);
    PlayMusicCheck->setChecked(FOptions.FPlayMusic);
    PlayMusicBeforeCombo->setCurrentIndex(FOptions.FMusicPosition);
    selectOrFirst(MusFileCombo, FOptions.FMusicFileNum);
    PlaySoundCheck->setChecked(FOptions.FPlaySound);
    selectOrFirst(SoundFileCombo, FOptions.FBackSoundFileNum);
    ShowMusicFileButton();
    NoPlayIntroductionToMed->setChecked(FOptions.FDoNotPlayIntro);
    SwitchOffCompCheck->setChecked(FOptions.FSwitchOffComputerAfterMeditation);
    WatchCompsEnabled();
    // Last, so a bells sum overrides the length just set and the length controls end up enabled as
    // the bells require.
    ShowLengthOfBells();
}

void TOptionsPanel::ShowMusicFileButton()
{
    // -1 is the whole playlist; otherwise the zero-based file index shows one-based, 0 as "1" and
    // 4 as "5".
    const bool wholePlaylist = FOptions.FMusicSubFileNum == -1;
    MusicFileButton->setChecked(!wholePlaylist);
    MusicFileButton->setText(wholePlaylist
                                 ? QStringLiteral("-")
                                 : QString::number(qint64(FOptions.FMusicSubFileNum) + 1));
}

void TOptionsPanel::WatchCompsEnabled()
{
    using enum TMedTech;
    const TMedTech t = CurTech();
    // isHidden, not isVisible, reads back the choice just made even while the panel itself is not
    // yet on screen.
    RemindTech1IntPanel->setVisible(t == mtThoughtsReminds || t == mtBreathReminds ||
                                    t == mtConcIntervals);
    RemindTech2IntPanel->setVisible(t == mtEachBreathReminds);
    RemindTech5IntPanel->setVisible(t == mtBodyPartsEnum || t == mtRandomBodyPartsEnum);
    RemindConcPanel->setVisible(t == mtConcIntervals);
    // With no row in use the whole reminders panel goes, so no empty space is left in its place.
    AnyRemindersPanel->setVisible(!RemindTech1IntPanel->isHidden() ||
                                  !RemindTech2IntPanel->isHidden() ||
                                  !RemindTech5IntPanel->isHidden() || !RemindConcPanel->isHidden());

    const bool music = PlayMusicCheck->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(PlayMusicBeforeCombo), static_cast<QWidget *>(MusFileLabel),
          static_cast<QWidget *>(MusFileCombo), static_cast<QWidget *>(AlterMusFilesListButton)})
        control->setEnabled(music);
    const bool sound = PlaySoundCheck->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(BackSoundsFileLabel), static_cast<QWidget *>(SoundFileCombo),
          static_cast<QWidget *>(AlterBackSoundsFilesListButton)})
        control->setEnabled(sound);
    NidraTypeCombo->setEnabled(PlayNidraCheck->isChecked());
}

TMedTech TOptionsPanel::CurTech() const
{
    // Reads the instructor from FOptions, not from its list, which lets MedInstructorComboClick
    // learn the technique before storing the new instructor.
    return InstructorsInfo.GetTechForListIndex(FOptions.FMedInstructor,
                                               MedTechinkCombo->currentIndex());
}

void TOptionsPanel::ShowAvailTechnicks()
{
    MedTechinkCombo->clear();
    // Only techniques the instructor has are listed, so a list index is not the enum's value;
    // GetTechForListIndex and GetListIndexForTech convert between them.
    for (int j = 0; j < kTechCount; ++j) {
        const auto tech = static_cast<TMedTech>(j);
        if (InstructorsInfo.IsAvailable(FOptions.FMedInstructor, tech))
            MedTechinkCombo->addItem(MedTechName(tech));
    }
    // No technique is selected until a caller picks one.
    MedTechinkCombo->setCurrentIndex(-1);
}

void TOptionsPanel::updateMusicFilesListCombo()
{
    MusFileCombo->clear();
    // Entry i is playlist i, which MusicFileButtonClick relies on when it reads the files of the
    // selected entry.
    for (qint32 i = 0; i < FMusicLists.flistscount; ++i)
        MusFileCombo->addItem(ShownPlaylistName(FMusicLists.at(i).name));
    MusFileCombo->setCurrentIndex(0);
}

void TOptionsPanel::AfterBackSoundsListsChanged()
{
    updateBackSoundsFilesListCombo();
    // Refilling selects entry 0, so the stored choice is selected again afterwards.
    selectOrFirst(SoundFileCombo, FOptions.FBackSoundFileNum);
    WatchCompsEnabled();
}

void TOptionsPanel::updateBackSoundsFilesListCombo()
{
    SoundFileCombo->clear();
    // Entry 0 is the no-sound item, so playlist i is at index i + 1.
    SoundFileCombo->addItem(noSoundItem());
    for (qint32 i = 0; i < FBackSoundsLists.flistscount; ++i)
        SoundFileCombo->addItem(ShownPlaylistName(FBackSoundsLists.at(i).name));
    SoundFileCombo->setCurrentIndex(0);
}

void TOptionsPanel::UpdateNidrasFilesCombo()
{
    NidraTypeCombo->clear();
    // The preparation lists come from the current instructor's voice set.
    const TMp3FilesList &nidras = *FInstuctorVoices.at(FOptions.FMedInstructor).FNidrasLists;
    for (qint32 i = 0; i < nidras.flistscount; ++i)
        NidraTypeCombo->addItem(ShownPreparationName(nidras.at(i).name));
    NidraTypeCombo->setCurrentIndex(0);
}

void TOptionsPanel::UpdateMedLenEdit()
{
    MedLenEdit->setText(QString::number(MedLenScroll->value()));
}

void TOptionsPanel::UpdateRemIntEdit()
{
    RemindIntervalTech1Edit->setText(QString::number(RemindIntervalTech1Scroll->value()));
    ConcIntDurEdit->setText(QString::number(ConcIntDurScroll->value()));
    // Slider steps to milliseconds: 25 shows "2500".
    RemindIntervalTech2Edit->setText(QString::number(RemindIntervalTech2Scroll->value() * 100));
    RemindIntervalTech5Edit->setText(QString::number(RemindIntervalTech5Scroll->value() * 100));
}

void TOptionsPanel::UpdateMedLenScroll()
{
    // editNumber throws on a bad field; a valid number above 60 leaves the slider at its end.
    MedLenScroll->setValue(editNumber(MedLenEdit));
}

void TOptionsPanel::UpdateRemIntScroll()
{
    // The concentration bar too starts from the reminder interval.
    RemindIntervalTech1Scroll->setValue(editNumber(RemindIntervalTech1Edit));
    ConcIntDurScroll->setValue(editNumber(RemindIntervalTech1Edit));
}

void TOptionsPanel::MedInstructorComboClick()
{
    // Read under the old instructor before FOptions changes, so the same technique can be found in
    // the new list, or entry 0 when the new instructor lacks it.
    const TMedTech remembered = CurTech();
    FOptions.FMedInstructor = MedInstructorCombo->currentIndex() == 1 ? 1 : 0;
    ShowAvailTechnicks();
    const int index = InstructorsInfo.GetListIndexForTech(FOptions.FMedInstructor, remembered);
    MedTechinkCombo->setCurrentIndex(index < 0 ? 0 : index);
    UpdateNidrasFilesCombo();
    WatchCompsEnabled();
}

void TOptionsPanel::MedTechinkComboClick()
{
    WatchCompsEnabled();
}

void TOptionsPanel::MusFileComboChange()
{
    // Another playlist drops the one-file choice.
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
}

void TOptionsPanel::MusicFileButtonClick()
{
    // Checked while the menu is open.
    MusicFileButton->setChecked(true);
    MusFilePopup->clear();
    // The running meditation reads the one-file choice at once.
    connect(MusFilePopup, &QMenu::triggered, this, &TOptionsPanel::optionsEdited,
            Qt::UniqueConnection);
    const int k = MusFileCombo->currentIndex();
    // An empty list (index -1) or an index past the playlists gives an empty menu.
    if (k >= 0 && k < FMusicLists.flistscount) {
        const QStringList &files = FMusicLists.at(k).mp3files;
        for (int i = 0; i < files.size(); ++i) {
            QString caption = files.at(i);
            // '&' is doubled so a name such as "Rock & Roll" is shown as written and does not
            // become a mnemonic.
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The tag is the file's index within the selected playlist.
            MusFilePopup->addAction(caption, this, [this, i] { MusicFileItemClick(i); });
        }
    }
    // x() and y() are in the parent's coordinates, so the point is mapped from the parent: 5
    // pixels right of the button, level with its top.
    const QPoint local(MusicFileButton->x() + MusicFileButton->width() + 5, MusicFileButton->y());
    MusFilePopup->popup(MusicFileButton->parentWidget()->mapToGlobal(local));
}

void TOptionsPanel::MusicFileItemClick(int tag)
{
    FOptions.FMusicSubFileNum = tag;
    ShowMusicFileButton();
}

void TOptionsPanel::AfterMusicListsChanged()
{
    updateMusicFilesListCombo();
    // The stored playlist may be gone; selectOrFirst falls back to the first, and the one-file
    // choice is dropped since its index may no longer fit.
    selectOrFirst(MusFileCombo, FOptions.FMusicFileNum);
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
    WatchCompsEnabled();
}

// Without an options file the controls start from what a new user should meet, and show
// exactly what will play: an audible volume (an options file that stores 0 keeps 0), the
// technique "Просто тишина", the first background sound under the ticked box, and the
// whole music playlist. The computer stays on: a newcomer who starts and walks away must
// not come back to a machine that switched itself off (an options file that asks for the
// power-off keeps it).
void TOptionsPanel::ShowFirstStartChoices()
{
    const QScopedValueRollback showing(m_showingOptions, true);
    VolumeScroll->setValue(kFirstStartVolume);
    SwitchOffCompCheck->setChecked(false);
    MedTechinkCombo->setCurrentIndex(0);
    // More than one entry means at least one real sound beyond the no-sound item; entry 1 is the
    // first, else the box is cleared.
    if (SoundFileCombo->count() > 1)
        SoundFileCombo->setCurrentIndex(1);
    else
        PlaySoundCheck->setChecked(false);
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
    WatchCompsEnabled();
}

// A narrow screen (or a large scale) has the sound under the practice instead of beside it.
void TOptionsPanel::SetOneColumn(bool oneColumn)
{
    m_columns->setDirection(oneColumn ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Now, not at the next turn of the loop: the window's size is set from the panel's hints.
    m_columns->activate();
}
