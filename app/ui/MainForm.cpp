#include "app/ui/MainForm.h"

#include "app/AppServices.h"
#include "app/MeditationSession.h"
#include "app/ui/BellsPanel.h"
#include "app/ui/MeditationView.h"
#include "app/ui/PracticesDialog.h"
#include "app/ui/StatusText.h"
#include "journal/ui/NoteDialog.h"
#include "journal/ui/PracticeJournalForm.h"
#include "playlists/ui/AutoMusicListsUpdateForm.h"
#include "playlists/ui/Mp3FilesListsForm.h"
#include "settings/PracticeChoices.h"
#include "shell/Errors.h"
#include "shell/Helpers.h"
#include "shell/ProgramFolders.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/MessageBar.h"
#include "shell/ui/PowerOffCountdown.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

constexpr int kClientWidth = 963;
constexpr int kClientHeight = 540;
constexpr int kButtonMinimumCharacters = 12;
constexpr int kAssumedBorder = 4;
// How long after the first showing, and how often, a window the window manager left partly
// off the screen is placed again; a later move is the person's own.
constexpr qint64 kSettlingMs = 3000;
constexpr int kMostReplacements = 3;

// The options scroll only where the screen is too small for them (a large font, a scaled
// screen): the window always fits, and no control is out of reach.
QScrollArea *InScrollArea(QWidget *panel)
{
    auto *area = new QScrollArea(panel->parentWidget());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(panel);
    area->verticalScrollBar()->setAccessibleName(
        QCoreApplication::translate("TMainForm", "Прокрутка настроек"));
    area->horizontalScrollBar()->setAccessibleName(
        QCoreApplication::translate("TMainForm", "Прокрутка настроек вбок"));
    area->viewport()->setAutoFillBackground(false);
    panel->setAutoFillBackground(false);
    return area;
}

// The width the margins of each widget and layout between `inner` and `outer` take beside
// `inner`.
int MarginsAround(const QWidget *inner, const QWidget *outer)
{
    int margins = 0;
    for (const QWidget *level = inner; level && level != outer; level = level->parentWidget()) {
        const QWidget *parent = level->parentWidget();
        if (!parent)
            break;
        const QMargins own = parent->contentsMargins();
        margins += own.left() + own.right();
        // A stacked layout lays its page over the whole of its widget, leaving its margins
        // unused.
        const QLayout *layout = parent->layout();
        if (layout && !qobject_cast<const QStackedLayout *>(layout)) {
            const QMargins laid = layout->contentsMargins();
            margins += laid.left() + laid.right();
        }
    }
    return margins;
}

// The height `widget` takes at `width`, its words wrapped to it.
int HeightAt(const QWidget *widget, int width)
{
    const int hinted = widget->sizeHint().height();
    return widget->hasHeightForWidth() ? std::max(hinted, widget->heightForWidth(width)) : hinted;
}

} // namespace

TMainForm::TMainForm(AppServices &services, MeditationSession &session, TMainFormHooks hooks,
                     QWidget *parent)
    : QWidget(parent), m_services(services), m_session(session), m_hooks(std::move(hooks))
{
    // A message never holds anything up: the meditation and every command go on meanwhile.
    if (!m_hooks.showMessage)
        m_hooks.showMessage = [this](const QString &text) {
            ShowNotice({Notice::Kind::Information, text});
        };
    if (!m_hooks.reportError)
        m_hooks.reportError = [this](const QString &text) {
            ShowNotice({Notice::Kind::Error, text});
        };
    if (!m_hooks.runShutdown)
        m_hooks.runShutdown = [this] { StartPowerOffCountdown(); };
    if (!m_hooks.askYesNoCancel)
        m_hooks.askYesNoCancel = [this](const QString &question,
                                        std::function<void(int)> answered) {
            OpenNesvaraYesNoCancel(this, question, std::move(answered));
        };

    setWindowTitle(QStringLiteral("Nesvara"));
    // The window follows the application's font: no size of its own.
    auto *layout = new QVBoxLayout(this);
    m_panel = new TOptionsPanel(m_services.options, m_services.voices, m_services.musicLists,
                                m_services.backSoundsLists, this);
    m_bells = new BellsPanel(m_panel);
    m_panel->AddBelowPractice(m_bells);
    m_progress = new TProgressRow(this);
    m_panelArea = InScrollArea(m_panel);
    m_messages = new MessageBar(this);
    layout->addWidget(m_messages);
    m_view = new MeditationView(this);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(BuildFormPage());
    m_pages->addWidget(m_view);
    layout->addWidget(m_pages, 1);
    resize(kClientWidth, kClientHeight);
    HelpPopup = new QMenu(this);
    m_statusTimer.setSingleShot(true);
    connect(&m_statusTimer, &QTimer::timeout, this, &TMainForm::ShowStatus);
    SetKeyboardOrder();
    for (QGroupBox *group : m_panel->findChildren<QGroupBox *>())
        group->installEventFilter(this);
    InstallFocusRing(this);
    ConnectHandlers();
    ConnectSession();
    ConnectView();
    AlignForm(this);
    m_panel->FillLists();
}

TMainForm::~TMainForm()
{
    if (m_countdown)
        m_countdown->reject();
    m_journalForm.reset();
}

