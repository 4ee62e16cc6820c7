/*
 * Builds the non-modal journal window and keeps its widgets in step with the journal. Proceed,
 * Reload and SettingsChanged call Read, which asks the JournalTableModel for a new order. The
 * model answers through its reloaded callback, and ShowRead then updates the status line, the
 * buttons, the summary, the 30-day chart and the year heatmap. Note edits and deletions are
 * written through m_journal and then reread, with m_rowToSelect carrying the row to select again.
 * Export runs on the worker, and import runs on its own JournalImportTask. Dialogs, the clock and
 * messages go through JournalFormDialogs hooks.
 */
#include "journal/ui/PracticeJournalForm.h"

#include "journal/JournalTransfer.h"
#include "journal/JournalWorker.h"
#include "journal/ui/DaysHeatmap.h"
#include "journal/ui/JournalTableModel.h"
#include "journal/ui/MinutesChart.h"
#include "journal/ui/NoteDialog.h"
#include "shell/Errors.h"
#include "shell/ProgramLanguage.h"
#include "shell/RussianPlural.h"
#include "shell/SettingsFile.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/MessageBar.h"
#include "shell/ui/RussianFileDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The size the window asks for; a smaller screen gets what its free area allows.
constexpr QSize kWantedSize(1180, 700);
// How often the import's progress is shown, and after how long its dialog appears.
constexpr int kImportProgressMs = 100;
// Passed to setMinimumDuration, so an import that ends sooner shows no dialog at all.
constexpr int kImportDialogDelayMs = 400;
// A read that takes longer than this is said to wait; a quick one shows no flicker.
constexpr int kWaitShownAfterMs = 300;
// Marked for translation here but translated only in csvFilter, so each use follows the language
// in force at that moment.
const char *const kCsvFilter =
    QT_TRANSLATE_NOOP("TPracticeJournalForm", "CSV (*.csv);;Все файлы (*)");

QString csvFilter()
{
    return QCoreApplication::translate("TPracticeJournalForm", kCsvFilter);
}

