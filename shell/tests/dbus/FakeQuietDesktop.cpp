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
    cookies.insert(m_next);
    return m_next++;
}

void FakePlasmaNotifications::UnInhibit(uint cookie)
{
    cookies.remove(cookie);
}

bool FakeDunst::Register(QDBusConnection bus)
{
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

QDBusVariant FakeXfconf::GetProperty(const QString &channel, const QString &property)
{
    if (!IsDoNotDisturb(channel, property) || !doNotDisturb) {
        sendErrorReply(QStringLiteral("org.xfce.Xfconf.Error.PropertyNotFound"),
                       QStringLiteral("Property does not exist"));
        return {};
    }
    return QDBusVariant(*doNotDisturb);
}

void FakeXfconf::SetProperty(const QString &channel, const QString &property,
                             const QDBusVariant &value)
{
    if (IsDoNotDisturb(channel, property) && value.variant().userType() == QMetaType::Bool)
        doNotDisturb = value.variant().toBool();
    else
        sendErrorReply(QStringLiteral("org.xfce.Xfconf.Error.InvalidProperty"),
                       QStringLiteral("Not this fake's property"));
}
