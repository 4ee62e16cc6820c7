/*
 * Stands in for the desktop portal's Settings interface for org.freedesktop.appearance
 * color-scheme only. Read and ReadOne log their name in calls, answer the colour scheme, and
 * through isColorScheme send NotFound for any other key. ChangeColorScheme and ChangeOtherSetting
 * emit SettingChanged, which Register exports as a bus signal.
 */
#include "FakeSettingsPortal.h"

bool FakeSettingsPortal::Register(QDBusConnection bus)
{
    // SettingChanged carries one; the bus relays only signals whose types Qt knows by name.
    qRegisterMetaType<QDBusVariant>();
    return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                              QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllSignals) &&
           bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

void FakeSettingsPortal::ChangeColorScheme(const QVariant &value)
{
    colorScheme = value;
    emit SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                        QStringLiteral("color-scheme"), QDBusVariant(value));
}

void FakeSettingsPortal::ChangeOtherSetting(const QString &group, const QString &key,
                                            const QVariant &value)
{
    emit SettingChanged(group, key, QDBusVariant(value));
}

bool FakeSettingsPortal::isColorScheme(const QString &group, const QString &key)
{
    if (group == QStringLiteral("org.freedesktop.appearance") &&
        key == QStringLiteral("color-scheme"))
        return true;
    // Once sendErrorReply has answered the call, the callers' empty return value is not sent.
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                   QStringLiteral("Requested setting not found"));
    return false;
}

QDBusVariant FakeSettingsPortal::Read(const QString &group, const QString &key)
{
    calls << QStringLiteral("Read");
    if (!isColorScheme(group, key))
        return {};
    // The outer QDBusVariant is the reply and the inner one the extra wrapping older portals add,
    // so a reader of Read must unwrap twice.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString &group, const QString &key)
{
    calls << QStringLiteral("ReadOne");
    if (!readOneKnown) {
        // The refused call is still logged in calls, so a test can see that ReadOne was tried
        // before Read.
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method “ReadOne”"));
        return {};
    }
    if (!isColorScheme(group, key))
        return {};
    return QDBusVariant(colorScheme);
}
