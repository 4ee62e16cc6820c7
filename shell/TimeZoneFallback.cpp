/*
 * Finds a time zone QTimeZone can use: the given zone when valid, else the one the /etc/localtime
 * symlink points into zoneinfo at, else UTC.
 */
#include "shell/TimeZoneFallback.h"

#include <QFileInfo>

namespace {

// "/usr/share/zoneinfo/Europe/Berlin" names "Europe/Berlin".
QByteArray LocaltimeZoneId()
{
    // symLinkTarget is empty when /etc/localtime is a plain copy rather than a link, and then the
    // search ends in UTC.
    const QString target = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
    static const QString marker = QStringLiteral("/zoneinfo/");
    const qsizetype at = target.lastIndexOf(marker);
    if (at < 0)
        return QByteArray();
    return target.mid(at + marker.size()).toUtf8();
}

} // namespace

QTimeZone UsableTimeZone(const QTimeZone &zone)
{
    if (zone.isValid())
        return zone;
    const QByteArray id = LocaltimeZoneId();
    if (!id.isEmpty()) {
        const QTimeZone system(id);
        if (system.isValid())
            return system;
    }
    return QTimeZone::utc();
}

QString SystemTimeZoneName()
{
    // The id is returned whether or not the database knows it.
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}