// Fills only the hooks left empty; showMessage is never filled, and Tell then falls back to the
// message bar.
JournalFormDialogs withStandardDialogs(JournalFormDialogs dialogs)
{
    if (!dialogs.chooseSaveFile)
        dialogs.chooseSaveFile = [](QWidget *parent, const QString &title, const QString &suggested,
                                    JournalFormDialogs::FileChosen chosen) {
            OpenRussianFileDialog(parent, title, suggested, csvFilter(), QFileDialog::AcceptSave,
                                  std::move(chosen));
        };
    if (!dialogs.chooseOpenFile)
        dialogs.chooseOpenFile = [](QWidget *parent, const QString &title,
                                    JournalFormDialogs::FileChosen chosen) {
            OpenRussianFileDialog(parent, title, QDir::homePath(), csvFilter(),
                                  QFileDialog::AcceptOpen, std::move(chosen));
        };
    // Return or Space on the question keeps the row: only a deliberate "Да" deletes.
    if (!dialogs.askYesNo)
        dialogs.askYesNo = [](QWidget *parent, const QString &question, std::function<void()> yes) {
            OpenSafeYesNoQuestion(parent, parent ? parent->windowTitle() : QString(), question,
                                  std::move(yes));
        };
    // That dialog stays open until the saver returns an empty text.
    if (!dialogs.editNote)
        dialogs.editNote = OpenNoteDialog;
    // now is the clock behind Today(), so every day calculation in the window follows it.
    if (!dialogs.now)
        dialogs.now = [] { return QDateTime::currentDateTime(); };
    return dialogs;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Whole minutes only, with seconds dropped: 3599 gives 59 minutes, 3600 gives whole hours only,
// and 5400 gives one hour and 30 minutes.
QString PracticeTimeText(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QCoreApplication::translate("TPracticeJournalForm", "%1 мин").arg(minutes);
    const qint64 hours = minutes / 60;
    return minutes % 60 == 0
               ? QCoreApplication::translate("TPracticeJournalForm", "%1 ч").arg(hours)
               : QCoreApplication::translate("TPracticeJournalForm", "%1 ч %2 мин")
                     .arg(hours)
                     .arg(minutes % 60);
}

QString DaysText(int days)
{
    // RussianPlural picks one of three source texts for days; translating it with n = days then
    // fills %n.
    const char *const text =
        RussianPlural(days, QT_TRANSLATE_N_NOOP("TPracticeJournalForm", "%n день"),
                      QT_TRANSLATE_N_NOOP("TPracticeJournalForm", "%n дня"),
                      QT_TRANSLATE_N_NOOP("TPracticeJournalForm", "%n дней"));
    return QCoreApplication::translate("TPracticeJournalForm", text, nullptr, days);
}

QString TodayProgressText(qint64 seconds, int goalMinutes)
{
    // Seconds are cut to whole minutes; with no goal (0 or less), only today's minutes are shown.
    const qint64 minutes = seconds / 60;
    if (goalMinutes <= 0)
        return QCoreApplication::translate("TPracticeJournalForm", "Сегодня %1 мин").arg(minutes);
    return QCoreApplication::translate("TPracticeJournalForm", "Сегодня %1 из %2 мин")
        .arg(minutes)
        .arg(goalMinutes);
}

// minutes holds one entry per day from 1 January and must cover the whole year, since every day of
// it is indexed without a check.
QString YearSummaryText(int year, const std::vector<double> &minutes)
{
    const QLocale locale = ProgramLocale();
    const QDate first(year, 1, 1);
    int yearDays = 0;
    double yearMinutes = 0;
    QStringList months;
    for (int month = 1; month <= 12; ++month) {
        const QDate start(year, month, 1);
        int days = 0;
        double total = 0;
        // Runs from the month's first day up to, but not including, the next month's first day, as
        // offsets from 1 January; December ends at 1 January of the next year, so the year's last
        // day is included.
        for (qint64 day = first.daysTo(start); day < first.daysTo(start.addMonths(1)); ++day) {
            days += minutes[std::size_t(day)] > 0 ? 1 : 0;
            total += minutes[std::size_t(day)];
        }
        yearDays += days;
        yearMinutes += total;
        if (days > 0)
            months << QStringLiteral("%1 — %2, %3")
                          .arg(locale.standaloneMonthName(month), DaysText(days),
                               PracticeTimeText(qint64(std::lround(total * 60))));
    }
    // The third number is the count of days given, 365 or 366 for a full year.
    QString text = QCoreApplication::translate("TPracticeJournalForm",
                                               "%1 год: дней с медитацией — %2 из %3, всего %4.")
                       .arg(year)
                       .arg(yearDays)
                       .arg(minutes.size())
                       .arg(PracticeTimeText(qint64(std::lround(yearMinutes * 60))));
    if (!months.isEmpty())
        text += QLatin1Char(' ') + months.join(QStringLiteral("; ")) + QLatin1Char('.');
    return text;
}

TPracticeJournalForm::TPracticeJournalForm(PracticeJournal &journal, QWidget *parent,
                                           JournalFormDialogs dialogs)
    : QDialog(parent), m_journal(journal), m_dialogs(withStandardDialogs(std::move(dialogs)))
{
    setWindowTitle(tr("Дневник практики"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    m_messages = new MessageBar(this);
    layout->addWidget(m_messages);
    StatusLabel = new QLabel(this);
    StatusLabel->setAccessibleName(tr("Состояние дневника"));
    StatusLabel->setWordWrap(true);
    StatusLabel->hide();
    layout->addWidget(StatusLabel);
    WaitLabel = new QLabel(tr("Дневник читается, подождите…"), this);
    WaitLabel->setAccessibleName(tr("Чтение дневника"));
    WaitLabel->setWordWrap(true);
    WaitLabel->hide();
    layout->addWidget(WaitLabel);
    m_waitShown.setSingleShot(true);
    m_waitShown.setInterval(kWaitShownAfterMs);
    // Fires once, 300 ms after a read began, and shows the wait line only if something is still
    // being read, so quick reads do not flicker.
    connect(&m_waitShown, &QTimer::timeout, this, [this] { WaitLabel->setVisible(Reading()); });
    layout->addWidget(BuildSettings());
    layout->addWidget(BuildSummary());
    layout->addWidget(BuildChart());

    // The worker gets the journal's folder, as the settings and the import task do.
    m_worker = new JournalWorker(QFileInfo(m_journal.Path()).absolutePath(), this);
    m_model = new JournalTableModel(*m_worker, this);
    // Every order the model takes, whether from a reload, a sort or a failed read, refreshes the
    // rest of the window.
    m_model->reloaded = [this](const JournalOrderRead &read) { ShowRead(read); };
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setAccessibleName(tr("Медитации"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // Fixed widths: measuring the contents of ten thousand rows would take longer than
    // reading them.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    // Each column as wide as its header or its widest usual text in this font.
    const QString widest[] = {QStringLiteral("00.00.0000 00:00"),
                              QString(),
                              QStringLiteral("00:00:00"),
                              QString(),
                              tr("Женский (Марвейн)"),
                              tr("Йога-нидра 00"),
                              tr("Фоновый звук"),
                              ShownEndingText(JournalEnding::WindowClosed)};
    const QFontMetrics metrics = m_table->fontMetrics();
    const QFontMetrics headerMetrics = m_table->horizontalHeader()->fontMetrics();
    for (int column = 0; column < JournalTableModel::ColumnCount; ++column) {
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        // Header text gets 16 extra pixels, and every column 14 more.
        m_table->setColumnWidth(column, std::max(metrics.horizontalAdvance(widest[column]),
                                                 headerMetrics.horizontalAdvance(header) + 16) +
                                            14);
    }
    // The technique takes what is left; a name cut short shows whole in its tooltip.
    m_table->horizontalHeader()->setSectionResizeMode(JournalTableModel::Technique,
                                                      QHeaderView::Stretch);
    m_table->setSortingEnabled(true);
    // Calls the model's sort before any read was asked, so the model only records newest-first as
    // the order for its first read.
    m_table->sortByColumn(JournalTableModel::Start, Qt::DescendingOrder);
    layout->addWidget(m_table, 1);
    // WidgetShortcut confines the Delete key to the table, so Delete in the time or goal fields
    // never asks to remove a row.
    auto *deleteKey =
        new QShortcut(QKeySequence::Delete, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TPracticeJournalForm::DeleteButtonClick);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TPracticeJournalForm::ShowNote);
    // A reset can leave no current row, so the note line is refreshed then too.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TPracticeJournalForm::ShowNote);

    layout->addWidget(BuildNote());
    layout->addWidget(BuildButtons());
    resize(SizeOnScreen(parent ? parent : this, kWantedSize));
}

// Over the middle of the window that opened it, and whole on that window's screen.
void TPracticeJournalForm::PlaceOnScreen()
{
    QWidget *opener = parentWidget();
    // Uses the opener's screen when it has one, else the window's own.
    const QScreen *screen = opener && opener->screen() ? opener->screen() : this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // Resized first, so frameGeometry below measures the new size including the window frame.
    resize(SizeOnScreen(opener ? opener : this, kWantedSize));
    const QSize frame = frameGeometry().size();
    const QPoint centre = opener ? opener->frameGeometry().center() : room.center();
    QRect placed(QPoint(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2), frame);
    // Keeps the window inside the free area; std::max keeps clamp's bounds in order when the
    // window is wider than the room: a 1400-pixel frame in a room from 0 to 1365 gives max(0, -34)
    // = 0, so the left edge sits at the room's left.
    placed.moveLeft(std::clamp(placed.left(), room.left(),
                               std::max(room.left(), room.right() - frame.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), room.top(),
                              std::max(room.top(), room.bottom() - frame.height() + 1)));
    move(placed.topLeft());
}

QWidget *TPracticeJournalForm::BuildSummary()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->addWidget(boldLabel(tr("Медитаций"), panel), 0, 1, Qt::AlignRight);
    grid->addWidget(boldLabel(tr("Время"), panel), 0, 2, Qt::AlignRight);
    const QString periods[] = {tr("Эта неделя"), tr("Этот месяц"), tr("Всё время")};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(periods[i], panel), i + 1, 0);
        for (int j = 0; j < 2; ++j) {
            // TotalLabels is indexed as [week, month, all time][count, time], the order ShowStats
            // fills it in.
            TotalLabels[i][j] = new QLabel(panel);
            TotalLabels[i][j]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            TotalLabels[i][j]->setAccessibleName(periods[i] +
                                                 (j == 0 ? tr(", медитаций") : tr(", время")));
            grid->addWidget(TotalLabels[i][j], i + 1, j + 1);
        }
    }
    row->addLayout(grid);
    row->addSpacing(48);
    auto *streaks = new QVBoxLayout;
    CurrentStreakLabel = boldLabel(QString(), panel);
    LongestStreakLabel = new QLabel(panel);
    LastSevenLabel = new QLabel(panel);
    CurrentStreakLabel->setAccessibleName(tr("Текущая серия"));
    LongestStreakLabel->setAccessibleName(tr("Самая длинная серия"));
    LastSevenLabel->setAccessibleName(tr("Дни с медитацией из последних 7"));
    for (QLabel *label : {CurrentStreakLabel, LongestStreakLabel, LastSevenLabel})
        streaks->addWidget(label);
    streaks->addStretch();
    row->addLayout(streaks);
    row->addSpacing(48);
    TodayLabel = boldLabel(QString(), panel);
    TodayLabel->setAccessibleName(tr("Сегодня"));
    row->addWidget(TodayLabel, 0, Qt::AlignTop);
    row->addStretch();
    return panel;
}

// How the days are counted: the hour a day begins, the streak shown or not, a daily goal.
QWidget *TPracticeJournalForm::BuildSettings()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    DayStartEdit = new QTimeEdit(panel);
    DayStartEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    // The day start runs from midnight up to kLatestDayStartMinutes; SettingsChanged turns the
    // time back into minutes.
    DayStartEdit->setTimeRange(QTime(0, 0),
                               QTime(0, 0).addSecs(JournalSettings::kLatestDayStartMinutes * 60));
    DayStartEdit->setAccessibleName(tr("Начало дня"));
    DayStartEdit->setToolTip(tr("Медитация до этого часа считается за предыдущий день"));
    ShowStreakBox = new QCheckBox(tr("Показывать &серию"), panel);
    ShowStreakBox->setAccessibleName(tr("Показывать серию"));
    DailyGoalSpin = new QSpinBox(panel);
    // 0 shows the special text and means no goal, which TodayProgressText and ShowYear both treat
    // as none.
    DailyGoalSpin->setRange(0, JournalSettings::kLargestDailyGoalMinutes);
    DailyGoalSpin->setSuffix(tr(" мин"));
    DailyGoalSpin->setSpecialValueText(tr("нет"));
    DailyGoalSpin->setAccessibleName(tr("Цель на день, минут"));
    auto *dayStartLabel = new QLabel(tr("&Начало дня:"), panel);
    dayStartLabel->setBuddy(DayStartEdit);
    auto *goalLabel = new QLabel(tr("&Цель на день:"), panel);
    goalLabel->setBuddy(DailyGoalSpin);
    row->addWidget(dayStartLabel);
    row->addWidget(DayStartEdit);
    row->addSpacing(18);
    row->addWidget(goalLabel);
    row->addWidget(DailyGoalSpin);
    row->addSpacing(18);
    row->addWidget(ShowStreakBox);
    row->addStretch();
    // Saved when editing ends, not at every digit typed.
    connect(DayStartEdit, &QTimeEdit::editingFinished, this,
            &TPracticeJournalForm::SettingsChanged);
    connect(DailyGoalSpin, &QSpinBox::editingFinished, this,
            &TPracticeJournalForm::SettingsChanged);
    // A checkbox has no editing to finish, so each toggle saves at once.
    connect(ShowStreakBox, &QCheckBox::toggled, this, &TPracticeJournalForm::SettingsChanged);
    return panel;
}

