/*
 * Links the desktop media panel to the meditation session in both directions: panel commands and
 * volume requests go to the session or to the owner's callbacks, and the session's media state
 * goes back to the panel. Every command and volume change first calls NoticePresence, so a pending
 * power-off is cancelled. ShowState takes the session's state and adds only canChoose, and it runs
 * after registration, after practice changes and on each mediaStateChanged.
 */
#include "app/MediaControls.h"

#include "app/MeditationSession.h"
#include "shell/MprisService.h"

MediaControls::MediaControls(MeditationSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_mpris(std::make_unique<TMprisService>())
{
    connect(m_mpris.get(), &TMprisService::commandRequested, this, &MediaControls::OnCommand);
    // Volume requests count as presence too; if setVolume is unset, the request is dropped.
    connect(m_mpris.get(), &TMprisService::volumeRequested, this, [this](double volume) {
        m_session.NoticePresence();
        if (setVolume)
            setVolume(volume);
    });
    connect(&m_session, &MeditationSession::mediaStateChanged, this, &MediaControls::ShowState);
}

MediaControls::~MediaControls() = default;

bool MediaControls::Register(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !m_mpris->Register(bus))
        return false;
    // Pushes the current state at once, so a panel that appears mid-meditation already shows the
    // right status.
    ShowState();
    return true;
}

void MediaControls::SetPractices(PracticeCatalog practices)
{
    m_practices = std::move(practices);
    ShowState();
}

void MediaControls::PracticesChanged()
{
    ShowState();
}

void MediaControls::ShowState()
{
    TMediaState state = m_session.MediaState();
    // Next/Previous are offered only while stopped, with a chooser set and at least one saved
    // name; a paused meditation gives false.
    state.canChoose = state.status == TPlaybackStatus::Stopped && m_practices.choosePractice &&
                      !m_practices.Names().isEmpty();
    m_mpris->SetState(state);
}

// A running meditation keeps its practice: the keys choose only between meditations.
void MediaControls::ChoosePractice(int step)
{
    if (m_session.IsRunning() || !m_practices.choosePractice || m_practices.Names().isEmpty())
        return;
    m_practices.choosePractice(step);
    ShowState();
}

void MediaControls::OnCommand(TMediaCommand command)
{
    // A key pressed or the panel used: someone is there, and no countdown switches them off.
    m_session.NoticePresence();
    switch (command) {
    case TMediaCommand::Play:
        // Paused resumes and idle starts; while playing or stopping, Play does nothing.
        if (m_session.IsPaused())
            m_session.Resume();
        else if (!m_session.IsRunning())
            m_session.Start();
        break;
    case TMediaCommand::Pause:
        m_session.Pause();
        break;
    case TMediaCommand::Stop:
        m_session.Stop();
        break;
    case TMediaCommand::Raise:
        if (raise)
            raise();
        break;
    case TMediaCommand::Quit:
        if (quit)
            quit();
        break;
    case TMediaCommand::Next:
        ChoosePractice(+1);
        break;
    case TMediaCommand::Previous:
        ChoosePractice(-1);
        break;
    }
}