void TMainForm::SetDialogs(TMp3FilesListsForm *listsEditor, TAutoMusicListsUpdateForm *autoUpdate)
{
    m_listsEditor = listsEditor;
    m_autoUpdate = autoUpdate;
}

// Start-up has loaded the files: the controls show them, or on a first start what a
// newcomer should meet, which then counts as the saved state.
void TMainForm::ShowLoadedOptions()
{
    m_panel->NotifyCheck->setChecked(m_services.extraOptions.FNotifyWhenDone);
    m_panel->BackAfterSpin->setValue(m_services.extraOptions.FBackAfterMin);
    m_panel->DoNotDisturbCheck->setChecked(m_services.extraOptions.FDoNotDisturb);
    m_panel->ShowPhraseTextCheck->setChecked(m_services.viewOptions.FShowPhraseText);
    m_panel->ShowPartVolumes(m_services.extraOptions.FVoiceVolume,
                             m_services.extraOptions.FBackSoundVolume);
    if (m_services.OptionsFromFile()) {
        m_panel->UpdateComponents();
    } else {
        m_panel->ShowFirstStartChoices();
        m_panel->UpdateOptions();
    }
    m_bells->Show(m_services.bellPlan, m_services.bellSounds);
    m_bells->ShowVolume(m_services.extraOptions.FBellVolume);
    if (m_services.FirstMeditationAhead())
        ShowWelcome();
    m_savedOptions = m_services.options;
    // As the panels show them: a volume stored between the sliders' steps, or a bell the
    // panel shows by its first sound, is no change.
    m_savedBells = m_bells->Plan();
    m_savedExtraOptions = ShownExtraOptions();
    m_savedViewOptions = ShownViewOptions();
    TellChoices();
}

void TMainForm::FinishCreate()
{
    setWindowTitle(GetProgVerString());
}

void TMainForm::ShowMessage(const QString &text)
{
    m_hooks.showMessage(text);
}

void TMainForm::ShowNotice(const Notice &notice)
{
    m_messages->Show(notice.kind == Notice::Kind::Error ? MessageBar::Kind::Error
                                                        : MessageBar::Kind::Information,
                     notice.text);
}

// ---- building the window ------------------------------------------------------------

// The settings, the status row and the buttons; while a meditation plays, a bar above them
// leads back to it.
QWidget *TMainForm::BuildFormPage()
{
    m_formPage = new QWidget(this);
    auto *column = new QVBoxLayout(m_formPage);
    column->setContentsMargins(0, 0, 0, 0);
    m_returnBar = BuildReturnBar(m_formPage);
    column->addWidget(m_returnBar);
    column->addWidget(m_panelArea, 1);
    column->addWidget(m_progress);
    column->addWidget(BuildButtonsPanel());
    return m_formPage;
}

QWidget *TMainForm::BuildReturnBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *note =
        new QLabel(tr("Медитация продолжается. Изменения вступят в силу со следующей фразы."), bar);
    note->setWordWrap(true);
    ReturnButton = new QPushButton(tr("Вернуться к медитации"), bar);
    ReturnButton->setAccessibleName(tr("Вернуться к медитации"));
    ReturnButton->setToolTip(tr("Применить изменения и показать ход медитации"));
    ReturnButton->setAutoDefault(true);
    row->addWidget(note, 1);
    row->addWidget(ReturnButton);
    bar->hide();
    return bar;
}

QWidget *TMainForm::BuildButtonsPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QGridLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    Button1 = new QPushButton(tr("Со&хранить настройки"), panel);
    JournalButton = new QPushButton(tr("Дневник практики"), panel);
    JournalButton->setAccessibleName(tr("Дневник практики"));
    JournalButton->setToolTip(tr("Все медитации, серии дней подряд, экспорт и импорт"));
    PracticesButton = new QPushButton(tr("Мои практики…"), panel);
    PracticesButton->setAccessibleName(tr("Мои практики"));
    PracticesButton->setToolTip(tr("Сохранить выбранное под именем, выбрать сохранённую практику"));
    RemindersButton = new QPushButton(tr("Напоминания…"), panel);
    RemindersButton->setAccessibleName(tr("Напоминания"));
    RemindersButton->setToolTip(tr("Напоминать о медитации в выбранные дни и часы"));
    Button2 = new QPushButton(tr("&Начать"), panel);
    QFont bold = Button2->font();
    bold.setBold(true);
    Button2->setFont(bold);
    Button2->setDefault(true);
    StopButton = new QPushButton(tr("Ост&ановить"), panel);
    StopButton->setEnabled(false);
    PauseButton = new QPushButton(tr("Пауза"), panel);
    PauseButton->setEnabled(false);
    PauseButton->setToolTip(tr("Приостановить медитацию (Ctrl+P)"));
    Button3 = new QPushButton(tr("В&ыход"), panel);
    const int minimumWidth = panel->fontMetrics().averageCharWidth() * kButtonMinimumCharacters;
    for (QPushButton *button : {Button1, Button2, PauseButton, StopButton, Button3, JournalButton,
                                PracticesButton, RemindersButton}) {
        button->setMinimumWidth(std::max(minimumWidth, button->sizeHint().width()));
        // Return presses the focused button, as Space does; outside a dialog Qt leaves it
        // to the window.
        button->setAutoDefault(true);
    }
    m_buttonGrid = row;
    PlaceButtons(false);
    return panel;
}

