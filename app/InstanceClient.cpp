/*
 * Passes a parsed command to an already running program over the session D-Bus and turns the reply
 * into a RemoteAnswer. CallFor maps the command kind to a method call of InstanceService's
 * interface. SendToRunningProgram then sends it and waits, blocking up to the timeout. A failure
 * is sorted into three problems: no program, refused by the program, or any other failure.
 */
#include "app/InstanceClient.h"

#include "app/InstanceService.h"

#include <QCoreApplication>
#include <QDBusMessage>

namespace {

// The running program answers before it acts, so a short wait is enough.
constexpr int kAnswerTimeoutMs = 10'000;

// Only Start carries an argument: the practice name, which may be empty. ShowWindow, Background
// and any kind without its own case become Raise.
QDBusMessage CallFor(const TCommandLine &command)
{
    const auto call = [](const char *method) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(InstanceService::kServiceName),
            QString::fromLatin1(InstanceService::kObjectPath),
            QString::fromLatin1(InstanceService::kInterface), QString::fromLatin1(method));
        // Nothing may start the program behind the bus's back: only a running one is asked.
        message.setAutoStartService(false);
        return message;
    };
    switch (command.kind) {
    case TCommandKind::Start:
        return call("Start") << command.practice;
    case TCommandKind::Pause:
        return call("Pause");
    case TCommandKind::Resume:
        return call("Resume");
    case TCommandKind::Stop:
        return call("Stop");
    case TCommandKind::List:
        return call("List");
    case TCommandKind::Journal:
        return call("ShowJournal");
    case TCommandKind::Quit:
        return call("Quit");
    default:
        return call("Raise");
    }
}

RemoteAnswer Failed(Outcome::Problem problem, const QString &error)
{
    return RemoteAnswer(Outcome::Failure(problem, error));
}

} // namespace

RemoteAnswer SendToRunningProgram(const QDBusConnection &bus, const TCommandLine &command)
{
    // Without a session bus no running program can be reached, so the failure is reported as
    // NoProgram, the same as a program that is not running.
    if (!bus.isConnected())
        return Failed(
            Outcome::Problem::NoProgram,
            QCoreApplication::translate("InstanceClient",
                                        "Нет сеансовой шины D-Bus: запущенную Nesvara не найти."));
    const QDBusMessage reply = bus.call(CallFor(command), QDBus::Block, kAnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        RemoteAnswer answer;
        // Only List reads the reply. Its first argument is taken as a string list, one line per
        // practice, and an empty reply leaves no lines.
        if (command.kind == TCommandKind::List && !reply.arguments().isEmpty())
            answer.lines = reply.arguments().constFirst().toStringList();
        return answer;
    }
    const QString error = reply.errorName();
    // These two bus errors mean that no process owns the service name. Because auto-start is
    // turned off, the bus never starts one instead.
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Failed(Outcome::Problem::NoProgram,
                      QCoreApplication::translate("InstanceClient", "Nesvara не запущена."));
    // The running program's own refusal passes its message on unchanged.
    if (error == QLatin1String(InstanceService::kRefusedError))
        return Failed(Outcome::Problem::Refused, reply.errorMessage());
    // Any other error, such as no answer within the 10-second timeout, puts the D-Bus error name
    // into the text.
    return Failed(Outcome::Problem::Failed,
                  QCoreApplication::translate(
                      "InstanceClient",
                      "Запущенная Nesvara не ответила на команду (%1). Возможно, она ждёт ответа "
                      "в своём окне.")
                      .arg(error));
}
