#pragma once

#include "journal/JournalEntry.h"
#include "journal/JournalReads.h"
#include "journal/JournalWorker.h"
#include "journal/PracticeJournal.h"

#include <QAbstractTableModel>
#include <deque>
#include <functional>
#include <set>
#include <vector>

// The journal's meditations as table rows. Only the order of the rows is held (each row's
// id); the rows themselves are read from the journal a page at a time as the table shows
// them, and only the last few pages stay in memory, so that a journal of a million
// meditations opens as fast as one of a hundred. Sorting asks the journal for a new order.
// Every read runs on the journal worker: a row whose page is still being read shows empty
// and fills in when it comes; a journal held by another program never holds up the window.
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

    explicit JournalTableModel(JournalWorker &worker, QObject *parent = nullptr);

    // Reads the order of the rows again, keeping the current sort order, with the totals of
    // each day (beginning at SetDayStart's time), merging what was kept beside the journal
    // first when asked. A read asked while one runs replaces its answer.
    void Reload(bool mergeKept = false);
    void SetDayStart(int minutesAfterMidnight) { m_dayStartMinutes = minutesAfterMidnight; }
    // Called with each order read, once its rows are in place.
    std::function<void(const JournalOrderRead &read)> reloaded;
    // An order or a page is being read.
    bool Reading() const { return m_orderAsked > m_orderRead || !m_pagesAsked.empty(); }
    // The meditation in a row; one with id 0 when it cannot be read or is still being read.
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

    enum class Purpose
    {
        Reload,
        Sort
    };
    void Ask(Purpose purpose, bool mergeKept);
    void TakeOrder(const JournalOrderRead &read);
    const JournalEntry *Row(int row) const;
    void AskPage(int number) const;
    void TakePage(int number, std::vector<JournalEntry> rows);
    void KeepPage(Page page) const;

    JournalWorker &m_worker;
    std::vector<qint64> m_ids;
    mutable std::deque<Page> m_pages; // the most recently used first
    // Pages asked for of the current order; an answer for an older order is dropped.
    mutable std::set<int> m_pagesAsked;
    int m_orderAsked = 0;
    int m_orderRead = 0;
    int m_sortColumn = Start;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    int m_dayStartMinutes = 0;
};