// Tab follows the reading order: the options, then the buttons.
void TMainForm::SetKeyboardOrder()
{
    // The bells sit under the practice's options, before the sound around it.
    QList<QWidget *> order = m_panel->KeyboardOrder();
    qsizetype bellsAt = order.indexOf(m_panel->PlayNidraCheck);
    for (QWidget *control : m_bells->findChildren<QWidget *>())
        if (control->focusPolicy() & Qt::TabFocus)
            order.insert(bellsAt++, control);
    order << Button1 << JournalButton << PracticesButton << RemindersButton << Button2
          << PauseButton << StopButton << Button3;
    // The way back to a playing meditation comes first.
    order.prepend(ReturnButton);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // F1 opens the help itself; the button beside the technique offers its menu.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { emit helpRequested(QStringLiteral("index.html")); });
}

void TMainForm::ConnectHandlers()
{
    const auto on = [this](auto *sender, auto signal, void (TMainForm::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(m_panel->AlterMusFilesListButton, &QPushButton::clicked,
       &TMainForm::AlterMusFilesListButtonClick);
    on(m_panel->AutoUpdateMusListsButton, &QToolButton::clicked,
       &TMainForm::AutoUpdateMusListsButtonClick);
    on(m_panel->AlterBackSoundsFilesListButton, &QPushButton::clicked,
       &TMainForm::AlterBackSoundsFilesListButtonClick);
    on(m_panel->HelpButton, &QToolButton::clicked, &TMainForm::HelpButtonClick);
    on(Button1, &QPushButton::clicked, &TMainForm::Button1Click);
    on(Button2, &QPushButton::clicked, &TMainForm::Button2Click);
    on(StopButton, &QPushButton::clicked, &TMainForm::StopButtonClick);
    on(PauseButton, &QPushButton::clicked, &TMainForm::PauseButtonClick);
    on(Button3, &QPushButton::clicked, &TMainForm::Button3Click);
    on(JournalButton, &QPushButton::clicked, &TMainForm::JournalButtonClick);
    on(PracticesButton, &QPushButton::clicked, &TMainForm::PracticesButtonClick);
    connect(RemindersButton, &QPushButton::clicked, this, &TMainForm::remindersRequested);
    connect(m_panel, &TOptionsPanel::errorRaised, this,
            [this](const QString &text) { m_hooks.reportError(text); });
    // A volume counts at once, in the program's options too. The overall one takes every
    // choice shown along, as Start would; the bells' counts alone.
    connect(m_panel, &TOptionsPanel::volumeMoved, this, [this] {
        Guarded([this] {
            const MeditationRequest request = ShownRequest();
            m_panel->UpdateOptions();
            m_services.extraOptions.FVoiceVolume = request.extra.FVoiceVolume;
            m_services.extraOptions.FBackSoundVolume = request.extra.FBackSoundVolume;
            m_session.ChangeOptions(request);
        });
    });
    connect(m_bells, &BellsPanel::volumeMoved, this, [this] {
        m_services.extraOptions.FBellVolume = m_bells->Volume();
        m_session.ChangePartVolumes(ShownExtraOptions());
    });
    connect(m_panel, &TOptionsPanel::optionsEdited, this,
            [this] { m_session.ChangeMusicPlaylist(m_panel->MusFileCombo->currentIndex()); });
    // Read as they are needed: the background after the end, the desktop at the next start.
    connect(m_panel->BackAfterSpin, &QSpinBox::valueChanged, this, [this](int minutes) {
        m_services.extraOptions.FBackAfterMin = minutes;
        m_session.ChangePartVolumes(ShownExtraOptions());
    });
    connect(m_panel->DoNotDisturbCheck, &QCheckBox::toggled, this, [this](bool quiet) {
        m_services.extraOptions.FDoNotDisturb = quiet;
        m_session.ChangePartVolumes(ShownExtraOptions());
    });
    // Keys of their own, which no control of the window uses; Space too, where the focused
    // control has no use for it (keyPressEvent).
    const auto onKeys = [this](QKeyCombination keys, auto action) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, action] { Guarded(action); });
    };
    onKeys(Qt::CTRL | Qt::Key_P, [this] { PauseButtonClick(); });
    onKeys(QKeyCombination(Qt::Key_MediaTogglePlayPause), [this] { PauseButtonClick(); });
    onKeys(QKeyCombination(Qt::Key_MediaPause), [this] { m_session.Pause(); });
    onKeys(QKeyCombination(Qt::Key_MediaPlay), [this] { m_session.Resume(); });

    HelpPopup->addAction(tr("Описание программы"), this,
                         [this] { emit helpRequested(QStringLiteral("index.html")); });
    HelpPopup->addAction(tr("О медитации"), this,
                         [this] { emit helpRequested(QStringLiteral("techniques.html")); });
    HelpPopup->addAction(tr("Об авторах"), this, [this] { emit aboutRequested(); });
}

