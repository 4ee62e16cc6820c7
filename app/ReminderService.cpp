/*
 * Keeps one single-shot timer aimed at the nearest of the next scheduled reminder and the put-off
 * ones. Each firing, and each call saying the list or the clock changed, runs LookAtTheClock: it
 * shows the reminder due between m_since and now, then the put-off ones whose time came, moves
 * m_since to now and sets the timer again. While meditating() answers true, shows wait in m_held
 * until MeditationEnded. The notification's buttons come back through TakeAction: "start" goes to
 * startPractice, "snooze" puts the practice off by kSnoozeMs.
 */
#include "app/ReminderService.h"

#include "settings/ReadyPractices.h"
#include "settings/ReminderSchedule.h"
#include "shell/DesktopNotifier.h"
#include "shell/TimeZoneFallback.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>

namespace {

// The notification's action keys; TakeAction compares the key the notifier hands back with these,
// so both sides must use the same strings.
const QString kStart = QStringLiteral("start");
const QString kSnooze = QStringLiteral("snooze");
// Pressing "Через 10 минут" again and again cannot make the list grow without end.
constexpr size_t kMaxPutOff = 32;
// Enough to cover a clock set back a day with every reminder shown on it.
constexpr size_t kMaxShownKept = 2 * TReminderList::kMaxReminders;

class SystemTimer : public ReminderTimer
{
public:
    SystemTimer()
    {
        // Precise: a coarse timer may fire a little early on long waits.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        // fired is checked on each timeout because the service sets it only after the clock is
        // built.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (fired)
                fired();
        });
    }
    // Starting an active QTimer restarts it, so each SetTimer replaces the previous wait.
    void Start(qint64 ms) override { m_timer.start(std::chrono::milliseconds(ms)); }
    void Stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

QString BodyFor(const QString &practice)
{
    return practice.isEmpty()
               ? QCoreApplication::translate("ReminderService", "Медитация с текущими настройками")
               : QCoreApplication::translate("ReminderService", "Практика «%1»")
                     .arg(ShownPracticeName(practice));
}

QString UnknownZoneText(const QDateTime &now)
{
    const QString name = SystemTimeZoneName();
    const QString unknown =
        name.isEmpty()
            ? QCoreApplication::translate("ReminderService", "Часовой пояс системы неизвестен.")
            : QCoreApplication::translate("ReminderService", "Часовой пояс «%1» неизвестен.")
                  .arg(name);
    return unknown + QCoreApplication::translate("ReminderService",
                                                 " Напоминания приходят по времени пояса «%1».")
                         .arg(QString::fromUtf8(ReminderZone(now).id()));
}

} // namespace

ReminderClock SystemReminderClock()
{
    // An unknown zone (a misspelt TZ) keeps local time with no zone rather than no time at
    // all; the schedule reckons it in the system's.
    return ReminderClock{[] {
                             const QDateTime now = QDateTime::currentDateTime();
                             const QTimeZone zone = QTimeZone::systemTimeZone();
                             return zone.isValid() ? now.toTimeZone(zone) : now;
                         },
                         std::make_unique<SystemTimer>()};
}

ReminderService::ReminderService(const TReminderList &reminders, TDesktopNotifier &notifier,
                                 ReminderClock clock, QObject *parent)
    : QObject(parent), m_reminders(reminders), m_notifier(notifier), m_clock(std::move(clock))
{
    m_clock.timer->fired = [this] { LookAtTheClock(); };
    connect(&m_notifier, &TDesktopNotifier::actionInvoked, this, &ReminderService::TakeAction);
    // Sets m_since to the start time, so reminders whose moment passed before the service existed
    // are not shown.
    RemindersChanged();
}

ReminderService::~ReminderService()
{
    m_clock.timer->Stop();
}

void ReminderService::RemindersChanged()
{
    m_since = m_clock.now();
    LookAtTheClock();
}

void ReminderService::ClockMayHaveMoved()
{
    LookAtTheClock();
}