QWidget *TPracticeJournalForm::BuildChart()
{
    ChartTabs = new QTabWidget(this);
    ChartTabs->setAccessibleName(tr("Графики"));
    m_chart = new TMinutesChart(tr("Минуты медитации в день за последние 30 дней"), ChartTabs);
    ChartTabs->addTab(m_chart, tr("&30 дней"));
    auto *yearPage = new QWidget(ChartTabs);
    auto *yearLayout = new QVBoxLayout(yearPage);
    auto *yearRow = new QHBoxLayout;
    YearSpin = new QSpinBox(yearPage);
    YearSpin->setRange(1, 9999);
    YearSpin->setAccessibleName(tr("Год"));
    auto *yearLabel = new QLabel(tr("Го&д:"), yearPage);
    yearLabel->setBuddy(YearSpin);
    yearRow->addWidget(yearLabel);
    yearRow->addWidget(YearSpin);
    yearRow->addStretch();
    yearLayout->addLayout(yearRow);
    m_heatmap = new TDaysHeatmap(yearPage);
    yearLayout->addWidget(m_heatmap, 1);
    ChartTabs->addTab(yearPage, tr("&Год"));
    // Each change of year redraws the heatmap from m_days without reading the journal again.
    connect(YearSpin, &QSpinBox::valueChanged, this, &TPracticeJournalForm::ShowYear);
    return ChartTabs;
}