void TMainForm::ConnectSession()
{
    connect(&m_session, &MeditationSession::stateChanged, this, &TMainForm::ShowSessionState);
    connect(&m_session, &MeditationSession::practiceChanged, this, &TMainForm::ShowActivePractice);
    WatchChoices();
    connect(&m_session, &MeditationSession::progressChanged, m_progress,
            &TProgressRow::ShowProgress);
    connect(&m_session, &MeditationSession::progressShown, m_progress,
            &TProgressRow::SetProgressShown);
    connect(&m_session, &MeditationSession::progressChanged, m_view, &MeditationView::ShowProgress);
    connect(&m_session, &MeditationSession::progressShown, m_view,
            &MeditationView::SetProgressShown);
    connect(&m_session, &MeditationSession::phraseChanged, this, &TMainForm::ShowCaption);
    connect(&m_session, &MeditationSession::timeLeftChanged, this, &TMainForm::ShowStatus);
    connect(&m_session, &MeditationSession::elapsedChanged, this, &TMainForm::ShowStatus);
    // A practice's choices are shown, and what the controls make of them is what starts.
    connect(&m_session, &MeditationSession::optionsReplaced, this, [this] {
        m_panel->UpdateComponents();
        TellChoices();
    });
    connect(&m_session, &MeditationSession::message, this, &TMainForm::ShowMessage);
    connect(&m_session, &MeditationSession::errorReported, this,
            [this](const QString &text) { m_hooks.reportError(text); });
    connect(&m_session, &MeditationSession::recorded, this, [this] {
        if (m_journalForm && m_journalForm->isVisible())
            m_journalForm->Reload();
    });
    connect(&m_session, &MeditationSession::noteWanted, this, &TMainForm::AskForNote);
    connect(&m_session, &MeditationSession::powerOffRequested, this,
            [this] { m_hooks.runShutdown(); });
    connect(&m_session, &MeditationSession::powerOffCancelled, this, [this] {
        if (m_countdown)
            m_countdown->reject();
    });
    connect(&m_session, &MeditationSession::notice, m_progress, &TProgressRow::ShowNotice);
}

void TMainForm::ConnectView()
{
    connect(m_view, &MeditationView::pauseClicked, this,
            [this] { Guarded([this] { PauseButtonClick(); }); });
    connect(m_view, &MeditationView::stopClicked, this,
            [this] { Guarded([this] { StopButtonClick(); }); });
    connect(m_view, &MeditationView::settingsClicked, this, &TMainForm::ShowSettingsWhilePlaying);
    connect(ReturnButton, &QPushButton::clicked, this, &TMainForm::ReturnToMeditation);
    // The words come and go at once; saving keeps the choice.
    connect(m_panel->ShowPhraseTextCheck, &QCheckBox::toggled, m_view,
            &MeditationView::SetCaptionsShown);
    m_view->SetCaptionsShown(m_panel->ShowPhraseTextCheck->isChecked());
}

void TMainForm::Guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const NesvaraError &error) {
        m_hooks.reportError(error.text());
    } catch (const std::exception &error) {
        m_hooks.reportError(QString::fromLocal8Bit(error.what()));
    }
}

// ---- placing the window -------------------------------------------------------------

// Once the layout has settled: no larger than the screen's work area, then centred. The
// client's own place is set: with the frame unknown, moving the window would put its client
// where its frame should be, and the title bar above the screen.
void TMainForm::FitOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QMargins frame = TrustedFrameMargins(frameGeometry(), geometry(), area.size());
    // Not framed yet: room for a usual title bar and border, and a second placing once it is.
    m_placedWithFrame = !frame.isNull();
    if (frame.isNull())
        frame =
            QMargins(kAssumedBorder, 2 * fontMetrics().height(), kAssumedBorder, kAssumedBorder);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A pixel to spare: at a fractional scale the frame's size rounds up on the screen.
    const QSize room = area.size() - frameSize - QSize(1, 1);
    FlowFor(room);
    LeaveRoomForMessages(room.height());
    // Room for all the options where the screen has it; a scroll area caps its own hint.
    const QSize panelHidden =
        (m_panel->sizeHint() - m_panelArea->sizeHint()).expandedTo(QSize(0, 0));
    const QSize wanted = QSize(kClientWidth, kClientHeight).expandedTo(sizeHint() + panelHidden);
    const QSize client = wanted.boundedTo(room).expandedTo(minimumSize());
    const QSize outer = client + frameSize;
    const QPoint corner =
        area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                std::max(0, (area.height() - outer.height()) / 2));
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), client));
}

// The messages take at most what the rest of the window leaves of the room, and scroll beyond
// it: however many and long they are, the buttons stay on the screen.
void TMainForm::LeaveRoomForMessages(int roomHeight)
{
    const int barLeast = m_messages->isHidden() ? 0
                                                : std::min(m_messages->minimumSizeHint().height(),
                                                           m_messages->maximumHeight());
    const int rest = minimumSizeHint().height() - barLeast;
    // A couple of lines at least, on a screen too small even for the rest.
    const int least = 2 * fontMetrics().lineSpacing();
    m_messages->setMaximumHeight(std::max(least, roomHeight - rest));
}

// A scroll area hides its content's minimum from the window's: the two columns' own need is
// added to what the window puts around their scroll area.
TMainForm::WideNeeds TMainForm::MeasureWide() const
{
    const QSize panelLeast = m_panel->minimumSizeHint().expandedTo(m_panel->minimumSize());
    const QMargins areaOwn = m_panelArea->contentsMargins();
    const int around = MarginsAround(m_panelArea, this) + areaOwn.left() + areaOwn.right();
    WideNeeds needs;
    needs.window = minimumSizeHint().width();
    needs.options = panelLeast.width() + around;
    needs.scrollBar = m_panelArea->verticalScrollBar()->sizeHint().width();
    needs.height = sizeHint().height() - m_panelArea->sizeHint().height() +
                   HeightAt(m_panel, panelLeast.width());
    return needs;
}

