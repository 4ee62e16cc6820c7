/*
 * Serves the journal window's worker. One call merges kept meditations when asked, loads the
 * sorted ids and day totals, fetches the first rows and records the journal's state afterwards.
 * The other fetches rows by id and lines them up with the ids asked for.
 */
#include "journal/JournalReads.h"

#include <algorithm>

JournalOrderRead ReadJournalOrder(PracticeJournal &journal, const JournalOrderRequest &request)
{
    JournalOrderRead read;
    if (request.mergeKept && journal.AnyKept())
        read.merged = journal.MergeKept();
    read.order = journal.LoadOrder(request.key, request.ascending, read.ids, &read.days,
                                   request.dayStartMinutes);
    if (read.order.ok() && request.firstRows > 0) {
        // Asking for 50 rows of a 20-id order fetches 20.
        const std::size_t count = std::min(read.ids.size(), std::size_t(request.firstRows));
        read.firstRows =
            ReadJournalRows(journal, std::vector<qint64>(read.ids.begin(),
                                                         read.ids.begin() + std::ptrdiff_t(count)));
    }
    read.disabledReason = journal.DisabledReason();
    read.readOnly = journal.ReadOnly();
    return read;
}

std::vector<JournalEntry> ReadJournalRows(PracticeJournal &journal, const std::vector<qint64> &ids)
{
    std::vector<JournalEntry> read;
    if (!journal.LoadRows(ids, read).ok())
        return {};
    std::vector<JournalEntry> rows(ids.size());
    // The rows come in the ids' order, without those removed meanwhile.
    auto next = read.begin();
    // One forward pass: for ids 5, 7, 9 with 7 removed, rows 5 and 9 fill slots 0 and 2, and slot
    // 1 keeps a default entry with id 0.
    for (std::size_t i = 0; i < ids.size() && next != read.end(); ++i)
        if (next->id == ids[i])
            rows[i] = std::move(*next++);
    return rows;
}
