#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// Stands for the desktop's notification daemon: records each request, answers with an id,
// and presses a notification's button or closes it as the user would. A resident one stays
// after its button is pressed, until the program closes it.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Request
    {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        // Keys and labels, one after the other.
        QStringList actions;
        QVariantMap hints;
        qint32 timeout = 0;
    };
    QList<Request> requests;
    // The ids the program closed, in order.
    QList<uint> closedByProgram;
    // Called on the fake's thread as each request comes, before it is counted.
    std::function<void()> onRequest;

    // Serves as org.freedesktop.Notifications on `bus`.
    bool Register(QDBusConnection bus);
    // The id the request at `index` was given.
    static uint IdOf(qsizetype index) { return uint(index + 1); }
    // The signals a daemon sends when a button is pressed and when a notification goes.
    bool Press(uint id, const QString &key);
    bool Close(uint id);

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);

private:
    QDBusConnection m_bus{QString()};
};
