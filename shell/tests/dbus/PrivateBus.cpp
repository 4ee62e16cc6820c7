/*
 * Starts a dbus-daemon of its own for tests and hands out connections to it. The constructor
 * writes a bus configuration into m_dir, starts the daemon with it and reads the daemon's address.
 * Connect opens named client connections to that address and records each name. The destructor
 * drops those connections first and then stops the daemon. If any step of the constructor fails,
 * it returns early and m_address is never read from the daemon, so callers check the bus before
 * they use it.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

PrivateBus::PrivateBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // The configuration file and the socket directory named in it both live in m_dir.
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    // Any failure here leaves m_address empty and the daemon unstarted.
    if (daemon.isEmpty() || !m_dir.isValid() || !WriteConfig(config))
        return;
    // The daemon's errors go straight to the test output, which keeps its standard output free for
    // the address.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(5000))
        return;
    // --print-address writes the address as one line on standard output. This waits until a whole
    // line is there, or until 5 s pass with nothing new to read.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Each connection is closed while the daemon still runs. This also frees its name, so a later
    // bus in the same process can hand out the same names again.
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    // If the polite stop takes longer than 5 s, the daemon is killed, and the second wait lets the
    // kill finish.
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateBus::Connect(const QString &name)
{
    // The count suffix keeps names apart: the first Connect("logind") gets "logind-0", and a later
    // Connect("program") gets "program-1". Calling it twice with the same name still gives two
    // separate connections rather than one shared one.
    const QString unique = name + QLatin1Char('-') + QString::number(m_connections.size());
    m_connections << unique;
    return QDBusConnection::connectToBus(m_address, unique);
}

bool PrivateBus::WriteConfig(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The daemon listens on a socket in m_dir. Its policy lets any client send anywhere, eavesdrop
    // and own any name, which lets fake services take well-known names.
    const QByteArray config =
        QStringLiteral(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(m_dir.path())
            .toUtf8();
    // Succeeds only if every byte was written and the flush went through.
    return file.write(config) == config.size() && file.flush();
}
