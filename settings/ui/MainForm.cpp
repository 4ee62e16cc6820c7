/*
 * Builds the main window of a meditation player and keeps its controls in step with the options
 * record FOptions. At creation it loads the options, the extra options, the instructor voices and
 * the music and background-sound playlists, fills the lists, and then either shows the stored
 * options or first-start choices. m_savedOptions remembers what was last saved, so leaving can ask
 * about changes. Start hands control to TMeditationPlayer, which calls back through the PlayerHost
 * methods here for time, waits, progress, buttons and shutdown. Meanwhile this form holds the
 * sleep lock, records the journal entry, and publishes media state and a notification when a
 * desktop session bus is present. Handlers run through Guarded, which turns NesvaraError and
 * std::exception into error reports.
 */
#include "settings/ui/MainForm.h"
#include "settings/ui/MeditationRecord.h"

#include "journal/PracticeJournal.h"
#include "journal/ui/PracticeJournalForm.h"
#include "player/MeditationPlayer.h"
#include "player/PlayerWaits.h"
#include "player/ProgressFormat.h"
#include "playlists/CollectionLoader.h"
#include "playlists/ui/AutoMusicListsUpdateForm.h"
#include "playlists/ui/Mp3FilesListsForm.h"
#include "settings/OptionsLoader.h"
#include "settings/SettingsFileLoader.h"
#include "shell/DesktopNotifier.h"
#include "shell/Errors.h"
#include "shell/MprisService.h"
#include "shell/Helpers.h"
#include "shell/ui/FocusRing.h"
#include "shell/PowerOff.h"
#include "shell/SleepInhibitor.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/PositionScrollBar.h"
#include "shell/ui/PowerOffCountdown.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ProgressTextLabel.h"
#include "voices/VoiceLibrary.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace {

// The wanted client size. BuildControls resizes to it, and FitOnScreen shrinks it to the screen's
// work area.
constexpr int kClientWidth = 963;
constexpr int kClientHeight = 540;
constexpr int kTextPixels = 15;
constexpr int kSmallTextPixels = 11;
// Set on every loaded instructor voice in FormCreate, after the voice library is read.
constexpr double kVoiceCoef = 0.4;
// Button3Click sleeps this long between two event-processing passes after telling the player to
// exit.
const int kExitPauseMs = 50;
// The volume bar position, on its 0..100 range, when no options file was found.
constexpr int kFirstStartVolume = 50;
constexpr int kListMinimumCharacters = 20;
// The top of the length edit's validator and the time used to size the remaining-time label: 999
// min is 59,940,000 ms.
constexpr int kLongestMeditationMin = 999;
// How long the "settings saved" sign stays visible.
constexpr int kSavedNoticeMs = 3000;

// Gives `label` the size its widest text needs (at least its minimum width) and the row's
// height, once: a label of fixed size does not make the window lay itself out again at
// every new text, which the percentage shows up to 17 times a second.
void FixSizeForWidestText(QLabel *label, const QString &widestText, int rowHeight)
{
    // The text is swapped out only for the measurement and then restored, so the label keeps
    // showing what it showed.
    const QString shown = label->text();
    label->setText(widestText);
    const int width = std::max(label->minimumWidth(), label->sizeHint().width());
    label->setText(shown);
    label->setFixedSize(width, rowHeight);
}

// The first entry of the sound list. Sound-list index 0 therefore means no sound, and index n ≥ 1
// is FBackSoundsLists entry n-1.
QString noSoundItem()
{
    return QStringLiteral("(Без звука)");
}

QScrollBar *horizontalBar(int minimum, int maximum, QWidget *parent)
{
    // The bar starts at its minimum, is at least 150 px wide, and is given its range by the
    // caller.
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

// The validator is added later, in LimitNumberFields, once the matching bar's range is known.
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
    // The label's buddy is the edit, so the label's & mnemonic moves focus to the edit.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, row);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addStretch();
    // The accessible name is the caption without its mnemonic marker: "&Интервал между фразами,
    // мсек" becomes "Интервал между фразами, мсек", and it is shared by the edit and the bar.
    const QString name = QString(caption).remove(QLatin1Char('&'));
    edit->setAccessibleName(name);
    bar->setAccessibleName(name);
    layout->addWidget(edit);
    layout->addWidget(bar);
    // Every row has a 70 px edit and a 300 px bar behind a stretch, so the edits and bars line up
    // across rows.
    bar->setFixedWidth(300);
    return row;
}

// Reads an integer edit the way the options take it: the typed number, within the field's
// range (the edits accept digits only); anything else is a conversion error naming the field.
qint32 editNumber(const QLineEdit *edit)
{
    // With range 1..999, the text " 12 " is trimmed to 12 and returned. "0" parses but is below 1,
    // and empty text fails toInt; both throw ConversionError with " от 1 до 999" in the message.
    bool ok = false;
    const qint32 value = edit->text().trimmed().toInt(&ok);
    // Null when the edit has no QIntValidator. Then only the parse is checked, and the message
    // names no limits.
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
    // With 3 entries, index 5 or -1 selects entry 0. The qint64 parameter takes stored values
    // without narrowing them first.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : 0);
}

// NaN or infinity gives 0. Clamping to [-1, maximum+1] before rounding keeps the int conversion in
// range for any stored value: 0.5 with maximum 100 gives 50, and 1e12 gives 101, which
// QScrollBar::setValue then bounds to 100.
int volumePosition(double volume, int maximum)
{
    if (!std::isfinite(volume))
        return 0;
    const double scaled = std::clamp(volume * maximum, -1.0, maximum + 1.0);
    return static_cast<int>(std::nearbyint(scaled));
}

} // namespace

// m_clock starts first, so TickCount counts from construction. FormCreate runs last because it
// needs the widgets, the validators and the connected handlers.
TMainForm::TMainForm(TMainFormEnvironment environment, QWidget *parent)
    : QWidget(parent), m_env(std::move(environment)), m_waits(std::make_unique<PlayerWaits>())
{
    m_clock.start();
    // Each hook left empty by the caller falls back to a dialog or the power-off countdown, so an
    // environment can supply any subset.
    if (!m_env.showMessage)
        m_env.showMessage = [this](const QString &text) { ShowNesvaraMessage(this, text); };
    if (!m_env.reportError)
        m_env.reportError = [this](const QString &text) { ShowNesvaraError(this, text); };
    if (!m_env.runShutdown)
        m_env.runShutdown = [this] { StartPowerOffCountdown(); };
    // The given bus if there is one, else the system bus. It is shared by the sleep inhibitor and
    // the power-off.
    const QDBusConnection bus = m_env.systemBus ? *m_env.systemBus : QDBusConnection::systemBus();
    // m_commands is a member, so the runner passed to PowerOff by reference lives as long as the
    // form.
    m_commands = m_env.commands ? m_env.commands : std::make_shared<ProcessRunner>();
    m_inhibitor = std::make_unique<SleepInhibitor>(bus);
    m_powerOff = std::make_unique<PowerOff>(bus, *m_commands);
    // Power-off failures reach the user through the same message hook as the other notices.
    connect(m_powerOff.get(), &PowerOff::failed, this, [this](const QString &text) { m_env.showMessage(text); });
    if (!m_env.askYesNoCancel)
        m_env.askYesNoCancel = [this](const QString &question) { return AskNesvaraYesNoCancel(this, question); };
    // The lists start empty. LoadCollections fills them in FormCreate.
    FMusicLists = std::make_unique<TMp3FilesList>();
    FBackSoundsLists = std::make_unique<TMp3FilesList>();
    BuildControls();
    SetKeyboardOrder();
    NameControls();
    LimitNumberFields();
    // Installed after all widgets exist.
    InstallFocusRing(this);
    ConnectHandlers();
    FormCreate();
}