// The tools, then the meditation's own buttons: in one row, or on a narrow screen the tools
// two by two above the meditation's.
void TMainForm::PlaceButtons(bool narrow)
{
    const std::array<QPushButton *, 4> tools{Button1, JournalButton, PracticesButton,
                                             RemindersButton};
    const std::array<QPushButton *, 4> meditation{Button2, PauseButton, StopButton, Button3};
    for (QPushButton *button : tools)
        m_buttonGrid->removeWidget(button);
    for (QPushButton *button : meditation)
        m_buttonGrid->removeWidget(button);
    for (int column = 0; column < m_buttonGrid->columnCount(); ++column)
        m_buttonGrid->setColumnStretch(column, 0);
    if (narrow) {
        for (int i = 0; i < 4; ++i) {
            m_buttonGrid->addWidget(tools[i], i / 2, i % 2);
            m_buttonGrid->addWidget(meditation[i], 2, i);
        }
        m_buttonGrid->setColumnStretch(4, 1);
        return;
    }
    // Columns 4 and 8 are the stretches between the groups.
    for (int i = 0; i < 4; ++i)
        m_buttonGrid->addWidget(tools[i], 0, i);
    for (int i = 0; i < 3; ++i)
        m_buttonGrid->addWidget(meditation[i], 0, 5 + i);
    m_buttonGrid->addWidget(Button3, 0, 9);
    m_buttonGrid->setColumnStretch(4, 1);
    m_buttonGrid->setColumnStretch(8, 1);
}

// Side by side where the screen has room for both columns and one row of buttons; one
// above the other where it has not (a small screen, a large scale, a language with longer
// words). The width the window needs side by side is measured while it is laid out so, and
// the flow changes only when the room crosses it.
void TMainForm::FlowFor(QSize room)
{
    if (!m_narrow)
        m_wide = MeasureWide();
    // Taller than the room, the options scroll, and their scroll bar takes from their width.
    const int scrollBar = m_wide.height > room.height() ? m_wide.scrollBar : 0;
    const int needed = std::max(m_wide.window, m_wide.options + scrollBar);
    const bool narrow = needed > room.width();
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_panel->SetOneColumn(narrow);
    m_progress->SetNarrow(narrow);
    PlaceButtons(narrow);
    // Now, not at the next turn of the loop: before the first showing the window's size and
    // minimum are set from these hints, and a hidden child's change reaches no layout by itself.
    m_buttonGrid->activate();
    // The pages' sizes are cached on the way up; each level is told.
    m_formPage->layout()->invalidate();
    m_formPage->layout()->activate();
    m_formPage->updateGeometry();
    m_pages->updateGeometry();
    layout()->invalidate();
    layout()->activate();
}

void TMainForm::setVisible(bool visible)
{
    if (visible && !m_placedOnScreen)
        FitOnScreen();
    QWidget::setVisible(visible);
}

void TMainForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimised is still shown; a window closed or hidden is not.
    if (!event->spontaneous())
        emit shownChanged(false);
    FollowWhetherSeen();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit shownChanged(true);
    m_shownOnce = true;
    FollowWhetherSeen();
    if (m_placedOnScreen)
        return;
    m_placedOnScreen = true;
    m_settling.start();
    FitOnScreen();
    // The window manager adds its frame after the first showing; centre again with it.
    QTimer::singleShot(0, this, [this] { FitOnScreen(); });
}

// Minimised or not; in front or not: the session tells the end of a meditation on the
// desktop only when the window is not in front.
void TMainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FollowWhetherSeen();
    else if (event->type() == QEvent::ActivationChange)
        m_session.SetWindowInFront(isActiveWindow());
}

// A window nobody can see wakes for nothing: the status line's and the time left's seconds
// stop, and the row shows where the meditation is once the window is back. A window not yet
// shown counts as seen: it is being made.
void TMainForm::FollowWhetherSeen()
{
    const bool seen = !isMinimized() && (isVisible() || !m_shownOnce);
    if (seen == m_seen)
        return;
    m_seen = seen;
    m_progress->SetSeen(seen);
    m_session.SetTimeWatched(seen);
    if (seen)
        ShowStatus();
    else
        m_statusTimer.stop();
}

// Once the window manager has framed the window, place it again with the real frame. While it
// settles, a frame it reported half made may have put the title bar above the screen: placed
// again then, a bounded number of times, so that a window manager that insists wins.
void TMainForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placedOnScreen || frameGeometry().size() == size())
        return;
    if (!m_placedWithFrame) {
        m_placedWithFrame = true;
        FitOnScreen();
        return;
    }
    const QScreen *screen = this->screen();
    if (m_settling.isValid() && m_settling.elapsed() < kSettlingMs &&
        m_replacements < kMostReplacements && screen &&
        !screen->availableGeometry().contains(frameGeometry())) {
        ++m_replacements;
        FitOnScreen();
    }
}

void TMainForm::Raise()
{
    showNormal();
    raise();
    activateWindow();
}

// ---- the session --------------------------------------------------------------------

