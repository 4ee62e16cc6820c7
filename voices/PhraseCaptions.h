#pragma once

#include "voices/InstructorVoices.h"
#include "voices/WebVttCaptions.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The words of the voice phrases. Each phrase folder of a voice library may hold a
// captions.tsv, UTF-8, one recording a line:
//
//   # a comment
//   01.mp3<TAB>Мягко закройте глаза.
//
// A line is damaged, and skipped, when it has no tab, no file name or no text, names a file in
// another folder, is not UTF-8, is longer than kMaxCaptionLineBytes or names a file a line
// before it named. Empty lines and comments are passed over. A folder without the file has no
// captions; that is no fault.
struct TCaptionsFile
{
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr qsizetype kMaxCaptionLineBytes = 4096;

    // The text of each recording, by its file name.
    QHash<QString, QString> captions;
    // Line numbers (from 1) of the damaged lines.
    QList<int> damagedLines;
    // Why the file could not be read at all (too large, no regular file, unreadable); empty
    // when it was read or is missing.
    QString errorText;
};

TCaptionsFile ParseCaptions(const QByteArray &content);
// Reads `folder`/captions.tsv: only a regular file, and no more than kMaxFileBytes.
TCaptionsFile ReadCaptionsFile(const QString &folder);

// The captions of every phrase folder, by the folder's path as QFileInfo::path() gives it for
// the recordings in it, and the timed words of the preparations that have a WebVTT file.
class TPhraseCaptions
{
public:
    // The words of `fileName` in `folder`; empty when there are none.
    QString Caption(const QString &folder, const QString &fileName) const;
    void SetFolder(const QString &folder, QHash<QString, QString> captions);
    // The timed words of `fileName` in `folder`; null when it has none.
    const QList<TWebVttCue> *Cues(const QString &folder, const QString &fileName) const;
    void SetCues(const QString &recording, QList<TWebVttCue> cues);
    bool IsEmpty() const { return m_byFolder.isEmpty() && m_cues.isEmpty(); }

private:
    QHash<QString, QHash<QString, QString>> m_byFolder;
    // By the recording's path.
    QHash<QString, QList<TWebVttCue>> m_cues;
};

// What reading the captions found wrong, each file once.
struct TCaptionsReport
{
    // "…/captions.tsv: строки 3, 7"
    QStringList damagedFiles;
    // The reason each unreadable file gave.
    QStringList unreadableFiles;
};

// Reads the captions of every folder that holds a recording of either instructor, and the
// WebVTT file beside each preparation recording.
TPhraseCaptions LoadPhraseCaptions(const TInstructorVoiceSets &voices, TCaptionsReport &report);

// The one Russian message for the report; empty when all is well.
QString CaptionsProblemsText(const TCaptionsReport &report);
