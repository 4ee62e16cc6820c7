/*
 * Forwards the D-Bus calls and property reads of the two MPRIS interfaces to TMprisService, which
 * holds the state and queues each command and volume request to the event loop; the adaptors keep
 * no state of their own.
 */
#include "shell/MprisAdaptors.h"

#include "shell/MprisService.h"

TMprisRootAdaptor::TMprisRootAdaptor(TMprisService *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

QString TMprisRootAdaptor::DesktopEntry() const
{
    // NESVARA_APP_ID is a build definition.
    return QStringLiteral(NESVARA_APP_ID);
}

void TMprisRootAdaptor::Raise()
{
    m_service->Request(TMediaCommand::Raise);
}

void TMprisRootAdaptor::Quit()
{
    m_service->Request(TMediaCommand::Quit);
}

TMprisPlayerAdaptor::TMprisPlayerAdaptor(TMprisService *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

QString TMprisPlayerAdaptor::PlaybackStatus() const
{
    return m_service->PlaybackStatusText();
}

QVariantMap TMprisPlayerAdaptor::Metadata() const
{
    return m_service->Metadata();
}

double TMprisPlayerAdaptor::Volume() const
{
    return m_service->State().volume;
}

void TMprisPlayerAdaptor::SetVolume(double volume)
{
    // The service drops volumes that are not finite and clamps the rest to 0..1 before asking for
    // the change.
    m_service->RequestVolume(volume);
}

qlonglong TMprisPlayerAdaptor::Position() const
{
    return m_service->PositionUs();
}

bool TMprisPlayerAdaptor::CanChoose() const
{
    return m_service->State().canChoose;
}

void TMprisPlayerAdaptor::Next()
{
    m_service->Request(TMediaCommand::Next);
}

void TMprisPlayerAdaptor::Previous()
{
    m_service->Request(TMediaCommand::Previous);
}

void TMprisPlayerAdaptor::Pause()
{
    m_service->Request(TMediaCommand::Pause);
}

void TMprisPlayerAdaptor::PlayPause()
{
    // The service chooses Play or Pause from the status it was last given, so this carries no
    // choice of its own.
    m_service->RequestPlayPause();
}

void TMprisPlayerAdaptor::Stop()
{
    m_service->Request(TMediaCommand::Stop);
}

void TMprisPlayerAdaptor::Play()
{
    m_service->Request(TMediaCommand::Play);
}
