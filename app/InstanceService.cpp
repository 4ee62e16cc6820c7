#include "app/InstanceService.h"

#include "app/MeditationSession.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QMetaObject>
#include <algorithm>

namespace {

QString StillStarting()
{
    return QCoreApplication::translate(
        "InstanceService", "Nesvara ещё запускается. Повторите команду через несколько секунд.");
}

} // namespace

InstanceService::InstanceService(QObject *parent) : QObject(parent), m_bus(QString()) {}

InstanceService::~InstanceService()
{
    if (!m_registered)
        return;
    m_bus.unregisterService(QString::fromLatin1(kServiceName));
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

InstanceService::Claim InstanceService::Register(const QDBusConnection &bus)
{
    if (!bus.isConnected() || m_registered)
        return Claim::NoBus;
    m_bus = bus;
    const QString path = QString::fromLatin1(kObjectPath);
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return Claim::NoBus;
    if (m_bus.registerService(QString::fromLatin1(kServiceName))) {
        m_registered = true;
        return Claim::Owner;
    }
    m_bus.unregisterObject(path);
    // Refused because the name is held: another copy of the program runs. Refused for any
    // other reason: this copy runs alone, as without a bus.
    const QDBusReply<bool> held =
        m_bus.interface()->isServiceRegistered(QString::fromLatin1(kServiceName));
    return held.isValid() && held.value() ? Claim::AnotherRuns : Claim::NoBus;
}

void InstanceService::Bind(MeditationSession &session, PracticeCatalog practices)
{
    m_session = &session;
    m_practices = std::move(practices);
    // Calls that came while the program started run now, one after another, each answered
    // after it ran.
    for (std::function<void()> &call : std::exchange(m_waitingCalls, {}))
        Later(std::move(call));
}

void InstanceService::Unbind()
{
    m_session = nullptr;
    m_practices = PracticeCatalog();
    raise = nullptr;
    showJournal = nullptr;
}

// ---- commands -----------------------------------------------------------------------

void InstanceService::Start(const QString &practice)
{
    Serve([this, practice] { return StartNow(practice); });
}

QString InstanceService::StartRefusal(const QString &practice, QString &name) const
{
    if (!m_session)
        return StillStarting();
    if (m_session->IsRunning())
        return tr("Медитация уже идёт. Остановите её (nesvara --stop), чтобы начать новую.");
    if (practice.isEmpty())
        return {};
    // Typed on a command line, a name's letter case is easily off.
    const QStringList names = m_practices.startPractice ? m_practices.Names() : QStringList();
    const auto found =
        std::find_if(names.cbegin(), names.cend(), [&practice](const QString &known) {
            return known.compare(practice, Qt::CaseInsensitive) == 0;
        });
    if (found == names.cend())
        return tr("Практика «%1» не найдена. Сохранённые практики выводит nesvara --list.")
            .arg(practice);
    name = *found;
    return {};
}

InstanceService::Reply InstanceService::Reply::Done(QVariantList values)
{
    Reply reply;
    reply.problem = Problem::None;
    reply.values = std::move(values);
    return reply;
}

InstanceService::Reply InstanceService::Reply::Refused(const QString &why)
{
    Reply reply;
    reply.problem = Problem::Refused;
    reply.message = why;
    return reply;
}

Outcome InstanceService::StartPractice(const QString &practice)
{
    QString name;
    const QString refusal = StartRefusal(practice, name);
    if (!refusal.isEmpty())
        return Reply::Refused(refusal);
    Later([this, practice] { StartNow(practice); });
    return Outcome::Done();
}

InstanceService::Reply InstanceService::StartNow(const QString &practice)
{
    QString name;
    if (const QString refusal = StartRefusal(practice, name); !refusal.isEmpty())
        return Reply::Refused(refusal);
    QStringList told;
    QStringList errors;
    const QMetaObject::Connection hearMessages =
        connect(m_session, &MeditationSession::message, this,
                [&told](const QString &text) { told << text; });
    const QMetaObject::Connection hearErrors =
        connect(m_session, &MeditationSession::errorReported, this,
                [&errors](const QString &text) { errors << text; });
    const QPointer<MeditationSession> session = m_session;
    const bool started = name.isEmpty() ? session->Start() : m_practices.startPractice(name);
    disconnect(hearMessages);
    disconnect(hearErrors);
    // A meditation that could not begin ends at once as failed, or never starts at all.
    const bool failed = !started || !errors.isEmpty() ||
                        (session && !session->IsRunning() &&
                         (session->LastSummary().end == TMedEnd::MissingPhrase ||
                          session->LastSummary().end == TMedEnd::Failed));
    if (!failed)
        return Reply::Done();
    const QStringList why = errors + told;
    return Reply::Refused(why.isEmpty() ? tr("Медитацию начать не удалось.")
                                        : why.join(QLatin1Char('\n')));
}

void InstanceService::Pause()
{
    Serve([this] { return PauseOrResume(true); });
}

void InstanceService::Resume()
{
    Serve([this] { return PauseOrResume(false); });
}

InstanceService::Reply InstanceService::PauseOrResume(bool pause)
{
    if (!m_session->IsRunning())
        return Reply::Refused(pause ? tr("Медитация не идёт: ставить на паузу нечего.")
                                    : tr("Медитация не идёт: продолжать нечего."));
    pause ? m_session->Pause() : m_session->Resume();
    return Reply::Done();
}

// Nothing to stop is said, as for a pause: the caller learns that nothing played.
void InstanceService::Stop()
{
    Serve([this] {
        if (!m_session->IsRunning())
            return Reply::Refused(tr("Медитация не идёт: останавливать нечего."));
        m_session->Stop();
        return Reply::Done();
    });
}

QStringList InstanceService::List()
{
    Serve([this] { return Reply::Done({m_practices.Names()}); });
    return {};
}

void InstanceService::Raise()
{
    Serve([this] {
        if (raise)
            raise();
        return Reply::Done();
    });
}

void InstanceService::ShowJournal()
{
    Serve([this] {
        if (showJournal)
            showJournal();
        return Reply::Done();
    });
}

// Answered at once, with or without windows: the program then ends from the event loop, a
// meditation recorded as closed.
void InstanceService::Quit()
{
    Later([this] {
        if (m_session)
            m_session->NoticePresence();
        if (quit)
            quit();
    });
}

// ---- answering ----------------------------------------------------------------------

void InstanceService::Serve(std::function<Reply()> command)
{
    if (!calledFromDBus()) {
        if (m_session) {
            m_session->NoticePresence();
            command();
        }
        return;
    }
    setDelayedReply(true);
    const QDBusMessage call = message();
    Later([this, call, command = std::move(command)] { RunWhenBound(call, command); });
}

// Run from the event loop: the session may have gone since the call came (the windows were
// closed); then the call waits for the next one, as at start-up.
void InstanceService::RunWhenBound(const QDBusMessage &call, const std::function<Reply()> &command)
{
    if (m_session) {
        // Whoever sends a command is at the computer: a power-off countdown stops.
        m_session->NoticePresence();
        Answer(call, command());
        return;
    }
    m_waitingCalls.push_back([this, call, command] { RunWhenBound(call, command); });
    if (openProgram)
        Later(openProgram);
}

void InstanceService::Answer(const QDBusMessage &call, const Reply &reply)
{
    m_bus.send(reply.ok()
                   ? call.createReply(reply.values)
                   : call.createErrorReply(QString::fromLatin1(kRefusedError), reply.message));
}

// Every command runs at the top of the event loop, never inside the bus call's dispatch.
void InstanceService::Later(std::function<void()> action)
{
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}