// Any open countdown is rejected and the journal form is destroyed before the player releases the
// audio.
TMainForm::~TMainForm()
{
    if (m_countdown)
        m_countdown->reject();
    m_journalForm.reset();
    if (m_player)
        m_player->ReleaseAudio();
}

// Until these are set, the list-editing and auto-update handlers do nothing, because they check
// for null.
void TMainForm::SetDialogs(TMp3FilesListsForm *listsEditor, TAutoMusicListsUpdateForm *autoUpdate)
{
    m_listsEditor = listsEditor;
    m_autoUpdate = autoUpdate;
}

// ---- building the window ------------------------------------------------------------

void TMainForm::BuildControls()
{
    setWindowTitle(QStringLiteral("Nesvara"));
    setFont(ProgramFont(kTextPixels));
    // Panels stack from the top. Only the main panel has stretch 1, so it takes any extra height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(BuildTopPanel());
    layout->addWidget(BuildLengthPanel());
    layout->addWidget(BuildRemindersPanel());
    layout->addWidget(BuildMainPanel(), 1);
    layout->addWidget(BuildProgressPanel());
    layout->addWidget(BuildButtonsPanel());
    // Must follow the panel building, because it finds the combo boxes among the form's children.
    KeepListsNarrow();
    resize(kClientWidth, kClientHeight);
}

// A long playlist name must not widen the window past a small screen.
void TMainForm::KeepListsNarrow()
{
    // Every combo on the form shows at least kListMinimumCharacters characters and does not grow
    // wider with long entries.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kListMinimumCharacters);
    }
}

// Once the layout has settled: no larger than the screen's work area, then centred.
void TMainForm::FitOnScreen()
{
    // Example: work area 1366×728 with a 2×30 frame gives room 1364×698. A wanted 963×540 fits,
    // the outer size is 965×570, and the window moves to (200, 79) from the area's corner. Offsets
    // never go negative.
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize room = area.size() - frame;
    const QSize wanted = QSize(kClientWidth, kClientHeight).expandedTo(minimumSizeHint());
    resize(wanted.boundedTo(room));
    const QSize outer = size() + frame;
    move(area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                 std::max(0, (area.height() - outer.height()) / 2)));
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement happens only at the first showing. Later showings keep wherever the user left the
    // window.
    if (m_placedOnScreen)
        return;
    m_placedOnScreen = true;
    FitOnScreen();
    // The window manager adds its frame after the first showing; centre again with it.
    QTimer::singleShot(0, this, [this] { FitOnScreen(); });
}

QWidget *TMainForm::BuildTopPanel()
{
    auto *panel = new QWidget(this);
    // Two label/list rows, with the help button spanning both rows at the right.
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
    // Parented to the form and filled in ConnectHandlers.
    HelpPopup = new QMenu(this);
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

QWidget *TMainForm::BuildLengthPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The length starts at 12 minutes on a 1..60 bar. The volume bar runs 0..100, its value
    // divided by 100 in UpdateOptions.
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
    // The volume bar takes the row's spare width.
    row->addWidget(VolumeScroll, 1);
    return panel;
}

QWidget *TMainForm::BuildRemindersPanel()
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
    // Tech1 and the concentration edits count the same seconds as their bars. The Tech2 and Tech5
    // edits are in milliseconds, at 100 times their bar value: Tech2 spans 100..60000 ms and Tech5
    // 100..40000 ms.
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
    // The stretch keeps the visible rows at the top of the fixed-height panel.
    rows->addStretch();
    return AnyRemindersPanel;
}

QWidget *TMainForm::BuildMainPanel()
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
    // The selected index is stored as FMusicPosition: 0 at the start, 1 after the preparation, 2
    // after the meditation.
    PlayMusicBeforeCombo->addItems({QStringLiteral("В самом начале"),
                                    QStringLiteral("После подготовки к медитации"),
                                    QStringLiteral("После медитации")});
    MusFileLabel = new QLabel(QStringLiteral("Музыкальный &файл:"), panel);
    MusFileCombo = new QComboBox(panel);
    MusFileLabel->setBuddy(MusFileCombo);
    MusicFileButton = new QToolButton(panel);
    // ShowMusicFileButton later shows "-" for the whole playlist or the 1-based number of the
    // chosen file.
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
    // These ticked defaults stand until stored options or the first-start choices replace them.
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

    // Each grid row pairs a left and a right control, and the row counter advances on the
    // right-hand one. The empty row after the last one takes the extra height.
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

