/*
 * Holds the chosen sound for each bell kind and one stream for the bell now ringing. ChooseSounds
 * fills the sounds from the plan. Ring frees the previous stream before opening a new one, so at
 * most one bell plays. A missing sound is reported once per ChooseSounds, and an open failure once
 * until the next Clear.
 */
#include "player/BellChannel.h"

#include "player/LoadFailureText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <utility>

TBellChannel::TBellChannel(AudioLibrary &audio, MessageSink showMessage)
    : m_audio(audio), m_showMessage(std::move(showMessage))
{
}

void TBellChannel::Clear()
{
    m_sounds = {};
    m_failureShown = false;
}

// Matches by file name only. An unmatched non-empty name is listed once and the first file stands
// in, e.g. "gong.mp3" against only "/s/bell.mp3" gives "/s/bell.mp3".
QString TBellChannel::SoundNamed(const QString &name, const QStringList &files,
                                 QStringList &missing) const
{
    for (const QString &file : files)
        if (QFileInfo(file).fileName() == name)
            return file;
    if (!name.isEmpty() && !missing.contains(name))
        missing << name;
    return files.value(0);
}

void TBellChannel::ChooseSounds(const TBellPlan &plan, const QStringList &files)
{
    Clear();
    if (!plan.AnyBell())
        return;
    // Checked here because SoundNamed's fallback needs at least one file.
    if (files.isEmpty()) {
        m_showMessage(QCoreApplication::translate(
            "Player", "Звуки колокольчиков не найдены: медитация пройдёт без них."));
        return;
    }
    QStringList missing;
    if (plan.startBell)
        m_sounds[std::size_t(TBellKind::Start)] = SoundNamed(plan.startSound, files, missing);
    if (plan.interval != TBellInterval::None)
        m_sounds[std::size_t(TBellKind::Interval)] = SoundNamed(plan.intervalSound, files, missing);
    if (plan.endBell)
        m_sounds[std::size_t(TBellKind::End)] = SoundNamed(plan.endSound, files, missing);
    if (!missing.isEmpty())
        m_showMessage(
            QCoreApplication::translate(
                "Player", "Звук колокольчика не найден: «%1». Вместо него звучит «%2».")
                .arg(missing.join(QStringLiteral("», «")), QFileInfo(files.first()).fileName()));
}

void TBellChannel::Ring(TBellKind kind, float volume)
{
    const QString &file = m_sounds[std::size_t(kind)];
    if (file.isEmpty())
        return;
    Free();
    StreamOpenFailure why = StreamOpenFailure::None;
    m_stream = m_audio.StreamCreateFile(file, why);
    if (m_stream == 0) {
        // std::exchange sets the flag and yields its old value, so only the first failure since
        // Clear is shown.
        if (!std::exchange(m_failureShown, true))
            m_showMessage(LoadFailureText(why, file));
        return;
    }
    m_kind = kind;
    m_audio.ChannelSetVolume(m_stream, volume);
    m_audio.ChannelPlay(m_stream);
}

void TBellChannel::Halt()
{
    if (m_stream != 0)
        m_audio.ChannelStop(m_stream);
}

void TBellChannel::Free()
{
    if (m_stream != 0)
        m_audio.StreamFree(m_stream);
    m_stream = 0;
}