void ReminderService::LookAtTheClock()
{
    const QDateTime now = m_clock.now();
    TellOfAnUnknownZone(now);
    // At most one scheduled reminder is shown per look, the one DueReminder picks between m_since
    // and now.
    if (const std::optional<TReminderMoment> due = DueReminder(m_reminders.Items(), m_since, now)) {
        const TReminder &reminder = m_reminders.at(due->index);
        if (MarkShown(due->at, reminder))
            Show(reminder.practice);
    }
    // Keeps the put-off entries still to come at the front in their order; from `came` on are
    // those that came. One more than kLatestReminderMs late, as after a long sleep, is dropped
    // without being shown.
    const auto came = std::stable_partition(
        m_putOff.begin(), m_putOff.end(), [&now](const PutOff &putOff) { return putOff.at > now; });
    for (auto putOff = came; putOff != m_putOff.end(); ++putOff)
        if (putOff->at.msecsTo(now) < kLatestReminderMs)
            Show(putOff->practice);
    m_putOff.erase(came, m_putOff.end());
    // Moving m_since here means the next look only considers moments after this one.
    m_since = now;
    SetTimer(now);
}

void ReminderService::TellOfAnUnknownZone(const QDateTime &now)
{
    // Told at most once per service, and only when the time is valid but its zone is not.
    if (m_zoneTold || !now.isValid() || now.timeZone().isValid())
        return;
    m_zoneTold = true;
    if (tell)
        tell(tr("Напоминания"), UnknownZoneText(now));
    else
        m_notifier.Notify(tr("Напоминания"), UnknownZoneText(now));
}

// A clock set back across a reminder reaches its moment again; it was shown already.
bool ReminderService::MarkShown(const QDateTime &at, const TReminder &reminder)
{
    const Shown shown{at.toMSecsSinceEpoch(), reminder};
    if (std::find(m_shown.begin(), m_shown.end(), shown) != m_shown.end())
        return false;
    // The oldest shown moment goes first once kMaxShownKept are kept.
    if (m_shown.size() >= kMaxShownKept)
        m_shown.pop_front();
    m_shown.push_back(shown);
    return true;
}

void ReminderService::SetTimer(const QDateTime &now)
{
    // Cleared first so NextMoment is invalid when neither a reminder nor a put-off one is to come.
    m_next = QDateTime();
    if (const std::optional<TReminderMoment> next = NextReminder(m_reminders.Items(), now))
        m_next = next->at;
    for (const PutOff &putOff : m_putOff)
        if (!m_next.isValid() || putOff.at < m_next)
            m_next = putOff.at;
    if (m_next.isValid())
        m_clock.timer->Start(std::max<qint64>(0, now.msecsTo(m_next)));
    else
        m_clock.timer->Stop();
}

void ReminderService::MeditationEnded()
{
    // m_held is emptied before showing, so a Show that is held again starts a fresh list.
    for (const QString &practice : std::exchange(m_held, {}))
        Show(practice);
}

void ReminderService::Show(const QString &practice)
{
    if (meditating && meditating()) {
        // The same practice held twice is shown once after the meditation.
        if (!m_held.contains(practice))
            m_held << practice;
        return;
    }
    m_notifier.NotifyWithActions(tr("Время медитации"), BodyFor(practice),
                                 {{kStart, tr("Начать")}, {kSnooze, tr("Через 10 минут")}},
                                 practice, TNotificationStay::UntilAnswered);
}

void ReminderService::TakeAction(const QString &practice, const QString &key)
{
    if (key == kStart) {
        if (startPractice)
            startPractice(practice);
        return;
    }
    if (key != kSnooze)
        return;
    // At kMaxPutOff entries the oldest put-off one is dropped to make room.
    if (m_putOff.size() >= kMaxPutOff)
        m_putOff.erase(m_putOff.begin());
    const QDateTime now = m_clock.now();
    m_putOff.push_back({now.addMSecs(kSnoozeMs), practice});
    SetTimer(now);
}
