#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>

// The desktop portal's Settings interface as far as the colour scheme goes. It answers
// ReadOne as newer portals do, or, with `readOneKnown` off, only Read, as older ones do,
// with the value wrapped in one more variant.
class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Serves as org.freedesktop.portal.Desktop on `bus`.
    bool Register(QDBusConnection bus);

    // What color-scheme holds: a number as the portal sends it, or anything else to test
    // what a damaged answer does.
    QVariant colorScheme = QVariant::fromValue(uint(0));
    bool readOneKnown = true;
    QStringList calls;

    // Changes the value and tells the subscribers, as the portal does.
    void ChangeColorScheme(const QVariant &value);
    // A change of another setting, which the program must not take for the colour scheme.
    void ChangeOtherSetting(const QString &group, const QString &key, const QVariant &value);

public slots:
    QDBusVariant Read(const QString &group, const QString &key);
    QDBusVariant ReadOne(const QString &group, const QString &key);

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    bool isColorScheme(const QString &group, const QString &key);
};
