/*
 * Holds desktop notifications back during a meditation and lets them through again afterwards,
 * trying four ways in a fixed order: Plasma's Inhibit, dunst's paused property, xfce4-notifyd's
 * do-not-disturb in Xfconf, and GNOME's show-banners through gsettings. Every step passes its
 * result to a callback: Call and RunGSettings answer through the event loop, or block against one
 * shared deadline once FinishWithin was called. A way is taken only when its service answers and
 * notifications are not already held back, and a stored setting is read back after it is written.
 * QuietClaim records the way taken, and its text form is read back by FromText.
 */
#include "shell/DesktopQuiet.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>

namespace {

const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// dunst's own interface; its properties are read and set on the notifications path.
const QString kDunst = QStringLiteral("org.dunstproject.cmd0");
const QString kXfconf = QStringLiteral("org.xfce.Xfconf");
const QString kXfconfPath = QStringLiteral("/org/xfce/Xfconf");
const QString kXfceChannel = QStringLiteral("xfce4-notifyd");
const QString kXfceProperty = QStringLiteral("/do-not-disturb");

const QString kPlasmaText = QStringLiteral("plasma");
const QString kDunstText = QStringLiteral("dunst");
const QString kXfceText = QStringLiteral("xfce");
const QString kGnomeText = QStringLiteral("gnome");
const QString kGnomeSchema = QStringLiteral("org.gnome.desktop.notifications");
const QString kGnomeKey = QStringLiteral("show-banners");

// XDG_CURRENT_DESKTOP may hold several names separated by colons, so a value such as
// "ubuntu:GNOME" also counts.
bool OnGnome()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

// An unwrapped answer: QtDBus hands a variant in a variant as QDBusVariant.
QVariant Unwrapped(QVariant value)
{
    // Every level of wrapping is removed, so the value of a Properties Get arrives as the plain
    // bool.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// An error reply, an empty reply or a value that is not a bool all give nullopt, which callers
// read as "cannot tell".
std::optional<bool> BoolAnswer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = Unwrapped(reply.arguments().constFirst());
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QuietClaim> CookieAnswer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    // A first argument that is not a number gives no claim; any number, zero included, is taken as
    // the cookie.
    const quint32 cookie = reply.arguments().constFirst().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return QuietClaim{QuietClaim::Way::PlasmaInhibit, cookie};
}

} // namespace

QString QuietClaim::ToText() const
{
    // The text is "plasma 17" for an inhibition with cookie 17, and a single word for each of the
    // other ways.
    switch (way) {
    case Way::PlasmaInhibit:
        return QStringLiteral("%1 %2").arg(kPlasmaText).arg(cookie);
    case Way::DunstPaused:
        return kDunstText;
    case Way::XfceDoNotDisturb:
        return kXfceText;
    case Way::GnomeBanners:
        return kGnomeText;
    }
    // Reached only for a value outside the enum; FromText rejects the empty text.
    return QString();
}

std::optional<QuietClaim> QuietClaim::FromText(const QString &text)
{
    // Trimming and skipping empty parts make "  plasma   17 " read like "plasma 17"; any other
    // word or count of words gives nullopt.
    const QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 1 && words.front() == kDunstText)
        return QuietClaim{Way::DunstPaused, 0};
    if (words.size() == 1 && words.front() == kXfceText)
        return QuietClaim{Way::XfceDoNotDisturb, 0};
    if (words.size() == 1 && words.front() == kGnomeText)
        return QuietClaim{Way::GnomeBanners, 0};
    bool ok = false;
    if (words.size() == 2 && words.front() == kPlasmaText) {
        // A cookie that is not an unsigned 32-bit number, such as "plasma -1", gives no claim.
        const quint32 cookie = words.back().toUInt(&ok);
        if (ok)
            return QuietClaim{Way::PlasmaInhibit, cookie};
    }
    return std::nullopt;
}

DesktopQuiet::DesktopQuiet(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus), m_asking(new QObject(this))
{
}

DesktopQuiet::~DesktopQuiet() = default;

