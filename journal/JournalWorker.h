#pragma once

#include "journal/PracticeJournal.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <functional>
#include <utility>

// A thread of its own with a journal connection of its own: while another program holds the
// journal, the wait and the tries happen there and the window goes on. Jobs run in the order
// given; each one's answer comes back to the thread that owns the worker, from its event
// loop, and is dropped when its receiver is gone by then.
class JournalWorker : public QObject
{
    Q_OBJECT

public:
    explicit JournalWorker(const QString &folder, QObject *parent = nullptr);
    // Waits for the jobs given so far.
    ~JournalWorker() override;
    JournalWorker(const JournalWorker &) = delete;
    JournalWorker &operator=(const JournalWorker &) = delete;

    QString Folder() const { return m_folder; }

    // Runs `job` with the worker's journal on its thread; `done` then gets what it returned,
    // unless `receiver` is gone.
    template <typename Result>
    void Ask(std::function<Result(PracticeJournal &)> job, const QObject *receiver,
             std::function<void(const Result &)> done)
    {
        QMetaObject::invokeMethod(
            m_thread,
            [this, job = std::move(job), receiver = QPointer<const QObject>(receiver),
             done = std::move(done)] {
                Result result = job(Journal());
                QMetaObject::invokeMethod(
                    this,
                    [receiver, done, result = std::move(result)] {
                        if (receiver)
                            done(result);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

private:
    // Opened on the worker's thread at its first job, so its connection belongs there.
    PracticeJournal &Journal();

    QString m_folder;
    QThread m_threadHandle;
    // Lives on the worker's thread; the jobs are queued to it.
    QObject *m_thread = nullptr;
    PracticeJournal *m_journal = nullptr;
};
