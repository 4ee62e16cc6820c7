#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QSet>
#include <atomic>
#include <optional>

// Plasma's notification server as far as do-not-disturb goes: Inhibit gives a cookie,
// UnInhibit takes it back, and the Inhibited property says whether any is out.
class FakePlasmaNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited READ Inhibited)

public:
    // Serves as org.freedesktop.Notifications on `bus`.
    bool Register(QDBusConnection bus);
    bool Inhibited() const { return !cookies.isEmpty(); }

    QSet<uint> cookies;
    QString lastApp;

public slots:
    uint Inhibit(const QString &desktopEntry, const QString &reason, const QVariantMap &hints);
    void UnInhibit(uint cookie);

private:
    uint m_next = 1;
};

// dunst's control interface: the read-write `paused` property.
class FakeDunst : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.dunstproject.cmd0")
    Q_PROPERTY(bool paused READ Paused WRITE SetPaused)

public:
    bool Register(QDBusConnection bus);
    bool Paused() const { return paused; }
    void SetPaused(bool value) { paused = value; }

    bool paused = false;
};

// xfconf's GetProperty and SetProperty for any channel; a property never set is an error,
// as xfconfd answers. A stalled xfconf holds every call unanswered, as a desktop that hangs
// would, until AnswerHeld (called on its thread) answers them in turn.
class FakeXfconf : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.xfce.Xfconf")

public:
    bool Register(QDBusConnection bus);
    std::optional<bool> doNotDisturb;
    // Every value set, in turn.
    QList<bool> valuesSet;
    std::atomic<bool> stalled = false;
    // Calls held unanswered now.
    std::atomic<int> held = 0;

public slots:
    QDBusVariant GetProperty(const QString &channel, const QString &property);
    void SetProperty(const QString &channel, const QString &property, const QDBusVariant &value);
    void AnswerHeld();

private:
    bool IsDoNotDisturb(const QString &channel, const QString &property) const;
    bool Hold();
    QDBusMessage AnswerTo(const QDBusMessage &call);

    QList<std::pair<QDBusConnection, QDBusMessage>> m_held;
};