QWidget *TPracticeJournalForm::BuildNote()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    NoteLabel = new QLabel(panel);
    NoteLabel->setAccessibleName(tr("Заметка к медитации"));
    NoteLabel->setWordWrap(true);
    // Plain text, so a note is shown as typed and never as markup.
    NoteLabel->setTextFormat(Qt::PlainText);
    NoteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NoteButton = new QPushButton(tr("За&метка…"), panel);
    NoteButton->setAccessibleName(tr("Изменить заметку"));
    NoteButton->setAutoDefault(false);
    row->addWidget(NoteLabel, 1);
    row->addWidget(NoteButton, 0, Qt::AlignTop);
    connect(NoteButton, &QPushButton::clicked, this, &TPracticeJournalForm::NoteButtonClick);
    return panel;
}

QWidget *TPracticeJournalForm::BuildButtons()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    DeleteButton = new QPushButton(tr("&Удалить запись…"), panel);
    ExportButton = new QPushButton(tr("&Экспорт в CSV…"), panel);
    ImportButton = new QPushButton(tr("&Импорт из CSV…"), panel);
    CloseButton = new QPushButton(tr("&Закрыть"), panel);
    DeleteButton->setAccessibleName(tr("Удалить запись"));
    ExportButton->setAccessibleName(tr("Экспорт в CSV"));
    ImportButton->setAccessibleName(tr("Импорт из CSV"));
    CloseButton->setAccessibleName(tr("Закрыть"));
    // With autoDefault off, none of these buttons becomes the dialog's default when it takes
    // focus, so Return never presses Delete.
    for (QPushButton *button : {DeleteButton, ExportButton, ImportButton, CloseButton})
        button->setAutoDefault(false);
    row->addWidget(DeleteButton);
    row->addStretch();
    row->addWidget(ExportButton);
    row->addWidget(ImportButton);
    row->addSpacing(24);
    row->addWidget(CloseButton);
    connect(DeleteButton, &QPushButton::clicked, this, &TPracticeJournalForm::DeleteButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TPracticeJournalForm::ExportButtonClick);
    connect(ImportButton, &QPushButton::clicked, this, &TPracticeJournalForm::ImportButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    return panel;
}