void TMainForm::ShowSessionState()
{
    const bool running = m_session.IsRunning();
    const bool paused = m_session.IsPaused();
    if (!running)
        m_settingsWhilePlaying = false;
    ShowPage(running && !m_settingsWhilePlaying);
    // A button that goes grey hands its focus on to the next one ("Выход"): after a
    // meditation it comes back to "Начать" instead.
    const bool focusLeaves = !running && (StopButton->hasFocus() || PauseButton->hasFocus());
    // The first meditation has begun: the welcome has done its part.
    if (running && m_welcome)
        m_welcome->deleteLater();
    StopButton->setEnabled(running);
    PauseButton->setText(paused ? tr("Продолжить") : tr("Пауза"));
    PauseButton->setToolTip(paused ? tr("Продолжить медитацию (Ctrl+P)")
                                   : tr("Приостановить медитацию (Ctrl+P)"));
    PauseButton->setEnabled(running);
    if (focusLeaves)
        Button2->setFocus(Qt::OtherFocusReason);
    ShowStatus();
}

// The practice chosen is named after the caption and at the head of the status line.
void TMainForm::ShowActivePractice()
{
    const std::optional<ActivePractice> practice = m_session.Practice();
    setWindowTitle(practice ? QStringLiteral("%1 — %2").arg(GetProgVerString(), practice->Label())
                            : GetProgVerString());
    if (practice && m_welcome)
        m_welcome->deleteLater();
    ShowStatus();
}

// Any edit of the choices may make the chosen practice a changed one, or the same again; the
// session compares once the edits of the moment are done.
void TMainForm::WatchChoices()
{
    m_choicesTimer.setSingleShot(true);
    m_choicesTimer.setInterval(0);
    connect(&m_choicesTimer, &QTimer::timeout, this, &TMainForm::TellChoices);
    connect(m_bells, &BellsPanel::changed, this, [this] { m_choicesTimer.start(); });
    const auto edited = [this] { m_choicesTimer.start(); };
    for (QComboBox *combo : m_panel->findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentIndexChanged, this, edited);
    for (QLineEdit *field : m_panel->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::textChanged, this, edited);
    for (QAbstractButton *button : m_panel->findChildren<QAbstractButton *>())
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, edited);
    for (QAbstractSlider *slider : m_panel->findChildren<QAbstractSlider *>())
        connect(slider, &QAbstractSlider::valueChanged, this, edited);
    connect(m_panel->MusFilePopup, &QMenu::triggered, this, edited);
}

// One calm line for a newcomer, its link opening the practices; gone with the first
// meditation or the first practice chosen.
void TMainForm::ShowWelcome()
{
    m_welcome = new QLabel(
        tr("Впервые здесь? Начните с готовой практики: <a href=\"practices\">Мои практики…</a>"),
        this);
    m_welcome->setTextFormat(Qt::RichText);
    // A shortcut for the mouse: the keyboard has the button itself, and Tab keeps its order.
    m_welcome->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_welcome->setAccessibleName(tr("Начните с готовой практики в «Мои практики…»"));
    connect(m_welcome, &QLabel::linkActivated, this,
            [this] { Guarded([this] { PracticesButtonClick(); }); });
    // Under the messages: what went wrong at start-up comes first.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_welcome);
}

// Said aloud when the part that plays changes; the time in it is only shown.
void TMainForm::ShowStatus()
{
    const MeditationStatus status = m_session.Status();
    const bool partChanged = status.state != m_shownState || status.phase != m_shownPhase;
    m_shownState = status.state;
    m_shownPhase = status.phase;
    const std::optional<ActivePractice> practice = m_session.Practice();
    m_progress->ShowStatus(StatusText(status), partChanged,
                           practice ? practice->Label() : QString());
    ShowViewStatus(status);
    // Music before the meditation fills the bar by its own length, so the first minutes do
    // not look stuck at 0 %; the meditation's progress takes the bar over when it begins.
    if (const std::optional<double> music = MusicBeforeProgress(status))
        m_progress->ShowProgress(*music);
    // The timed part's time comes with timeLeftChanged; a recording's own time is read again
    // as its second changes (its stream may only be opened after the part began).
    m_statusTimer.stop();
    if (m_seen && status.state == TPlayerState::Playing && status.phase != TMedPhase::Meditation)
        m_statusTimer.start(int(1000 - status.playingElapsedMs.value_or(0) % 1000) + 1);
}

// A group box takes every Space its controls pass on, though it has no use for it: the
// window's own handling goes first.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QGroupBox *>(watched))
        return QWidget::eventFilter(watched, event);
    keyPressEvent(static_cast<QKeyEvent *>(event));
    return event->isAccepted();
}

// Keys the focused control did not use come here. Return starts a meditation where there is
// no button to press (a field, a slider, a list); a focused tool button is pressed. Space
// pauses while a meditation plays, where the focused control has no use for it.
void TMainForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool space = event->key() == Qt::Key_Space;
    if ((!enter && !space) || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (auto *tool = qobject_cast<QToolButton *>(QApplication::focusWidget());
        tool && tool->window() == this) {
        if (enter)
            tool->animateClick();
        return;
    }
    if (enter && ViewShown())
        return;
    if (enter)
        Button2->animateClick();
    else if (m_session.IsRunning())
        Guarded([this] { PauseButtonClick(); });
    else
        QWidget::keyPressEvent(event);
}

