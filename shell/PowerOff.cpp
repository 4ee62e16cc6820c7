/*
 * Powers the computer off by asking logind on the system bus first. When there is no bus or logind
 * answers with an error, it runs systemctl poweroff instead, and the failure text then names what
 * both said. The attempt ends in the signal accepted or failed. ProcessRunner is a CommandRunner
 * that starts a command without waiting and hands the result to a callback, where an empty string
 * means success.
 */
#include "shell/PowerOff.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QProcess>

namespace {

Q_LOGGING_CATEGORY(lcPower, "nesvara.power")

constexpr int kAnswerTimeoutMs = 30'000;

} // namespace

void ProcessRunner::Run(const QString &program, const QStringList &arguments,
                        std::function<void(const QString &error)> done)
{
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, done](QProcess::ProcessError error) {
                         // Only a failed start is reported here, because the process then never
                         // emits finished; crashes and non-zero exits end in finished, which
                         // reports them, so done runs once per command.
                         if (error != QProcess::FailedToStart)
                             return;
                         done(process->errorString());
                         process->deleteLater();
                     });
    QObject::connect(
        process, &QProcess::finished, process,
        [process, done](int code, QProcess::ExitStatus status) {
            // Channels are merged, so whatever the command printed on stdout or stderr becomes the
            // error text of a non-zero exit; with no output, exit code 1 is told as the exit-code
            // text with 1.
            const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
            if (status != QProcess::NormalExit)
                done(QCoreApplication::translate("PowerOff", "команда прервана"));
            else if (code != 0)
                done(output.isEmpty()
                         ? QCoreApplication::translate("PowerOff", "код завершения %1").arg(code)
                         : output);
            else
                done(QString());
            process->deleteLater();
        });
    process->start(program, arguments);
}

PowerOff::PowerOff(const QDBusConnection &bus, CommandRunner &commands, QObject *parent)
    : QObject(parent), m_bus(bus), m_commands(commands)
{
}

void PowerOff::Start()
{
    if (!m_bus.isConnected()) {
        fallBack(tr("нет системной шины D-Bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // The false argument asks logind not to prompt the user for authorization.
    call << false;
    // The watcher is a child of this object; the answer is awaited at most 30 seconds, after which
    // the call ends in an error and falls back to systemctl.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            const QDBusPendingReply<> reply = *done;
            if (reply.isError()) {
                qCInfo(lcPower).noquote() << "logind refused to power off:" << reply.error().name()
                                          << reply.error().message();
                fallBack(reply.error().message());
                return;
            }
            emit accepted();
        });
}

void PowerOff::fallBack(const QString &logindError)
{
    m_commands.Run(QStringLiteral("systemctl"), {QStringLiteral("poweroff")},
                   [this, logindError](const QString &error) {
                       if (error.isEmpty()) {
                           emit accepted();
                           return;
                       }
                       emit failed(
                           tr("Не удалось выключить компьютер.\nlogind: %1\nsystemctl poweroff: %2")
                               .arg(logindError, error));
                   });
}