void DesktopQuiet::FinishWithin(int ms)
{
    // Deleting m_asking destroys every pending watcher and gsettings process with their
    // connections, so their answers never come; from now on Call and RunGSettings block, all
    // against this one deadline.
    delete m_asking;
    m_asking = new QObject(this);
    m_finishBy = QDeadlineTimer(ms);
}

int DesktopQuiet::TimeLeftMs() const
{
    // Without a deadline each call gets kCallTimeoutMs; with one, whichever is smaller, so 300 ms
    // left means a 300 ms wait at most.
    if (!m_finishBy)
        return kCallTimeoutMs;
    return int(std::min<qint64>(m_finishBy->remainingTime(), kCallTimeoutMs));
}

// The answer comes from the event loop, or at once while the program closes.
void DesktopQuiet::Call(const QDBusMessage &call, Answer answer)
{
    if (!m_bus.isConnected()) {
        // An empty message is not a ReplyMessage, so every reader here takes it as failure.
        answer(QDBusMessage());
        return;
    }
    if (m_finishBy) {
        const int left = TimeLeftMs();
        // Once the deadline has passed, nothing is sent and the same empty message answers.
        answer(left > 0 ? m_bus.call(call, QDBus::Block, left) : QDBusMessage());
        return;
    }
    // Parented to m_asking so that FinishWithin can drop the call while it is pending.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), m_asking);
    connect(watcher, &QDBusPendingCallWatcher::finished, m_asking,
            [watcher, answer = std::move(answer)] {
                // deleteLater, because the watcher is still emitting finished.
                watcher->deleteLater();
                answer(watcher->reply());
            });
}

// `gsettings` with its arguments; the output when it ran to a good end in time.
void DesktopQuiet::RunGSettings(const QStringList &arguments, Output output)
{
    auto *gsettings = new QProcess(m_asking);
    // Only standard output is read as the value; standard error stays apart from it.
    gsettings->setProcessChannelMode(QProcess::SeparateChannels);
    const auto outputOf = [gsettings]() -> std::optional<QString> {
        // A crash, a kill or a non-zero exit code gives nullopt.
        if (gsettings->exitStatus() != QProcess::NormalExit || gsettings->exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(gsettings->readAllStandardOutput()).trimmed();
    };
    if (m_finishBy) {
        gsettings->start(QStringLiteral("gsettings"), arguments, QIODevice::ReadOnly);
        const int left = TimeLeftMs();
        // A process that failed to start is not running, so waitForFinished returns false and the
        // result is nullopt.
        const bool finished = left > 0 && gsettings->waitForFinished(left);
        const std::optional<QString> result = finished ? outputOf() : std::nullopt;
        delete gsettings; // kills one that did not finish
        output(result);
        return;
    }
    connect(gsettings, &QProcess::finished, m_asking, [gsettings, outputOf, output] {
        gsettings->deleteLater();
        output(outputOf());
    });
    // One that never started never finishes either.
    connect(gsettings, &QProcess::errorOccurred, m_asking,
            [gsettings, output](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                gsettings->deleteLater();
                output(std::nullopt);
            });
    // Killed, the process still emits finished with a crash exit, so output gets nullopt; the
    // timer has the process as context and goes with it.
    QTimer::singleShot(kCallTimeoutMs, gsettings, &QProcess::kill);
    gsettings->start(QStringLiteral("gsettings"), arguments, QIODevice::ReadOnly);
}

// Asked, never started: a desktop without the service stays as it is.
void DesktopQuiet::IfRegistered(const QString &service, Done then)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kBus, kBusPath, kBus, QStringLiteral("NameHasOwner"));
    ask << service;
    Call(ask, [then = std::move(then)](const QDBusMessage &reply) {
        // An error or a non-bool reply counts as not registered.
        then(BoolAnswer(reply).value_or(false));
    });
}

void DesktopQuiet::Hold(ClaimFirst claimFirst, Held held)
{
    HoldFrom(0, std::move(claimFirst), std::move(held));
}