// The bells too may hold a list of minutes that is no list: nothing starts then.
void TMainForm::Button2Click()
{
    // While one plays, "Начать" takes the changes and shows the meditation again.
    if (m_session.IsRunning() && m_settingsWhilePlaying) {
        ReturnToMeditation();
        return;
    }
    Guarded([this] { m_session.Start(ShownRequest()); });
}

// What "Начать" would start now. Throws ConversionError for a field that holds no number.
MeditationRequest TMainForm::ShownRequest() const
{
    return MeditationRequest{m_panel->Shown(), m_bells->Plan(), ShownExtraOptions(),
                             m_panel->MusFileCombo->currentIndex()};
}

// The session holds what the window shows, for a start from elsewhere (the media keys, the
// command line) and to tell whether the practice was changed.
void TMainForm::TellChoices()
{
    try {
        m_session.ChoicesEdited(ShownRequest());
    } catch (const NesvaraError &error) {
        m_session.ChoicesUnreadable(error.text());
    }
}

bool TMainForm::ViewShown() const
{
    return m_pages->currentWidget() == m_view;
}

// The focus goes with the page: to the view's first button, or back to "Начать" at the end.
void TMainForm::ShowPage(bool view)
{
    m_returnBar->setVisible(!view && m_session.IsRunning());
    QWidget *page = view ? static_cast<QWidget *>(m_view) : m_formPage;
    if (m_pages->currentWidget() == page)
        return;
    const bool hadFocus = m_pages->currentWidget()->isAncestorOf(QApplication::focusWidget()) ||
                          !QApplication::focusWidget();
    m_pages->setCurrentWidget(page);
    if (!hadFocus)
        return;
    if (view)
        m_view->FirstControl()->setFocus(Qt::OtherFocusReason);
    else if (m_session.IsRunning())
        ReturnButton->setFocus(Qt::OtherFocusReason);
    else
        Button2->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ShowSettingsWhilePlaying()
{
    if (!m_session.IsRunning())
        return;
    m_settingsWhilePlaying = true;
    ShowPage(false);
}

void TMainForm::ReturnToMeditation()
{
    bool readable = false;
    Guarded([this, &readable] {
        const MeditationRequest request = ShownRequest();
        readable = true;
        // Only the changes: a meditation that ended meanwhile is not started again.
        if (m_session.IsRunning())
            m_session.Start(request);
    });
    if (!readable)
        return;
    m_settingsWhilePlaying = false;
    ShowPage(m_session.IsRunning());
}

// The practice's name, or the technique's where none was chosen.
void TMainForm::ShowViewStatus(const MeditationStatus &status)
{
    const std::optional<ActivePractice> practice = m_session.Practice();
    m_view->ShowStatus(status, practice ? practice->Label() : m_session.MediaState().technique);
    if (const std::optional<double> music = MusicBeforeProgress(status))
        m_view->ShowProgress(*music);
}

void TMainForm::ShowCaption()
{
    m_view->ShowCaption(m_session.Status().caption);
}

void TMainForm::StopButtonClick()
{
    m_session.Stop();
}

void TMainForm::PauseButtonClick()
{
    m_session.TogglePause();
}

void TMainForm::StartPowerOffCountdown()
{
    if (m_countdown)
        return;
    m_countdown = new PowerOffCountdown(this);
    m_countdown->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_countdown, &QDialog::accepted, &m_session, &MeditationSession::ConfirmPowerOff);
    connect(m_countdown, &QDialog::rejected, &m_session, &MeditationSession::CancelPowerOff);
    m_countdown->open();
}

// ---- saving and leaving -------------------------------------------------------------

void TMainForm::Button1Click()
{
    m_panel->UpdateOptions();
    MakeFolderFor(m_services.OptionsFile());
    m_services.options.SaveToFile(m_services.OptionsFile());
    m_services.extraOptions = ShownExtraOptions();
    m_services.extraOptions.SaveToFile(m_services.ExtraOptionsFile());
    m_services.bellPlan = m_bells->Plan();
    m_services.bellPlan.SaveToFile(m_services.BellPlanFile());
    m_services.viewOptions = ShownViewOptions();
    m_services.viewOptions.SaveToFile(m_services.ViewOptionsFile());
    m_savedViewOptions = m_services.viewOptions;
    m_savedOptions = m_services.options;
    m_savedBells = m_services.bellPlan;
    m_savedExtraOptions = m_services.extraOptions;
    m_progress->ShowSaved();
}

// The notification box and the parts' volumes as the controls show them.
TExtraOptions TMainForm::ShownExtraOptions() const
{
    TExtraOptions shown = m_services.extraOptions;
    shown.FNotifyWhenDone = m_panel->NotifyCheck->isChecked();
    shown.FBackAfterMin = m_panel->BackAfterSpin->value();
    shown.FDoNotDisturb = m_panel->DoNotDisturbCheck->isChecked();
    shown.FVoiceVolume = m_panel->VoiceVolume();
    shown.FBackSoundVolume = m_panel->BackVolume();
    shown.FBellVolume = m_bells->Volume();
    return shown;
}

TViewOptions TMainForm::ShownViewOptions() const
{
    TViewOptions shown = m_services.viewOptions;
    shown.FShowPhraseText = m_panel->ShowPhraseTextCheck->isChecked();
    return shown;
}

