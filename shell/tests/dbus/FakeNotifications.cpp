#include "FakeNotifications.h"

#include <QDBusMessage>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

bool FakeNotifications::Register(QDBusConnection bus)
{
    m_bus = bus;
    return bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && bus.registerService(kInterface);
}

uint FakeNotifications::Notify(const QString &appName, uint, const QString &, const QString &summary,
                               const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
{
    requests.append({appName, summary, body, actions, hints, timeout});
    return IdOf(requests.size() - 1);
}

bool FakeNotifications::Press(uint id, const QString &key)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << key;
    return m_bus.send(signal) && Close(id);
}

bool FakeNotifications::Close(uint id)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
    // Reason 2: dismissed by the user.
    signal << id << uint(2);
    return m_bus.send(signal);
}
