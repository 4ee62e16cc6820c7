#pragma once

#include "settings/Reminders.h"

#include <QDateTime>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TDesktopNotifier;

// One timer that fires once, after a given time; tests fire it by hand.
class ReminderTimer
{
public:
    virtual ~ReminderTimer() = default;
    virtual void Start(qint64 ms) = 0;
    virtual void Stop() = 0;
    std::function<void()> fired;
};

// What the reminders read the time from: the wall clock with its time zone, and one timer.
struct ReminderClock
{
    std::function<QDateTime()> now;
    std::unique_ptr<ReminderTimer> timer;
};

// The system's clock in the system's time zone, and a precise single-shot QTimer.
ReminderClock SystemReminderClock();

// Shows "Время медитации" when a reminder comes, with the buttons "Начать" and "Через 10
// минут". It keeps one timer, set to the next reminder or the next put-off one, and looks at
// the clock only when that fires or when told the clock may have moved (waking, a new time
// zone, a changed list). A reminder missed while the machine slept is shown once if it is
// less than an hour late; one whose moment the clock reaches again (set back across it) is
// not shown again. A time zone the system does not know is said once, and the reminders
// come by the system's zone or UTC.
class ReminderService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kSnoozeMs = 10 * 60 * 1000;

    ReminderService(const TReminderList &reminders, TDesktopNotifier &notifier, ReminderClock clock,
                    QObject *parent = nullptr);
    ~ReminderService() override;

    // "Начать": the practice's name, empty for the current settings.
    std::function<void(const QString &practice)> startPractice;
    // Whether a meditation plays now: a reminder due meanwhile waits for its end.
    std::function<bool()> meditating;
    // Tells a problem with the reminders (a title and the words); without it, the desktop's
    // notification tells it.
    std::function<void(const QString &summary, const QString &text)> tell;

    // The list was changed: what has passed is not shown, the timer is set anew.
    void RemindersChanged();
    // Waking, a new time zone or a set clock: a reminder missed meanwhile is shown.
    void ClockMayHaveMoved();
    // The meditation has ended: the reminders that came during it are shown now, each once.
    void MeditationEnded();
    // The moment the timer is set for; invalid when nothing is to come.
    QDateTime NextMoment() const { return m_next; }

private:
    struct PutOff
    {
        QDateTime at;
        QString practice;
    };
    // A reminder's moment that was shown; by value, as the list may change in between.
    struct Shown
    {
        qint64 atMs = 0;
        TReminder reminder;
        bool operator==(const Shown &) const = default;
    };

    void LookAtTheClock();
    void Show(const QString &practice);
    void TakeAction(const QString &practice, const QString &key);
    void SetTimer(const QDateTime &now);
    void TellOfAnUnknownZone(const QDateTime &now);
    // False when this moment of `reminder` was shown already.
    bool MarkShown(const QDateTime &at, const TReminder &reminder);

    const TReminderList &m_reminders;
    TDesktopNotifier &m_notifier;
    ReminderClock m_clock;
    // When the clock was looked at last: reminders up to it were shown or passed.
    QDateTime m_since;
    QDateTime m_next;
    std::vector<PutOff> m_putOff;
    std::deque<Shown> m_shown;
    // Practices whose reminders came during a meditation.
    QStringList m_held;
    bool m_zoneTold = false;
};
