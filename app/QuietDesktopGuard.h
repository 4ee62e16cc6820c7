#pragma once

#include "shell/DesktopQuiet.h"

#include <QString>
#include <functional>
#include <optional>

// The marker's place beside the options.
inline QString QuietMarkerFileIn(const QString &optionsDir)
{
    return optionsDir + QStringLiteral("quiet.claim");
}

// "Не беспокоить во время медитации": the desktop holds its notifications back while a
// meditation plays, and gets its own way back at Stop, at the end and as the program closes.
// A stored setting is noted in a marker file before it changes, so that a crash leaves the
// note behind: the next start, and the background process at login, give it back while it
// still holds the value set here. A failed note leaves the desktop as it is.
//
// The desktop is asked without waiting: Hold and Release return at once and the answers come
// from the event loop, one request at a time, so that a Stop while the hold is still asked
// gives it back as soon as it is taken. Only the last release, as the guard goes, waits for
// its answers, at most kLastWaitMs.
class QuietDesktopGuard
{
public:
    QuietDesktopGuard(const QDBusConnection &bus, QString markerFile);
    ~QuietDesktopGuard();
    QuietDesktopGuard(const QuietDesktopGuard &) = delete;
    QuietDesktopGuard &operator=(const QuietDesktopGuard &) = delete;

    // Does nothing while a claim is wanted already.
    void Hold();
    void Release();
    // The desktop holds its notifications back for us now.
    bool Holding() const { return m_claim.has_value() && m_wanted; }
    // A request is out and its answer has not come yet.
    bool Asking() const { return m_asking; }
    // A claim a crash left behind is given back; its marker goes once it is.
    void RestoreLeftover();
    // Called each time the last answer came and nothing more is asked.
    std::function<void()> settled;

    static constexpr int kLastWaitMs = 500;

private:
    // Starts what the wish needs, once the answer to the last request came.
    void Settle();
    void Held(const std::optional<QuietClaim> &claim);
    void Released(const QuietClaim &claim, bool released);
    void TellIfSettled() const;
    bool WriteMarker(const QuietClaim &claim);
    void RemoveMarker() const;

    DesktopQuiet m_desktop;
    QString m_markerFile;
    // What the meditation wants: the desktop quiet or not.
    bool m_wanted = false;
    // A hold wished for and not asked for yet.
    bool m_holdDue = false;
    bool m_asking = false;
    // The claim out at the desktop, also while it is being given back.
    std::optional<QuietClaim> m_claim;
    // The stored setting a hold still asked for may have changed already.
    std::optional<QuietClaim> m_noted;
};