void TPracticeJournalForm::LoadSettings()
{
    // Runs once; later calls, which come from every Read, return at once and keep any settings
    // changed since.
    if (m_settingsLoaded)
        return;
    m_settingsLoaded = true;
    const TSettingsFileLoad load =
        LoadJournalSettings(QFileInfo(m_journal.Path()).absolutePath(), m_settings);
    ShowSettings();
    // The year the user picks stays while the window reloads.
    const QSignalBlocker blockYear(YearSpin);
    // Today() uses the day start that was just loaded, so this line must follow
    // LoadJournalSettings.
    YearSpin->setValue(Today().year());
    if (!load.message.isEmpty())
        Tell(load.message);
}

void TPracticeJournalForm::ShowSettings()
{
    // Blocked so that filling in the stored values, above all through toggled, does not come back
    // through SettingsChanged.
    const QSignalBlocker blockTime(DayStartEdit);
    const QSignalBlocker blockGoal(DailyGoalSpin);
    const QSignalBlocker blockStreak(ShowStreakBox);
    DayStartEdit->setTime(QTime(0, 0).addSecs(m_settings.dayStartMinutes * 60));
    DailyGoalSpin->setValue(m_settings.dailyGoalMinutes);
    ShowStreakBox->setChecked(m_settings.showStreak);
}

