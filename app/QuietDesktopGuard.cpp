#include "app/QuietDesktopGuard.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/RegularFileReader.h"

#include <QFile>
#include <QtDebug>

namespace {

// A claim is one short line.
constexpr qint64 kMaxMarkerBytes = 256;

} // namespace

QuietDesktopGuard::QuietDesktopGuard(const QDBusConnection &bus, QString markerFile)
    : m_desktop(bus), m_markerFile(std::move(markerFile))
{
}

// What may be out is given back waiting for the answers, briefly: a hold still asked for may
// have changed its setting already, and a release on its way is sent again (it changes
// nothing twice). An inhibition Plasma has not answered yet goes with the connection.
QuietDesktopGuard::~QuietDesktopGuard()
{
    m_desktop.FinishWithin(kLastWaitMs);
    const std::optional<QuietClaim> out = m_claim ? m_claim : m_noted;
    if (out)
        m_desktop.Release(*out, [this, claim = *out](bool released) {
            if (released && claim.Stored())
                RemoveMarker();
        });
}

void QuietDesktopGuard::Hold()
{
    if (m_wanted)
        return;
    m_wanted = true;
    m_holdDue = true;
    Settle();
}

void QuietDesktopGuard::Release()
{
    m_wanted = false;
    m_holdDue = false;
    Settle();
}

void QuietDesktopGuard::RestoreLeftover()
{
    if (m_claim || m_asking || m_wanted)
        return;
    const TRegularFileRead marker = ReadRegularFile(m_markerFile, kMaxMarkerBytes);
    if (marker.status == TRegularFileRead::Status::Missing)
        return;
    const std::optional<QuietClaim> claim =
        marker.ok() ? QuietClaim::FromText(QString::fromUtf8(marker.bytes)) : std::nullopt;
    // A marker no claim can be read from holds nothing to give back.
    if (!claim) {
        RemoveMarker();
        return;
    }
    m_claim = claim;
    Settle();
}

void QuietDesktopGuard::Settle()
{
    if (m_asking)
        return;
    if (m_holdDue) {
        m_holdDue = false;
        if (m_claim)
            return;
        m_asking = true;
        m_desktop.Hold([this](const QuietClaim &claim) { return WriteMarker(claim); },
                       [this](const std::optional<QuietClaim> &claim) { Held(claim); });
    } else if (!m_wanted && m_claim) {
        m_asking = true;
        m_desktop.Release(*m_claim,
                          [this, claim = *m_claim](bool released) { Released(claim, released); });
    }
}

void QuietDesktopGuard::Held(const std::optional<QuietClaim> &claim)
{
    m_asking = false;
    m_noted.reset();
    m_claim = claim;
    Settle();
    TellIfSettled();
}

// Unreached, a stored claim keeps its marker for the next start.
void QuietDesktopGuard::Released(const QuietClaim &claim, bool released)
{
    m_asking = false;
    m_claim.reset();
    if (released && claim.Stored())
        RemoveMarker();
    Settle();
    TellIfSettled();
}

void QuietDesktopGuard::TellIfSettled() const
{
    if (!m_asking && settled)
        settled();
}

bool QuietDesktopGuard::WriteMarker(const QuietClaim &claim)
{
    if (!claim.Stored())
        return true;
    try {
        SaveFileAtomically(m_markerFile, claim.ToText().toUtf8() + '\n');
    } catch (const NesvaraError &error) {
        qWarning("%s", qPrintable(error.text()));
        return false;
    }
    m_noted = claim;
    return true;
}

void QuietDesktopGuard::RemoveMarker() const
{
    if (QFile::exists(m_markerFile) && !QFile::remove(m_markerFile))
        qWarning("The do-not-disturb marker %s could not be removed", qPrintable(m_markerFile));
}
