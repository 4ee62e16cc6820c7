/*
 * Publishes the program's media state as an MPRIS player and turns the desktop's requests into
 * queued signals. Register exports the adaptors at kObjectPath, then takes the plain service name,
 * or a per-process instance name when the plain one is taken. SetState is the only way state comes
 * in: it updates the position clock, compares the new state with the last and sends one
 * PropertiesChanged naming just what differs. Commands and volume changes from the bus are emitted
 * later from the event loop, never inside the D-Bus call.
 */
#include "shell/MprisService.h"

#include "shell/MprisAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace {

QString playbackStatusText(TPlaybackStatus status)
{
    switch (status) {
    case TPlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case TPlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case TPlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

// Compares only the fields that Metadata builds on; status, volume and canChoose are announced as
// their own properties.
bool sameMetadata(const TMediaState &a, const TMediaState &b)
{
    return a.meditationNumber == b.meditationNumber && a.technique == b.technique &&
           a.practice == b.practice && a.instructor == b.instructor && a.lengthUs == b.lengthUs &&
           a.caption == b.caption;
}

} // namespace

// The connection starts unconnected and is replaced by Register.
TMprisService::TMprisService(QObject *parent) : QObject(parent), m_connection(QString())
{
    new TMprisRootAdaptor(this);
    new TMprisPlayerAdaptor(this);
}

TMprisService::~TMprisService()
{
    // Without a held name nothing was exported, so nothing is taken back.
    if (m_serviceName.isEmpty())
        return;
    m_connection.unregisterService(m_serviceName);
    m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
}

bool TMprisService::Register(const QDBusConnection &connection)
{
    // Fails on a bus that is not connected, and on a second call once a name is held.
    if (!connection.isConnected() || !m_serviceName.isEmpty())
        return false;
    m_connection = connection;
    const QString path = QString::fromLatin1(kObjectPath);
    if (!m_connection.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return false;
    // The object is in place before the name appears, so a client that sees the name finds
    // the player behind it.
    const QString plain = QString::fromLatin1(kServiceName);
    const QString ownInstance =
        plain + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first; when another process holds it, the name with this process id
    // is used, e.g. the suffix ".instance4321" for pid 4321.
    for (const QString &name : {plain, ownInstance}) {
        if (m_connection.registerService(name)) {
            m_serviceName = name;
            return true;
        }
    }
    // With neither name taken, the object is unexported again and the service stays unregistered.
    m_connection.unregisterObject(path);
    return false;
}

void TMprisService::SetState(const TMediaState &state)
{
    // The position is settled against the old state before m_state is replaced, because
    // followPosition compares the meditation numbers.
    followPosition(state);
    QVariantMap changed;
    if (state.status != m_state.status)
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatusText(state.status));
    if (state.volume != m_state.volume)
        changed.insert(QStringLiteral("Volume"), state.volume);
    if (state.canChoose != m_state.canChoose) {
        changed.insert(QStringLiteral("CanGoNext"), state.canChoose);
        changed.insert(QStringLiteral("CanGoPrevious"), state.canChoose);
    }
    const bool metadataChanged = !sameMetadata(state, m_state);
    // m_state is replaced before Metadata() is called, since Metadata builds from m_state.
    m_state = state;
    if (metadataChanged)
        changed.insert(QStringLiteral("Metadata"), Metadata());
    if (!changed.isEmpty())
        announce(changed);
}

// Adds the time played since the last Playing state to m_playedBeforeUs, then starts the timer
// again only when the new status is Playing, so a pause freezes the position: 3 s played, a pause,
// then 2 s more gives 5 000 000 µs.
void TMprisService::followPosition(const TMediaState &next)
{
    if (m_playingFor.isValid()) {
        m_playedBeforeUs += m_playingFor.nsecsElapsed() / 1000;
        m_playingFor.invalidate();
    }
    // A new meditation is a new track, which starts at 0; so does the next one after a stop.
    if (next.status == TPlaybackStatus::Stopped ||
        next.meditationNumber != m_state.meditationNumber)
        m_playedBeforeUs = 0;
    if (next.status == TPlaybackStatus::Playing)
        m_playingFor.start();
}

void TMprisService::announce(const QVariantMap &changed)
{
    // Before registration no signal is sent; clients read the current values once they find the
    // name.
    if (m_serviceName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed values and an empty list of invalidated
    // properties, in the order PropertiesChanged takes.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    m_connection.send(signal);
}

void TMprisService::Request(TMediaCommand command)
{
    // Queued, so the command is handled after the D-Bus call has returned and never runs inside
    // it.
    QMetaObject::invokeMethod(
        this, [this, command] { emit commandRequested(command); }, Qt::QueuedConnection);
}

void TMprisService::RequestPlayPause()
{
    Request(m_state.status == TPlaybackStatus::Playing ? TMediaCommand::Pause
                                                       : TMediaCommand::Play);
}

void TMprisService::RequestVolume(double volume)
{
    // NaN and infinities are dropped; other values are clamped, so 1.5 asks for 1.0 and -0.2 for
    // 0.0.
    if (!std::isfinite(volume))
        return;
    const double clamped = std::clamp(volume, 0.0, 1.0);
    QMetaObject::invokeMethod(
        this, [this, clamped] { emit volumeRequested(clamped); }, Qt::QueuedConnection);
}

qint64 TMprisService::PositionUs() const
{
    qint64 played = m_playedBeforeUs;
    if (m_playingFor.isValid())
        played += m_playingFor.nsecsElapsed() / 1000;
    // Never past the end of the track the panel shows.
    return m_state.lengthUs > 0 ? std::min(played, m_state.lengthUs) : played;
}

QVariantMap TMprisService::Metadata() const
{
    QVariantMap metadata;
    // Empty metadata, shown by clients as no track, before any meditation when no technique is set
    // either.
    if (m_state.meditationNumber == 0 && m_state.technique.isEmpty())
        return metadata;
    // Each meditation number gives its own track id, so a new meditation is a new track for
    // clients.
    metadata.insert(
        QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(
            QStringLiteral("/org/nesvara/Meditation/%1").arg(m_state.meditationNumber))));
    // The practice first: a panel that cuts the title short still tells which one plays.
    const QString title = m_state.practice.isEmpty()
                              ? m_state.technique
                              : QStringLiteral("%1 — %2").arg(m_state.practice, m_state.technique);
    metadata.insert(QStringLiteral("xesam:title"), title);
    // xesam:artist is a list in MPRIS, here holding the one instructor.
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{m_state.instructor});
    if (m_state.lengthUs > 0)
        metadata.insert(QStringLiteral("mpris:length"),
                        QVariant::fromValue<qint64>(m_state.lengthUs));
    // The words of the phrase, where a panel shows a track's lyrics.
    if (!m_state.caption.isEmpty())
        metadata.insert(QStringLiteral("xesam:asText"), m_state.caption);
    return metadata;
}

QString TMprisService::PlaybackStatusText() const
{
    return playbackStatusText(m_state.status);
}
