#include "journal/JournalRecorder.h"

#include <QMetaObject>

JournalRecorder::JournalRecorder(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    m_thread.setObjectName(QStringLiteral("nesvara-journal"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

JournalRecorder::~JournalRecorder()
{
    // Queued behind every record given so far: the journal closes on its own thread once
    // they are written.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            delete m_journal;
            m_journal = nullptr;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

void JournalRecorder::Record(const JournalEntry &entry, Done done)
{
    QMetaObject::invokeMethod(
        m_worker,
        [this, entry, done = std::move(done)] {
            // Opened here at the first record, so its connection belongs to this thread.
            if (!m_journal)
                m_journal = new PracticeJournal(m_folder);
            const PracticeJournal::Outcome outcome = m_journal->Record(entry);
            QMetaObject::invokeMethod(
                this, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
