#include "shell/DesktopNotifier.h"

#include "shell/RussianPlural.h"

#include <QCoreApplication>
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
// The protocol's "normal" urgency, a byte on the bus.
constexpr uchar kNormalUrgency = 1;
// Milliseconds for the server's own timeout, and for none at all.
constexpr qint32 kServerTimeout = -1;
constexpr qint32 kNoTimeout = 0;

QVariantMap HintsFor(TNotificationStay stay)
{
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(NESVARA_APP_ID)},
                      {QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency)}};
    // Kept after a button is pressed, and in the desktop's list when it goes from the screen.
    if (stay == TNotificationStay::UntilAnswered)
        hints.insert(QStringLiteral("resident"), true);
    return hints;
}

} // namespace

QString MinutesMeditatedText(qint64 minutes)
{
    if (minutes < 1)
        return QCoreApplication::translate("TDesktopNotifier", "Вы медитировали меньше минуты.");
    const char *const text = RussianPlural(
        minutes, QT_TRANSLATE_N_NOOP("TDesktopNotifier", "Вы медитировали %n минуту."),
        QT_TRANSLATE_N_NOOP("TDesktopNotifier", "Вы медитировали %n минуты."),
        QT_TRANSLATE_N_NOOP("TDesktopNotifier", "Вы медитировали %n минут."));
    return QCoreApplication::translate("TDesktopNotifier", text, nullptr, int(minutes));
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
    return Send(summary, body, {}, {}, TNotificationStay::AsTheDesktopDecides);
}

bool TDesktopNotifier::NotifyWithActions(const QString &summary, const QString &body,
                                         const QList<TNotificationAction> &actions,
                                         const QString &tag, TNotificationStay stay)
{
    // The protocol lists each key followed by its label.
    QStringList flat;
    for (const TNotificationAction &action : actions)
        flat << action.key << action.label;
    return Send(summary, body, flat, tag, stay);
}

bool TDesktopNotifier::Send(const QString &summary, const QString &body, const QStringList &actions,
                            const QString &tag, TNotificationStay stay)
{
    if (!m_connection.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The icon is named as the menu entry names it.
    call << QStringLiteral("Nesvara") << quint32(0) << QStringLiteral(NESVARA_APP_ID) << summary
         << body << actions << HintsFor(stay)
         << (stay == TNotificationStay::UntilAnswered ? kNoTimeout : kServerTimeout);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    const bool tracked = !actions.isEmpty();
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, tag, tracked, stay](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                const QDBusPendingReply<uint> reply = *done;
                if (tracked && !reply.isError()) {
                    if (m_shown.size() >= kMaxTrackedNotifications)
                        m_shown.pop_front();
                    m_shown.push_back({reply.value(), tag, stay});
                }
                emit finished(!reply.isError());
            });
    return true;
}

void TDesktopNotifier::takeAction(uint id, const QString &key)
{
    for (const Shown &shown : m_shown) {
        if (shown.id == id) {
            // Copied: a receiver may show another notification, which changes the list.
            const Shown answered = shown;
            forget(id);
            // The desktop keeps a resident one: answered, it has done its work.
            if (answered.stay == TNotificationStay::UntilAnswered)
                Close(id);
            emit actionInvoked(answered.tag, key);
            return;
        }
    }
}

void TDesktopNotifier::forget(uint id)
{
    std::erase_if(m_shown, [id](const Shown &shown) { return shown.id == id; });
}

// Nothing waits for the answer: a notification the desktop closed already is no fault.
void TDesktopNotifier::Close(uint id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    m_connection.send(call);
}

bool TDesktopNotifier::NotifyMeditationDone(qint64 minutes,
                                            const QList<TNotificationAction> &actions,
                                            const QString &tag)
{
    return NotifyWithActions(tr("Медитация завершена"), MinutesMeditatedText(minutes), actions,
                             tag);
}
