#pragma once

#include <QString>
#include <atomic>
#include <thread>

// Merges what was kept beside the journal (journal.pending/) when the program starts, on a
// thread of its own with a connection of its own: the window comes up at once, even when the
// check before the first write takes seconds or another program holds the journal, and the
// totals are whole by the time they are looked at. Nothing is started when nothing is kept.
class KeptMergeAtStartUp
{
public:
    explicit KeptMergeAtStartUp(const QString &journalFolder);
    // Waits for the merge: it is one transaction and short.
    ~KeptMergeAtStartUp();
    KeptMergeAtStartUp(const KeptMergeAtStartUp &) = delete;
    KeptMergeAtStartUp &operator=(const KeptMergeAtStartUp &) = delete;

    bool Running() const { return m_running; }
    void Wait();

private:
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