void TPracticeJournalForm::SettingsChanged()
{
    JournalSettings changed = m_settings;
    // Converts the time to minutes after midnight: 04:30 is 16,200,000 ms, so 270.
    changed.dayStartMinutes = DayStartEdit->time().msecsSinceStartOfDay() / 60'000;
    changed.dailyGoalMinutes = DailyGoalSpin->value();
    changed.showStreak = ShowStreakBox->isChecked();
    // editingFinished also fires when focus just leaves a field; an unchanged value saves and
    // rereads nothing.
    if (changed == m_settings)
        return;
    try {
        changed.SaveToFile(JournalSettings::PathIn(QFileInfo(m_journal.Path()).absolutePath()));
    } catch (const NesvaraError &error) {
        // Shown as it is kept: a choice that could not be saved would be lost at the next start.
        ShowSettings();
        Tell(tr("Настройки дневника не сохранены.\n%1").arg(error.text()));
        return;
    }
    // Taken only after the file was written.
    m_settings = changed;
    // The day start decides which day each meditation counts for, so the totals are read again.
    Reload();
}

QDate TPracticeJournalForm::Today() const
{
    return JournalDayOf(m_dialogs.now(), m_settings.dayStartMinutes);
}

void TPracticeJournalForm::Proceed()
{
    LoadSettings();
    // Placed only when hidden, so a window already open stays where it is.
    if (!isVisible())
        PlaceOnScreen();
    show();
    raise();
    activateWindow();
    // Meditations kept beside the journal belong in what the window shows.
    Read(true);
    m_table->setFocus();
}

void TPracticeJournalForm::Reload()
{
    Read(false);
}

void TPracticeJournalForm::Read(bool mergeKept)
{
    LoadSettings();
    // Set before every reload, so the day totals use the current day start.
    m_model->SetDayStart(m_settings.dayStartMinutes);
    m_model->Reload(mergeKept);
    // Neither restarts a running delay nor hides a wait line already shown, so a run of reloads
    // still shows the line after 300 ms.
    if (!m_waitShown.isActive() && !WaitLabel->isVisible())
        m_waitShown.start();
}

bool TPracticeJournalForm::Reading() const
{
    // An export counts as reading, so the wait line stays while either one runs.
    return m_model->Reading() || m_exporting;
}

void TPracticeJournalForm::ShowRead(const JournalOrderRead &read)
{
    // The order has come, so the delayed wait line is stopped; the line stays only while pages or
    // an export are still being read.
    m_waitShown.stop();
    WaitLabel->setVisible(Reading());
    // Merge messages are told before the order's own.
    for (const Outcome *outcome : {&read.merged, &read.order})
        if (!outcome->message.isEmpty())
            Tell(outcome->message);
    StatusLabel->setText(read.disabledReason);
    StatusLabel->setVisible(!read.disabledReason.isEmpty());
    m_disabled = !read.disabledReason.isEmpty();
    // Writing needs a readable order and a journal that is not read-only; export needs only the
    // order.
    const bool writable = read.order.ok() && !read.readOnly;
    DeleteButton->setEnabled(writable);
    // Import stays off while one is running.
    ImportButton->setEnabled(writable && !m_import);
    ExportButton->setEnabled(read.order.ok());
    NoteButton->setEnabled(writable);
    // Computed with Today(), which uses the same day start the totals were read with.
    m_stats = ComputeJournalStats(read.days, Today());
    m_days = read.days;
    if (m_model->rowCount() > 0)
        m_table->selectRow(std::min(std::exchange(m_rowToSelect, 0), m_model->rowCount() - 1));
    ShowStats();
    ShowChart();
    ShowYear();
}

void TPracticeJournalForm::ShowStats()
{
    const JournalTotals *totals[] = {&m_stats.week, &m_stats.month, &m_stats.allTime};
    for (int i = 0; i < 3; ++i) {
        TotalLabels[i][0]->setText(QString::number(totals[i]->count));
        TotalLabels[i][1]->setText(PracticeTimeText(totals[i]->seconds));
    }
    CurrentStreakLabel->setText(
        tr("Текущая серия: %1 подряд").arg(DaysText(m_stats.currentStreak)));
    LongestStreakLabel->setText(tr("Самая длинная серия: %1").arg(DaysText(m_stats.longestStreak)));
    LastSevenLabel->setText(tr("%1 из последних 7 дней").arg(m_stats.daysOfLastSeven));
    // Only the streak lines follow showStreak; the count of the last 7 days stays shown.
    CurrentStreakLabel->setVisible(m_settings.showStreak);
    LongestStreakLabel->setVisible(m_settings.showStreak);
    TodayLabel->setText(TodayProgressText(m_stats.todaySeconds, m_settings.dailyGoalMinutes));
}

