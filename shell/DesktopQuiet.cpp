#include "shell/DesktopQuiet.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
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

bool OnGnome()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

// `gsettings` with its arguments; the output when it ran to a good end in time.
std::optional<QString> RunGSettings(const QStringList &arguments)
{
    QProcess gsettings;
    gsettings.setProcessChannelMode(QProcess::SeparateChannels);
    gsettings.start(QStringLiteral("gsettings"), arguments, QIODevice::ReadOnly);
    if (!gsettings.waitForFinished(DesktopQuiet::kCallTimeoutMs)) {
        gsettings.kill();
        gsettings.waitForFinished(DesktopQuiet::kCallTimeoutMs);
        return std::nullopt;
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

// Banners shown: notifications are not held back.
std::optional<bool> GnomeBannersShown()
{
    const std::optional<QString> value =
        RunGSettings({QStringLiteral("get"), kGnomeSchema, kGnomeKey});
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    return std::nullopt;
}

bool ShowGnomeBanners(bool shown)
{
    return RunGSettings({QStringLiteral("set"), kGnomeSchema, kGnomeKey,
                         shown ? QStringLiteral("true") : QStringLiteral("false")}) &&
           GnomeBannersShown() == shown;
}

// An unwrapped answer: QtDBus hands a variant in a variant as QDBusVariant.
QVariant Unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<bool> BoolAnswer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = Unwrapped(reply.arguments().constFirst());
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

QString QuietClaim::ToText() const
{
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
    return QString();
}

std::optional<QuietClaim> QuietClaim::FromText(const QString &text)
{
    const QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 1 && words.front() == kDunstText)
        return QuietClaim{Way::DunstPaused, 0};
    if (words.size() == 1 && words.front() == kXfceText)
        return QuietClaim{Way::XfceDoNotDisturb, 0};
    if (words.size() == 1 && words.front() == kGnomeText)
        return QuietClaim{Way::GnomeBanners, 0};
    bool ok = false;
    if (words.size() == 2 && words.front() == kPlasmaText) {
        const quint32 cookie = words.back().toUInt(&ok);
        if (ok)
            return QuietClaim{Way::PlasmaInhibit, cookie};
    }
    return std::nullopt;
}

DesktopQuiet::DesktopQuiet(const QDBusConnection &bus) : m_bus(bus) {}

bool DesktopQuiet::Registered(const QString &service) const
{
    if (!m_bus.isConnected() || m_bus.interface() == nullptr)
        return false;
    // Asked, never started: a desktop without the service stays as it is.
    const QDBusReply<bool> reply = m_bus.interface()->isServiceRegistered(service);
    return reply.isValid() && reply.value();
}

std::optional<QuietClaim> DesktopQuiet::Hold(const ClaimFirst &claimFirst)
{
    if (std::optional<QuietClaim> claim = InhibitPlasma())
        return claim;
    if (std::optional<QuietClaim> claim = PauseDunst(claimFirst))
        return claim;
    if (std::optional<QuietClaim> claim = QuietXfce(claimFirst))
        return claim;
    return QuietGnome(claimFirst);
}

bool DesktopQuiet::Release(const QuietClaim &claim)
{
    switch (claim.way) {
    case QuietClaim::Way::PlasmaInhibit: {
        if (!Registered(kNotifications))
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            kNotifications, kNotificationsPath, kNotifications, QStringLiteral("UnInhibit"));
        call << claim.cookie;
        return m_bus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
    }
    case QuietClaim::Way::DunstPaused: {
        const std::optional<bool> paused = DunstPaused();
        if (!paused)
            return false;
        return !*paused || SetDunstPaused(false);
    }
    case QuietClaim::Way::XfceDoNotDisturb: {
        const std::optional<bool> quiet = XfceDoNotDisturb();
        if (!quiet)
            return false;
        return !*quiet || SetXfceDoNotDisturb(false);
    }
    case QuietClaim::Way::GnomeBanners: {
        const std::optional<bool> shown = GnomeBannersShown();
        if (!shown)
            return false;
        return *shown || ShowGnomeBanners(true);
    }
    }
    return false;
}

