#include "journal/KeptMergeAtStartUp.h"

#include "journal/PendingMeditations.h"
#include "journal/PracticeJournal.h"

#include <QDir>

KeptMergeAtStartUp::KeptMergeAtStartUp(const QString &journalFolder)
{
    if (!PendingMeditations(QDir(journalFolder).filePath(PracticeJournal::FileName())).AnyKept())
        return;
    m_running = true;
    m_thread = std::thread([this, journalFolder] {
        {
            // A journal that cannot be written, or is busy now, leaves them for the next write.
            PracticeJournal journal(journalFolder);
            journal.MergeKept();
        }
        m_running = false;
    });
}

KeptMergeAtStartUp::~KeptMergeAtStartUp()
{
    Wait();
}

void KeptMergeAtStartUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
