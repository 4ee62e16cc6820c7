#include "journal/ui/PracticeJournalForm.h"

#include "journal/JournalTransfer.h"
#include "journal/ui/JournalTableModel.h"
#include "journal/ui/MinutesChart.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/RussianFileDialog.h"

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
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The size the window asks for; a smaller screen gets what its free area allows.
constexpr QSize kWantedSize(1180, 700);
// How often the import's progress is shown, and after how long its dialog appears.
constexpr int kImportProgressMs = 100;
constexpr int kImportDialogDelayMs = 400;
const char *const kCsvFilter = "CSV (*.csv);;Все файлы (*)";

QString csvFilter()
{
    return QString::fromUtf8(kCsvFilter);
}

// Return or Space on the question keeps the row: only a deliberate "Да" deletes.
bool AskSafelyYesNo(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, parent ? parent->windowTitle() : QString(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

JournalFormDialogs withStandardDialogs(JournalFormDialogs dialogs)
{
    if (!dialogs.chooseSaveFile)
        dialogs.chooseSaveFile = [](QWidget *parent, const QString &title, const QString &suggested) {
            return ChooseRussianFile(parent, title, suggested, csvFilter(), QFileDialog::AcceptSave);
        };
    if (!dialogs.chooseOpenFile)
        dialogs.chooseOpenFile = [](QWidget *parent, const QString &title) {
            return ChooseRussianFile(parent, title, QDir::homePath(), csvFilter(), QFileDialog::AcceptOpen);
        };
    if (!dialogs.askYesNo)
        dialogs.askYesNo = AskSafelyYesNo;
    if (!dialogs.showMessage)
        dialogs.showMessage = [](QWidget *parent, const QString &text) { ShowNesvaraMessage(parent, text); };
    if (!dialogs.today)
        dialogs.today = [] { return QDate::currentDate(); };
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

QString PracticeTimeText(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 мин").arg(minutes);
    const qint64 hours = minutes / 60;
    return minutes % 60 == 0 ? QStringLiteral("%1 ч").arg(hours)
                             : QStringLiteral("%1 ч %2 мин").arg(hours).arg(minutes % 60);
}

QString DaysText(int days)
{
    const int lastTwo = days % 100;
    const int last = days % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("%1 дней").arg(days);
    if (last == 1)
        return QStringLiteral("%1 день").arg(days);
    if (last >= 2 && last <= 4)
        return QStringLiteral("%1 дня").arg(days);
    return QStringLiteral("%1 дней").arg(days);
}

TPracticeJournalForm::TPracticeJournalForm(PracticeJournal &journal, QWidget *parent, JournalFormDialogs dialogs)
    : QDialog(parent), m_journal(journal), m_dialogs(withStandardDialogs(std::move(dialogs)))
{
    setWindowTitle(QStringLiteral("Дневник практики"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    StatusLabel = new QLabel(this);
    StatusLabel->setAccessibleName(QStringLiteral("Состояние дневника"));
    StatusLabel->setWordWrap(true);
    StatusLabel->hide();
    layout->addWidget(StatusLabel);
    layout->addWidget(BuildSummary());
    layout->addWidget(BuildChart());

    m_model = new JournalTableModel(m_journal, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setAccessibleName(QStringLiteral("Медитации"));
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
    const QString widest[] = {QStringLiteral("00.00.0000 00:00"), QString(), QStringLiteral("00:00:00"), QString(),
                              QStringLiteral("Женский (Марвейн)"), QStringLiteral("Йога-нидра 00"),
                              QStringLiteral("Фоновый звук"), EndingText(JournalEnding::WindowClosed)};
    const QFontMetrics metrics = m_table->fontMetrics();
    const QFontMetrics headerMetrics = m_table->horizontalHeader()->fontMetrics();
    for (int column = 0; column < JournalTableModel::ColumnCount; ++column) {
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        m_table->setColumnWidth(column, std::max(metrics.horizontalAdvance(widest[column]),
                                                 headerMetrics.horizontalAdvance(header) + 16) + 14);
    }
    // The technique takes what is left; a name cut short shows whole in its tooltip.
    m_table->horizontalHeader()->setSectionResizeMode(JournalTableModel::Technique, QHeaderView::Stretch);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(JournalTableModel::Start, Qt::DescendingOrder);
    layout->addWidget(m_table, 1);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TPracticeJournalForm::DeleteButtonClick);

    layout->addWidget(BuildButtons());
    resize(SizeOnScreen(parent ? parent : this, kWantedSize));
}

// Over the middle of the window that opened it, and whole on that window's screen.
void TPracticeJournalForm::PlaceOnScreen()
{
    QWidget *opener = parentWidget();
    const QScreen *screen = opener && opener->screen() ? opener->screen() : this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    resize(SizeOnScreen(opener ? opener : this, kWantedSize));
    const QSize frame = frameGeometry().size();
    const QPoint centre = opener ? opener->frameGeometry().center() : room.center();
    QRect placed(QPoint(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2), frame);
    placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
    move(placed.topLeft());
}

QWidget *TPracticeJournalForm::BuildSummary()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->addWidget(boldLabel(QStringLiteral("Медитаций"), panel), 0, 1, Qt::AlignRight);
    grid->addWidget(boldLabel(QStringLiteral("Время"), panel), 0, 2, Qt::AlignRight);
    const QString periods[] = {QStringLiteral("Эта неделя"), QStringLiteral("Этот месяц"), QStringLiteral("Всё время")};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(periods[i], panel), i + 1, 0);
        for (int j = 0; j < 2; ++j) {
            TotalLabels[i][j] = new QLabel(panel);
            TotalLabels[i][j]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            TotalLabels[i][j]->setAccessibleName(periods[i] + (j == 0 ? QStringLiteral(", медитаций")
                                                                      : QStringLiteral(", время")));
            grid->addWidget(TotalLabels[i][j], i + 1, j + 1);
        }
    }
    row->addLayout(grid);
    row->addSpacing(48);
    auto *streaks = new QVBoxLayout;
    CurrentStreakLabel = boldLabel(QString(), panel);
    LongestStreakLabel = new QLabel(panel);
    LastSevenLabel = new QLabel(panel);
    CurrentStreakLabel->setAccessibleName(QStringLiteral("Текущая серия"));
    LongestStreakLabel->setAccessibleName(QStringLiteral("Самая длинная серия"));
    LastSevenLabel->setAccessibleName(QStringLiteral("Дни с медитацией из последних 7"));
    for (QLabel *label : {CurrentStreakLabel, LongestStreakLabel, LastSevenLabel})
        streaks->addWidget(label);
    streaks->addStretch();
    row->addLayout(streaks);
    row->addStretch();
    return panel;
}

QWidget *TPracticeJournalForm::BuildChart()
{
    m_chart = new TMinutesChart(QStringLiteral("Минуты медитации в день за последние 30 дней"), this);
    return m_chart;
}

QWidget *TPracticeJournalForm::BuildButtons()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    DeleteButton = new QPushButton(QStringLiteral("&Удалить запись…"), panel);
    ExportButton = new QPushButton(QStringLiteral("&Экспорт в CSV…"), panel);
    ImportButton = new QPushButton(QStringLiteral("&Импорт из CSV…"), panel);
    CloseButton = new QPushButton(QStringLiteral("&Закрыть"), panel);
    DeleteButton->setAccessibleName(QStringLiteral("Удалить запись"));
    ExportButton->setAccessibleName(QStringLiteral("Экспорт в CSV"));
    ImportButton->setAccessibleName(QStringLiteral("Импорт из CSV"));
    CloseButton->setAccessibleName(QStringLiteral("Закрыть"));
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

void TPracticeJournalForm::Proceed()
{
    // Shown first, so that a message about the journal's file stands over this window.
    if (!isVisible())
        PlaceOnScreen();
    show();
    raise();
    activateWindow();
    Reload();
    m_table->setFocus();
}

void TPracticeJournalForm::Reload()
{
    std::vector<JournalDayTotal> days;
    const PracticeJournal::Outcome order = m_model->Reload(&days);
    if (!order.message.isEmpty())
        Tell(order.message);
    const QString reason = m_journal.DisabledReason();
    StatusLabel->setText(reason);
    StatusLabel->setVisible(!reason.isEmpty());
    const bool writable = order.ok && !m_journal.ReadOnly();
    DeleteButton->setEnabled(writable);
    ImportButton->setEnabled(writable);
    ExportButton->setEnabled(order.ok);
    m_stats = ComputeJournalStats(days, m_dialogs.today());
    if (m_model->rowCount() > 0)
        m_table->selectRow(0);
    ShowStats();
    ShowChart();
}

void TPracticeJournalForm::ShowStats()
{
    const JournalTotals *totals[] = {&m_stats.week, &m_stats.month, &m_stats.allTime};
    for (int i = 0; i < 3; ++i) {
        TotalLabels[i][0]->setText(QString::number(totals[i]->count));
        TotalLabels[i][1]->setText(PracticeTimeText(totals[i]->seconds));
    }
    CurrentStreakLabel->setText(QStringLiteral("Текущая серия: %1 подряд").arg(DaysText(m_stats.currentStreak)));
    LongestStreakLabel->setText(QStringLiteral("Самая длинная серия: %1").arg(DaysText(m_stats.longestStreak)));
    LastSevenLabel->setText(QStringLiteral("%1 из последних 7 дней").arg(m_stats.daysOfLastSeven));
}

void TPracticeJournalForm::ShowChart()
{
    const QDate today = m_dialogs.today();
    QStringList labels;
    QList<double> minutes;
    for (int i = 0; i < JournalStats::kChartDays; ++i) {
        labels << QString::number(today.addDays(i + 1 - JournalStats::kChartDays).day());
        minutes << m_stats.minutesPerDay[std::size_t(i)];
    }
    m_chart->SetDays(labels, minutes);
}

void TPracticeJournalForm::Tell(const QString &text)
{
    m_dialogs.showMessage(this, text);
}

void TPracticeJournalForm::DeleteButtonClick()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || !DeleteButton->isEnabled())
        return;
    const JournalEntry entry = m_model->EntryAt(rows.front().row());
    if (entry.id == 0)
        return;
    const QString question = QStringLiteral("Удалить запись о медитации %1 (%2, %3)?")
                                 .arg(JournalTableModel::StartText(entry),
                                      JournalTableModel::DurationText(entry.meditatedSeconds), entry.technique);
    if (!m_dialogs.askYesNo(this, question))
        return;
    const int row = rows.front().row();
    const PracticeJournal::Outcome outcome = m_journal.Remove(entry.id);
    if (!outcome.message.isEmpty())
        Tell(outcome.message);
    Reload();
    if (m_model->rowCount() > 0)
        m_table->selectRow(std::min(row, m_model->rowCount() - 1));
}