void TPracticeJournalForm::ShowChart()
{
    const QDate today = Today();
    QStringList labels;
    QList<double> minutes;
    for (int i = 0; i < JournalStats::kChartDays; ++i) {
        // Index i is the day kChartDays - 1 - i before today: with 30 days, i = 0 is 29 days ago
        // and i = 29 is today; each label is a day of the month.
        labels << QString::number(today.addDays(i + 1 - JournalStats::kChartDays).day());
        minutes << m_stats.minutesPerDay[std::size_t(i)];
    }
    m_chart->SetDays(labels, minutes);
}

void TPracticeJournalForm::ShowYear()
{
    const int year = YearSpin->value();
    const std::vector<double> minutes = MinutesOfYear(m_days, year);
    // A usual sitting fills a day's cell when there is no goal.
    constexpr int kUsualSittingMinutes = 20;
    // The daily goal fills a cell; without one, kUsualSittingMinutes does.
    m_heatmap->SetYear(year, minutes,
                       m_settings.dailyGoalMinutes > 0 ? m_settings.dailyGoalMinutes
                                                       : kUsualSittingMinutes);
    // The summary is set as the accessible description, since the cells themselves carry no text.
    m_heatmap->setAccessibleDescription(YearSummaryText(year, minutes));
}

void TPracticeJournalForm::ShowNote()
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // For a row whose page is not in memory, EntryAt gives an entry with an empty note, so the
    // line says there is no note.
    const JournalEntry entry = current.isValid() ? m_model->EntryAt(current.row()) : JournalEntry{};
    NoteLabel->setText(entry.note.isEmpty() ? tr("Заметки нет")
                                            : tr("Заметка: %1").arg(entry.note));
}

void TPracticeJournalForm::NoteButtonClick()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || !NoteButton->isEnabled())
        return;
    const int row = rows.front().row();
    const JournalEntry entry = m_model->EntryAt(row);
    // Id 0 means the row's page is still being read, so there is nothing to edit yet.
    if (entry.id == 0)
        return;
    m_dialogs.editNote(
        this, NoteDialogTitle(entry.start), entry.note,
        [this, entry, row](const QString &text) { return SaveNote(entry, row, text); });
}

// What could be neither saved nor kept for later stays in the editor.
QString TPracticeJournalForm::SaveNote(const JournalEntry &entry, int row, const QString &text)
{
    // An unchanged note writes nothing and lets the dialog close.
    if (text == entry.note)
        return QString();
    const Outcome outcome = m_journal.SetNote(entry, text);
    // A note kept for later counts as saved; only one that was neither saved nor kept returns
    // text, which keeps the dialog open.
    if (!outcome.ok() && !outcome.kept)
        return outcome.message.isEmpty() ? tr("Заметка не сохранена.") : outcome.message;
    if (!outcome.message.isEmpty())
        Tell(outcome.message);
    // The edited row is selected again once the new order arrives.
    m_rowToSelect = row;
    Reload();
    return QString();
}

// In the window's own message bar, unless a test takes the message.
void TPracticeJournalForm::Tell(const QString &text)
{
    if (m_dialogs.showMessage)
        m_dialogs.showMessage(this, text);
    else
        m_messages->Show(MessageBar::Kind::Information, text);
}

void TPracticeJournalForm::DeleteButtonClick()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // The enabled check matters for the Delete key, which reaches this method without going
    // through the button.
    if (rows.isEmpty() || !DeleteButton->isEnabled())
        return;
    const JournalEntry entry = m_model->EntryAt(rows.front().row());
    // Id 0 means the row's page is still being read, so there is nothing to delete yet.
    if (entry.id == 0)
        return;
    const QString question =
        tr("Удалить запись о медитации %1 (%2, %3)?")
            .arg(JournalTableModel::StartText(entry),
                 JournalTableModel::DurationText(entry.meditatedSeconds), entry.technique);
    // Only the id and row are captured, since the question is answered later and the model's pages
    // may change meanwhile.
    m_dialogs.askYesNo(this, question,
                       [this, id = entry.id, row = rows.front().row()] { RemoveEntry(id, row); });
}

