#include "app/ui/OptionsPanel.h"

#include "shell/Errors.h"
#include "shell/ui/ProgramFont.h"
#include "voices/Techniques.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kSmallTextPixels = 11;
constexpr int kFirstStartVolume = 50;
constexpr int kListMinimumCharacters = 20;
constexpr int kLongestMeditationMin = 999;

QString noSoundItem()
{
    return QStringLiteral("(Без звука)");
}

QScrollBar *horizontalBar(int minimum, int maximum, QWidget *parent)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(minimum, maximum);
    bar->setValue(minimum);
    bar->setMinimumWidth(150);
    // Qt's scroll bars take no focus by default; these are settings, moved by the arrow keys.
    bar->setFocusPolicy(Qt::StrongFocus);
    // Right and Page Up make the value larger, as on a slider.
    bar->setInvertedControls(false);
    return bar;
}

QLineEdit *numberEdit(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setFixedWidth(70);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// One "label, edit, bar" row of the reminder panel or of the length row.
QWidget *settingRow(const QString &caption, QLineEdit *edit, QScrollBar *bar, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, row);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addStretch();
    const QString name = QString(caption).remove(QLatin1Char('&'));
    edit->setAccessibleName(name);
    bar->setAccessibleName(name);
    layout->addWidget(edit);
    layout->addWidget(bar);
    bar->setFixedWidth(300);
    return row;
}

// Reads an integer edit the way the options take it: the typed number, within the field's
// range (the edits accept digits only); anything else is a conversion error naming the field.
qint32 editNumber(const QLineEdit *edit)
{
    bool ok = false;
    const qint32 value = edit->text().trimmed().toInt(&ok);
    const auto *range = qobject_cast<const QIntValidator *>(edit->validator());
    if (!ok || (range && (value < range->bottom() || value > range->top()))) {
        const QString limits = range ? QStringLiteral(" от %1 до %2").arg(range->bottom()).arg(range->top()) : QString();
        throw ConversionError(QStringLiteral("Поле «%1»: нужно целое число%2, а не «%3».")
                                  .arg(edit->accessibleName(), limits, edit->text()));
    }
    return value;
}

// Picks `index` when the list has it, else the first entry.
void selectOrFirst(QComboBox *combo, qint64 index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : 0);
}

int volumePosition(double volume, int maximum)
{
    if (!std::isfinite(volume))
        return 0;
    const double scaled = std::clamp(volume * maximum, -1.0, maximum + 1.0);
    return static_cast<int>(std::nearbyint(scaled));
}

} // namespace

TOptionsPanel::TOptionsPanel(TOptionsData &options, const TInstructorVoiceSets &voices,
                             const TMp3FilesList &musicLists, const TMp3FilesList &backSoundsLists, QWidget *parent)
    : QWidget(parent)
    , FOptions(options)
    , FInstuctorVoices(voices)
    , FMusicLists(musicLists)
    , FBackSoundsLists(backSoundsLists)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(BuildTopPanel());
    layout->addWidget(BuildLengthPanel());
    layout->addWidget(BuildRemindersPanel());
    layout->addWidget(BuildMainPanel(), 1);
    KeepListsNarrow();
    NameControls();
    LimitNumberFields();
    ConnectHandlers();
}

void TOptionsPanel::FillLists()
{
    PlayMusicBeforeCombo->setCurrentIndex(0);
    UpdateMedLenScroll();
    UpdateRemIntScroll();
    MedInstructorCombo->clear();
    for (TMedInstructor i = 0; i < kInstructorCount; ++i)
        MedInstructorCombo->addItem(MedInstructorName(i));
    MedInstructorCombo->setCurrentIndex(0);
    ShowAvailTechnicks();
    WatchCompsEnabled();
    UpdateNidrasFilesCombo();
    updateMusicFilesListCombo();
    updateBackSoundsFilesListCombo();
}

