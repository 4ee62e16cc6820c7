#pragma once

#include <QDBusConnection>
#include <QObject>

class QSocketNotifier;

// Tells when the wall clock may have moved under a timer that counts elapsed time: the
// machine woke from sleep (logind's PrepareForSleep(false)), the time zone changed
// (timedated's PropertiesChanged), or the clock was set (a timerfd on the real-time clock that
// the kernel cancels when the clock is set). Each is a signal from the system, so nothing is
// polled; without a system bus only the clock's setting is noticed.
class ClockWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ClockWatcher(const QDBusConnection &systemBus, QObject *parent = nullptr);
    ~ClockWatcher() override;

signals:
    void clockMayHaveMoved();

private slots:
    void sleepChanged(bool goingToSleep);
    void timeSettingsChanged();

private:
    bool ArmClockSetWatch();
    void ClockWasSet();

    int m_clockFd = -1;
    QSocketNotifier *m_clockNotifier = nullptr;
};
