#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusMessage;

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
// is left alone.
//
// Nothing here waits: each call is sent and its answer handled from the event loop, so a
// desktop slow to answer never holds up the window. An answer that comes after this object
// is gone is dropped. Only FinishWithin makes the calls wait, for the program's last words.
class DesktopQuiet : public QObject
{
    Q_OBJECT

public:
    explicit DesktopQuiet(const QDBusConnection &bus, QObject *parent = nullptr);
    ~DesktopQuiet() override;

    // Called with a stored setting's claim before the setting changes; false leaves it as
    // it is.
    using ClaimFirst = std::function<bool(const QuietClaim &)>;
    // The claim taken; empty when none is offered, when notifications are held back already
    // (by the user: not ours to give back), or the desktop refused.
    using Held = std::function<void(const std::optional<QuietClaim> &)>;
    // False when the desktop could not be reached; the claim is then still out.
    using Released = std::function<void(bool)>;

    // Holds notifications back the first way the desktop offers.
    void Hold(ClaimFirst claimFirst, Held held);
    // Gives a claim back. A stored setting is switched back only while it still holds the
    // value set here: a user who changed it meanwhile keeps their choice.
    void Release(const QuietClaim &claim, Released released);

    // Drops every answer still awaited and, from now on, waits for each answer where it is
    // asked for, all of them together for at most `ms`: for giving a claim back as the
    // program closes.
    void FinishWithin(int ms);

    static constexpr int kCallTimeoutMs = 2000;

private:
    using Answer = std::function<void(const QDBusMessage &reply)>;
    using Flag = std::function<void(std::optional<bool>)>;
    using Done = std::function<void(bool)>;
    using Output = std::function<void(std::optional<QString>)>;

    void Call(const QDBusMessage &call, Answer answer);
    void RunGSettings(const QStringList &arguments, Output output);
    int TimeLeftMs() const;
    void IfRegistered(const QString &service, Done then);

    void HoldFrom(std::size_t way, ClaimFirst claimFirst, Held held);
    void InhibitPlasma(Held held);
    void HoldStored(QuietClaim::Way way, const ClaimFirst &claimFirst, Held held);
    void ReleaseStored(QuietClaim::Way way, Released released);
    void UnInhibitPlasma(quint32 cookie, Released released);
    // Whether a stored setting holds notifications back now; empty when it cannot be read.
    void ReadQuiet(QuietClaim::Way way, Flag then);
    // Sets it and reads it back: true when it took.
    void SetQuiet(QuietClaim::Way way, bool quiet, Done done);
    void GnomeBannersShown(Flag then);

    QDBusConnection m_bus;
    // Holds what is being asked: it goes, and its answers with it, when this object does.
    QObject *m_asking = nullptr;
    std::optional<QDeadlineTimer> m_finishBy;
};