// Tab follows the reading order: the top rows, the left column, the right column. Hidden
// reminder rows are skipped by Qt.
QList<QWidget *> TOptionsPanel::KeyboardOrder() const
{
    return {MedTechinkCombo, MedInstructorCombo, HelpButton, MedLenEdit, MedLenScroll, VolumeScroll,
            RemindIntervalTech1Edit, RemindIntervalTech1Scroll, RemindIntervalTech2Edit, RemindIntervalTech2Scroll,
            RemindIntervalTech5Edit, RemindIntervalTech5Scroll, ConcIntDurEdit, ConcIntDurScroll,
            PlayNidraCheck, NidraTypeCombo, PlayMusicCheck, PlayMusicBeforeCombo, MusFileCombo, MusicFileButton,
            AlterMusFilesListButton, AutoUpdateMusListsButton,
            NoPlayIntroductionToMed, SwitchOffCompCheck, NotifyCheck, PlaySoundCheck, SoundFileCombo,
            AlterBackSoundsFilesListButton};
}

void TOptionsPanel::Guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const NesvaraError &error) {
        emit errorRaised(error.text());
    }
}

void TOptionsPanel::ConnectHandlers()
{
    const auto on = [this](auto *sender, auto signal, void (TOptionsPanel::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(MedTechinkCombo, &QComboBox::activated, &TOptionsPanel::MedTechinkComboClick);
    on(MedInstructorCombo, &QComboBox::activated, &TOptionsPanel::MedInstructorComboClick);
    on(MusFileCombo, &QComboBox::activated, &TOptionsPanel::MusFileComboChange);
    connect(MedLenScroll, &QScrollBar::valueChanged, this, [this] { UpdateMedLenEdit(); });
    for (QScrollBar *bar : {RemindIntervalTech1Scroll, RemindIntervalTech2Scroll, ConcIntDurScroll,
                            RemindIntervalTech5Scroll})
        connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateRemIntEdit(); });
    // Only the user's moves refresh the options, not the bar being set from them.
    connect(VolumeScroll, &QScrollBar::valueChanged, this, [this] {
        if (!m_showingOptions)
            emit volumeMoved();
    });
    for (QCheckBox *check : {PlayMusicCheck, PlaySoundCheck, PlayNidraCheck, NoPlayIntroductionToMed,
                             SwitchOffCompCheck})
        on(check, &QCheckBox::clicked, &TOptionsPanel::WatchCompsEnabled);
    on(MusicFileButton, &QToolButton::clicked, &TOptionsPanel::MusicFileButtonClick);
    // The instructor and the one-file choice are read by a running meditation at once.
    for (QComboBox *combo : {MedInstructorCombo, MusFileCombo})
        connect(combo, &QComboBox::activated, this, &TOptionsPanel::optionsEdited);
    for (QWidget *picture : {static_cast<QWidget *>(HelpButton), static_cast<QWidget *>(MusicFileButton),
                             static_cast<QWidget *>(AutoUpdateMusListsButton)})
        picture->setFocusPolicy(Qt::StrongFocus);
}

// What a screen reader reads for the controls that have no label of their own; labelled
// fields take their label's text.
void TOptionsPanel::NameControls()
{
    HelpButton->setAccessibleName(QStringLiteral("Справка"));
    MedLenEdit->setAccessibleName(QStringLiteral("Продолжительность медитации, мин."));
    MedLenScroll->setAccessibleName(QStringLiteral("Продолжительность медитации, мин."));
    VolumeScroll->setAccessibleName(QStringLiteral("Общая громкость"));
    // Lists without a label: on Linux a list's name is its current entry, so the screen
    // reader hears what it is from the description.
    for (const auto &[combo, name] : {std::pair{NidraTypeCombo, QStringLiteral("Подготовка к медитации")},
                                      std::pair{PlayMusicBeforeCombo, QStringLiteral("Когда играет музыка")}}) {
        combo->setAccessibleName(name);
        combo->setAccessibleDescription(name);
    }
    MusicFileButton->setAccessibleName(QStringLiteral("Один файл плейлиста"));
    AutoUpdateMusListsButton->setAccessibleName(QStringLiteral("Автообновление списка плейлистов музыки"));
}

