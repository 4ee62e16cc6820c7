#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

// The desktop's light or dark preference, as org.freedesktop.appearance color-scheme
// gives it.
enum class TColorScheme
{
    NoPreference = 0,
    Dark = 1,
    Light = 2
};

// The colour-scheme setting of the desktop portal (org.freedesktop.portal.Settings), read
// once and then followed. Without a portal nothing is ever reported and the program keeps
// the platform's colours. Nothing here blocks: the answers come through the event loop.
class TColorSchemePortal : public QObject
{
    Q_OBJECT

public:
    explicit TColorSchemePortal(const QDBusConnection &bus, QObject *parent = nullptr);

    // Subscribes to changes, then asks for the current value. False when there is no bus.
    bool Start();
    TColorScheme Scheme() const { return m_scheme; }

    // The setting's value as the portal sends it: a number, possibly wrapped in variants
    // (Read wraps it once more than ReadOne). Anything else counts as no preference.
    static TColorScheme SchemeFromValue(const QVariant &value);

signals:
    // The first answer and every change after it.
    void schemeChanged(TColorScheme scheme);
    // No portal answered: the platform's colours stay.
    void unavailable();

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &method);
    void onReadAnswered(const QString &method, const QDBusMessage &reply);
    void report(TColorScheme scheme);

    QDBusConnection m_bus;
    TColorScheme m_scheme = TColorScheme::NoPreference;
    // A change that arrives before the first answer is newer than that answer.
    bool m_changeSeen = false;
};
