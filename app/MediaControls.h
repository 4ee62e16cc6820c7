#pragma once

#include "app/PracticeCatalog.h"
#include "shell/MediaState.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>

class MeditationSession;
class TMprisService;

// The desktop's media keys and media panel (MPRIS) bound to the meditation session: their
// commands steer it, its state is what they show.
class MediaControls : public QObject
{
    Q_OBJECT

public:
    explicit MediaControls(MeditationSession &session, QObject *parent = nullptr);
    ~MediaControls() override;

    // False when there is no bus or it refused the name: the program runs without them.
    bool Register(const QDBusConnection &bus);

    // What the session cannot do: show the window, quit, set the volume control.
    std::function<void()> raise;
    std::function<void()> quit;
    std::function<void(double)> setVolume;

    // The saved practices that Next and Previous choose from while no meditation runs.
    void SetPractices(PracticeCatalog practices);
    // The practices were added, removed or renamed: whether there is one to choose may change.
    void PracticesChanged();

private:
    void OnCommand(TMediaCommand command);
    void ChoosePractice(int step);
    void ShowState();

    MeditationSession &m_session;
    std::unique_ptr<TMprisService> m_mpris;
    PracticeCatalog m_practices;
};
