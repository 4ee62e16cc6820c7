#include "journal/ui/JournalTableModel.h"

#include <algorithm>

namespace {

QString dash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString textOf(const JournalEntry &entry, int column)
{
    switch (column) {
    case JournalTableModel::Technique:
        return entry.technique;
    case JournalTableModel::Instructor:
        return entry.instructor;
    case JournalTableModel::Preparation:
        return entry.preparation;
    case JournalTableModel::Background:
        return entry.background;
    case JournalTableModel::Ending:
        return ShownEndingText(entry.ending);
    default:
        return QString();
    }
}

} // namespace

JournalTableModel::JournalTableModel(PracticeJournal &journal, QObject *parent)
    : QAbstractTableModel(parent), m_journal(journal)
{
}

PracticeJournal::Outcome JournalTableModel::Reload(std::vector<JournalDayTotal> *days)
{
    beginResetModel();
    m_loaded = true;
    const PracticeJournal::Outcome outcome = ReadOrder(m_sortColumn, m_sortOrder, days);
    if (!outcome.ok)
        m_ids.clear();
    endResetModel();
    return outcome;
}

PracticeJournal::Outcome JournalTableModel::ReadOrder(int column, Qt::SortOrder order,
                                                      std::vector<JournalDayTotal> *days)
{
    std::vector<qint64> ids;
    const PracticeJournal::Outcome outcome =
        m_journal.LoadOrder(static_cast<PracticeJournal::SortKey>(column),
                            order == Qt::AscendingOrder, ids, days, m_dayStartMinutes);
    if (outcome.ok) {
        m_ids = std::move(ids);
        m_pages.clear();
    }
    return outcome;
}

int JournalTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

int JournalTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

std::size_t JournalTableModel::RowsInMemory() const
{
    std::size_t rows = 0;
    for (const Page &page : m_pages)
        rows += page.rows.size();
    return rows;
}

const JournalTableModel::Page *JournalTableModel::ReadPage(int number) const
{
    const auto first = m_ids.begin() + std::ptrdiff_t(number) * kPageRows;
    const std::vector<qint64> ids(first,
                                  first + std::min<std::ptrdiff_t>(kPageRows, m_ids.end() - first));
    std::vector<JournalEntry> read;
    if (!m_journal.LoadRows(ids, read).ok)
        return nullptr;
    Page page{number, std::vector<JournalEntry>(ids.size())};
    // The rows come in the ids' order, without those removed meanwhile.
    auto next = read.begin();
    for (std::size_t i = 0; i < ids.size() && next != read.end(); ++i)
        if (next->id == ids[i])
            page.rows[i] = std::move(*next++);
    if (m_pages.size() == kPagesKept)
        m_pages.pop_back();
    m_pages.push_front(std::move(page));
    return &m_pages.front();
}

const JournalEntry *JournalTableModel::Row(int row) const
{
    if (row < 0 || std::size_t(row) >= m_ids.size())
        return nullptr;
    const int number = row / kPageRows;
    const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                    [number](const Page &page) { return page.number == number; });
    const Page *page = nullptr;
    if (found == m_pages.end()) {
        page = ReadPage(number);
    } else {
        if (found != m_pages.begin())
            std::rotate(m_pages.begin(), found, found + 1);
        page = &m_pages.front();
    }
    if (!page)
        return nullptr;
    const JournalEntry &entry = page->rows[std::size_t(row % kPageRows)];
    return entry.id == 0 ? nullptr : &entry;
}

JournalEntry JournalTableModel::EntryAt(int row) const
{
    const JournalEntry *entry = Row(row);
    return entry ? *entry : JournalEntry();
}

QString JournalTableModel::StartText(const JournalEntry &entry)
{
    return entry.start.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString JournalTableModel::DurationText(qint32 seconds)
{
    const qint32 hours = seconds / 3600;
    const qint32 minutes = seconds / 60 % 60;
    const qint32 rest = seconds % 60;
    const auto two = [](qint32 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(two(minutes), two(rest))
                     : QStringLiteral("%1:%2").arg(minutes).arg(two(rest));
}

QVariant JournalTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole && (index.column() == Planned || index.column() == Meditated))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const JournalEntry *row = Row(index.row());
    if (!row)
        return QVariant();
    const JournalEntry &entry = *row;
    if (role == Qt::ToolTipRole && index.column() >= Technique)
        return textOf(entry, index.column());
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case Start:
        return StartText(entry);
    case Planned:
        return QString::number(entry.plannedMinutes);
    case Meditated:
        return DurationText(entry.meditatedSeconds);
    case Preparation:
    case Background:
        return dash(textOf(entry, index.column()));
    default:
        return textOf(entry, index.column());
    }
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Start:
        return tr("Начало");
    case Planned:
        return tr("План, мин");
    case Meditated:
        return tr("Медитация");
    case Technique:
        return tr("Техника");
    case Instructor:
        return tr("Инструктор");
    case Preparation:
        return tr("Подготовка");
    case Background:
        return tr("Фоновый звук");
    case Ending:
        return tr("Завершение");
    default:
        return QVariant();
    }
}

void JournalTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    if (!m_loaded) {
        // Read with the first Reload, whose messages the window shows.
        m_sortColumn = column;
        m_sortOrder = order;
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A journal that cannot be read now keeps the order shown.
    if (ReadOrder(column, order).ok) {
        m_sortColumn = column;
        m_sortOrder = order;
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
