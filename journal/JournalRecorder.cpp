/*
 * Passes each record to the recorder's own worker; the lambda captures the entry by value, so the
 * caller's object may go at once.
 */
#include "journal/JournalRecorder.h"

JournalRecorder::JournalRecorder(const QString &folder, QObject *parent)
    : QObject(parent), m_worker(folder)
{
}

void JournalRecorder::Record(const JournalEntry &entry, Done done)
{
    m_worker.Ask<Outcome>([entry](PracticeJournal &journal) { return journal.Record(entry); }, this,
                          std::move(done));
}
