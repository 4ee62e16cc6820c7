#pragma once

#include "journal/PracticeJournal.h"

#include <QString>
#include <vector>

// What the journal's window asks its worker to read, and what comes back.
struct JournalOrderRequest
{
    PracticeJournal::SortKey key = PracticeJournal::SortKey::Start;
    bool ascending = false;
    int dayStartMinutes = 0;
    // Meditations kept beside the journal are merged first, so that the window shows them.
    bool mergeKept = false;
    // How many rows of the order's start come with it.
    int firstRows = 0;
};

struct JournalOrderRead
{
    Outcome merged;
    Outcome order;
    std::vector<qint64> ids;
    std::vector<JournalDayTotal> days;
    // The meditations of the first ids, in their order (id 0 where one was removed meanwhile).
    std::vector<JournalEntry> firstRows;
    // The journal's state after the read.
    QString disabledReason;
    bool readOnly = false;
};

// The ids of every meditation in the asked order, the totals of each day, and the first rows.
JournalOrderRead ReadJournalOrder(PracticeJournal &journal, const JournalOrderRequest &request);

// The meditations of `ids`, one for each id in that order: id 0 where one was removed
// meanwhile. Empty when the journal could not be read.
std::vector<JournalEntry> ReadJournalRows(PracticeJournal &journal, const std::vector<qint64> &ids);