QWidget *TMainForm::BuildProgressPanel()
{
    // Shared by the panel and the two fixed-size labels, so they all have the same height.
    constexpr int kRowHeight = 36;
    auto *panel = new QWidget(this);
    panel->setFixedHeight(kRowHeight);
    // The bar only shows progress: the panel never takes input.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    ProgressScroll = new TPositionScrollBar(Qt::Horizontal, panel);
    // The bar stays disabled until a meditation starts (EnableStopButton) and is disabled again at
    // its end.
    ProgressScroll->setRange(0, kProgressMaximum);
    ProgressScroll->setEnabled(false);
    PercentLabel = new TProgressTextLabel(QStringLiteral("0.0%"), QStringLiteral("0123456789.,%"), panel);
    PercentLabel->setFont(ProgramFont(kSmallTextPixels));
    PercentLabel->setMinimumWidth(60);
    PercentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PercentLabel->setEnabled(false);
    RemainingLabel = new TProgressTextLabel(QString(), QStringLiteral("осталось 0123456789:"), panel);
    RemainingLabel->setFont(ProgramFont(kSmallTextPixels));
    RemainingLabel->setMinimumWidth(120);
    RemainingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RemainingLabel->setAccessibleName(QStringLiteral("Оставшееся время"));
    // The percentage label is sized for the text at full progress, and the remaining label for
    // kLongestMeditationMin in milliseconds.
    FixSizeForWidestText(PercentLabel, FormatProgress(1.0, kProgressMaximum, QLocale::system()).text, kRowHeight);
    FixSizeForWidestText(RemainingLabel, FormatRemainingTime(qint64(kLongestMeditationMin) * 60'000), kRowHeight);
    // The sign that the settings were saved takes room from the bar, never from the buttons.
    m_savedLabel = new QLabel(panel);
    m_savedLabel->setFont(ProgramFont(kSmallTextPixels));
    m_savedLabel->hide();
    row->addWidget(ProgressScroll, 1);
    // The saved sign sits after the stretching bar, so showing it narrows only the bar.
    row->addWidget(m_savedLabel);
    row->addWidget(PercentLabel);
    row->addWidget(RemainingLabel);
    return panel;
}

QWidget *TMainForm::BuildButtonsPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    Button1 = new QPushButton(QStringLiteral("Со&хранить настройки"), panel);
    JournalButton = new QPushButton(QStringLiteral("Дневник практики"), panel);
    JournalButton->setAccessibleName(QStringLiteral("Дневник практики"));
    JournalButton->setToolTip(QStringLiteral("Все медитации, серии дней подряд, экспорт и импорт"));
    Button2 = new QPushButton(QStringLiteral("&Начать"), panel);
    // Start is in bold, set apart from the other buttons.
    QFont bold = Button2->font();
    bold.setBold(true);
    Button2->setFont(bold);
    Button2->setDefault(true);
    StopButton = new QPushButton(QStringLiteral("Ост&ановить"), panel);
    // Stop and Pause stay disabled until EnableStopButton runs as a meditation starts.
    StopButton->setEnabled(false);
    PauseButton = new QPushButton(QStringLiteral("Пауза"), panel);
    PauseButton->setEnabled(false);
    PauseButton->setToolTip(QStringLiteral("Приостановить медитацию (пробел)"));
    Button3 = new QPushButton(QStringLiteral("В&ыход"), panel);
    for (QPushButton *button : {Button1, Button2, PauseButton, StopButton, Button3, JournalButton})
        button->setMinimumWidth(std::max(140, button->sizeHint().width()));
    row->addWidget(Button1);
    row->addWidget(JournalButton);
    // The two stretches centre Start, Pause and Stop between Save/Journal on the left and Exit on
    // the right.
    row->addStretch();
    row->addWidget(Button2);
    row->addWidget(PauseButton);
    row->addWidget(StopButton);
    row->addStretch();
    row->addWidget(Button3);
    return panel;
}

// Tab follows the reading order: the top rows, the left column, the right column, the
// buttons. Hidden reminder rows are skipped by Qt.
void TMainForm::SetKeyboardOrder()
{
    const QList<QWidget *> order = {
        MedTechinkCombo, MedInstructorCombo, HelpButton, MedLenEdit, MedLenScroll, VolumeScroll,
        RemindIntervalTech1Edit, RemindIntervalTech1Scroll, RemindIntervalTech2Edit, RemindIntervalTech2Scroll,
        RemindIntervalTech5Edit, RemindIntervalTech5Scroll, ConcIntDurEdit, ConcIntDurScroll,
        PlayNidraCheck, NidraTypeCombo, PlayMusicCheck, PlayMusicBeforeCombo, MusFileCombo, MusicFileButton,
        AlterMusFilesListButton, AutoUpdateMusListsButton,
        NoPlayIntroductionToMed, SwitchOffCompCheck, NotifyCheck, PlaySoundCheck, SoundFileCombo, AlterBackSoundsFilesListButton,
        Button1, JournalButton, Button2, PauseButton, StopButton, Button3};
    // Chains each control to the next, so Tab walks the list in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Picture buttons too are reached by Tab.
    for (QToolButton *button : {HelpButton, MusicFileButton, AutoUpdateMusListsButton})
        button->setFocusPolicy(Qt::StrongFocus);
    // F1 presses the help button, which opens the help menu.
    HelpButton->setShortcut(QKeySequence(Qt::Key_F1));
}

// What a screen reader reads for the controls that have no label of their own; labelled
// fields take their label's text.
void TMainForm::NameControls()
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
    ProgressScroll->setAccessibleName(QStringLiteral("Ход медитации"));
}

// The number fields take digits only, within what the meditation can use: the bar's range,
// and for the length more than the bar's 60 minutes, as before.
void TMainForm::LimitNumberFields()
{
    // Each validator is owned by its edit.
    const auto limit = [](QLineEdit *edit, int bottom, int top) {
        edit->setValidator(new QIntValidator(bottom, top, edit));
    };
    // Example of the ranges set here: the length edit takes 1..999 while its bar ends at 60, and
    // the Tech2 edit takes 100..60000 for its 1..600 bar.
    limit(MedLenEdit, MedLenScroll->minimum(), kLongestMeditationMin);
    limit(RemindIntervalTech1Edit, RemindIntervalTech1Scroll->minimum(), RemindIntervalTech1Scroll->maximum());
    limit(ConcIntDurEdit, ConcIntDurScroll->minimum(), ConcIntDurScroll->maximum());
    limit(RemindIntervalTech2Edit, RemindIntervalTech2Scroll->minimum() * 100, RemindIntervalTech2Scroll->maximum() * 100);
    limit(RemindIntervalTech5Edit, RemindIntervalTech5Scroll->minimum() * 100, RemindIntervalTech5Scroll->maximum() * 100);
}

