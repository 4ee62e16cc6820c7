#pragma once

#include "journal/JournalEntry.h"
#include "journal/PracticeJournal.h"

#include <QAbstractTableModel>
#include <deque>
#include <vector>

// The journal's meditations as table rows. Only the order of the rows is held (each row's
// id); the rows themselves are read from the journal a page at a time as the table shows
// them, and only the last few pages stay in memory, so that a journal of a million
// meditations opens as fast as one of a hundred. Sorting asks the journal for a new order.
class JournalTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Start,
        Planned,
        Meditated,
        Technique,
        Instructor,
        Preparation,
        Background,
        Ending,
        ColumnCount
    };
    static constexpr int kPageRows = 256;
    static constexpr std::size_t kPagesKept = 8;

    explicit JournalTableModel(PracticeJournal &journal, QObject *parent = nullptr);

    // Reads the order of the rows again, keeping the current sort order, and with it the
    // totals of each day (beginning at SetDayStart's time) when `days` is given.
    PracticeJournal::Outcome Reload(std::vector<JournalDayTotal> *days = nullptr);
    void SetDayStart(int minutesAfterMidnight) { m_dayStartMinutes = minutesAfterMidnight; }
    // The meditation in a row; one with id 0 when it cannot be read.
    JournalEntry EntryAt(int row) const;
    // How many meditations are in memory now.
    std::size_t RowsInMemory() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString StartText(const JournalEntry &entry);
    static QString DurationText(qint32 seconds);

private:
    struct Page
    {
        int number = 0;
        std::vector<JournalEntry>
            rows; // one per id of the page; id 0 where one was removed meanwhile
    };

    PracticeJournal::Outcome ReadOrder(int column, Qt::SortOrder order,
                                       std::vector<JournalDayTotal> *days = nullptr);
    const JournalEntry *Row(int row) const;
    const Page *ReadPage(int number) const;

    PracticeJournal &m_journal;
    std::vector<qint64> m_ids;
    mutable std::deque<Page> m_pages; // the most recently used first
    int m_sortColumn = Start;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    bool m_loaded = false;
    int m_dayStartMinutes = 0;
};
