#pragma once

#include "journal/JournalWorker.h"

#include <QObject>
#include <QString>
#include <functional>

// Records meditations on a journal worker of its own: while another program holds the
// journal, the wait and the tries happen there and the window goes on. Records are taken in
// the order given; the last one given before the recorder goes is still written.
class JournalRecorder : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const Outcome &outcome)>;

    explicit JournalRecorder(const QString &folder, QObject *parent = nullptr);

    // Records `entry` on the recorder's thread; `done` then runs on the thread that owns the
    // recorder, from its event loop.
    void Record(const JournalEntry &entry, Done done);

private:
    JournalWorker m_worker;
};
