/*
 * Holds a logind lock against sleep and idle while a meditation runs, asked for asynchronously
 * over the system bus. Acquire sends Inhibit and tags the call with a request number, and each
 * Release and each new Acquire bumps that number, so takeAnswer keeps only the answer to the
 * latest request still wanted. The lock is the file descriptor logind returns: holding it keeps
 * the inhibition, and dropping it lets the computer sleep again. stateChanged fires when a lock is
 * stored or given up.
 */
#include "shell/SleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcPower, "nesvara.power")

constexpr int kAnswerTimeoutMs = 10'000;

} // namespace

SleepInhibitor::SleepInhibitor(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
}

void SleepInhibitor::Acquire()
{
    // A second Acquire while one is wanted sends nothing, so each Acquire/Release pair has at most
    // one request of its own.
    if (m_wanted)
        return;
    m_wanted = true;
    const quint64 request = ++m_request;
    // m_wanted stays true without a bus, so further Acquire calls are no-ops until Release.
    if (!m_bus.isConnected()) {
        qCInfo(lcPower).noquote() << "No system bus; the computer may sleep during the meditation:"
                                  << m_bus.lastError().message();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // "block" mode makes logind hold off sleep and idle until every copy of the returned
    // descriptor is closed.
    call << QStringLiteral("sleep:idle") << QStringLiteral("Nesvara") << tr("Идёт медитация")
         << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
                if (reply.isError()) {
                    qCInfo(lcPower).noquote() << "logind did not give a sleep lock; the computer "
                                                 "may sleep during the meditation:"
                                              << reply.error().name() << reply.error().message();
                    takeAnswer(request, QDBusUnixFileDescriptor());
                    return;
                }
                takeAnswer(request, reply.value());
            });
}

void SleepInhibitor::takeAnswer(quint64 request, const QDBusUnixFileDescriptor &lock)
{
    // An answer to a request given up since then is dropped: its descriptor closes here.
    if (request != m_request || !m_wanted)
        return;
    // Numbering example: Acquire takes request 1, Release makes it 2, Acquire takes 3; a late
    // answer to 1 is dropped and only 3's is stored, replacing any earlier descriptor.
    m_lock = lock;
    emit stateChanged();
}

void SleepInhibitor::Release()
{
    m_wanted = false;
    ++m_request;
    // stateChanged is emitted only when a lock was really held, so a Release before the answer
    // arrives stays silent.
    if (!m_lock.isValid())
        return;
    m_lock = QDBusUnixFileDescriptor();
    emit stateChanged();
}
