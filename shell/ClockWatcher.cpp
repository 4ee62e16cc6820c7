/*
 * Turns three system events into one clockMayHaveMoved signal: logind's PrepareForSleep when the
 * machine wakes, timedated's PropertiesChanged, and a real-time timerfd armed with cancel-on-set,
 * whose readability a socket notifier reports. The constructor subscribes to the bus signals only
 * when the bus is connected, then creates and arms the descriptor. If creating or arming fails, no
 * notifier is made and only the bus signals remain. Each wake of the descriptor drains it and arms
 * it again before signalling.
 */
#include "shell/ClockWatcher.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcClock, "nesvara.clock")

// Far enough never to expire: only a change of the clock wakes the descriptor.
constexpr time_t kNeverSeconds = time_t(4'102'444'800); // 2100-01-01

} // namespace

ClockWatcher::ClockWatcher(const QDBusConnection &systemBus, QObject *parent) : QObject(parent)
{
    if (systemBus.isConnected()) {
        // connect() is not const, so a copy of the connection is taken; copies of a
        // QDBusConnection share one underlying connection.
        QDBusConnection bus = systemBus;
        bus.connect(QStringLiteral("org.freedesktop.login1"),
                    QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"),
                    QStringLiteral("PrepareForSleep"), this, SLOT(sleepChanged(bool)));
        bus.connect(QStringLiteral("org.freedesktop.timedate1"),
                    QStringLiteral("/org/freedesktop/timedate1"),
                    QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this, SLOT(timeSettingsChanged()));
    }
    // The real-time clock is the one whose setting cancels a TFD_TIMER_CANCEL_ON_SET timer;
    // TFD_NONBLOCK keeps the read in ClockWasSet from stalling the event loop.
    m_clockFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd < 0 || !ArmClockSetWatch()) {
        qCInfo(lcClock) << "Setting the clock will not be noticed:" << strerror(errno);
        return;
    }
    m_clockNotifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
    connect(m_clockNotifier, &QSocketNotifier::activated, this, &ClockWatcher::ClockWasSet);
}

ClockWatcher::~ClockWatcher()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_clockNotifier;
    if (m_clockFd >= 0)
        ::close(m_clockFd);
}

bool ClockWatcher::ArmClockSetWatch()
{
    // it_interval stays zero, so the timer is one-shot at an absolute time.
    itimerspec never{};
    never.it_value.tv_sec = kNeverSeconds;
    return ::timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never,
                             nullptr) == 0;
}

void ClockWatcher::ClockWasSet()
{
    // The read fails with ECANCELED once the clock was set; the watch is armed again for the next.
    quint64 expirations = 0;
    [[maybe_unused]] const ssize_t bytes = ::read(m_clockFd, &expirations, sizeof expirations);
    // Arming again is what makes the next setting of the clock cancel the timer once more.
    if (!ArmClockSetWatch()) {
        qCInfo(lcClock) << "Setting the clock will no longer be noticed:" << strerror(errno);
        // With the watch no longer armed, the descriptor is not watched any further.
        m_clockNotifier->setEnabled(false);
    }
    emit clockMayHaveMoved();
}

void ClockWatcher::sleepChanged(bool goingToSleep)
{
    // PrepareForSleep(true) comes before suspending, when the clock has not moved yet; only the
    // wake-up counts.
    if (!goingToSleep)
        emit clockMayHaveMoved();
}

void ClockWatcher::timeSettingsChanged()
{
    emit clockMayHaveMoved();
}