// The desktop's ways in turn, until one takes.
void DesktopQuiet::HoldFrom(std::size_t way, ClaimFirst claimFirst, Held held)
{
    // Each later way is tried only when the earlier one gave no claim.
    static constexpr QuietClaim::Way kWays[] = {
        QuietClaim::Way::PlasmaInhibit, QuietClaim::Way::DunstPaused,
        QuietClaim::Way::XfceDoNotDisturb, QuietClaim::Way::GnomeBanners};
    Held next = [this, way, claimFirst, held](const std::optional<QuietClaim> &claim) {
        // With all four failing, held is called once, after GnomeBanners, with nullopt.
        if (claim || way + 1 == std::size(kWays))
            held(claim);
        else
            HoldFrom(way + 1, claimFirst, held);
    };
    if (kWays[way] == QuietClaim::Way::PlasmaInhibit)
        InhibitPlasma(std::move(next));
    else
        HoldStored(kWays[way], claimFirst, std::move(next));
}

void DesktopQuiet::Release(const QuietClaim &claim, Released released)
{
    if (claim.way == QuietClaim::Way::PlasmaInhibit)
        UnInhibitPlasma(claim.cookie, std::move(released));
    else
        ReleaseStored(claim.way, std::move(released));
}

// Plasma's server tells whether it is inhibited; one that cannot tell has no Inhibit either.
void DesktopQuiet::InhibitPlasma(Held held)
{
    IfRegistered(kNotifications, [this, held](bool registered) {
        if (!registered)
            return held(std::nullopt);
        QDBusMessage get = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                          kProperties, QStringLiteral("Get"));
        get << kNotifications << QStringLiteral("Inhibited");
        Call(get, [this, held](const QDBusMessage &reply) {
            const std::optional<bool> inhibited = BoolAnswer(reply);
            // An inhibition already in place belongs to someone else, so it is neither joined nor
            // later lifted.
            if (!inhibited || *inhibited)
                return held(std::nullopt);
            QDBusMessage call = QDBusMessage::createMethodCall(
                kNotifications, kNotificationsPath, kNotifications, QStringLiteral("Inhibit"));
            // The program's id, the reason the desktop shows, and empty hints.
            call << QStringLiteral(NESVARA_APP_ID)
                 << QCoreApplication::translate("DesktopQuiet", "Идёт медитация") << QVariantMap();
            Call(call, [held](const QDBusMessage &answer) { held(CookieAnswer(answer)); });
        });
    });
}

void DesktopQuiet::UnInhibitPlasma(quint32 cookie, Released released)
{
    IfRegistered(kNotifications, [this, cookie, released](bool registered) {
        if (!registered)
            return released(false);
        QDBusMessage call = QDBusMessage::createMethodCall(
            kNotifications, kNotificationsPath, kNotifications, QStringLiteral("UnInhibit"));
        call << cookie;
        Call(call, [released](const QDBusMessage &reply) {
            // Any reply other than a plain answer, an error included, reports the release as
            // failed.
            released(reply.type() == QDBusMessage::ReplyMessage);
        });
    });
}

void DesktopQuiet::HoldStored(QuietClaim::Way way, const ClaimFirst &claimFirst, Held held)
{
    // Away from GNOME, gsettings is not run at all.
    if (way == QuietClaim::Way::GnomeBanners && !OnGnome())
        return held(std::nullopt);
    ReadQuiet(way, [this, way, claimFirst, held](std::optional<bool> quiet) {
        const QuietClaim claim{way, 0};
        // Already quiet is left alone, so a silence set by the user is never claimed; claimFirst
        // sees the claim before anything is written, and a false from it gives up this way.
        if (!quiet || *quiet || !claimFirst(claim))
            return held(std::nullopt);
        SetQuiet(way, true,
                 [claim, held](bool set) { held(set ? std::optional(claim) : std::nullopt); });
    });
}

void DesktopQuiet::ReleaseStored(QuietClaim::Way way, Released released)
{
    ReadQuiet(way, [this, way, released](std::optional<bool> quiet) {
        // State unknown: the release failed and the setting is not touched.
        if (!quiet)
            return released(false);
        // Already not quiet: nothing is written and the release counts as done.
        if (!*quiet)
            return released(true);
        SetQuiet(way, false, released);
    });
}