QWidget *TOptionsPanel::BuildTopPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    MedTechinkCombo = new QComboBox(panel);
    MedInstructorCombo = new QComboBox(panel);
    auto *label1 = new QLabel(QStringLiteral("&Техника медитации:"), panel);
    auto *label2 = new QLabel(QStringLiteral("&Голос инструктора:"), panel);
    label1->setBuddy(MedTechinkCombo);
    label2->setBuddy(MedInstructorCombo);
    HelpButton = new QToolButton(panel);
    HelpButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    HelpButton->setIconSize(QSize(28, 28));
    HelpButton->setAutoRaise(true);
    HelpButton->setToolTip(QStringLiteral("Справка"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(MedTechinkCombo, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(MedInstructorCombo, 1, 1);
    grid->addWidget(HelpButton, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    MedInstructorCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    MedTechinkCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return panel;
}

QWidget *TOptionsPanel::BuildLengthPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    MedLenEdit = numberEdit(QStringLiteral("12"), panel);
    MedLenScroll = horizontalBar(1, 60, panel);
    VolumeScroll = horizontalBar(0, 100, panel);
    auto *lengthLabel = new QLabel(QStringLiteral("&Продолжительность медитации, мин."), panel);
    lengthLabel->setBuddy(MedLenEdit);
    row->addWidget(lengthLabel);
    row->addWidget(MedLenEdit);
    row->addWidget(MedLenScroll);
    row->addSpacing(24);
    auto *volumeLabel = new QLabel(QStringLiteral("&Общая громкость:"), panel);
    volumeLabel->setBuddy(VolumeScroll);
    row->addWidget(volumeLabel);
    row->addWidget(VolumeScroll, 1);
    return panel;
}

QWidget *TOptionsPanel::BuildRemindersPanel()
{
    AnyRemindersPanel = new QWidget(this);
    AnyRemindersPanel->setFixedHeight(105);
    // The panel keeps its place when hidden, so choosing a technique never resizes the window.
    QSizePolicy keepPlace = AnyRemindersPanel->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    AnyRemindersPanel->setSizePolicy(keepPlace);
    auto *rows = new QVBoxLayout(AnyRemindersPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    RemindIntervalTech1Edit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    RemindIntervalTech1Scroll = horizontalBar(1, 600, AnyRemindersPanel);
    ConcIntDurEdit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    ConcIntDurScroll = horizontalBar(1, 120, AnyRemindersPanel);
    RemindIntervalTech2Edit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    RemindIntervalTech2Scroll = horizontalBar(1, 600, AnyRemindersPanel);
    RemindIntervalTech5Edit = numberEdit(QStringLiteral("90"), AnyRemindersPanel);
    RemindIntervalTech5Scroll = horizontalBar(1, 400, AnyRemindersPanel);
    RemindTech1IntPanel = settingRow(QStringLiteral("&Средний интервал между напоминаниями, сек."),
                                     RemindIntervalTech1Edit, RemindIntervalTech1Scroll, AnyRemindersPanel);
    RemindConcPanel = settingRow(QStringLiteral("Средняя &длина периода концентрации, сек."),
                                 ConcIntDurEdit, ConcIntDurScroll, AnyRemindersPanel);
    RemindTech2IntPanel = settingRow(QStringLiteral("&Интервал между вдохом и выдохом, мсек"),
                                     RemindIntervalTech2Edit, RemindIntervalTech2Scroll, AnyRemindersPanel);
    RemindTech5IntPanel = settingRow(QStringLiteral("&Интервал между фразами, мсек"),
                                     RemindIntervalTech5Edit, RemindIntervalTech5Scroll, AnyRemindersPanel);
    // The visible rows stack from the top in this order.
    for (QWidget *row : {RemindTech1IntPanel, RemindTech2IntPanel, RemindTech5IntPanel, RemindConcPanel})
        rows->addWidget(row);
    rows->addStretch();
    return AnyRemindersPanel;
}

QWidget *TOptionsPanel::BuildMainPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(24);

    PlayNidraCheck = new QCheckBox(QStringLiteral("Проигрывать подготов&ку к медитации"), panel);
    NidraTypeCombo = new QComboBox(panel);
    PlayMusicCheck = new QCheckBox(QStringLiteral("Проигрывать &музыкальный файл"), panel);
    PlayMusicCheck->setChecked(true);
    PlayMusicBeforeCombo = new QComboBox(panel);
    PlayMusicBeforeCombo->addItems({QStringLiteral("В самом начале"),
                                    QStringLiteral("После подготовки к медитации"),
                                    QStringLiteral("После медитации")});
    MusFileLabel = new QLabel(QStringLiteral("Музыкальный &файл:"), panel);
    MusFileCombo = new QComboBox(panel);
    MusFileLabel->setBuddy(MusFileCombo);
    MusicFileButton = new QToolButton(panel);
    MusicFileButton->setText(QStringLiteral("1"));
    MusicFileButton->setCheckable(true);
    MusicFileButton->setAutoRaise(true);
    MusicFileButton->setFont(ProgramFont(kSmallTextPixels));
    MusicFileButton->setFixedWidth(28);
    MusicFileButton->setToolTip(QStringLiteral("Выбрать один файл плейлиста"));
    MusFilePopup = new QMenu(this);
    AlterMusFilesListButton = new QPushButton(QStringLiteral("&Редактировать список муз. файлов"), panel);
    AutoUpdateMusListsButton = new QToolButton(panel);
    AutoUpdateMusListsButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    AutoUpdateMusListsButton->setAutoRaise(true);
    AutoUpdateMusListsButton->setToolTip(QStringLiteral("Автообновление списка плейлистов музыки"));

    NoPlayIntroductionToMed = new QCheckBox(QStringLiteral("Не проигрывать &вступление к медитации"), panel);
    NoPlayIntroductionToMed->setChecked(true);
    PlaySoundCheck = new QCheckBox(QStringLiteral("Проигрывать фоновый &звук во время медитации"), panel);
    PlaySoundCheck->setChecked(true);
    SwitchOffCompCheck = new QCheckBox(QStringLiteral("Вык&лючить компьютер после медитации"), panel);
    SwitchOffCompCheck->setChecked(true);
    NotifyCheck = new QCheckBox(QStringLiteral("Сообщить о конце медитации, если окно в фоне"), panel);
    NotifyCheck->setChecked(true);
    BackSoundsFileLabel = new QLabel(QStringLiteral("Зв&уковой файл:"), panel);
    SoundFileCombo = new QComboBox(panel);
    BackSoundsFileLabel->setBuddy(SoundFileCombo);
    AlterBackSoundsFilesListButton = new QPushButton(QStringLiteral("Р&едактировать список звуковых файлов"), panel);

    auto *musicFileRow = new QHBoxLayout;
    musicFileRow->addWidget(MusFileCombo, 1);
    musicFileRow->addWidget(MusicFileButton);
    auto *musicEditRow = new QHBoxLayout;
    musicEditRow->addWidget(AlterMusFilesListButton, 1);
    musicEditRow->addWidget(AutoUpdateMusListsButton);

    int row = 0;
    grid->addWidget(PlayNidraCheck, row, 0);
    grid->addWidget(NoPlayIntroductionToMed, row++, 1);
    grid->addWidget(NidraTypeCombo, row, 0);
    grid->addWidget(SwitchOffCompCheck, row++, 1);
    grid->addWidget(PlayMusicCheck, row, 0);
    grid->addWidget(PlaySoundCheck, row++, 1);
    grid->addWidget(PlayMusicBeforeCombo, row, 0);
    grid->addWidget(BackSoundsFileLabel, row++, 1);
    grid->addWidget(MusFileLabel, row, 0);
    grid->addWidget(SoundFileCombo, row++, 1);
    grid->addLayout(musicFileRow, row, 0);
    grid->addWidget(AlterBackSoundsFilesListButton, row++, 1);
    grid->addLayout(musicEditRow, row, 0);
    grid->addWidget(NotifyCheck, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

// A long playlist name must not widen the window past a small screen.
void TOptionsPanel::KeepListsNarrow()
{
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kListMinimumCharacters);
    }
}

// The number fields take digits only, within what the meditation can use: the bar's range,
// and for the length more than the bar's 60 minutes, as before.
void TOptionsPanel::LimitNumberFields()
{
    const auto limit = [](QLineEdit *edit, int bottom, int top) {
        edit->setValidator(new QIntValidator(bottom, top, edit));
    };
    limit(MedLenEdit, MedLenScroll->minimum(), kLongestMeditationMin);
    limit(RemindIntervalTech1Edit, RemindIntervalTech1Scroll->minimum(), RemindIntervalTech1Scroll->maximum());
    limit(ConcIntDurEdit, ConcIntDurScroll->minimum(), ConcIntDurScroll->maximum());
    limit(RemindIntervalTech2Edit, RemindIntervalTech2Scroll->minimum() * 100, RemindIntervalTech2Scroll->maximum() * 100);
    limit(RemindIntervalTech5Edit, RemindIntervalTech5Scroll->minimum() * 100, RemindIntervalTech5Scroll->maximum() * 100);
}

TOptionsData TOptionsPanel::Shown() const
{
    TOptionsData shown = FOptions;
    shown.FMedInstructor = MedInstructorCombo->currentIndex() == 1 ? 1 : 0;
    shown.FMedTechnique = InstructorsInfo.GetTechForListIndex(shown.FMedInstructor, MedTechinkCombo->currentIndex());
    shown.FMedLenMin = editNumber(MedLenEdit);
    shown.FRemIntTech1Sec = editNumber(RemindIntervalTech1Edit);
    shown.FRemIntTech3MSec = editNumber(RemindIntervalTech2Edit);
    shown.FRemIntTech6MSec = editNumber(RemindIntervalTech5Edit);
    shown.FConcIntSec = editNumber(ConcIntDurEdit);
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
    MedInstructorCombo->setCurrentIndex(FOptions.FMedInstructor);
    MedTechinkCombo->setCurrentIndex(
        InstructorsInfo.GetListIndexForTech(FOptions.FMedInstructor, FOptions.FMedTechnique));

    MedLenScroll->setValue(FOptions.FMedLenMin);
    RemindIntervalTech1Scroll->setValue(FOptions.FRemIntTech1Sec);
    RemindIntervalTech2Scroll->setValue(FOptions.FRemIntTech3MSec / 100);
    RemindIntervalTech5Scroll->setValue(FOptions.FRemIntTech6MSec / 100);
    ConcIntDurScroll->setValue(FOptions.FConcIntSec);
    VolumeScroll->setValue(volumePosition(FOptions.FVolume, VolumeScroll->maximum()));

    PlayNidraCheck->setChecked(FOptions.FPlayNidra);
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
}

void TOptionsPanel::ShowMusicFileButton()
{
    const bool wholePlaylist = FOptions.FMusicSubFileNum == -1;
    MusicFileButton->setChecked(!wholePlaylist);
    MusicFileButton->setText(wholePlaylist ? QStringLiteral("-")
                                           : QString::number(qint64(FOptions.FMusicSubFileNum) + 1));
}

void TOptionsPanel::WatchCompsEnabled()
{
    using enum TMedTech;
    const TMedTech t = CurTech();
    RemindTech1IntPanel->setVisible(t == mtThoughtsReminds || t == mtBreathReminds || t == mtConcIntervals);
    RemindTech2IntPanel->setVisible(t == mtEachBreathReminds);
    RemindTech5IntPanel->setVisible(t == mtBodyPartsEnum || t == mtRandomBodyPartsEnum);
    RemindConcPanel->setVisible(t == mtConcIntervals);
    AnyRemindersPanel->setVisible(!RemindTech1IntPanel->isHidden() || !RemindTech2IntPanel->isHidden()
                                  || !RemindTech5IntPanel->isHidden() || !RemindConcPanel->isHidden());

    const bool music = PlayMusicCheck->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(PlayMusicBeforeCombo), static_cast<QWidget *>(MusFileLabel),
                             static_cast<QWidget *>(MusFileCombo), static_cast<QWidget *>(AlterMusFilesListButton)})
        control->setEnabled(music);
    const bool sound = PlaySoundCheck->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(BackSoundsFileLabel), static_cast<QWidget *>(SoundFileCombo),
                             static_cast<QWidget *>(AlterBackSoundsFilesListButton)})
        control->setEnabled(sound);
    NidraTypeCombo->setEnabled(PlayNidraCheck->isChecked());
}

