#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <deque>

// "Вы медитировали 12 минут." with the word in the form its number needs.
QString MinutesMeditatedText(qint64 minutes);

// A button on a notification: the key the program knows it by and the text the user reads.
struct TNotificationAction
{
    QString key;
    QString label;
};

// How long a notification stays: as the desktop decides, or until one of its buttons is
// pressed or it is closed, where the desktop keeps notifications ("resident").
enum class TNotificationStay : quint8
{
    AsTheDesktopDecides,
    UntilAnswered,
};

// Desktop notifications (org.freedesktop.Notifications), under the program's icon and menu
// entry, at normal urgency. The request never blocks: a
// desktop without a notification service simply shows nothing.
class TDesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TDesktopNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    // False at once when there is no bus; otherwise the answer comes as finished().
    bool Notify(const QString &summary, const QString &body);
    // The same with buttons: when one is pressed, actionInvoked() gives `tag` and its key.
    // One that stays until answered is closed by the program once a button was pressed.
    bool NotifyWithActions(const QString &summary, const QString &body,
                           const QList<TNotificationAction> &actions, const QString &tag,
                           TNotificationStay stay = TNotificationStay::AsTheDesktopDecides);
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
    struct Shown
    {
        uint id = 0;
        QString tag;
        TNotificationStay stay = TNotificationStay::AsTheDesktopDecides;
    };

    bool Send(const QString &summary, const QString &body, const QStringList &actions,
              const QString &tag, TNotificationStay stay);
    void Close(uint id);

    QDBusConnection m_connection;
    // The notifications with buttons still on screen, the oldest first.
    std::deque<Shown> m_shown;
};
