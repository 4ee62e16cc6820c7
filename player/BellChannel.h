#pragma once

#include "player/AudioLibrary.h"
#include "player/BellSchedule.h"
#include "settings/BellPlan.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The bells' own stream, mixed over the voice and the background so that a bell never cuts
// a phrase: the sounds chosen for a meditation's bells, and the bell that rings or rang last.
class TBellChannel
{
public:
    using MessageSink = std::function<void(const QString &)>;

    TBellChannel(AudioLibrary &audio, MessageSink showMessage);

    // A meditation begins: the sound of each bell of `plan` from `files` (full paths; a bell
    // is named by its file name). A sound that is gone rings with the first one found, and
    // says so once.
    void ChooseSounds(const TBellPlan &plan, const QStringList &files);
    // A meditation without bells, or before its sounds are chosen: every bell is silent.
    void Clear();
    // Rings the bell at `volume`, silencing the one before; a sound that cannot be opened is
    // said once a meditation.
    void Ring(TBellKind kind, float volume);
    void Halt();
    void Free();
    // The audio library was released with every stream: nothing is left to free.
    void Forget() { m_stream = 0; }

    // The bell that rings or rang last, 0 when none; its kind.
    StreamHandle Stream() const { return m_stream; }
    TBellKind Kind() const { return m_kind; }
    bool Sounds() const { return m_stream != 0 && m_audio.ChannelIsActive(m_stream); }

private:
    QString SoundNamed(const QString &name, const QStringList &files, QStringList &missing) const;

    AudioLibrary &m_audio;
    MessageSink m_showMessage;
    // The sounds for the start, interval and end bells; empty: that bell is silent.
    std::array<QString, 3> m_sounds;
    bool m_failureShown = false;
    StreamHandle m_stream = 0;
    TBellKind m_kind = TBellKind::Start;
};
