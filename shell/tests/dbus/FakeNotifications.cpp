/*
 * Stands in for a notification daemon: each Notify is stored in requests and answered with the
 * 1-based id IdOf gives, so the first request gets 1. Press and Close send the signals a daemon
 * sends for the user's actions; CloseNotification records the program's own closing and answers
 * with NotificationClosed. The signals go out on the bus Register saved, so Register must come
 * before Press or Close.
 */
#include "FakeNotifications.h"

#include <QDBusMessage>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

bool FakeNotifications::Register(QDBusConnection bus)
{
    m_bus = bus;
    return bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
           bus.registerService(kInterface);
}

uint FakeNotifications::Notify(const QString &appName, uint, const QString &icon,
                               const QString &summary, const QString &body,
                               const QStringList &actions, const QVariantMap &hints, int timeout)
{
    if (onRequest)
        onRequest();
    requests.append({appName, icon, summary, body, actions, hints, timeout});
    // Ids follow position, so replacesId is ignored and every Notify gets a new id.
    return IdOf(requests.size() - 1);
}

bool FakeNotifications::Press(uint id, const QString &key)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << key;
    // An id outside 1..size counts as not resident: with two requests, pressing id 3 also sends a
    // close.
    const bool resident =
        id >= 1 && id <= uint(requests.size()) &&
        requests.at(qsizetype(id) - 1).hints.value(QStringLiteral("resident")).toBool();
    // If ActionInvoked cannot be sent, no close is sent either.
    return m_bus.send(signal) && (resident || Close(id));
}

void FakeNotifications::CloseNotification(uint id)
{
    closedByProgram << id;
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
    // Reason 3: closed by a call to CloseNotification.
    signal << id << uint(3);
    m_bus.send(signal);
}

bool FakeNotifications::Close(uint id)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
    // Reason 2: dismissed by the user.
    signal << id << uint(2);
    return m_bus.send(signal);
}