TMedTech TOptionsPanel::CurTech() const
{
    return InstructorsInfo.GetTechForListIndex(FOptions.FMedInstructor, MedTechinkCombo->currentIndex());
}

void TOptionsPanel::ShowAvailTechnicks()
{
    MedTechinkCombo->clear();
    for (int j = 0; j < kTechCount; ++j) {
        const auto tech = static_cast<TMedTech>(j);
        if (InstructorsInfo.IsAvailable(FOptions.FMedInstructor, tech))
            MedTechinkCombo->addItem(MedTechName(tech));
    }
    MedTechinkCombo->setCurrentIndex(-1);
}

void TOptionsPanel::updateMusicFilesListCombo()
{
    MusFileCombo->clear();
    for (qint32 i = 0; i < FMusicLists.flistscount; ++i)
        MusFileCombo->addItem(FMusicLists.at(i).name);
    MusFileCombo->setCurrentIndex(0);
}

void TOptionsPanel::AfterBackSoundsListsChanged()
{
    updateBackSoundsFilesListCombo();
    selectOrFirst(SoundFileCombo, FOptions.FBackSoundFileNum);
    WatchCompsEnabled();
}

void TOptionsPanel::updateBackSoundsFilesListCombo()
{
    SoundFileCombo->clear();
    SoundFileCombo->addItem(noSoundItem());
    for (qint32 i = 0; i < FBackSoundsLists.flistscount; ++i)
        SoundFileCombo->addItem(FBackSoundsLists.at(i).name);
    SoundFileCombo->setCurrentIndex(0);
}

