#include "journal/JournalWorker.h"

JournalWorker::JournalWorker(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    m_threadHandle.setObjectName(QStringLiteral("nesvara-journal"));
    m_thread = new QObject;
    m_thread->moveToThread(&m_threadHandle);
    connect(&m_threadHandle, &QThread::finished, m_thread, &QObject::deleteLater);
    m_threadHandle.start();
}

JournalWorker::~JournalWorker()
{
    // Queued behind every job given so far: the journal closes on its own thread once they
    // are done.
    QMetaObject::invokeMethod(
        m_thread,
        [this] {
            delete m_journal;
            m_journal = nullptr;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_threadHandle.wait();
}

PracticeJournal &JournalWorker::Journal()
{
    if (!m_journal)
        m_journal = new PracticeJournal(m_folder);
    return *m_journal;
}
