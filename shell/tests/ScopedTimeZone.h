#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <time.h>
#include <utility>

// Sets the process's TZ for a test and puts back what it was (or its absence) when it goes.
// An empty zone leaves TZ as it is.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone)
        : m_saved(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        if (zone.isEmpty())
            return;
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_saved;
    bool m_hadZone = false;
};