void DesktopQuiet::ReadQuiet(QuietClaim::Way way, Flag then)
{
    switch (way) {
    case QuietClaim::Way::PlasmaInhibit:
        // Plasma keeps no stored flag here; it falls through to nullopt.
        break;
    case QuietClaim::Way::DunstPaused:
        IfRegistered(kNotifications, [this, then](bool registered) {
            if (!registered)
                return then(std::nullopt);
            QDBusMessage get = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                              kProperties, QStringLiteral("Get"));
            get << kDunst << QStringLiteral("paused");
            Call(get, [then](const QDBusMessage &reply) { then(BoolAnswer(reply)); });
        });
        return;
    case QuietClaim::Way::XfceDoNotDisturb:
        IfRegistered(kXfconf, [this, then](bool registered) {
            if (!registered)
                return then(std::nullopt);
            QDBusMessage get = QDBusMessage::createMethodCall(kXfconf, kXfconfPath, kXfconf,
                                                              QStringLiteral("GetProperty"));
            get << kXfceChannel << kXfceProperty;
            // A property never set reads as an error: notifications are not held back then.
            Call(get, [then](const QDBusMessage &reply) {
                if (reply.type() == QDBusMessage::ErrorMessage &&
                    reply.errorName().startsWith(QLatin1String("org.xfce.Xfconf.Error")))
                    return then(false);
                then(BoolAnswer(reply));
            });
        });
        return;
    case QuietClaim::Way::GnomeBanners:
        GnomeBannersShown([then](std::optional<bool> shown) {
            // Quiet is the opposite of banners shown; not knowing stays not knowing.
            then(shown ? std::optional(!*shown) : std::nullopt);
        });
        return;
    }
    then(std::nullopt);
}

void DesktopQuiet::SetQuiet(QuietClaim::Way way, bool quiet, Done done)
{
    const auto readBack = [this, way, quiet, done] {
        // done(true) only when the value read back equals the one asked for; a nullopt never
        // equals it.
        ReadQuiet(way, [quiet, done](std::optional<bool> now) { done(now == quiet); });
    };
    const auto whenSet = [readBack, done](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ReplyMessage)
            readBack();
        else
            done(false);
    };
    switch (way) {
    case QuietClaim::Way::PlasmaInhibit:
        // Plasma has nothing to set here, so it ends in done(false).
        break;
    case QuietClaim::Way::DunstPaused: {
        QDBusMessage set = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                          kProperties, QStringLiteral("Set"));
        set << kDunst << QStringLiteral("paused") << QVariant::fromValue(QDBusVariant(quiet));
        Call(set, whenSet);
        return;
    }
    case QuietClaim::Way::XfceDoNotDisturb: {
        QDBusMessage set = QDBusMessage::createMethodCall(kXfconf, kXfconfPath, kXfconf,
                                                          QStringLiteral("SetProperty"));
        set << kXfceChannel << kXfceProperty << QVariant::fromValue(QDBusVariant(quiet));
        Call(set, whenSet);
        return;
    }
    case QuietClaim::Way::GnomeBanners:
        // Banners off is quiet, so the value written is the opposite of quiet.
        RunGSettings({QStringLiteral("set"), kGnomeSchema, kGnomeKey,
                      quiet ? QStringLiteral("false") : QStringLiteral("true")},
                     [readBack, done](const std::optional<QString> &output) {
                         if (output)
                             readBack();
                         else
                             done(false);
                     });
        return;
    }
    done(false);
}

// Banners shown: notifications are not held back.
void DesktopQuiet::GnomeBannersShown(Flag then)
{
    RunGSettings({QStringLiteral("get"), kGnomeSchema, kGnomeKey},
                 [then](const std::optional<QString> &value) {
                     // Compared with the trimmed output; anything but exactly "true" or "false", a
                     // failed run included, gives nullopt.
                     if (value == QLatin1String("true"))
                         return then(true);
                     if (value == QLatin1String("false"))
                         return then(false);
                     then(std::nullopt);
                 });
}
