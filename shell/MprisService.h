#pragma once

#include "shell/MediaState.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>

// The program as a media player of the desktop (MPRIS2): media keys and the desktop's media
// panel reach it through the session bus. Commands come out as commandRequested, the
// program's state goes in through SetState; nothing here knows the window, so the service
// is tested on a private bus.
class TMprisService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.nesvara";
    static constexpr const char *kRootInterface = "org.mpris.MediaPlayer2";
    static constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit TMprisService(QObject *parent = nullptr);
    ~TMprisService() override;

    // Puts the player on `connection` under kServiceName, or under a name of its own
    // instance when another copy of the program holds that one. False when there is no bus
    // or the bus refused: the program then runs without media controls.
    bool Register(const QDBusConnection &connection);
    // The name taken on the bus; empty when not registered.
    QString ServiceName() const { return m_serviceName; }

    // Announces what changed since the last state through PropertiesChanged.
    void SetState(const TMediaState &state);
    const TMediaState &State() const { return m_state; }

    // Called by the bus adaptors.
    void Request(TMediaCommand command);
    void RequestPlayPause();
    void RequestVolume(double volume);
    // How long the current meditation has played, in microseconds, pauses left out; 0 when
    // none runs. Media panels read it when they like: the bus carries no change of it.
    qint64 PositionUs() const;
    QVariantMap Metadata() const;
    QString PlaybackStatusText() const;

signals:
    // Delivered from the event loop after the bus call has been answered: a command may run
    // a whole meditation before it returns.
    void commandRequested(TMediaCommand command);
    void volumeRequested(double volume);

private:
    void announce(const QVariantMap &changed);
    void followPosition(const TMediaState &next);

    QDBusConnection m_connection;
    QString m_serviceName;
    TMediaState m_state;
    // The position is counted here from the states the window gives, so that it advances
    // exactly while PlaybackStatus says Playing, as clients of the bus assume: music and the
    // preparation before the timed part are part of the meditation too.
    qint64 m_playedBeforeUs = 0;
    QElapsedTimer m_playingFor;
};
