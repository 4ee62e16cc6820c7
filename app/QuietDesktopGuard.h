#pragma once

#include "shell/DesktopQuiet.h"

#include <QString>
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
class QuietDesktopGuard
{
public:
    QuietDesktopGuard(const QDBusConnection &bus, QString markerFile);
    ~QuietDesktopGuard();
    QuietDesktopGuard(const QuietDesktopGuard &) = delete;
    QuietDesktopGuard &operator=(const QuietDesktopGuard &) = delete;

    // Does nothing while a claim is out already.
    void Hold();
    void Release();
    bool Holding() const { return m_claim.has_value(); }
    // A claim a crash left behind is given back; its marker goes once it is.
    void RestoreLeftover();

private:
    bool WriteMarker(const QuietClaim &claim) const;
    void RemoveMarker() const;

    DesktopQuiet m_desktop;
    QString m_markerFile;
    std::optional<QuietClaim> m_claim;
};