// A field that holds no number counts as a change: leaving would lose it.
bool TMainForm::SettingsChanged() const
{
    try {
        return !(m_panel->Shown() == m_savedOptions) || !(m_bells->Plan() == m_savedBells) ||
               !(ShownExtraOptions() == m_savedExtraOptions) ||
               !(ShownViewOptions() == m_savedViewOptions);
    } catch (const NesvaraError &) {
        return true;
    }
}

// Changed settings are kept or dropped by the user's answer, and `leave` runs after it;
// "Отмена" stays in the program. The question waits without holding anything up; one is
// enough however often the user asks to leave meanwhile.
void TMainForm::ConfirmLeaving(std::function<void()> leave)
{
    if (m_leavingConfirmed || !SettingsChanged()) {
        leave();
        return;
    }
    if (m_askingToLeave)
        return;
    m_askingToLeave = true;
    const QPointer<TMainForm> self(this);
    m_hooks.askYesNoCancel(tr("Настройки изменены. Сохранить их?"),
                           [this, self, leave = std::move(leave)](int answer) {
                               if (!self)
                                   return;
                               m_askingToLeave = false;
                               if (answer != QMessageBox::Yes && answer != QMessageBox::No)
                                   return;
                               if (answer == QMessageBox::Yes) {
                                   bool saved = false;
                                   Guarded([this, &saved] {
                                       Button1Click();
                                       saved = true;
                                   });
                                   if (!saved)
                                       return;
                               }
                               m_leavingConfirmed = true;
                               leave();
                           });
}

void TMainForm::Button3Click()
{
    // Someone is here: no countdown runs on while the question below waits.
    m_session.NoticePresence();
    ConfirmLeaving([this] {
        // The sound stops at once, before the window goes.
        m_session.Exit();
        close();
    });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A running meditation winds up as after Stop. Changed settings are asked about first,
    // with no countdown running on meanwhile; the window stays while the question waits, and
    // a later answer closes it again.
    m_session.NoticePresence();
    m_insideClose = true;
    m_leaveFromInsideClose = false;
    ConfirmLeaving([this] {
        if (m_insideClose)
            m_leaveFromInsideClose = true;
        else
            close();
    });
    m_insideClose = false;
    if (!m_leaveFromInsideClose) {
        event->ignore();
        return;
    }
    if (m_countdown)
        m_countdown->reject();
    m_session.Close();
    event->accept();
}

// ---- the other windows --------------------------------------------------------------

// The editors answer later: the panel shows the collections again once one has changed.
void TMainForm::AlterMusFilesListButtonClick()
{
    if (m_listsEditor)
        m_listsEditor->EditList(m_services.musicLists, m_services.MusicListsFile(),
                                TMp3FilesListsForm::MusicTitle(),
                                [this] { m_panel->AfterMusicListsChanged(); });
}

void TMainForm::AlterBackSoundsFilesListButtonClick()
{
    if (m_listsEditor)
        m_listsEditor->EditList(m_services.backSoundsLists, m_services.BackSoundsListFile(),
                                TMp3FilesListsForm::BackgroundsTitle(),
                                [this] { m_panel->AfterBackSoundsListsChanged(); });
}

void TMainForm::AutoUpdateMusListsButtonClick()
{
    if (m_autoUpdate)
        m_autoUpdate->CheckUpdate(m_services.musicLists, m_services.MusicListsFile(),
                                  [this] { m_panel->AfterMusicListsChanged(); });
}

void TMainForm::HelpButtonClick()
{
    hfExecPopup(HelpPopup, m_panel->HelpButton);
}

void TMainForm::JournalButtonClick()
{
    if (!m_journalForm)
        m_journalForm = std::make_unique<TPracticeJournalForm>(m_services.Journal(), this);
    m_journalForm->Proceed();
}

// Asked for from the end notification: the window comes up with the note's own dialog,
// which waits without holding anything else up.
void TMainForm::AskForNote(const QDateTime &start)
{
    Raise();
    // The dialog closes only once the note is saved; otherwise it says why and keeps the text.
    OpenNoteDialog(this, NoteDialogTitle(start), QString(), [this, start](const QString &text) {
        // An empty answer would remove a note written meanwhile in the journal window.
        if (text.trimmed().isEmpty())
            return QString();
        const QString trouble = m_session.WriteNote(start, text);
        if (trouble.isEmpty() && m_journalForm && m_journalForm->isVisible())
            m_journalForm->Reload();
        return trouble;
    });
}

void TMainForm::PracticesButtonClick()
{
    if (!m_practicesDialog) {
        TPracticesDialog::Hooks hooks;
        hooks.currentChoices = [this](const QString &name) {
            return PracticeFromChoices(name, m_panel->Shown(), m_services.voices,
                                       m_services.musicLists, m_services.backSoundsLists);
        };
        hooks.choose = [this](const TPractice &practice) { m_session.ApplyPractice(practice); };
        hooks.bells = [this] { return m_bells->Plan(); };
        m_practicesDialog = std::make_unique<TPracticesDialog>(
            m_services.practices, m_services.PracticesFile(), std::move(hooks), this);
        connect(m_practicesDialog.get(), &TPracticesDialog::startRequested, this,
                &TMainForm::Button2Click);
    }
    m_practicesDialog->Open();
}
