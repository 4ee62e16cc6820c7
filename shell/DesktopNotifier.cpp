#include "shell/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// A server that never says a notification was closed cannot make the list grow for ever.
constexpr size_t kMaxTrackedNotifications = 32;

// Russian takes "минуту" after 1, 21, 31..., "минуты" after 2-4, 22-24..., "минут" after
// the rest, the teens included.
QString minutesWord(qint64 minutes)
{
    const qint64 lastTwo = minutes % 100;
    const qint64 last = minutes % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("минут");
    if (last == 1)
        return QStringLiteral("минуту");
    if (last >= 2 && last <= 4)
        return QStringLiteral("минуты");
    return QStringLiteral("минут");
}

} // namespace

QString MinutesMeditatedText(qint64 minutes)
{
    if (minutes < 1)
        return QStringLiteral("Вы медитировали меньше минуты.");
    return QStringLiteral("Вы медитировали %1 %2.").arg(minutes).arg(minutesWord(minutes));
}

TDesktopNotifier::TDesktopNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    if (!m_connection.isConnected())
        return;
    m_connection.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                         SLOT(takeAction(uint, QString)));
    m_connection.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                         SLOT(forget(uint)));
}

bool TDesktopNotifier::Notify(const QString &summary, const QString &body)
{
    return Send(summary, body, {}, {});
}

bool TDesktopNotifier::NotifyWithActions(const QString &summary, const QString &body,
                                         const QList<TNotificationAction> &actions, const QString &tag)
{
    // The protocol lists each key followed by its label.
    QStringList flat;
    for (const TNotificationAction &action : actions)
        flat << action.key << action.label;
    return Send(summary, body, flat, tag);
}

bool TDesktopNotifier::Send(const QString &summary, const QString &body, const QStringList &actions,
                            const QString &tag)
{
    if (!m_connection.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(NESVARA_APP_ID)}};
    call << QStringLiteral("Nesvara") << quint32(0) << QString() << summary << body << actions << hints
         << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    const bool tracked = !actions.isEmpty();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag, tracked](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (tracked && !reply.isError()) {
            if (m_tags.size() >= kMaxTrackedNotifications)
                m_tags.pop_front();
            m_tags.emplace_back(reply.value(), tag);
        }
        emit finished(!reply.isError());
    });
    return true;
}

void TDesktopNotifier::takeAction(uint id, const QString &key)
{
    for (const auto &[shownId, tag] : m_tags) {
        if (shownId == id) {
            // Copied: a receiver may show another notification, which changes the list.
            const QString shownTag = tag;
            forget(id);
            emit actionInvoked(shownTag, key);
            return;
        }
    }
}

void TDesktopNotifier::forget(uint id)
{
    std::erase_if(m_tags, [id](const auto &entry) { return entry.first == id; });
}

bool TDesktopNotifier::NotifyMeditationDone(qint64 minutes, const QList<TNotificationAction> &actions,
                                            const QString &tag)
{
    return NotifyWithActions(QStringLiteral("Медитация завершена"), MinutesMeditatedText(minutes), actions, tag);
}