void TPracticeJournalForm::ExportButtonClick()
{
    const QString suggested = QDir(QDir::homePath()).filePath(QStringLiteral("Дневник практики.csv"));
    const QString path = m_dialogs.chooseSaveFile(this, QStringLiteral("Экспорт в CSV"), suggested);
    if (path.isEmpty())
        return;
    Tell(ExportJournalCsv(m_journal, path).message);
}

void TPracticeJournalForm::ImportButtonClick()
{
    if (m_import)
        return;
    const QString path = m_dialogs.chooseOpenFile(this, QStringLiteral("Импорт из CSV"));
    if (path.isEmpty())
        return;
    // The file is read on a thread of its own; the window shows how far it got and can cancel.
    m_import = new JournalImportTask(QFileInfo(m_journal.Path()).absolutePath(), path, this);
    m_importProgress = new QProgressDialog(QStringLiteral("Импорт из файла «%1»…").arg(QFileInfo(path).fileName()),
                                           QStringLiteral("Отмена"), 0, 100, this);
    m_importProgress->setWindowTitle(QStringLiteral("Импорт из CSV"));
    m_importProgress->setAccessibleName(QStringLiteral("Ход импорта"));
    m_importProgress->setWindowModality(Qt::WindowModal);
    m_importProgress->setAutoClose(false);
    m_importProgress->setAutoReset(false);
    m_importProgress->setMinimumDuration(kImportDialogDelayMs);
    m_importProgress->setValue(0);
    auto *poll = new QTimer(m_importProgress);
    connect(poll, &QTimer::timeout, this, [this] { m_importProgress->setValue(m_import->Percent()); });
    poll->start(kImportProgressMs);
    connect(m_importProgress, &QProgressDialog::canceled, m_import, &JournalImportTask::Cancel);
    connect(m_import, &JournalImportTask::Finished, this, &TPracticeJournalForm::ImportFinished);
    ImportButton->setEnabled(false);
    m_import->Start();
}

void TPracticeJournalForm::ImportFinished()
{
    const JournalTransferResult result = m_import->Result();
    // Deleted at once, and its timer with it, so that no tick finds the import gone.
    delete m_importProgress;
    m_importProgress = nullptr;
    m_import->deleteLater();
    m_import = nullptr;
    ImportButton->setEnabled(!m_journal.Disabled());
    Tell(result.message);
    if (result.ok)
        Reload();
}
