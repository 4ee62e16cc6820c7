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

QuietDesktopGuard::~QuietDesktopGuard()
{
    Release();
}

void QuietDesktopGuard::Hold()
{
    if (m_claim)
        return;
    m_claim = m_desktop.Hold([this](const QuietClaim &claim) { return WriteMarker(claim); });
}

void QuietDesktopGuard::Release()
{
    if (!m_claim)
        return;
    const QuietClaim claim = *std::exchange(m_claim, std::nullopt);
    // Unreached, a stored claim keeps its marker for the next start.
    if (m_desktop.Release(claim) && claim.Stored())
        RemoveMarker();
}

void QuietDesktopGuard::RestoreLeftover()
{
    if (m_claim)
        return;
    const TRegularFileRead marker = ReadRegularFile(m_markerFile, kMaxMarkerBytes);
    if (marker.status == TRegularFileRead::Status::Missing)
        return;
    const std::optional<QuietClaim> claim =
        marker.ok() ? QuietClaim::FromText(QString::fromUtf8(marker.bytes)) : std::nullopt;
    // A marker no claim can be read from holds nothing to give back.
    if (!claim || m_desktop.Release(*claim))
        RemoveMarker();
}

bool QuietDesktopGuard::WriteMarker(const QuietClaim &claim) const
{
    if (!claim.Stored())
        return true;
    try {
        SaveFileAtomically(m_markerFile, claim.ToText().toUtf8() + '\n');
        return true;
    } catch (const NesvaraError &error) {
        qWarning("%s", qPrintable(error.text()));
        return false;
    }
}

void QuietDesktopGuard::RemoveMarker() const
{
    if (QFile::exists(m_markerFile) && !QFile::remove(m_markerFile))
        qWarning("The do-not-disturb marker %s could not be removed", qPrintable(m_markerFile));
}
