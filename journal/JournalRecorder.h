#pragma once

#include "journal/PracticeJournal.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

// Records meditations on a thread of its own, with a journal connection of its own: while
// another program holds the journal, the wait and the tries happen there and the window goes
// on. Records are taken in the order given; the last one given before the recorder goes is
// still written.
class JournalRecorder : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const PracticeJournal::Outcome &outcome)>;

    explicit JournalRecorder(const QString &folder, QObject *parent = nullptr);
    // Waits for the records given so far.
    ~JournalRecorder() override;
    JournalRecorder(const JournalRecorder &) = delete;
    JournalRecorder &operator=(const JournalRecorder &) = delete;

    // Records `entry` on the recorder's thread; `done` then runs on the thread that owns the
    // recorder, from its event loop.
    void Record(const JournalEntry &entry, Done done);

private:
    QString m_folder;
    QThread m_thread;
    // Lives on m_thread, with the journal it alone uses.
    QObject *m_worker = nullptr;
    PracticeJournal *m_journal = nullptr;
};
