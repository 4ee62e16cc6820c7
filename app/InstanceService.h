#pragma once

#include "app/PracticeCatalog.h"
#include "shell/Outcome.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class MeditationSession;

// The running program on the session bus, under the program's id: one program per user. A
// second start finds the name taken and hands its command over instead of opening the same
// files again. Each command runs from the event loop, in the order the calls came, and is
// answered once it ran: a start answers as soon as the meditation sounds, or with the words
// the window shows when it could not begin.
class InstanceService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.nesvara.Nesvara")

public:
    static constexpr const char *kServiceName = "example.nesvara.Nesvara";
    static constexpr const char *kObjectPath = "/example/nesvara/Nesvara";
    static constexpr const char *kInterface = "example.nesvara.Nesvara";
    static constexpr const char *kRefusedError = "example.nesvara.Nesvara.Error.Refused";

    enum class Claim
    {
        Owner,
        AnotherRuns,
        NoBus
    };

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
    // Ends the whole program, the reminders in the background too.
    std::function<void()> quit;
    // Called (from the event loop) when a command comes while nothing is bound: a process
    // without windows makes them then.
    std::function<void()> openProgram;

    // Start as the bus call does it, for a program that was itself started with --start or
    // by a reminder: Refused at once with why, or done; the start itself follows from the
    // event loop.
    Outcome StartPractice(const QString &practice);

public slots:
    Q_SCRIPTABLE void Start(const QString &practice);
    Q_SCRIPTABLE void Pause();
    Q_SCRIPTABLE void Resume();
    Q_SCRIPTABLE void Stop();
    Q_SCRIPTABLE QStringList List();
    Q_SCRIPTABLE void Raise();
    Q_SCRIPTABLE void ShowJournal();
    Q_SCRIPTABLE void Quit();

private:
    // A command's answer: done with what it returns, or Refused with why.
    struct Reply : Outcome
    {
        QVariantList values;

        static Reply Done(QVariantList values = {});
        static Reply Refused(const QString &why);
    };
    // Runs `command` from the event loop once the service is bound, and answers the bus call
    // being served with what it gave.
    void Serve(std::function<Reply()> command);
    void RunWhenBound(const QDBusMessage &call, const std::function<Reply()> &command);
    void Answer(const QDBusMessage &call, const Reply &reply);
    void Later(std::function<void()> action);
    Reply PauseOrResume(bool pause);
    // Why a start of `practice` cannot be made now; the practice's own name is put in `name`.
    QString StartRefusal(const QString &practice, QString &name) const;
    // Starts now and hears what the session told meanwhile: a start that failed is answered
    // with the same words the window shows.
    Reply StartNow(const QString &practice);

    QDBusConnection m_bus;
    bool m_registered = false;
    QPointer<MeditationSession> m_session;
    PracticeCatalog m_practices;
    std::vector<std::function<void()>> m_waitingCalls;
};
