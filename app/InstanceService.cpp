#include "app/InstanceService.h"

#include "app/MeditationSession.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QMetaObject>

namespace {

QString StillStarting()
{
    return QStringLiteral("Nesvara ещё запускается. Повторите команду через несколько секунд.");
}

} // namespace

InstanceService::InstanceService(QObject *parent)
    : QObject(parent), m_bus(QString())
{
}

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
    const QDBusReply<bool> held = m_bus.interface()->isServiceRegistered(QString::fromLatin1(kServiceName));
    return held.isValid() && held.value() ? Claim::AnotherRuns : Claim::NoBus;
}

void InstanceService::Bind(MeditationSession &session, PracticeCatalog practices)
{
    m_session = &session;
    m_practices = std::move(practices);
    for (const std::function<void()> &call : std::exchange(m_waitingCalls, {}))
        call();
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
    Serve([this, practice] { return Outcome{StartPractice(practice), {}}; });
}

QString InstanceService::StartPractice(const QString &practice)
{
    if (!m_session)
        return StillStarting();
    if (m_session->IsRunning())
        return QStringLiteral("Медитация уже идёт. Остановите её (nesvara --stop), чтобы начать новую.");
    if (practice.isEmpty()) {
        Later([session = m_session] { session->Start(); });
        return {};
    }
    if (!m_practices.startPractice || !m_practices.Names().contains(practice))
        return QStringLiteral("Практика «%1» не найдена. Сохранённые практики выводит nesvara --list.").arg(practice);
    Later([this, practice] { m_practices.startPractice(practice); });
    return {};
}

void InstanceService::Pause()
{
    Serve([this] { return PauseOrResume(true); });
}

void InstanceService::Resume()
{
    Serve([this] { return PauseOrResume(false); });
}

InstanceService::Outcome InstanceService::PauseOrResume(bool pause)
{
    if (!m_session->IsRunning())
        return {pause ? QStringLiteral("Медитация не идёт: ставить на паузу нечего.")
                      : QStringLiteral("Медитация не идёт: продолжать нечего."),
                {}};
    Later([session = m_session, pause] { pause ? session->Pause() : session->Resume(); });
    return {};
}

// Stopping what does not run leaves things as asked: not an error.
void InstanceService::Stop()
{
    Serve([this] {
        Later([session = m_session] { session->Stop(); });
        return Outcome{};
    });
}

QStringList InstanceService::List()
{
    Serve([this] { return Outcome{{}, {m_practices.Names()}}; });
    return {};
}

void InstanceService::Raise()
{
    Serve([this] {
        Later([this] {
            if (raise)
                raise();
        });
        return Outcome{};
    });
}

void InstanceService::ShowJournal()
{
    Serve([this] {
        Later([this] {
            if (showJournal)
                showJournal();
        });
        return Outcome{};
    });
}

// ---- answering ----------------------------------------------------------------------

void InstanceService::Serve(std::function<Outcome()> command)
{
    if (!calledFromDBus()) {
        if (m_session)
            command();
        return;
    }
    setDelayedReply(true);
    const QDBusMessage call = message();
    if (m_session) {
        Answer(call, command());
        return;
    }
    m_waitingCalls.push_back([this, call, command] { Answer(call, command()); });
    if (openProgram)
        Later(openProgram);
}

void InstanceService::Answer(const QDBusMessage &call, const Outcome &outcome)
{
    m_bus.send(outcome.refusal.isEmpty() ? call.createReply(outcome.values)
                                         : call.createErrorReply(QString::fromLatin1(kRefusedError), outcome.refusal));
}

// The caller has its answer before the command runs: a start may take the whole meditation
// on a clock that never waits.
void InstanceService::Later(std::function<void()> action)
{
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}
