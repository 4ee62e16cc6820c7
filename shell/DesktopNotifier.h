#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <deque>
#include <utility>

// "Вы медитировали 12 минут." with the word in the form its number needs.
QString MinutesMeditatedText(qint64 minutes);

// A button on a notification: the key the program knows it by and the text the user reads.
struct TNotificationAction
{
    QString key;
    QString label;
};

// Desktop notifications (org.freedesktop.Notifications). The request never blocks: a
// desktop without a notification service simply shows nothing.
class TDesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TDesktopNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    // False at once when there is no bus; otherwise the answer comes as finished().
    bool Notify(const QString &summary, const QString &body);
    // The same with buttons: when one is pressed, actionInvoked() gives `tag` and its key.
    bool NotifyWithActions(const QString &summary, const QString &body, const QList<TNotificationAction> &actions,
                           const QString &tag);
    // "Медитация завершена" and how long it lasted, with buttons if given.
    bool NotifyMeditationDone(qint64 minutes, const QList<TNotificationAction> &actions = {},
                              const QString &tag = {});

signals:
    void finished(bool shown);
    void actionInvoked(const QString &tag, const QString &key);

private slots:
    void takeAction(uint id, const QString &key);
    void forget(uint id);

private:
    bool Send(const QString &summary, const QString &body, const QStringList &actions, const QString &tag);

    QDBusConnection m_connection;
    // The server's ids of the notifications with buttons still on screen, the oldest first.
    std::deque<std::pair<uint, QString>> m_tags;
};