void TOptionsPanel::UpdateNidrasFilesCombo()
{
    NidraTypeCombo->clear();
    const TMp3FilesList &nidras = *FInstuctorVoices.at(FOptions.FMedInstructor).FNidrasLists;
    for (qint32 i = 0; i < nidras.flistscount; ++i)
        NidraTypeCombo->addItem(nidras.at(i).name);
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
    RemindIntervalTech2Edit->setText(QString::number(RemindIntervalTech2Scroll->value() * 100));
    RemindIntervalTech5Edit->setText(QString::number(RemindIntervalTech5Scroll->value() * 100));
}

void TOptionsPanel::UpdateMedLenScroll()
{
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
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
}

void TOptionsPanel::MusicFileButtonClick()
{
    MusicFileButton->setChecked(true);
    MusFilePopup->clear();
    // The running meditation reads the one-file choice at once.
    connect(MusFilePopup, &QMenu::triggered, this, &TOptionsPanel::optionsEdited, Qt::UniqueConnection);
    const int k = MusFileCombo->currentIndex();
    if (k >= 0 && k < FMusicLists.flistscount) {
        const QStringList &files = FMusicLists.at(k).mp3files;
        for (int i = 0; i < files.size(); ++i) {
            QString caption = files.at(i);
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            MusFilePopup->addAction(caption, this, [this, i] { MusicFileItemClick(i); });
        }
    }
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
    if (SoundFileCombo->count() > 1)
        SoundFileCombo->setCurrentIndex(1);
    else
        PlaySoundCheck->setChecked(false);
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
    WatchCompsEnabled();
}

