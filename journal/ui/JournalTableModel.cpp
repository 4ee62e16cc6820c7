/*
 * Serves the journal's meditations to a table view while holding only the row ids of the current
 * order. Ask sends an order read to the worker, and TakeOrder resets the model with its ids and
 * its first page. Row, called from data, looks up the page of 256 entries that holds a row. When
 * that page is missing, AskPage reads it on the worker, and TakePage stores it and emits
 * dataChanged. The kPagesKept pages in m_pages are kept in most-recently-used order. Order answers
 * are numbered by m_orderAsked, and page answers are tagged with m_orderRead, so a late answer for
 * an old order is dropped.
 */
#include "journal/ui/JournalTableModel.h"

#include <algorithm>

namespace {

// Shows a dash in place of an empty text.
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

JournalTableModel::JournalTableModel(JournalWorker &worker, QObject *parent)
    : QAbstractTableModel(parent), m_worker(worker)
{
}

void JournalTableModel::Reload(bool mergeKept)
{
    Ask(Purpose::Reload, mergeKept);
}

void JournalTableModel::Ask(Purpose purpose, bool mergeKept)
{
    // firstRows asks for the first page together with the order, so the top of the table fills
    // without a second round trip to the worker.
    const JournalOrderRequest request{
        .key = static_cast<PracticeJournal::SortKey>(m_sortColumn),
        .ascending = m_sortOrder == Qt::AscendingOrder,
        .dayStartMinutes = m_dayStartMinutes,
        .mergeKept = mergeKept,
        .firstRows = kPageRows,
    };
    const int asked = ++m_orderAsked;
    m_worker.Ask<JournalOrderRead>(
        [request](PracticeJournal &journal) { return ReadJournalOrder(journal, request); }, this,
        [this, asked, purpose](const JournalOrderRead &read) {
            // Only the newest order is shown.
            if (asked != m_orderAsked)
                return;
            // Recorded even when a failed sort is ignored below, so Reading stops counting this
            // request and later page requests are tagged with it.
            m_orderRead = asked;
            // A journal that cannot be read now keeps the order shown.
            if (purpose == Purpose::Sort && !read.order.ok())
                return;
            TakeOrder(read);
        });
}

void JournalTableModel::TakeOrder(const JournalOrderRead &read)
{
    beginResetModel();
    // A failed order empties the table.
    m_ids = read.order.ok() ? read.ids : std::vector<qint64>();
    // Pages and pending page requests belong to the old order, so they are dropped with it.
    m_pages.clear();
    m_pagesAsked.clear();
    if (!read.firstRows.empty())
        KeepPage({0, read.firstRows});
    endResetModel();
    if (reloaded)
        reloaded(read);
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

void JournalTableModel::AskPage(int number) const
{
    // insert fails for a page already asked for, so each page has at most one read in flight.
    if (!m_pagesAsked.insert(number).second)
        return;
    const auto first = m_ids.begin() + std::ptrdiff_t(number) * kPageRows;
    // The last page can be short: with 600 ids, page 2 starts at index 512 and takes 88 ids.
    std::vector<qint64> ids(first,
                            first + std::min<std::ptrdiff_t>(kPageRows, m_ids.end() - first));
    // Tagged with the current order; an answer that arrives after a newer order was taken is
    // dropped.
    const int order = m_orderRead;
    m_worker.Ask<std::vector<JournalEntry>>(
        [ids = std::move(ids)](PracticeJournal &journal) { return ReadJournalRows(journal, ids); },
        this,
        [self = const_cast<JournalTableModel *>(this), number,
         order](const std::vector<JournalEntry> &rows) {
            if (order == self->m_orderRead)
                self->TakePage(number, rows);
        });
}

// A page that could not be read is asked for again when the table next shows it.
void JournalTableModel::TakePage(int number, std::vector<JournalEntry> rows)
{
    // Erased first, so an empty answer leaves the page free to be asked for again.
    m_pagesAsked.erase(number);
    if (rows.empty())
        return;
    const int first = number * kPageRows;
    const int last = first + int(rows.size()) - 1;
    KeepPage({number, std::move(rows)});
    // Page 1 with 256 rows repaints rows 256 to 511 across every column.
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

void JournalTableModel::KeepPage(Page page) const
{
    // Once eight pages are held, the least recently used one is dropped.
    if (m_pages.size() == kPagesKept)
        m_pages.pop_back();
    m_pages.push_front(std::move(page));
}

const JournalEntry *JournalTableModel::Row(int row) const
{
    if (row < 0 || std::size_t(row) >= m_ids.size())
        return nullptr;
    const int number = row / kPageRows;
    const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                    [number](const Page &page) { return page.number == number; });
    if (found == m_pages.end()) {
        AskPage(number);
        return nullptr;
    }
    if (found != m_pages.begin())
        std::rotate(m_pages.begin(), found, found + 1);
    const JournalEntry &entry = m_pages.front().rows[std::size_t(row % kPageRows)];
    // An entry removed since the order was read has id 0, and its row shows empty.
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
    // 3725 seconds give 1:02:05; under an hour, 125 seconds give 2:05.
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
    // Text columns give their full text as the tooltip, without the dash, for names cut short by a
    // narrow column.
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
    // Ignores columns outside the model, such as -1.
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Before the first Reload, read with it, whose messages the window shows.
    if (m_orderAsked > 0)
        Ask(Purpose::Sort, false);
}
