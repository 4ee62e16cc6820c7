#pragma once

#include "app/PracticeCatalog.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QDBusMessage>
#include <functional>
#include <vector>

class MeditationSession;

// The running program on the session bus, under the program's id: one program per user. A
// second start finds the name taken and hands its command over instead of opening the same
// files again. Commands are answered at once and carried out afterwards from the event loop,
// so a caller never waits for a meditation.
class InstanceService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.nesvara.Nesvara")

public:
    static constexpr const char *kServiceName = "example.nesvara.Nesvara";
    static constexpr const char *kObjectPath = "/example/nesvara/Nesvara";
    static constexpr const char *kInterface = "example.nesvara.Nesvara";
    static constexpr const char *kRefusedError = "example.nesvara.Nesvara.Error.Refused";

    enum class Claim { Owner, AnotherRuns, NoBus };

    explicit InstanceService(QObject *parent = nullptr);
    ~InstanceService() override;

    // Takes the name on `bus`; the object is in place before the name appears. The program
    // only calls the owner when another one runs already.
    Claim Register(const QDBusConnection &bus);

    // What the commands steer; calls that came before (while start-up showed a message)
    // are answered and carried out now.
    void Bind(MeditationSession &session, PracticeCatalog practices);
    // The windows were closed and the process stays: calls wait again for the next Bind.
    void Unbind();
    std::function<void()> raise;
    std::function<void()> showJournal;
    // Called (from the event loop) when a command comes while nothing is bound: a process
    // without windows makes them then.
    std::function<void()> openProgram;

    // Start as the bus call does it, for a program that was itself started with --start:
    // returns why it was refused, or nothing.
    QString StartPractice(const QString &practice);

public slots:
    Q_SCRIPTABLE void Start(const QString &practice);
    Q_SCRIPTABLE void Pause();
    Q_SCRIPTABLE void Resume();
    Q_SCRIPTABLE void Stop();
    Q_SCRIPTABLE QStringList List();
    Q_SCRIPTABLE void Raise();
    Q_SCRIPTABLE void ShowJournal();

private:
    // A command's answer: why it was refused (empty when done) and what it returns.
    struct Outcome
    {
        QString refusal;
        QVariantList values;
    };
    // Answers the bus call being served with what `command` gives, once the service is bound.
    void Serve(std::function<Outcome()> command);
    void Answer(const QDBusMessage &call, const Outcome &outcome);
    void Later(std::function<void()> action);
    Outcome PauseOrResume(bool pause);

    QDBusConnection m_bus;
    bool m_registered = false;
    MeditationSession *m_session = nullptr;
    PracticeCatalog m_practices;
    std::vector<std::function<void()>> m_waitingCalls;
};