// Plasma's server tells whether it is inhibited; one that cannot tell has no Inhibit either.
std::optional<QuietClaim> DesktopQuiet::InhibitPlasma()
{
    if (!Registered(kNotifications))
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                      kProperties, QStringLiteral("Get"));
    get << kNotifications << QStringLiteral("Inhibited");
    const std::optional<bool> inhibited = BoolAnswer(m_bus.call(get, QDBus::Block, kCallTimeoutMs));
    if (!inhibited || *inhibited)
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                       kNotifications, QStringLiteral("Inhibit"));
    call << QStringLiteral(NESVARA_APP_ID)
         << QCoreApplication::translate("DesktopQuiet", "Идёт медитация") << QVariantMap();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 cookie = reply.arguments().constFirst().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return QuietClaim{QuietClaim::Way::PlasmaInhibit, cookie};
}

std::optional<bool> DesktopQuiet::DunstPaused()
{
    if (!Registered(kNotifications))
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                      kProperties, QStringLiteral("Get"));
    get << kDunst << QStringLiteral("paused");
    return BoolAnswer(m_bus.call(get, QDBus::Block, kCallTimeoutMs));
}

bool DesktopQuiet::SetDunstPaused(bool paused)
{
    QDBusMessage set = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                      kProperties, QStringLiteral("Set"));
    set << kDunst << QStringLiteral("paused") << QVariant::fromValue(QDBusVariant(paused));
    return m_bus.call(set, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage &&
           DunstPaused() == paused;
}

std::optional<QuietClaim> DesktopQuiet::PauseDunst(const ClaimFirst &claimFirst)
{
    const QuietClaim claim{QuietClaim::Way::DunstPaused, 0};
    const std::optional<bool> paused = DunstPaused();
    if (!paused || *paused || !claimFirst(claim) || !SetDunstPaused(true))
        return std::nullopt;
    return claim;
}

// A property never set reads as an error: notifications are not held back then.
std::optional<bool> DesktopQuiet::XfceDoNotDisturb()
{
    if (!Registered(kXfconf))
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(kXfconf, kXfconfPath, kXfconf,
                                                      QStringLiteral("GetProperty"));
    get << kXfceChannel << kXfceProperty;
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName().startsWith(QLatin1String("org.xfce.Xfconf.Error")))
        return false;
    return BoolAnswer(reply);
}

bool DesktopQuiet::SetXfceDoNotDisturb(bool quiet)
{
    QDBusMessage set = QDBusMessage::createMethodCall(kXfconf, kXfconfPath, kXfconf,
                                                      QStringLiteral("SetProperty"));
    set << kXfceChannel << kXfceProperty << QVariant::fromValue(QDBusVariant(quiet));
    return m_bus.call(set, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage &&
           XfceDoNotDisturb() == quiet;
}

std::optional<QuietClaim> DesktopQuiet::QuietXfce(const ClaimFirst &claimFirst)
{
    const QuietClaim claim{QuietClaim::Way::XfceDoNotDisturb, 0};
    const std::optional<bool> quiet = XfceDoNotDisturb();
    if (!quiet || *quiet || !claimFirst(claim) || !SetXfceDoNotDisturb(true))
        return std::nullopt;
    return claim;
}

std::optional<QuietClaim> DesktopQuiet::QuietGnome(const ClaimFirst &claimFirst)
{
    if (!OnGnome())
        return std::nullopt;
    const QuietClaim claim{QuietClaim::Way::GnomeBanners, 0};
    const std::optional<bool> shown = GnomeBannersShown();
    if (!shown || !*shown || !claimFirst(claim) || !ShowGnomeBanners(false))
        return std::nullopt;
    return claim;
}
