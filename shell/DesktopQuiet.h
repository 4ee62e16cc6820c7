#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <optional>

// How the desktop was told to hold its notifications back, so that the same way gives it
// back. Plasma takes an inhibition and drops it by itself when the program's connection goes;
// the others are settings that outlive the program: a marker keeps the claim on disk until
// it is given back.
struct QuietClaim
{
    enum class Way : quint8
    {
        PlasmaInhibit,
        DunstPaused,
        XfceDoNotDisturb,
        GnomeBanners
    };
    Way way = Way::PlasmaInhibit;
    // Plasma's cookie for the inhibition.
    quint32 cookie = 0;

    // Whether the claim is a stored setting that a crash would leave behind.
    bool Stored() const { return way != Way::PlasmaInhibit; }
    // One line for the marker file; FromText reads it back (empty for any other text).
    QString ToText() const;
    static std::optional<QuietClaim> FromText(const QString &text);
};

// The desktop's do-not-disturb over the session bus: Plasma's Inhibit/UnInhibit on
// org.freedesktop.Notifications, dunst's `paused` property (org.dunstproject.cmd0) and
// xfce4-notifyd's /do-not-disturb setting in xfconf; on GNOME (by XDG_CURRENT_DESKTOP) the
// org.gnome.desktop.notifications show-banners setting through `gsettings`, as dconf has no
// D-Bus call that reads a value. No service is started for it: a desktop without one of them
// is left alone. Every call waits at most a moment for its answer.
class DesktopQuiet
{
public:
    explicit DesktopQuiet(const QDBusConnection &bus);

    // Called with a stored setting's claim before the setting changes; false leaves it as
    // it is.
    using ClaimFirst = std::function<bool(const QuietClaim &)>;
    // Holds notifications back the first way the desktop offers. Empty when none is offered,
    // when they are held back already (by the user: not ours to give back), or the desktop
    // refused.
    std::optional<QuietClaim> Hold(const ClaimFirst &claimFirst);
    // Gives a claim back. A stored setting is switched back only while it still holds the
    // value set here: a user who changed it meanwhile keeps their choice. False when the
    // desktop could not be reached; the claim is then still out.
    bool Release(const QuietClaim &claim);

    static constexpr int kCallTimeoutMs = 2000;

private:
    std::optional<QuietClaim> InhibitPlasma();
    std::optional<QuietClaim> PauseDunst(const ClaimFirst &claimFirst);
    std::optional<QuietClaim> QuietXfce(const ClaimFirst &claimFirst);
    std::optional<QuietClaim> QuietGnome(const ClaimFirst &claimFirst);
    std::optional<bool> DunstPaused();
    std::optional<bool> XfceDoNotDisturb();
    bool SetDunstPaused(bool paused);
    bool SetXfceDoNotDisturb(bool quiet);
    bool Registered(const QString &service) const;

    QDBusConnection m_bus;
};