void TMainForm::ConnectHandlers()
{
    // Wraps a member handler in Guarded, so an exception thrown by the handler becomes an error
    // report instead of leaving the slot.
    const auto on = [this](auto *sender, auto signal, void (TMainForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    // activated fires only on the user's choice, not on setCurrentIndex, so filling or restoring
    // the lists runs no handler.
    on(MedTechinkCombo, &QComboBox::activated, &TMainForm::MedTechinkComboClick);
    on(MedInstructorCombo, &QComboBox::activated, &TMainForm::MedInstructorComboClick);
    on(MusFileCombo, &QComboBox::activated, &TMainForm::MusFileComboChange);
    // Bar moves only copy numbers into the edits and cannot throw, so they are not guarded.
    connect(MedLenScroll, &QScrollBar::valueChanged, this, [this] { UpdateMedLenEdit(); });
    for (QScrollBar *bar : {RemindIntervalTech1Scroll, RemindIntervalTech2Scroll, ConcIntDurScroll,
                            RemindIntervalTech5Scroll})
        connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateRemIntEdit(); });
    // Only the user's moves refresh the options, not the bar being set from them.
    connect(VolumeScroll, &QScrollBar::valueChanged, this, [this] {
        if (!m_showingOptions)
            Guarded([this] { VolumeScrollScroll(); });
    });
    // clicked is emitted only by the user, not by setChecked, so UpdateComponents changing boxes
    // does not re-enter here.
    for (QCheckBox *check : {PlayMusicCheck, PlaySoundCheck, PlayNidraCheck, NoPlayIntroductionToMed,
                             SwitchOffCompCheck})
        on(check, &QCheckBox::clicked, &TMainForm::WatchCompsEnabled);
    on(MusicFileButton, &QToolButton::clicked, &TMainForm::MusicFileButtonClick);
    on(AlterMusFilesListButton, &QPushButton::clicked, &TMainForm::AlterMusFilesListButtonClick);
    on(AutoUpdateMusListsButton, &QToolButton::clicked, &TMainForm::AutoUpdateMusListsButtonClick);
    on(AlterBackSoundsFilesListButton, &QPushButton::clicked, &TMainForm::AlterBackSoundsFilesListButtonClick);
    on(HelpButton, &QToolButton::clicked, &TMainForm::HelpButtonClick);
    on(Button1, &QPushButton::clicked, &TMainForm::Button1Click);
    on(Button2, &QPushButton::clicked, &TMainForm::Button2Click);
    on(StopButton, &QPushButton::clicked, &TMainForm::StopButtonClick);
    on(PauseButton, &QPushButton::clicked, &TMainForm::PauseButtonClick);
    // Space pauses only while a meditation plays: otherwise it presses the focused control.
    m_pauseShortcut = new QShortcut(QKeySequence(Qt::Key_Space), this);
    m_pauseShortcut->setEnabled(false);
    connect(m_pauseShortcut, &QShortcut::activated, this, [this] { Guarded([this] { PauseButtonClick(); }); });
    // Single-shot and restarted by UpdateRemainingTime, so each firing schedules the next.
    m_remainingTimer.setSingleShot(true);
    connect(&m_remainingTimer, &QTimer::timeout, this, [this] { UpdateRemainingTime(); });
    on(Button3, &QPushButton::clicked, &TMainForm::Button3Click);
    on(JournalButton, &QPushButton::clicked, &TMainForm::JournalButtonClick);

    HelpPopup->addAction(QStringLiteral("Описание программы"), this,
                         [this] { emit helpRequested(QStringLiteral("index.html")); });
    HelpPopup->addAction(QStringLiteral("О медитации"), this,
                         [this] { emit helpRequested(QStringLiteral("techniques.html")); });
    HelpPopup->addAction(QStringLiteral("Об авторах"), this, [this] { emit aboutRequested(); });
}

// NesvaraError reports its own text, and other std::exceptions report what() read as local 8-bit.
// Exceptions of other types are not caught here.
void TMainForm::Guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const NesvaraError &error) {
        m_env.reportError(error.text());
    } catch (const std::exception &error) {
        m_env.reportError(QString::fromLocal8Bit(error.what()));
    }
}

// ---- creation and closing -----------------------------------------------------------

void TMainForm::FormCreate()
{
    // Order matters here: the lists are filled before the options are shown, and the player is
    // created last, holding references to FOptions, the voices and both playlists.
    AlignForm(this);
    PlayMusicBeforeCombo->setCurrentIndex(0);
    // Copies the edits' initial texts (12 and 90) into the bars before any options are applied.
    UpdateMedLenScroll();
    UpdateRemIntScroll();
    MedInstructorCombo->clear();
    for (TMedInstructor i = 0; i < kInstructorCount; ++i)
        MedInstructorCombo->addItem(MedInstructorName(i));
    MedInstructorCombo->setCurrentIndex(0);

    FOptions = TOptionsData();
    // The folders come from the environment when it gives them, else the portable layout under the
    // program directory.
    m_folders = m_env.folders ? *m_env.folders : PortableFolders(m_env.programDir);
    OptionsFile = m_folders.OptionsFile();
    // A load problem is only shown. Startup goes on with whatever FOptions then holds.
    const TOptionsLoadResult options = LoadOptionsAtStartUp(FOptions, OptionsFile);
    const bool optionsLoaded = options.fromFile;
    if (!options.errorText.isEmpty())
        m_env.showMessage(options.errorText);
    ExtraOptionsFile = m_folders.optionsDir + QStringLiteral("extraoptions.bin");
    const QString extraError = LoadSettingsFileOrReport(
        ExtraOptionsFile, [this](const QString &name) { FExtraOptions.LoadFromFile(name); });
    if (!extraError.isEmpty())
        m_env.showMessage(extraError);
    NotifyCheck->setChecked(FExtraOptions.FNotifyWhenDone);
    // Uses FOptions.FMedInstructor from the loaded options, so the technique list matches the
    // instructor before a technique is selected.
    ShowAvailTechnicks();
    WatchCompsEnabled();

    const QString voiceProblems = VoiceLibraryProblemsText(LoadVoiceLibrary(m_folders.libraryDirs, FInstuctorVoices));
    if (!voiceProblems.isEmpty())
        m_env.showMessage(voiceProblems);
    // Fills the preparation list from the current instructor's voice, so it must follow the voice
    // loading.
    UpdateNidrasFilesCombo();
    for (TInstructorVoices &voices : FInstuctorVoices)
        voices.VoiceCoef = kVoiceCoef;

    LoadCollections();
    m_journal = std::make_unique<PracticeJournal>(JournalFolder());
    // With stored options, the controls show them. Without them, the first-start choices are shown
    // and then read back into FOptions.
    if (optionsLoaded) {
        UpdateComponents();
    } else {
        ShowFirstStartChoices();
        UpdateOptions();
    }
    // This snapshot is what SettingsChanged compares against, so unsaved first-start choices do
    // not count as changes.
    m_savedOptions = FOptions;

    PlayerHost &host = *this;
    m_player = std::make_unique<TMeditationPlayer>(*m_env.audio, host, FOptions, FInstuctorVoices,
                                                   *FMusicLists, *FBackSoundsLists);
    // The end of an audio stream wakes the player's current wait.
    m_env.audio->SetStreamEndedCallback([this] { m_waits->Wake(); });
    // A failed audio start is only reported. The window still opens.
    if (!m_env.audio->Init())
        m_env.showMessage(QStringLiteral("Не получается инициализировать звуковую библиотеку!"));
    ConnectDesktop();
}

// ---- the desktop: media controls and notifications -----------------------------------

