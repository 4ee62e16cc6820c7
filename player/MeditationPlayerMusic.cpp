#include "player/MeditationPlayer.h"

#include "player/LoadFailureText.h"

// The music before and after a meditation, gapless from file to file on the voice channel, and
// the background sound's volume and its going on from file to file.

QStringList TMeditationPlayer::MusicFiles(qint32 musicnum) const
{
    if (musicnum < 0 || musicnum >= m_musicLists.flistscount)
        return {};
    const QStringList &files = m_musicLists.at(musicnum).mp3files;
    const qint32 sub = m_options.FMusicSubFileNum;
    if (sub == -1)
        return files;
    if (sub >= 0 && sub < files.size())
        return {files.at(sub)};
    return {};
}

float TMeditationPlayer::MusicVolume(qint32 musicnum) const
{
    return static_cast<float>(m_musicLists.at(musicnum).Vol * CurrentVoiceCoef() *
                              m_options.FVolume);
}

// Each following file is opened while the one before plays and starts at its last frame,
// so the playlist sounds without gaps. A file that cannot be opened is reported when its
// turn comes, and the rest of the music is skipped.
PlayerTask<> TMeditationPlayer::PlayMusic(qint32 musicnum, bool delayuntilend)
{
    const QStringList mlist = MusicFiles(musicnum);
    if (mlist.isEmpty() || FStopped)
        co_return;
    if (!LoadAndPlayOnChannel1(mlist.front(), MusicVolume(musicnum)))
        co_return;
    // Without waiting only the first file is started; it plays on by itself.
    if (!delayuntilend)
        co_return;
    for (qsizetype next = 1;; ++next) {
        const bool last = next >= mlist.size();
        if (!last)
            m_voice.Queue(mlist.at(next), MusicVolume(musicnum));
        const auto keepInStep = [this, musicnum] {
            m_voice.KeepQueuedVolume(MusicVolume(musicnum));
        };
        if (!co_await PlayChannel1ToEnd(keepInStep) || last)
            co_return;
        if (!TakeOverQueuedMusic())
            co_return;
    }
}

// Channel 1 moves on to the file that followed the ended one; false when that file could
// not be opened (reported here, at its turn).
bool TMeditationPlayer::TakeOverQueuedMusic()
{
    QString failedFile;
    StreamOpenFailure why = StreamOpenFailure::None;
    if (m_voice.TakeOverQueued(failedFile, why))
        return true;
    m_host.ShowMessage(LoadFailureText(why, failedFile));
    return false;
}

const TMp3ListItem *TMeditationPlayer::ChosenBackSoundList() const
{
    return m_background.ChosenList();
}

float TMeditationPlayer::BackSoundVolume(const TMp3ListItem &list) const
{
    return static_cast<float>(list.Vol * CurrentVoiceCoef() * m_options.FVolume * m_backVolume *
                              FallFactor());
}

void TMeditationPlayer::CheckPlayingBackSound()
{
    // A stopped meditation starts no further file (the library may be released already),
    // and one that dies away neither.
    if (FStopped || m_backFading)
        return;
    m_background.KeepGoing();
}
