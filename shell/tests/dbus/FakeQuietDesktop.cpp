#include "FakeQuietDesktop.h"

namespace {

const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

} // namespace

bool FakePlasmaNotifications::Register(QDBusConnection bus)
{
    return bus.registerObject(kNotificationsPath, this,
                              QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllProperties) &&
           bus.registerService(kNotifications);
}

uint FakePlasmaNotifications::Inhibit(const QString &desktopEntry, const QString &,
                                      const QVariantMap &)
{
    lastApp = desktopEntry;
    // m_next only grows, so cookies never repeat; UnInhibit of an unknown cookie changes nothing.
    cookies.insert(m_next);
    return m_next++;
}

void FakePlasmaNotifications::UnInhibit(uint cookie)
{
    cookies.remove(cookie);
}

bool FakeDunst::Register(QDBusConnection bus)
{
    // Only properties are exported: paused is read and written through the standard Properties
    // interface.
    return bus.registerObject(kNotificationsPath, this, QDBusConnection::ExportAllProperties) &&
           bus.registerService(kNotifications);
}

bool FakeXfconf::Register(QDBusConnection bus)
{
    return bus.registerObject(QStringLiteral("/org/xfce/Xfconf"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.xfce.Xfconf"));
}

bool FakeXfconf::IsDoNotDisturb(const QString &channel, const QString &property) const
{
    return channel == QLatin1String("xfce4-notifyd") &&
           property == QLatin1String("/do-not-disturb");
}

// Both calls answer through AnswerTo, at once or when the held ones are answered.
QDBusVariant FakeXfconf::GetProperty(const QString &, const QString &)
{
    // Both branches reply by hand, and setDelayedReply keeps Qt from sending the empty return
    // value as a second reply.
    if (!Hold())
        connection().send(AnswerTo(message()));
    setDelayedReply(true);
    return {};
}

void FakeXfconf::SetProperty(const QString &, const QString &, const QDBusVariant &)
{
    if (!Hold())
        connection().send(AnswerTo(message()));
    setDelayedReply(true);
}

bool FakeXfconf::Hold()
{
    if (!stalled)
        return false;
    // Connection and message are copied so the call can be answered after the slot has returned.
    m_held.append({connection(), message()});
    ++held;
    return true;
}

void FakeXfconf::AnswerHeld()
{
    // With stalled cleared, calls from now on are answered at once.
    stalled = false;
    held = 0;
    // m_held is emptied before sending, so it holds nothing afterwards.
    for (auto &[bus, call] : std::exchange(m_held, {}))
        bus.send(AnswerTo(call));
}

QDBusMessage FakeXfconf::AnswerTo(const QDBusMessage &call)
{
    const QList<QVariant> arguments = call.arguments();
    const bool ours =
        arguments.size() >= 2 && IsDoNotDisturb(arguments[0].toString(), arguments[1].toString());
    if (call.member() == QLatin1String("GetProperty")) {
        // A do-not-disturb value never set answers PropertyNotFound, like a property of another
        // channel.
        if (!ours || !doNotDisturb)
            return call.createErrorReply(QStringLiteral("org.xfce.Xfconf.Error.PropertyNotFound"),
                                         QStringLiteral("Property does not exist"));
        return call.createReply(QVariant::fromValue(QDBusVariant(*doNotDisturb)));
    }
    // The value comes wrapped in a QDBusVariant; e.g. setting the int 1 is refused with
    // InvalidProperty and doNotDisturb stays as it was.
    const QVariant value =
        arguments.size() == 3 ? arguments[2].value<QDBusVariant>().variant() : QVariant();
    if (!ours || value.userType() != QMetaType::Bool)
        return call.createErrorReply(QStringLiteral("org.xfce.Xfconf.Error.InvalidProperty"),
                                     QStringLiteral("Not this fake's property"));
    doNotDisturb = value.toBool();
    valuesSet << *doNotDisturb;
    return call.createReply();
}