void TMainForm::ConnectDesktop()
{
    // Without a connected session bus there is no notifier and no media service, and
    // UpdateMediaState returns at once.
    if (!m_env.sessionBus || !m_env.sessionBus->isConnected())
        return;
    m_notifier = std::make_unique<TDesktopNotifier>(*m_env.sessionBus);
    m_mpris = std::make_unique<TMprisService>();
    connect(m_mpris.get(), &TMprisService::commandRequested, this,
            [this](TMediaCommand command) { Guarded([this, command] { OnMediaCommand(command); }); });
    connect(m_mpris.get(), &TMprisService::volumeRequested, this, [this](double volume) {
        // A media-control volume of 0..1 is scaled to the bar, for example 0.3 to 30. The bar's
        // valueChanged then updates the options and the media state, since no options are being
        // shown.
        VolumeScroll->setValue(int(std::lround(volume * VolumeScroll->maximum())));
    });
    // If registration fails the service is dropped, so later state updates are skipped.
    if (!m_mpris->Register(*m_env.sessionBus))
        m_mpris.reset();
    UpdateMediaState();
}

void TMainForm::OnMediaCommand(TMediaCommand command)
{
    switch (command) {
    case TMediaCommand::Play:
        // Play resumes a paused meditation, starts one when none plays, and does nothing while one
        // is already playing.
        if (m_player->FPaused)
            PauseButtonClick();
        else if (!m_player->FPlaying)
            Button2Click();
        break;
    case TMediaCommand::Pause:
        // Pause acts only on a playing, unpaused meditation, so it never toggles one back on.
        if (m_player->FPlaying && !m_player->FPaused)
            PauseButtonClick();
        break;
    case TMediaCommand::Stop: StopButtonClick(); break;
    case TMediaCommand::Raise:
        showNormal();
        raise();
        activateWindow();
        break;
    case TMediaCommand::Quit: Button3Click(); break;
    }
}

void TMainForm::UpdateMediaState(std::optional<TPlaybackStatus> status)
{
    if (!m_mpris)
        return;
    TMediaState state;
    // An explicitly passed status wins over the one derived from the player.
    state.status = status                ? *status
                   : !m_player->FPlaying ? TPlaybackStatus::Stopped
                   : m_player->FPaused ? TPlaybackStatus::Paused
                                       : TPlaybackStatus::Playing;
    state.meditationNumber = m_meditationNumber;
    state.technique = MedTechName(FOptions.FMedTechnique);
    state.instructor = MedInstructorName(FOptions.FMedInstructor);
    // The length in microseconds, never below one minute: 12 min gives 720,000,000 µs.
    state.lengthUs = qint64(std::max(FOptions.FMedLenMin, 1)) * 60 * 1000 * 1000;
    state.volume = FOptions.FVolume;
    m_mpris->SetState(state);
}

void TMainForm::PauseButtonClick()
{
    m_player->PauseButtonClick();
    // Passing FPlaying hides the pause state once the meditation has ended.
    ShowPauseState(m_player->FPlaying);
    UpdateRemainingTime();
    UpdateMediaState();
}