void TPracticeJournalForm::RemoveEntry(qint64 id, int row)
{
    // The message is told whether or not the removal worked, and the journal is read again either
    // way.
    const Outcome outcome = m_journal.Remove(id);
    if (!outcome.message.isEmpty())
        Tell(outcome.message);
    // Selects the same row number again, which then holds the next meditation or, through
    // ShowRead's clamp, the new last one.
    m_rowToSelect = row;
    Reload();
}

void TPracticeJournalForm::ExportButtonClick()
{
    const QString suggested = QDir(QDir::homePath()).filePath(tr("Дневник практики.csv"));
    m_dialogs.chooseSaveFile(this, tr("Экспорт в CSV"), suggested, [this](const QString &path) {
        // An empty path means the file dialog was cancelled.
        if (!path.isEmpty())
            ExportTo(path);
    });
}

// Read on the journal worker, as the window's other reads are.
void TPracticeJournalForm::ExportTo(const QString &path)
{
    // m_exporting makes Reading true, so the wait line appears after the usual delay and stays
    // until the answer.
    m_exporting = true;
    ExportButton->setEnabled(false);
    m_waitShown.start();
    m_worker->Ask<JournalTransferResult>(
        [path](PracticeJournal &journal) { return ExportJournalCsv(journal, path); }, this,
        [this](const JournalTransferResult &result) {
            m_exporting = false;
            m_waitShown.stop();
            WaitLabel->setVisible(Reading());
            ExportButton->setEnabled(true);
            Tell(result.message);
        });
}

void TPracticeJournalForm::ImportButtonClick()
{
    if (m_import)
        return;
    m_dialogs.chooseOpenFile(this, tr("Импорт из CSV"), [this](const QString &path) {
        // Checked again because the file dialog answers later, and another import may have started
        // meanwhile.
        if (!path.isEmpty() && !m_import)
            ImportFrom(path);
    });
}

void TPracticeJournalForm::ImportFrom(const QString &path)
{
    // The file is read on a thread of its own; the window shows how far it got and can cancel.
    m_import = new JournalImportTask(QFileInfo(m_journal.Path()).absolutePath(), path, this);
    m_importProgress = new QProgressDialog(
        tr("Импорт из файла «%1»…").arg(QFileInfo(path).fileName()), tr("Отмена"), 0, 100, this);
    m_importProgress->setWindowTitle(tr("Импорт из CSV"));
    m_importProgress->setAccessibleName(tr("Ход импорта"));
    m_importProgress->setWindowModality(Qt::WindowModal);
    // The dialog neither closes nor resets at 100%, so it stays until ImportFinished deletes it.
    m_importProgress->setAutoClose(false);
    m_importProgress->setAutoReset(false);
    m_importProgress->setMinimumDuration(kImportDialogDelayMs);
    // The bar is moved directly: a modal progress dialog's own setValue() runs the event loop,
    // in which the window could be deleted under it.
    auto *bar = new QProgressBar(m_importProgress);
    m_importProgress->setBar(bar);
    m_importProgress->setValue(0);
    // The poll timer is a child of the progress dialog and is deleted with it.
    auto *poll = new QTimer(m_importProgress);
    connect(poll, &QTimer::timeout, this, [this, bar] { bar->setValue(m_import->Percent()); });
    poll->start(kImportProgressMs);
    // Cancel only asks the task to stop; the dialog and the task are removed in ImportFinished.
    connect(m_importProgress, &QProgressDialog::canceled, m_import, &JournalImportTask::Cancel);
    connect(m_import, &JournalImportTask::Finished, this, &TPracticeJournalForm::ImportFinished);
    ImportButton->setEnabled(false);
    m_import->Start();
}

void TPracticeJournalForm::ImportFinished()
{
    // The result is copied before the task is scheduled for deletion.
    const JournalTransferResult result = m_import->Result();
    // Deleted at once, and its timer with it, so that no tick finds the import gone.
    delete m_importProgress;
    m_importProgress = nullptr;
    m_import->deleteLater();
    m_import = nullptr;
    // Turned back on only when the last read did not report the journal as disabled.
    ImportButton->setEnabled(!m_disabled);
    Tell(result.message);
    // The journal is read again only after a successful import.
    if (result.ok())
        Reload();
}