void TMainForm::ShowPauseState(bool playing)
{
    // A pause counts only while a meditation plays.
    const bool paused = playing && m_player->FPaused;
    PauseButton->setText(paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
    PauseButton->setToolTip(paused ? QStringLiteral("Продолжить медитацию (пробел)")
                                   : QStringLiteral("Приостановить медитацию (пробел)"));
    PauseButton->setEnabled(playing);
    m_pauseShortcut->setEnabled(playing);
}

// Shown when the second changes, and frozen while paused.
void TMainForm::UpdateRemainingTime()
{
    // Any pending tick is dropped before the display is recomputed.
    m_remainingTimer.stop();
    const std::optional<quint64> left = m_player->MeditationTimeLeftMs();
    // With no time left to report, the label is cleared.
    if (!left) {
        RemainingLabel->clear();
        return;
    }
    RemainingLabel->setText(FormatRemainingTime(qint64(*left)));
    // The next refresh comes 1 ms past the coming whole second: with 12,345 ms left, the timer
    // fires in 346 ms. Paused or finished, no timer runs, so the shown time freezes.
    if (!m_player->FPaused && *left > 0)
        m_remainingTimer.start(int(*left % 1000) + 1);
}

void TMainForm::NotifyIfUnseen()
{
    const TMedSummary &summary = m_player->LastSummary();
    // Notifies only when a notifier exists, the meditation completed, the box is ticked and the
    // window is not active.
    if (!m_notifier || summary.end != TMedEnd::Completed || !NotifyCheck->isChecked() || isActiveWindow())
        return;
    // Minutes rounded to the nearest: 89,999 ms gives 1 and 90,000 ms gives 2.
    m_notifier->NotifyMeditationDone(qint64((summary.meditatedMs + 30'000) / 60'000));
}

// Without an options file the controls start from what a new user should meet, and show
// exactly what will play: an audible volume (an options file that stores 0 keeps 0), the
// technique "Просто тишина", the first background sound under the ticked box, and the
// whole music playlist.
void TMainForm::ShowFirstStartChoices()
{
    // Restored on return. While it is set, the volume bar's change does not run
    // VolumeScrollScroll.
    const QScopedValueRollback showing(m_showingOptions, true);
    VolumeScroll->setValue(kFirstStartVolume);
    MedTechinkCombo->setCurrentIndex(0);
    // More than one entry means at least one playlist follows the "no sound" entry.
    if (SoundFileCombo->count() > 1)
        SoundFileCombo->setCurrentIndex(1);
    else
        PlaySoundCheck->setChecked(false);
    // -1 stands for the whole playlist.
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
    WatchCompsEnabled();
}

void TMainForm::LoadCollections()
{
    MusicListsFile = m_folders.MusicListsFile();
    // The default playlists play the library that came with the program.
    const QString programDir = m_folders.InstalledLibraryDir();
    // The lambda fills a list with the default playlists from the installed library. Load errors
    // are only shown.
    const auto music = LoadCollectionOrDefaults(*FMusicLists, MusicListsFile,
                                                [&](TMp3FilesList &list) { list.SetBasicMusic(programDir); });
    if (!music.errorText.isEmpty())
        m_env.showMessage(music.errorText);
    // Each combo is rebuilt right after its collection is loaded.
    updateMusicFilesListCombo();

    BackSounsListFile = m_folders.BackSoundsListFile();
    const auto sounds = LoadCollectionOrDefaults(*FBackSoundsLists, BackSounsListFile,
                                                 [&](TMp3FilesList &list) { list.SetBasicBackSounds(programDir); });
    if (!sounds.errorText.isEmpty())
        m_env.showMessage(sounds.errorText);
    updateBackSoundsFilesListCombo();
}

void TMainForm::FinishCreate()
{
    setWindowTitle(GetProgVerString());
}

// Changed settings are kept or dropped by the user's answer; "Отмена" stays in the program.
bool TMainForm::ConfirmLeaving()
{
    // Once leaving is confirmed, it is not asked again: Button3Click and the closeEvent it
    // triggers both call this.
    if (m_leavingConfirmed || !SettingsChanged())
        return true;
    const int answer = m_env.askYesNoCancel(QStringLiteral("Настройки изменены. Сохранить их?"));
    // The hook returns a QMessageBox button value. Any answer other than Cancel or Yes, such as
    // No, leaves without saving.
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes) {
        // The save runs through Guarded, so a failure is reported and leaving is called off.
        bool saved = false;
        Guarded([this, &saved] {
            Button1Click();
            saved = true;
        });
        if (!saved)
            return false;
    }
    m_leavingConfirmed = true;
    return true;
}

// A field that holds no number counts as a change: leaving would lose it.
bool TMainForm::SettingsChanged()
{
    // Reads the controls into FOptions only to compare them, then restores FOptions, so the
    // player's options are left as they were.
    const TOptionsData shown = FOptions;
    try {
        UpdateOptions();
    } catch (const NesvaraError &) {
        FOptions = shown;
        return true;
    }
    // Compared with the snapshot taken at startup or at the last save.
    const bool changed = !(FOptions == m_savedOptions);
    FOptions = shown;
    return changed;
}

void TMainForm::Button3Click()
{
    if (!ConfirmLeaving())
        return;
    // The player is told to exit, and events are processed on both sides of a short sleep before
    // the window closes.
    m_player->ExitButtonClick();
    QCoreApplication::processEvents();
    QThread::msleep(kExitPauseMs);
    QCoreApplication::processEvents();
    close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A running meditation winds up as after Stop. Changed settings are asked about first.
    if (!ConfirmLeaving()) {
        event->ignore();
        return;
    }
    // Any countdown is dropped, the sleep lock released and the audio freed before the window
    // closes.
    if (m_countdown)
        m_countdown->reject();
    m_inhibitor->Release();
    m_player->ReleaseAudio();
    event->accept();
}

// ---- options and controls -----------------------------------------------------------

void TMainForm::UpdateOptions()
{
    // Index 1 gives instructor 1; any other index, including -1 for no selection, gives 0.
    FOptions.FMedInstructor = MedInstructorCombo->currentIndex() == 1 ? 1 : 0;
    FOptions.FMedTechnique =
        InstructorsInfo.GetTechForListIndex(FOptions.FMedInstructor, MedTechinkCombo->currentIndex());
    // A bad edit throws here, leaving the fields assigned above already changed. SettingsChanged
    // restores FOptions for that reason, and Button2Click stops before playing.
    FOptions.FMedLenMin = editNumber(MedLenEdit);
    FOptions.FRemIntTech1Sec = editNumber(RemindIntervalTech1Edit);
    FOptions.FRemIntTech3MSec = editNumber(RemindIntervalTech2Edit);
    FOptions.FRemIntTech6MSec = editNumber(RemindIntervalTech5Edit);
    FOptions.FConcIntSec = editNumber(ConcIntDurEdit);
    // The volume becomes a fraction of the bar's maximum: 50 of 100 gives 0.5.
    FOptions.FVolume = double(VolumeScroll->value()) / VolumeScroll->maximum();
    FOptions.FPlayNidra = PlayNidraCheck->isChecked();
    FOptions.FNidraFileNum = NidraTypeCombo->currentIndex();
    FOptions.FPlayMusic = PlayMusicCheck->isChecked();
    FOptions.FMusicPosition = PlayMusicBeforeCombo->currentIndex();
    FOptions.FMusicFileNum = MusFileCombo->currentIndex();
    FOptions.FPlaySound = PlaySoundCheck->isChecked();
    FOptions.FBackSoundFileNum = SoundFileCombo->currentIndex();
    FOptions.FDoNotPlayIntro = NoPlayIntroductionToMed->isChecked();
    FOptions.FSwitchOffComputerAfterMeditation = SwitchOffCompCheck->isChecked();
}

void TMainForm::UpdateComponents()
{
    const QScopedValueRollback showing(m_showingOptions, true);
    // Restores the instructor and technique selections from the stored options.
    MedInstructorCombo->setCurrentIndex(FOptions.FMedInstructor);
    MedTechinkCombo->setCurrentIndex(
        InstructorsInfo.GetListIndexForTech(FOptions.FMedInstructor, FOptions.FMedTechnique));

    MedLenScroll->setValue(FOptions.FMedLenMin);
    RemindIntervalTech1Scroll->setValue(FOptions.FRemIntTech1Sec);
    // Milliseconds to bar steps: 1500 ms becomes 15.
    RemindIntervalTech2Scroll->setValue(FOptions.FRemIntTech3MSec / 100);
    RemindIntervalTech5Scroll->setValue(FOptions.FRemIntTech6MSec / 100);
    ConcIntDurScroll->setValue(FOptions.FConcIntSec);
    // volumePosition keeps a non-finite or out-of-range stored volume from reaching the bar as a
    // wild number.
    VolumeScroll->setValue(volumePosition(FOptions.FVolume, VolumeScroll->maximum()));

    PlayNidraCheck->setChecked(FOptions.FPlayNidra);
    // A stored index that the current list no longer has falls back to the first entry.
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

void TMainForm::ShowMusicFileButton()
{
    // -1 means the whole playlist. Otherwise the stored index is shown 1-based, so 0 shows "1".
    const bool wholePlaylist = FOptions.FMusicSubFileNum == -1;
    MusicFileButton->setChecked(!wholePlaylist);
    MusicFileButton->setText(wholePlaylist ? QStringLiteral("-")
                                           : QString::number(qint64(FOptions.FMusicSubFileNum) + 1));
}

void TMainForm::WatchCompsEnabled()
{
    using enum TMedTech;
    const TMedTech t = CurTech();
    // Each technique shows only the reminder rows it uses. mtConcIntervals uses two of them.
    RemindTech1IntPanel->setVisible(t == mtThoughtsReminds || t == mtBreathReminds || t == mtConcIntervals);
    RemindTech2IntPanel->setVisible(t == mtEachBreathReminds);
    RemindTech5IntPanel->setVisible(t == mtBodyPartsEnum || t == mtRandomBodyPartsEnum);
    RemindConcPanel->setVisible(t == mtConcIntervals);
    // isHidden is used rather than isVisible, because the rows' isVisible is false while the panel
    // itself is hidden.
    AnyRemindersPanel->setVisible(!RemindTech1IntPanel->isHidden() || !RemindTech2IntPanel->isHidden()
                                  || !RemindTech5IntPanel->isHidden() || !RemindConcPanel->isHidden());

    // The music, sound and preparation controls are enabled only while their boxes are ticked.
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

TMedTech TMainForm::CurTech() const
{
    // The instructor comes from FOptions, not the combo, so callers must update
    // FOptions.FMedInstructor first.
    return InstructorsInfo.GetTechForListIndex(FOptions.FMedInstructor, MedTechinkCombo->currentIndex());
}

void TMainForm::ShowAvailTechnicks()
{
    MedTechinkCombo->clear();
    // Only the techniques available for the current instructor are listed, so list indexes differ
    // from technique numbers.
    for (int j = 0; j < kTechCount; ++j) {
        const auto tech = static_cast<TMedTech>(j);
        if (InstructorsInfo.IsAvailable(FOptions.FMedInstructor, tech))
            MedTechinkCombo->addItem(MedTechName(tech));
    }
    // Leaves no selection. The caller chooses the entry.
    MedTechinkCombo->setCurrentIndex(-1);
}

void TMainForm::updateMusicFilesListCombo()
{
    // Entry i of the combo is playlist i.
    MusFileCombo->clear();
    for (qint32 i = 0; i < FMusicLists->flistscount; ++i)
        MusFileCombo->addItem(FMusicLists->at(i).name);
    MusFileCombo->setCurrentIndex(0);
}

void TMainForm::updateBackSoundsFilesListCombo()
{
    SoundFileCombo->clear();
    // The "no sound" entry comes first, which shifts the playlists by one.
    SoundFileCombo->addItem(noSoundItem());
    for (qint32 i = 0; i < FBackSoundsLists->flistscount; ++i)
        SoundFileCombo->addItem(FBackSoundsLists->at(i).name);
    SoundFileCombo->setCurrentIndex(0);
}

void TMainForm::UpdateNidrasFilesCombo()
{
    NidraTypeCombo->clear();
    // The preparation list belongs to the current instructor's voice.
    const TMp3FilesList &nidras = *FInstuctorVoices.at(FOptions.FMedInstructor).FNidrasLists;
    for (qint32 i = 0; i < nidras.flistscount; ++i)
        NidraTypeCombo->addItem(nidras.at(i).name);
    NidraTypeCombo->setCurrentIndex(0);
}

void TMainForm::UpdateMedLenEdit()
{
    MedLenEdit->setText(QString::number(MedLenScroll->value()));
}

void TMainForm::UpdateRemIntEdit()
{
    RemindIntervalTech1Edit->setText(QString::number(RemindIntervalTech1Scroll->value()));
    ConcIntDurEdit->setText(QString::number(ConcIntDurScroll->value()));
    // Bar steps to milliseconds: 15 becomes 1500.
    RemindIntervalTech2Edit->setText(QString::number(RemindIntervalTech2Scroll->value() * 100));
    RemindIntervalTech5Edit->setText(QString::number(RemindIntervalTech5Scroll->value() * 100));
}

void TMainForm::UpdateMedLenScroll()
{
    // Throws ConversionError if the edit holds no number in range.
    MedLenScroll->setValue(editNumber(MedLenEdit));
}

void TMainForm::UpdateRemIntScroll()
{
    // The concentration bar too starts from the reminder interval.
    RemindIntervalTech1Scroll->setValue(editNumber(RemindIntervalTech1Edit));
    // Reads the Tech1 edit, so both bars start at its 90.
    ConcIntDurScroll->setValue(editNumber(RemindIntervalTech1Edit));
}

// ---- handlers -----------------------------------------------------------------------

void TMainForm::MedInstructorComboClick()
{
    // The technique is taken before the instructor changes, so it can be reselected if the new
    // instructor offers it.
    const TMedTech remembered = CurTech();
    FOptions.FMedInstructor = MedInstructorCombo->currentIndex() == 1 ? 1 : 0;
    ShowAvailTechnicks();
    const int index = InstructorsInfo.GetListIndexForTech(FOptions.FMedInstructor, remembered);
    // A negative index means the new instructor lacks that technique, and the first one is
    // selected instead.
    MedTechinkCombo->setCurrentIndex(index < 0 ? 0 : index);
    UpdateNidrasFilesCombo();
    WatchCompsEnabled();
}

void TMainForm::MedTechinkComboClick()
{
    WatchCompsEnabled();
}

void TMainForm::VolumeScrollScroll()
{
    UpdateOptions();
    UpdateMediaState();
}

void TMainForm::MusFileComboChange()
{
    // Choosing another playlist goes back to playing the whole of it.
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
}

void TMainForm::MusicFileButtonClick()
{
    // The button shows as checked while the menu is built and shown. ShowMusicFileButton sets its
    // state when a file is chosen.
    MusicFileButton->setChecked(true);
    MusFilePopup->clear();
    const int k = MusFileCombo->currentIndex();
    // The range check skips the file entries when no valid playlist is selected, leaving the menu
    // empty.
    if (k >= 0 && k < FMusicLists->flistscount) {
        const QStringList &files = FMusicLists->at(k).mp3files;
        for (int i = 0; i < files.size(); ++i) {
            QString caption = files.at(i);
            // Doubling & makes a file name show literally instead of marking a mnemonic.
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // Captures the file's index in the playlist, which becomes FMusicSubFileNum.
            MusFilePopup->addAction(caption, this, [this, i] { MusicFileItemClick(i); });
        }
    }
    // The position is in the parent's coordinates, since x() and y() are relative to it. The menu
    // opens 5 px to the right of the button.
    const QPoint local(MusicFileButton->x() + MusicFileButton->width() + 5, MusicFileButton->y());
    MusFilePopup->popup(MusicFileButton->parentWidget()->mapToGlobal(local));
}

void TMainForm::MusicFileItemClick(int tag)
{
    FOptions.FMusicSubFileNum = tag;
    ShowMusicFileButton();
}

void TMainForm::AfterMusicListsChanged()
{
    updateMusicFilesListCombo();
    // The stored playlist is reselected if it still exists, and the file choice is reset to the
    // whole playlist.
    selectOrFirst(MusFileCombo, FOptions.FMusicFileNum);
    FOptions.FMusicSubFileNum = -1;
    ShowMusicFileButton();
    WatchCompsEnabled();
}

void TMainForm::AlterMusFilesListButtonClick()
{
    // The combo is refreshed only when the editor returns true.
    if (m_listsEditor && m_listsEditor->EditList(*FMusicLists, MusicListsFile))
        AfterMusicListsChanged();
}

void TMainForm::AlterBackSoundsFilesListButtonClick()
{
    if (m_listsEditor && m_listsEditor->EditList(*FBackSoundsLists, BackSounsListFile)) {
        updateBackSoundsFilesListCombo();
        selectOrFirst(SoundFileCombo, FOptions.FBackSoundFileNum);
        WatchCompsEnabled();
    }
}

void TMainForm::AutoUpdateMusListsButtonClick()
{
    if (m_autoUpdate && m_autoUpdate->CheckUpdate(*FMusicLists, MusicListsFile))
        AfterMusicListsChanged();
}

void TMainForm::HelpButtonClick()
{
    hfExecPopup(HelpPopup, HelpButton);
}

void TMainForm::Button1Click()
{
    // UpdateOptions can throw, in which case nothing is written. If a write throws, m_savedOptions
    // keeps its old value, so the settings still count as changed.
    UpdateOptions();
    MakeFolderFor(OptionsFile);
    FOptions.SaveToFile(OptionsFile);
    FExtraOptions.FNotifyWhenDone = NotifyCheck->isChecked();
    FExtraOptions.SaveToFile(ExtraOptionsFile);
    m_savedOptions = FOptions;
    ShowSaved();
}

// A short sign beside the button that the save happened.
void TMainForm::ShowSaved()
{
    m_savedLabel->setText(QStringLiteral("Настройки сохранены."));
    m_savedLabel->show();
    // The label is the context object, so the hide is dropped if the label no longer exists.
    QTimer::singleShot(kSavedNoticeMs, m_savedLabel, [label = m_savedLabel] { label->hide(); });
}

void TMainForm::Button2Click()
{
    if (m_player->FPlaying) { // a second Start only refreshes the options
        m_player->Button2Click();
        return;
    }
    UpdateOptions(); // a number edit holding no number ends it here, before anything plays
    // The start record waits in m_startedMeditation until RecordMeditation consumes it.
    m_startedMeditation = StartedMeditation(FOptions, FInstuctorVoices, *FBackSoundsLists,
                                            QDateTime::currentDateTime());
    // The computer stays awake from Start to the end of the meditation, however it ends.
    m_inhibitor->Acquire();
    // Releases the lock on every way out, including an exception from the player.
    const auto release = qScopeGuard([this] { m_inhibitor->Release(); });
    ++m_meditationNumber;
    try {
        // Returns when the meditation ends, which is why it is recorded and notified right after.
        m_player->Button2Click();
    } catch (...) {
        // The meditation is recorded even when playing throws, and the exception then goes on to
        // Guarded.
        RecordMeditation();
        throw;
    }
    RecordMeditation();
    NotifyIfUnseen();
}

QString TMainForm::JournalFolder() const
{
    return m_folders.dataDir;
}

void TMainForm::RecordMeditation()
{
    if (!m_startedMeditation)
        return;
    const JournalEntry entry = FinishedMeditation(*m_startedMeditation, m_player->LastSummary());
    // Cleared before recording, so RunShutdownCommand and Button2Click together write the entry
    // only once.
    m_startedMeditation.reset();
    const PracticeJournal::Outcome outcome = m_journal->Record(entry);
    if (!outcome.message.isEmpty())
        m_env.showMessage(outcome.message);
    // An open journal window is reloaded to show the new entry.
    if (m_journalForm && m_journalForm->isVisible())
        m_journalForm->Reload();
}

void TMainForm::JournalButtonClick()
{
    // The journal window is created on first use and then reused.
    if (!m_journalForm)
        m_journalForm = std::make_unique<TPracticeJournalForm>(*m_journal, this);
    m_journalForm->Proceed();
}

void TMainForm::StopButtonClick()
{
    m_player->StopButtonClick();
}

// ---- the player's host --------------------------------------------------------------

// QElapsedTimer runs on CLOCK_MONOTONIC, which stands still while the machine is suspended:
// should it sleep anyway, the meditation resumes where it was and counts only the time spent
// meditating.
quint64 TMainForm::TickCount()
{
    // Milliseconds since the form was constructed.
    return static_cast<quint64>(m_clock.elapsed());
}

void TMainForm::ProcessMessages()
{
    // The waits object is shared with the audio callback, which wakes it when a stream ends.
    m_waits->ProcessMessages();
}

void TMainForm::Sleep(int ms)
{
    m_waits->Sleep(ms);
}

void TMainForm::WaitForActivity()
{
    m_waits->WaitForActivity();
}

void TMainForm::ShowMessage(const QString &text)
{
    m_env.showMessage(text);
}

int TMainForm::SelectedMusicPlaylist()
{
    return MusFileCombo->currentIndex();
}

void TMainForm::ShowProgress(double progr)
{
    // One formatting call gives both the bar position and the percentage text.
    const TProgressDisplay display = FormatProgress(progr, ProgressScroll->maximum(), QLocale::system());
    // Only what shows something new is repainted.
    if (ProgressScroll->value() != display.position)
        ProgressScroll->setValue(display.position);
    if (PercentLabel->text() != display.text)
        PercentLabel->setText(display.text);
}

// Called as a meditation starts, before the player counts itself as playing.
void TMainForm::EnableStopButton()
{
    StopButton->setEnabled(true);
    ProgressScroll->setEnabled(true);
    ShowPauseState(true);
    // The status is passed in because the player does not yet count as playing, so deriving it
    // would say Stopped.
    UpdateMediaState(TPlaybackStatus::Playing);
}

void TMainForm::EnableProgressScroll()
{
    ProgressScroll->setEnabled(true);
    PercentLabel->setEnabled(true);
    UpdateRemainingTime();
}

void TMainForm::DisableProgressScroll()
{
    // Resets the bar and the percentage to zero before they are greyed out.
    ShowProgress(0);
    ProgressScroll->setEnabled(false);
    PercentLabel->setEnabled(false);
    UpdateRemainingTime();
}

// Called as a meditation ends, before the player counts itself as no longer playing: Pause
// and its Space key go off here, or Space would stay taken from the focused button.
void TMainForm::DisableStopButton()
{
    StopButton->setEnabled(false);
    ProgressScroll->setEnabled(false);
    ShowPauseState(false);
    // The status is passed in for the same reason as in EnableStopButton: the player still counts
    // as playing.
    UpdateMediaState(TPlaybackStatus::Stopped);
}

void TMainForm::RunShutdownCommand()
{
    // The meditation is over: our own lock must not hold up the power-off.
    m_inhibitor->Release();
    // The computer may be off before the Start handler gets to write it.
    RecordMeditation();
    // By default this opens the power-off countdown.
    m_env.runShutdown();
}

PowerOffCountdown *TMainForm::Countdown() const
{
    return m_countdown;
}

void TMainForm::StartPowerOffCountdown()
{
    // Only one countdown exists at a time.
    if (m_countdown)
        return;
    m_countdown = new PowerOffCountdown(this);
    m_countdown->setAttribute(Qt::WA_DeleteOnClose);
    // Power-off starts only when the countdown is accepted. open() does not block, so the form
    // keeps running meanwhile.
    connect(m_countdown, &QDialog::accepted, m_powerOff.get(), &PowerOff::Start);
    m_countdown->open();
}
